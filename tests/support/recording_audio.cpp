/*
 * Gives the audio fake a small store of sounds, without sound output or a running clock. The
 * constructor fills the hooks in three groups; an operation is recorded first and then runs its
 * hook, which looks the sound up by id and the channel by index. A failed lookup comes back as
 * null, and the hooks turn that into false, 0 or null. The hooks capture `this`, so they work on
 * this one object and must not outlive it. Nothing here takes a lock.
 */
#include "tests/support/recording_audio.h"

#include <cstdio>

#include "core/gpu/audio_data.h"

namespace vyk {

// One playback of a sound.
struct RecordingAudio::Channel {
    bool playing = true;
    bool paused = false;
    float volume = 1.0f;
    unsigned position_ms = 0;
    // Empty until the first reading.
    std::vector<float> spectrum;
};

// Channels are only ever appended, so a channel's index stays valid for as long as its sound
// lives.
struct RecordingAudio::Sound {
    int id = 0;
    bool loop = false;
    unsigned duration_ms = 0;
    // The plug-in's own copy, for a generated tone only.
    std::unique_ptr<AudioData> tone;
    std::vector<Channel> channels;
};

RecordingAudio::RecordingAudio()
{
    on_update = [] { return true; };
    keep_sounds();
    keep_channels();
    keep_spectra();
}

// Defined here because destroying the vector of unique_ptr needs the complete Sound, which the
// header only declares.
RecordingAudio::~RecordingAudio() = default;

std::string RecordingAudio::Recorder::text(float value)
{
    char number[32];
    // Six significant digits without trailing zeros: 1.0f reads "1" and 0.1f reads "0.1", so
    // expected texts in tests stay short.
    snprintf(number, sizeof number, "%g", double(value));
    return number;
}

int RecordingAudio::add_sound(std::unique_ptr<Sound> sound)
{
    // Ids count up from 1 and are not handed out again after a kill, which leaves 0 free as the
    // create hooks' failure answer.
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
    // The pointer leads into the channel vector, and a later play may reallocate it, so use it at
    // once and don't store it.
    return found && channel < found->channels.size() ? &found->channels[channel] : nullptr;
}

const AudioData* RecordingAudio::tone_of(int sound) const
{
    const Sound* found = find(sound);
    return found ? found->tone.get() : nullptr;
}

void RecordingAudio::keep_sounds()
{
    on_sound_create = [this](const char* filename, int, int) {
        // A refused path creates nothing and uses up no id. The duration is read now, so changing
        // file_duration_ms later affects only sounds made afterwards.
        if (!filename || missing_files.count(filename))
            return 0;
        auto sound = std::make_unique<Sound>();
        sound->duration_ms = file_duration_ms;
        return add_sound(std::move(sound));
    };
    on_sound_create_v2 = [this](AudioData* data) {
        if (!data)
            return 0;
        auto sound = std::make_unique<Sound>();
        sound->tone = std::make_unique<AudioData>();
        sound->tone->copy_from(*data);
        // Seconds become milliseconds: num_seconds of 3 gives 3000.
        sound->duration_ms = unsigned(data->num_seconds) * 1000u;
        // Opened paused on channel 0, as the real plug-in does.
        sound->channels.resize(1);
        sound->channels[0].paused = true;
        return add_sound(std::move(sound));
    };
    // Keeps neither the tone nor a duration: the audio data of such a sound reads null and its
    // length 0. Channel 0 exists from the start and is not paused, so it counts as playing at
    // once.
    on_sound_create_v3 = [this](AudioData* data, float) {
        if (!data)
            return 0;
        auto sound = std::make_unique<Sound>();
        sound->channels.resize(1);
        return add_sound(std::move(sound));
    };
    on_sound_get_audio_data = [this](int sound) -> AudioData* {
        Sound* found = find(sound);
        // Hands out the sound's own copy, not the caller's data; the pointer dies with the sound.
        return found ? found->tone.get() : nullptr;
    };
    on_sound_set_audio_data = [this](int sound, const AudioData* data) {
        Sound* found = find(sound);
        // A sound without a tone, such as one made from a file, refuses new data.
        if (!found || !found->tone || !data)
            return false;
        found->tone->copy_from(*data);
        return true;
    };
    on_sound_kill = [this](int sound) {
        for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
            if ((*it)->id == sound) {
                // Erasing invalidates the iterator, so the loop must end here; ids are unique, so
                // there is no second match to look for.
                sounds_.erase(it);
                return true;
            }
        }
        return false;
    };
    on_sound_killall = [this] {
        sounds_.clear();
        return true;
    };
    on_sound_set_loop_state = [this](int sound, bool loop) {
        Sound* found = find(sound);
        if (found)
            found->loop = loop;
        return found != nullptr;
    };
    on_sound_get_duration_ms = [this](int sound, unsigned* ms) {
        const Sound* found = find(sound);
        if (!found || !ms)
            return false;
        *ms = found->duration_ms;
        return true;
    };
}

void RecordingAudio::keep_channels()
{
    on_sound_play = [this](int sound, size_t* channel) {
        Sound* found = find(sound);
        if (!found)
            return false;
        // Each play adds a channel and resumes none. A file sound gets channel 0 and then 1, while
        // a tone opened with a paused channel 0 gets 1 on its first play.
        found->channels.emplace_back();
        if (channel)
            *channel = found->channels.size() - 1;
        return true;
    };
    on_sound_is_playing = [this](int sound, size_t channel) {
        const Channel* found = channel_of(sound, channel);
        // A paused channel reads as not playing, and so does an unknown sound or channel.
        return found && found->playing && !found->paused;
    };
    on_sound_get_position_ms = [this](int sound, unsigned* ms, size_t channel) {
        const Channel* found = channel_of(sound, channel);
        if (!found || !ms)
            return false;
        *ms = found->position_ms;
        return true;
    };
    on_sound_set_paused = [this](int sound, bool paused, size_t channel) {
        Channel* found = channel_of(sound, channel);
        if (found)
            found->paused = paused;
        return found != nullptr;
    };
    on_sound_get_paused = [this](int sound, bool* paused, size_t channel) {
        const Channel* found = channel_of(sound, channel);
        if (!found || !paused)
            return false;
        *paused = found->paused;
        return true;
    };
    on_sound_get_volume = [this](int sound, float* volume, size_t channel) {
        const Channel* found = channel_of(sound, channel);
        if (!found || !volume)
            return false;
        *volume = found->volume;
        return true;
    };
    on_sound_set_volume = [this](int sound, float volume, size_t channel) {
        Channel* found = channel_of(sound, channel);
        if (found)
            found->volume = volume;
        return found != nullptr;
    };
}

void RecordingAudio::keep_spectra()
{
    on_sound_spectrum_read = [this](int sound, size_t channel, const char*) {
        Channel* found = channel_of(sound, channel);
        if (!found)
            return false;
        // Value i reads (i + 1) / 128, so a test sees which value it got.
        found->spectrum.resize(SPECTRUM_SIZE);
        // Index 0 gets 0.0078125 and index 127 gets 1.
        for (size_t i = 0; i < SPECTRUM_SIZE; ++i)
            found->spectrum[i] = float(i + 1) / float(SPECTRUM_SIZE);
        return true;
    };
    on_sound_spectrum_get_value = [this](int sound, size_t index, float* value, size_t channel) {
        const Channel* found = channel_of(sound, channel);
        // The range check uses the fixed size, so before the first reading indices 0 to 127
        // succeed with 0, and 128 is refused either way.
        if (!found || !value || index >= SPECTRUM_SIZE)
            return false;
        *value = index < found->spectrum.size() ? found->spectrum[index] : 0.0f;
        return true;
    };
    on_sound_spectrum_get_num_values = [this](int sound, size_t* count, size_t channel) {
        if (!channel_of(sound, channel) || !count)
            return false;
        *count = SPECTRUM_SIZE;
        return true;
    };
}

}  // namespace vyk
