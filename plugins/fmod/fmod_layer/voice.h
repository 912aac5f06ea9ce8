// One of the system's voices: which sound it plays, where, how loud, and its recent output for
// spectra. Only the layer's own files include this.
#pragma once

#include <cstdint>

#include "plugins/fmod/fmod_layer/fmod.h"

namespace fmod_layer {

struct Voice {
    FMOD_SOUND* sound = nullptr;
    uint32_t generation = 1;
    bool active = false;
    bool paused = false;
    float volume = 1.0f;
    double position = 0.0;  // in the sound's frames, counted like ring_start for streams
    uint64_t origin = 0;     // the position the voice started from
    uint64_t order = 0;      // which play came first, for taking over the oldest voice
    float history[FMOD_SPECTRUM_WINDOW_SIZE][2] = {};  // recent output, left and right
    int history_next = 0;
};

}  // namespace fmod_layer
