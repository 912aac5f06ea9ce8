// Window names, and the windows' spectra through the layer's transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plugins/fmod/fmod_layer/spectrum.h"
#include "plugins/fmod/spectrum_window.h"

namespace spectrum_window_test {

TEST(SpectrumWindow, NamesChooseTheirWindow)
{
    // Names match whole and by case: "window_rectangle" only begins like "window_rect" and
    // "WINDOW_RECT" differs in case, so both fall back to Hamming, as null does.
    const struct {
        const char* name;
        FMOD_DSP_FFT_WINDOW window;
    } cases[] = {
        {nullptr, FMOD_DSP_FFT_WINDOW_HAMMING},
        {"window_", FMOD_DSP_FFT_WINDOW_HAMMING},  // 7 characters
        {"window_blackmanharris", FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS},
        {"window_rect", FMOD_DSP_FFT_WINDOW_RECT},
        {"window_triangle", FMOD_DSP_FFT_WINDOW_TRIANGLE},
        {"window_hanning", FMOD_DSP_FFT_WINDOW_HANNING},
        {"window_blackman", FMOD_DSP_FFT_WINDOW_BLACKMAN},
        {"window_rectangle", FMOD_DSP_FFT_WINDOW_HAMMING},
        {"WINDOW_RECT", FMOD_DSP_FFT_WINDOW_HAMMING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vyk::spectrum_window_from_name(c.name), c.window) << (c.name ? c.name : "null");
}

TEST(SpectrumWindow, ASineOnABinPeaksThereUnderEveryWindow)
{
    constexpr int BIN = 10;
    float samples[FMOD_SPECTRUM_WINDOW_SIZE];
    // Exactly ten cycles fit the window, which puts the sine on bin 10 and not between two bins,
    // where its energy would spread even without a taper.
    for (int n = 0; n < FMOD_SPECTRUM_WINDOW_SIZE; ++n)
        samples[n] = float(std::sin(2 * M_PI * BIN * n / FMOD_SPECTRUM_WINDOW_SIZE));
    // Stepping through the windows by number relies on their enum values being consecutive from
    // RECT to BLACKMANHARRIS.
    for (int w = FMOD_DSP_FFT_WINDOW_RECT; w <= FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS; ++w) {
        SCOPED_TRACE(testing::Message() << "window " << w);
        float spectrum[FMOD_SPECTRUM_VALUES];
        ASSERT_TRUE(fmod_layer::spectrum_magnitudes(samples, FMOD_DSP_FFT_WINDOW(w), spectrum, FMOD_SPECTRUM_VALUES));
        // The distance from the start of the array to its largest value is the bin's index.
        EXPECT_EQ(std::max_element(spectrum, spectrum + FMOD_SPECTRUM_VALUES) - spectrum, BIN);
        if (w == FMOD_DSP_FFT_WINDOW_RECT) {
            // The rectangular window weighs every sample alike, so a full-scale sine reads as 1.
            // For the tapered windows only the place of the peak is checked, not its height.
            EXPECT_NEAR(spectrum[BIN], 1.0f, 1e-4f);
        }
    }
}

}  // namespace spectrum_window_test
