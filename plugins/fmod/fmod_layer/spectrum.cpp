/*
 * Turns one block of audio samples into bin magnitudes. Each sample is weighted by the chosen
 * window and placed in the real part of a complex input, a forward FFT runs over the block, and
 * the bin lengths are scaled to amplitudes. The transform is set up and freed within each call, so
 * calls share no state.
 */
#include "plugins/fmod/fmod_layer/spectrum.h"

#include <cmath>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace fmod_layer {

namespace {

constexpr double SPECTRUM_TWO_PI = 6.283185307179586;

// The division by size - 1 makes the first and last samples weigh the same; size must be above 1.
double cosine_term(int order, int n, int size) { return std::cos(order * SPECTRUM_TWO_PI * n / (size - 1)); }

}  // namespace

float window_weight(FMOD_DSP_FFT_WINDOW window, int n, int size)
{
    switch (window) {
    case FMOD_DSP_FFT_WINDOW_TRIANGLE:
        // With size 5 the weights are 0, 0.5, 1, 0.5, 0.
        return float(1.0 - std::fabs(2.0 * n / (size - 1) - 1.0));
    case FMOD_DSP_FFT_WINDOW_HAMMING:
        return float(0.54 - 0.46 * cosine_term(1, n, size));
    case FMOD_DSP_FFT_WINDOW_HANNING:
        return float(0.5 - 0.5 * cosine_term(1, n, size));
    case FMOD_DSP_FFT_WINDOW_BLACKMAN:
        return float(0.42 - 0.5 * cosine_term(1, n, size) + 0.08 * cosine_term(2, n, size));
    case FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS:
        return float(0.35875 - 0.48829 * cosine_term(1, n, size) + 0.14128 * cosine_term(2, n, size) -
                     0.01168 * cosine_term(3, n, size));
    default:
        return 1.0f;
    }
}

bool spectrum_magnitudes(const float* samples, FMOD_DSP_FFT_WINDOW window, float* out, int count)
{
    constexpr int N = FMOD_SPECTRUM_WINDOW_SIZE;
    AVTXContext* context = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&context, &transform, AV_TX_FLOAT_FFT, 0, N, &scale, 0) < 0)
        return false;
    // The transform is set up without the unaligned flag, so both buffers need the alignment.
    alignas(64) AVComplexFloat input[N];
    alignas(64) AVComplexFloat output[N];
    for (int n = 0; n < N; ++n)
        input[n] = AVComplexFloat{samples[n] * window_weight(window, n, N), 0.0f};
    transform(context, output, input, sizeof(AVComplexFloat));
    av_tx_uninit(&context);
    // A sine of amplitude 1 gives N / 2 at its bin, hence 2 / N.
    for (int k = 0; k < count && k < FMOD_SPECTRUM_VALUES; ++k)
        out[k] = 2.0f * std::hypot(output[k].re, output[k].im) / N;
    return true;
}

}  // namespace fmod_layer
