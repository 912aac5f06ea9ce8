// The record behind a system handle: its voices, device, sound list and streaming thread. Only
// the layer's own files include this.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "plugins/fmod/fmod_layer/fmod.h"
#include "plugins/fmod/fmod_layer/voice.h"

struct FMOD_SYSTEM {
    unsigned version = FMOD_VERSION;
    int slot = -1;
    bool initialised = false;
    unsigned stream_buffer_bytes = 16384;

    unsigned device = 0;
    int rate = 44100;
    int out_channels = 2;
    int device_samples = 1024;

    std::mutex mixer;  // voices, stream rings, sound modes
    std::vector<fmod_layer::Voice> voices;
    std::vector<int32_t> mix_buffer;
    uint64_t plays = 0;

    std::mutex sounds_lock;  // the sound list and which sound the streaming thread is in
    std::condition_variable sound_left;
    std::condition_variable wake_streamer;
    std::vector<FMOD_SOUND*> sounds;
    FMOD_SOUND* streaming = nullptr;
    bool stopping = false;
    std::thread streamer;
};
