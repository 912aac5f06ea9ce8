// The analysis window a script names for a spectrum.
#pragma once

#include "plugins/fmod/fmod_layer/fmod.h"

namespace vyk {

// Null, names of fewer than 8 characters and unknown names give Hamming; otherwise the whole
// name (up to 64 characters) chooses: "window_rect", "window_triangle", "window_hamming",
// "window_hanning", "window_blackman", "window_blackmanharris".
FMOD_DSP_FFT_WINDOW spectrum_window_from_name(const char* name);

}  // namespace vyk
