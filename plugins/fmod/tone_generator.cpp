/*
 * Synthesizes a tone as 16-bit samples. The settings are copied once per call, so one buffer is
 * made from one consistent set, and the sample counter carries the phase from one buffer to the
 * next without a jump.
 */
#include "plugins/fmod/tone_generator.h"

#include <cmath>

#include "core/gpu/audio_data.h"

namespace vyk {

namespace {

struct ToneParameters {
    int channels, rate, frequency, type;
    float shape, amplitude;
};

// The settings may be copied into from another thread, which does so under queue_lock.
ToneParameters read_parameters(const AudioData& data)
{
    ThreadLockGuard guard(data.queue_lock);
    return {data.num_channels, data.sample_rate, data.frequency, data.generator_type, data.generator_param,
            data.amplitude};
}

}  // namespace

void generate_tone(AudioData& data, int16_t* out, size_t bytes)
{
    const ToneParameters tone = read_parameters(data);
    if (tone.type == 0 || tone.channels <= 0 || tone.rate <= 0)
        return;
    // A tail shorter than one frame is not written: 10 bytes of stereo make 2 frames, 8 bytes.
    const size_t frames = bytes / (sizeof(int16_t) * size_t(tone.channels));
    int32_t counter = data.sample_counter;
    // A lowered sample rate can leave the stored counter beyond the new range.
    if (counter < 0 || counter >= tone.rate)
        counter = 0;
    for (size_t f = 0; f < frames; ++f) {
        // At 440 Hz and 44100 samples a second, counter 150 gives t = 1.4966, so phase 0.4966.
        const double t = double(tone.frequency) * counter / tone.rate;
        const float phase = float(t - std::floor(t));
        const float value = AudioData::generator(tone.shape, phase, tone.type);
        const int16_t sample = int16_t(value * 32767.0f * tone.amplitude);
        for (int c = 0; c < tone.channels; ++c)
            out[f * tone.channels + c] = sample;
        if (++counter == tone.rate)
            counter = 0;
    }
    data.sample_counter = counter;
}

FMOD_RESULT tone_read_callback(FMOD_SOUND* sound, void* out, unsigned int bytes)
{
    void* user = nullptr;
    if (FMOD_Sound_GetUserData(sound, &user) == FMOD_OK && user)
        generate_tone(*static_cast<AudioData*>(user), static_cast<int16_t*>(out), bytes);
    return FMOD_OK;
}

}  // namespace vyk
