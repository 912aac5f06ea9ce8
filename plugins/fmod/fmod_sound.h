// The plug-in's record of one sound and of the channels it has been played on.
#pragma once

#include <memory>
#include <vector>

#include "plugins/fmod/fmod_layer/fmod.h"
#include "plugins/fmod/frame_reader.h"

namespace vyk {

class AudioData;

struct FmodChannel {
    FMOD_CHANNEL* handle = nullptr;
    float spectrum[FMOD_SPECTRUM_VALUES] = {};
};

struct FmodSound {
    FmodSound();
    // Releases the sound (the system waits for its streaming thread to leave it first), then
    // the owned audio data.
    ~FmodSound();
    FmodSound(const FmodSound&) = delete;
    FmodSound& operator=(const FmodSound&) = delete;

    int id = 0;
    FMOD_SOUND* sound = nullptr;
    std::vector<std::unique_ptr<FmodChannel>> channels;
    AudioData* audio_data = nullptr;
    bool owns_audio_data = false;
    std::unique_ptr<FrameReader> frame_reader;  // frame-queue streams
};

}  // namespace vyk
