/*
 * Maps a script's window name to the analysis window by exact, case-sensitive comparison with a
 * small table.
 */
#include "plugins/fmod/spectrum_window.h"

#include <cstring>

namespace vyk {

namespace {

constexpr size_t WINDOW_NAME_MIN = 8;
constexpr size_t WINDOW_NAME_MAX = 64;

struct WindowName {
    const char* name;
    FMOD_DSP_FFT_WINDOW window;
};

const WindowName WINDOW_NAMES[] = {
    {"window_rect", FMOD_DSP_FFT_WINDOW_RECT},
    {"window_triangle", FMOD_DSP_FFT_WINDOW_TRIANGLE},
    {"window_hamming", FMOD_DSP_FFT_WINDOW_HAMMING},
    {"window_hanning", FMOD_DSP_FFT_WINDOW_HANNING},
    {"window_blackman", FMOD_DSP_FFT_WINDOW_BLACKMAN},
    {"window_blackmanharris", FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS},
};

}  // namespace

FMOD_DSP_FFT_WINDOW spectrum_window_from_name(const char* name)
{
    // strnlen stops at the eighth character, so a long name is not walked to its end here.
    if (!name || strnlen(name, WINDOW_NAME_MIN) < WINDOW_NAME_MIN)
        return FMOD_DSP_FFT_WINDOW_HAMMING;
    for (const WindowName& entry : WINDOW_NAMES)
        if (std::strncmp(name, entry.name, WINDOW_NAME_MAX) == 0)
            return entry.window;
    return FMOD_DSP_FFT_WINDOW_HAMMING;
}

}  // namespace vyk
