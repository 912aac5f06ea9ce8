// Magnitude spectra of a voice's recent output, through libavutil's FFT.
#pragma once

#include "plugins/fmod/fmod_layer/fmod.h"

namespace fmod_layer {

// The weight of sample n of `size` under `window` (rectangle for unknown windows).
float window_weight(FMOD_DSP_FFT_WINDOW window, int n, int size);

// Windows the FMOD_SPECTRUM_WINDOW_SIZE `samples` (oldest first, -1..1) and writes the first
// `count` (at most FMOD_SPECTRUM_VALUES) bin magnitudes, scaled so a full-scale sine under the
// rectangle reads about 1 at its bin. False when the transform cannot be set up.
bool spectrum_magnitudes(const float* samples, FMOD_DSP_FFT_WINDOW window, float* out, int count);

}  // namespace fmod_layer
