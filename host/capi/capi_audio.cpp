// The sound functions reach the audio plug-in in the core's slot on every call; nothing is kept
// between calls.
#include "host/capi/capi_audio.h"

#include <string>

#include "core/gpu/audio_data.h"
#include "core/plugin_api/audio.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Audio;

// The plug-in's answer as 1 or 0, 0 without it.
template <class Call>
int with_audio(Call call)
{
    return capi::with_plugin(capi::audio_plugin(), 0,
                             [&call](Audio& audio) { return call(audio) ? 1 : 0; });
}

// A tone as scripts give it, in their argument order.
struct Tone {
    int sample_rate;
    int num_channels;
    int duration_seconds;
    int bits_per_sample;
    int frequency;
    int generator_type;
    float amplitude;
    float generator_factor;
};

void fill(vyk::AudioData& data, const Tone& tone)
{
    data.sample_rate = tone.sample_rate;
    data.num_channels = tone.num_channels;
    data.num_seconds = tone.duration_seconds;
    data.bits_per_sample = tone.bits_per_sample;
    data.frequency = tone.frequency;
    data.generator_type = tone.generator_type;
    data.amplitude = tone.amplitude;
    data.generator_param = tone.generator_factor;
}

// The plug-in's id goes to the script whatever it is, so a failed creation reads 0.
int hand_out(int id, int* sound_id)
{
    *sound_id = id;
    return id > 0 ? 1 : 0;
}

}  // namespace

QOZ_API int qoz_audio_update()
{
    return with_audio([](Audio& audio) { return audio.update(); });
}

QOZ_API int qoz_audio_sound_create(const char* filename, int absolute_path, int stream,
                                   int* sound_id)
{
    if (!filename || !sound_id)
        return 0;
    qoz::Core3D* core = capi::core();
    Audio* audio = capi::audio_plugin();
    if (!core || !audio)
        return 0;
    // Plain concatenation: the scene directory ends in "/", and a name that is already
    // absolute is not looked at, as scripts have always had it.
    std::string path = absolute_path ? std::string() : core->get_scenegraph_directory();
    path += filename;
    return hand_out(audio->sound_create(path.c_str(), stream, 0), sound_id);
}

QOZ_API int qoz_audio_sound_create_v2(int sample_rate, int num_channels, int duration_seconds,
                                      int bits_per_sample, int frequency, int generator_type,
                                      float amplitude, float generator_factor, int* sound_id)
{
    if (!sound_id)
        return 0;
    Audio* audio = capi::audio_plugin();
    if (!audio)
        return 0;
    // The plug-in copies the description; this one goes when the call returns.
    vyk::AudioData data;
    fill(data, {sample_rate, num_channels, duration_seconds, bits_per_sample, frequency,
                generator_type, amplitude, generator_factor});
    return hand_out(audio->sound_create_v2(&data), sound_id);
}

QOZ_API int qoz_audio_sound_update_audio_data_params(int sound, int sample_rate,
                                                     int num_channels, int duration_seconds,
                                                     int bits_per_sample, int frequency,
                                                     int generator_type, float amplitude,
                                                     float generator_factor)
{
    // The plug-in copies the settings in as one step: the sound's own record may be killed by
    // another window at any moment, and its stream thread reads the settings while it plays.
    vyk::AudioData data;
    fill(data, {sample_rate, num_channels, duration_seconds, bits_per_sample, frequency,
                generator_type, amplitude, generator_factor});
    return with_audio([&](Audio& audio) { return audio.sound_set_audio_data(sound, &data); });
}

QOZ_API int qoz_audio_sound_kill(int sound)
{
    return with_audio([sound](Audio& audio) {
        audio.sound_kill(sound);
        return true;
    });
}

// ---- Playback ----

QOZ_API int qoz_audio_sound_play(int sound, size_t* channel)
{
    return with_audio([=](Audio& audio) { return audio.sound_play(sound, channel); });
}

QOZ_API int qoz_audio_sound_is_playing(int sound, bool* playing, size_t channel)
{
    if (!playing)
        return 0;
    return with_audio([=](Audio& audio) {
        *playing = audio.sound_is_playing(sound, channel);
        return true;
    });
}

QOZ_API int qoz_audio_sound_set_loop_state(int sound, bool loop)
{
    return with_audio([=](Audio& audio) { return audio.sound_set_loop_state(sound, loop); });
}

QOZ_API int qoz_audio_sound_set_volume(int sound, float volume, size_t channel)
{
    return with_audio([=](Audio& audio) { return audio.sound_set_volume(sound, volume, channel); });
}

QOZ_API int qoz_audio_sound_set_paused(int sound, bool paused, size_t channel)
{
    return with_audio([=](Audio& audio) { return audio.sound_set_paused(sound, paused, channel); });
}

QOZ_API int qoz_audio_sound_get_volume(int sound, float* volume, size_t channel)
{
    if (!volume)
        return 0;
    return with_audio([=](Audio& audio) { return audio.sound_get_volume(sound, volume, channel); });
}

QOZ_API int qoz_audio_sound_get_duration_ms(int sound, unsigned* milliseconds)
{
    if (!milliseconds)
        return 0;
    return with_audio(
        [=](Audio& audio) { return audio.sound_get_duration_ms(sound, milliseconds); });
}

QOZ_API int qoz_audio_sound_get_position_ms(int sound, unsigned* milliseconds, size_t channel)
{
    if (!milliseconds)
        return 0;
    return with_audio(
        [=](Audio& audio) { return audio.sound_get_position_ms(sound, milliseconds, channel); });
}

// ---- Spectrum ----

QOZ_API int qoz_audio_sound_spectrum_read(int sound, size_t channel)
{
    return with_audio(
        [=](Audio& audio) { return audio.sound_spectrum_read(sound, channel, nullptr); });
}

QOZ_API int qoz_audio_sound_spectrum_get_num_values(int sound, size_t* count, size_t channel)
{
    if (!count)
        return 0;
    return with_audio([=](Audio& audio) {
        return audio.sound_spectrum_get_num_values(sound, count, channel);
    });
}

QOZ_API int qoz_audio_sound_spectrum_get_value(int sound, size_t index, float* value,
                                               size_t channel)
{
    if (!value)
        return 0;
    return with_audio([=](Audio& audio) {
        return audio.sound_spectrum_get_value(sound, index, value, channel);
    });
}
