// An audio plug-in for tests: it keeps sounds and their channels as the real plug-in does,
// without playing anything, and records every call with its arguments in the interface's
// order. Built into test plug-in libraries, so a test loads it as the host loads the real one.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/plugin_api/audio.h"

namespace vyk {

class RecordingAudio : public Audio {
public:
    RecordingAudio();
    ~RecordingAudio() override;

    // The number of values of a spectrum reading.
    static constexpr size_t SPECTRUM_SIZE = 128;

    // ---- What it answers from ----
    // Paths that no sound can be made of.
    std::set<std::string> missing_files;
    // The length of every sound made from a file.
    unsigned file_duration_ms = 2500;

    // ---- What was called: one line per call, "operation(arguments)", in the interface's
    // argument order; out-pointers read "out" or "null", absent texts "null" ----
    std::vector<std::string> calls;

    // The sound's own tone description: null for a sound made from a file or an unknown one.
    const AudioData* tone_of(int sound) const;

    bool update() override;
    int sound_create(const char* filename, int stream, int unused) override;
    int sound_create_v2(AudioData* data) override;
    int sound_create_v3(AudioData* data, float option) override;
    AudioData* sound_get_audio_data(int sound) override;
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
    struct Channel;
    struct Sound;

    void record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int add_sound(std::unique_ptr<Sound> sound);
    Sound* find(int sound) const;
    Channel* channel_of(int sound, size_t channel) const;

    std::vector<std::unique_ptr<Sound>> sounds_;
    int next_id_ = 1;
};

}  // namespace vyk
