#include "tests/support/recording_audio.h"

#include <cstdarg>
#include <cstdio>

#include "core/gpu/audio_data.h"

namespace vyk {

namespace {

const char* out_or_null(const void* pointer) { return pointer ? "out" : "null"; }

}  // namespace

// One playback of a sound.
struct RecordingAudio::Channel {
    bool playing = true;
    bool paused = false;
    float volume = 1.0f;
    unsigned position_ms = 0;
    // Empty until the first reading.
    std::vector<float> spectrum;
};

struct RecordingAudio::Sound {
    int id = 0;
    bool loop = false;
    unsigned duration_ms = 0;
    // The plug-in's own copy, for a generated tone only.
    std::unique_ptr<AudioData> tone;
    std::vector<Channel> channels;
};

RecordingAudio::RecordingAudio() = default;
RecordingAudio::~RecordingAudio() = default;

void RecordingAudio::record(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls.emplace_back(line);
}

int RecordingAudio::add_sound(std::unique_ptr<Sound> sound)
{
    sound->id = next_id_++;
    sounds_.push_back(std::move(sound));
    return sounds_.back()->id;
}

RecordingAudio::Sound* RecordingAudio::find(int sound) const
{
    for (const auto& candidate : sounds_)
        if (candidate->id == sound)
            return candidate.get();
    return nullptr;
}

RecordingAudio::Channel* RecordingAudio::channel_of(int sound, size_t channel) const
{
    Sound* found = find(sound);
    return found && channel < found->channels.size() ? &found->channels[channel] : nullptr;
}

const AudioData* RecordingAudio::tone_of(int sound) const
{
    const Sound* found = find(sound);
    return found ? found->tone.get() : nullptr;
}

bool RecordingAudio::update()
{
    record("update()");
    return true;
}

int RecordingAudio::sound_create(const char* filename, int stream, int unused)
{
    record("sound_create(%s, %d, %d)", filename ? filename : "null", stream, unused);
    if (!filename || missing_files.count(filename))
        return 0;
    auto sound = std::make_unique<Sound>();
    sound->duration_ms = file_duration_ms;
    return add_sound(std::move(sound));
}

int RecordingAudio::sound_create_v2(AudioData* data)
{
    record("sound_create_v2(%s)", out_or_null(data));
    if (!data)
        return 0;
    auto sound = std::make_unique<Sound>();
    sound->tone = std::make_unique<AudioData>();
    sound->tone->copy_from(*data);
    sound->duration_ms = unsigned(data->num_seconds) * 1000u;
    // Opened paused on channel 0, as the real plug-in does.
    sound->channels.resize(1);
    sound->channels[0].paused = true;
    return add_sound(std::move(sound));
}

int RecordingAudio::sound_create_v3(AudioData* data, float option)
{
    record("sound_create_v3(%s, %g)", out_or_null(data), double(option));
    if (!data)
        return 0;
    auto sound = std::make_unique<Sound>();
    sound->channels.resize(1);
    return add_sound(std::move(sound));
}

AudioData* RecordingAudio::sound_get_audio_data(int sound)
{
    record("sound_get_audio_data(%d)", sound);
    Sound* found = find(sound);
    return found ? found->tone.get() : nullptr;
}

bool RecordingAudio::sound_kill(int sound)
{
    record("sound_kill(%d)", sound);
    for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
        if ((*it)->id == sound) {
            sounds_.erase(it);
            return true;
        }
    }
    return false;
}

bool RecordingAudio::sound_killall()
{
    record("sound_killall()");
    sounds_.clear();
    return true;
}

bool RecordingAudio::sound_set_loop_state(int sound, bool loop)
{
    record("sound_set_loop_state(%d, %d)", sound, int(loop));
    Sound* found = find(sound);
    if (found)
        found->loop = loop;
    return found != nullptr;
}

bool RecordingAudio::sound_play(int sound, size_t* channel)
{
    record("sound_play(%d, %s)", sound, out_or_null(channel));
    Sound* found = find(sound);
    if (!found)
        return false;
    found->channels.emplace_back();
    if (channel)
        *channel = found->channels.size() - 1;
    return true;
}

bool RecordingAudio::sound_is_playing(int sound, size_t channel)
{
    record("sound_is_playing(%d, %zu)", sound, channel);
    const Channel* found = channel_of(sound, channel);
    return found && found->playing && !found->paused;
}

bool RecordingAudio::sound_get_position_ms(int sound, unsigned* ms, size_t channel)
{
    record("sound_get_position_ms(%d, %s, %zu)", sound, out_or_null(ms), channel);
    const Channel* found = channel_of(sound, channel);
    if (!found || !ms)
        return false;
    *ms = found->position_ms;
    return true;
}

bool RecordingAudio::sound_get_duration_ms(int sound, unsigned* ms)
{
    record("sound_get_duration_ms(%d, %s)", sound, out_or_null(ms));
    const Sound* found = find(sound);
    if (!found || !ms)
        return false;
    *ms = found->duration_ms;
    return true;
}

bool RecordingAudio::sound_set_paused(int sound, bool paused, size_t channel)
{
    record("sound_set_paused(%d, %d, %zu)", sound, int(paused), channel);
    Channel* found = channel_of(sound, channel);
    if (found)
        found->paused = paused;
    return found != nullptr;
}

bool RecordingAudio::sound_get_paused(int sound, bool* paused, size_t channel)
{
    record("sound_get_paused(%d, %s, %zu)", sound, out_or_null(paused), channel);
    const Channel* found = channel_of(sound, channel);
    if (!found || !paused)
        return false;
    *paused = found->paused;
    return true;
}

bool RecordingAudio::sound_get_volume(int sound, float* volume, size_t channel)
{
    record("sound_get_volume(%d, %s, %zu)", sound, out_or_null(volume), channel);
    const Channel* found = channel_of(sound, channel);
    if (!found || !volume)
        return false;
    *volume = found->volume;
    return true;
}

bool RecordingAudio::sound_set_volume(int sound, float volume, size_t channel)
{
    record("sound_set_volume(%d, %g, %zu)", sound, double(volume), channel);
    Channel* found = channel_of(sound, channel);
    if (found)
        found->volume = volume;
    return found != nullptr;
}

bool RecordingAudio::sound_spectrum_read(int sound, size_t channel, const char* window_name)
{
    record("sound_spectrum_read(%d, %zu, %s)", sound, channel, window_name ? window_name : "null");
    Channel* found = channel_of(sound, channel);
    if (!found)
        return false;
    // Value i reads (i + 1) / 128, so a test sees which value it got.
    found->spectrum.resize(SPECTRUM_SIZE);
    for (size_t i = 0; i < SPECTRUM_SIZE; ++i)
        found->spectrum[i] = float(i + 1) / float(SPECTRUM_SIZE);
    return true;
}

bool RecordingAudio::sound_spectrum_get_value(int sound, size_t index, float* value,
                                              size_t channel)
{
    record("sound_spectrum_get_value(%d, %zu, %s, %zu)", sound, index, out_or_null(value), channel);
    const Channel* found = channel_of(sound, channel);
    if (!found || !value || index >= SPECTRUM_SIZE)
        return false;
    *value = index < found->spectrum.size() ? found->spectrum[index] : 0.0f;
    return true;
}

bool RecordingAudio::sound_spectrum_get_num_values(int sound, size_t* count, size_t channel)
{
    record("sound_spectrum_get_num_values(%d, %s, %zu)", sound, out_or_null(count), channel);
    if (!channel_of(sound, channel) || !count)
        return false;
    *count = SPECTRUM_SIZE;
    return true;
}

}  // namespace vyk
