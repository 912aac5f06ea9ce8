// Generated tones: the samples of an AudioData's tone description, read by the sound system on
// its streaming thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/fmod/fmod_layer/fmod.h"

namespace vyk {

class AudioData;

// Fills `bytes` of interleaved 16-bit samples: per frame one value, written to every channel,
// after which the sample counter moves on by one (kept below the sample rate: a whole number of
// cycles of the integral frequency fit in that many samples, so the phase is the same). Generator
// type 0 (or a format without channels or rate) leaves the buffer as it is.
void generate_tone(AudioData& data, int16_t* out, size_t bytes);

// The read callback of a tone's stream; its user data is the AudioData.
FMOD_RESULT tone_read_callback(FMOD_SOUND* sound, void* out, unsigned int bytes);

}  // namespace vyk
