// Tone samples: one value per frame on every channel, from the phase of the frame's counter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/gpu/audio_data.h"
#include "plugins/fmod/tone_generator.h"

namespace tone_generator_test {

using vyk::AudioData;

void set_tone(AudioData& data, int channels, int rate, int frequency, int type, float amplitude = 1.0f)
{
    data.num_channels = channels;
    data.sample_rate = rate;
    data.frequency = frequency;
    data.generator_type = type;
    data.generator_param = 2.0f;  // a sine's full cycle per phase cycle
    data.amplitude = amplitude;
}

// Works the phase out afresh from the frame's number, in double until the last step. At 1000 Hz
// and 8000 frames a second, frame 9 gives t = 1.125 and so phase 0.125, the same as frame 1.
int16_t expected_sample(const AudioData& data, int64_t counter)
{
    const double t = double(data.frequency) * counter / data.sample_rate;
    const float phase = float(t - std::floor(t));
    return int16_t(AudioData::generator(data.generator_param, phase, data.generator_type) * 32767.0f * data.amplitude);
}

TEST(ToneGenerator, EveryTypeWritesItsValueOnEachChannelOfEachFrame)
{
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        AudioData data;
        set_tone(data, 2, 8000, 1000, type, 0.5f);
        // Sixteen stereo frames cover two periods of 8 frames each. The fill value would show up
        // in any sample left unwritten.
        std::vector<int16_t> out(2 * 16, 0x5555);
        vyk::generate_tone(data, out.data(), out.size() * sizeof(int16_t));
        for (int f = 0; f < 16; ++f) {
            EXPECT_EQ(out[2 * f], expected_sample(data, f)) << "frame " << f;
            EXPECT_EQ(out[2 * f + 1], out[2 * f]) << "frame " << f;
        }
        // The counter moves once per frame, not per sample: 32 values written, 16 counted.
        EXPECT_EQ(data.sample_counter, 16);
    }
}

// Frames 98 to 101 at 3 Hz and rate 100 have phases 0.94, 0.97, 0 and 0.03. Wrapping at the rate
// keeps them in step because a whole number of cycles fits into one second of frames.
TEST(ToneGenerator, CounterWrapsAtTheRateWithoutAPhaseJump)
{
    AudioData data;
    set_tone(data, 1, 100, 3, 2);  // sawtooth: the phase shows directly
    data.sample_counter = 98;
    std::vector<int16_t> out(4);
    vyk::generate_tone(data, out.data(), out.size() * sizeof(int16_t));
    // The expected values use the unwrapped counter, so frames 100 and 101 must sound the same as
    // 0 and 1 do after the wrap.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(out[f], expected_sample(data, 98 + f)) << "frame " << f;
    // 98 + 4 is 102, which wraps to 2.
    EXPECT_EQ(data.sample_counter, 2);
}

TEST(ToneGenerator, MonoPlaysAtItsFrequency)
{
    AudioData data;
    const int rate = 8000, frequency = 500;
    set_tone(data, 1, rate, frequency, 3);  // square: +1 for the first half of each period
    // 800 samples are 0.1 s, at 16 samples a period: 8 high, then 8 low.
    std::vector<int16_t> out(rate / 10);
    vyk::generate_tone(data, out.data(), out.size() * sizeof(int16_t));
    int rising_edges = 0;
    // Counts steps from below zero to above it. The first period starts high, so it adds none.
    for (size_t i = 1; i < out.size(); ++i)
        rising_edges += out[i - 1] < 0 && out[i] > 0;
    // 0.1 s of 500 Hz: 50 periods, so 49 rises after the first sample.
    EXPECT_EQ(rising_edges, 49);
    // 800 is below the rate of 8000, so the counter has not wrapped.
    EXPECT_EQ(data.sample_counter, int(out.size()));
}

TEST(ToneGenerator, TypeZeroLeavesTheBufferAlone)
{
    AudioData data;
    set_tone(data, 2, 8000, 1000, 0);
    std::vector<int16_t> out(8, 1234);
    vyk::generate_tone(data, out.data(), out.size() * sizeof(int16_t));
    EXPECT_EQ(out, std::vector<int16_t>(8, 1234));
    // With no tone to make, the phase does not advance either.
    EXPECT_EQ(data.sample_counter, 0);
}

}  // namespace tone_generator_test
