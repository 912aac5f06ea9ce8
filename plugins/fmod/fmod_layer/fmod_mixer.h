// Mixing the system's voices into its device's output.
#pragma once

#include <cstdint>

#include "plugins/fmod/fmod_layer/voice.h"

namespace fmod_layer {

// The device callback: mixes every playing voice into `length` bytes of `stream`.
void mix_output(void* system, uint8_t* stream, int length);
// Ends a voice: its handle answers FMOD_ERR_INVALID_HANDLE from now on. Under the mixer lock.
void finish_voice(Voice& voice);

}  // namespace fmod_layer
