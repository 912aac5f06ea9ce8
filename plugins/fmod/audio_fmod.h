// The audio plug-in: sounds from files, generated tones and queued frames, played on the sound
// system's channels; scripts name sounds by id and their plays by channel index.
//
// Every window's render thread may call it: each operation holds the plug-in's lock from the
// lookup of its sound to its last use of it, so that a kill from another window waits for the
// operation and the operations after the kill find no sound.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/foundation/plugin_life_cycle.h"
#include "core/plugin_api/audio.h"
#include "plugins/fmod/fmod_layer/fmod.h"

namespace vyk {

struct FmodSound;
struct FmodChannel;

class AudioFmod : public Audio {
public:
    static constexpr PluginIdentity IDENTITY = {PLUGIN_TYPE_AUDIO, "FMOD", "FMOD audio engine plugin"};
    // The oldest sound system the plug-in works with.
    static constexpr unsigned REQUIRED_VERSION = 0x00044431;

    // `reported_version`, when not 0, replaces the version the sound system reports.
    explicit AudioFmod(unsigned reported_version = 0);
    ~AudioFmod() override;

    bool initialize() override;
    bool terminate() override;
    bool start() override;
    bool stop() override;

    bool update() override;
    int sound_create(const char* filename, int stream, int unused) override;
    int sound_create_v2(AudioData* data) override;
    // The float is not used.
    int sound_create_v3(AudioData* data, float option) override;
    AudioData* sound_get_audio_data(int sound) override;
    bool sound_set_audio_data(int sound, const AudioData* data) override;
    bool sound_kill(int sound) override;
    bool sound_killall() override;
    bool sound_set_loop_state(int sound, bool loop) override;
    bool sound_play(int sound, size_t* channel) override;
    bool sound_is_playing(int sound, size_t channel) override;
    bool sound_get_position_ms(int sound, unsigned* ms, size_t channel) override;
    bool sound_get_duration_ms(int sound, unsigned* ms) override;
    bool sound_set_paused(int sound, bool paused, size_t channel) override;
    bool sound_get_paused(int sound, bool* paused, size_t channel) override;
    bool sound_get_volume(int sound, float* volume, size_t channel) override;
    bool sound_set_volume(int sound, float volume, size_t channel) override;
    bool sound_spectrum_read(int sound, size_t channel, const char* window_name) override;
    bool sound_spectrum_get_value(int sound, size_t index, float* value, size_t channel) override;
    bool sound_spectrum_get_num_values(int sound, size_t* count, size_t channel) override;

private:
    // Everything below runs with lock_ held.
    bool create_system();
    void kill_all();
    FmodSound* find(int id);
    FmodChannel* find_channel(int id, size_t channel);
    // The index of the play on `handle`, registering it when new; SIZE_MAX when it cannot be kept.
    size_t register_channel(FmodSound& sound, FMOD_CHANNEL* handle);
    // Logs "error: %s" and answers false for any result but FMOD_OK.
    bool check(FMOD_RESULT result);
    // As check(), but a finished or taken-over channel is no error.
    bool check_channel(FMOD_RESULT result);
    // Appends the record; its id, or 0 when the list cannot grow.
    int add(std::unique_ptr<FmodSound> sound);

    // Guards the system handle, the sound list and every sound's channel list.
    std::mutex lock_;
    unsigned reported_version_;
    FMOD_SYSTEM* system_ = nullptr;
    std::vector<std::unique_ptr<FmodSound>> sounds_;
};

}  // namespace vyk
