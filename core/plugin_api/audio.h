// Interface of the audio plug-in. Sounds are integer ids that the plug-in hands out (0 on
// failure); a channel index chooses one playing instance of a sound.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"

namespace vyk {

class AudioData;

class Audio : public Plugin {
public:
    Audio();
    ~Audio() override;

    virtual bool update() = 0;
    // The first int is the stream flag (non-zero: stream from the file instead of loading it
    // whole); the second is not used.
    virtual int sound_create(const char* filename, int stream, int unused) = 0;
    // The plug-in plays from its own copy of the tone description; the caller may discard its
    // object afterwards.
    virtual int sound_create_v2(AudioData* data) = 0;
    // Plays the 16-bit frames queued in the caller's object, which must outlive the sound
    // (silence while the queue is empty). The plug-in gives the float its meaning.
    virtual int sound_create_v3(AudioData* data, float option) = 0;
    virtual AudioData* sound_get_audio_data(int sound) = 0;
    virtual bool sound_kill(int sound) = 0;
    virtual bool sound_killall() = 0;
    virtual bool sound_set_loop_state(int sound, bool loop) = 0;
    virtual bool sound_play(int sound, size_t* channel) = 0;
    virtual bool sound_is_playing(int sound, size_t channel) = 0;
    virtual bool sound_get_position_ms(int sound, unsigned* ms, size_t channel) = 0;
    virtual bool sound_get_duration_ms(int sound, unsigned* ms) = 0;
    virtual bool sound_set_paused(int sound, bool paused, size_t channel) = 0;
    virtual bool sound_get_paused(int sound, bool* paused, size_t channel) = 0;
    virtual bool sound_get_volume(int sound, float* volume, size_t channel) = 0;
    virtual bool sound_set_volume(int sound, float volume, size_t channel) = 0;
    // A null window name leaves the choice of analysis window to the plug-in.
    virtual bool sound_spectrum_read(int sound, size_t channel, const char* window_name) = 0;
    virtual bool sound_spectrum_get_value(int sound, size_t index, float* value,
                                          size_t channel) = 0;
    virtual bool sound_spectrum_get_num_values(int sound, size_t* count, size_t channel) = 0;
};

}  // namespace vyk
