// The records behind the layer's handles: the system with its voices, device and streaming
// thread, and its sounds. Only the layer's own files include this.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "plugins/fmod/fmod_layer/file_decoder.h"
#include "plugins/fmod/fmod_layer/fmod.h"

struct FMOD_SOUND {
    FMOD_SYSTEM* system = nullptr;
    FMOD_MODE mode = 0;
    int channels = 2;
    int frequency = 44100;
    uint64_t length_frames = 0;  // 0: unknown (a stream whose container does not say)
    std::vector<int16_t> samples;  // a whole sound's interleaved samples

    // Streams: filled on the streaming thread from the decoder or the user's callback.
    bool stream = false;
    FMOD_SOUND_PCMREADCALLBACK read_callback = nullptr;
    void* userdata = nullptr;
    std::unique_ptr<fmod_layer::FileDecoder> decoder;  // touched by the streaming thread only
    size_t capacity_frames = 0;
    size_t chunk_frames = 0;

    // Guarded by the system's mixer lock.
    std::deque<int16_t> ring;
    uint64_t ring_start = 0;  // stream frame number of the ring's first frame
    bool source_ended = false;
    bool rewind_wanted = false;
    bool played = false;
    uint64_t epoch = 0;  // grows on every restart, so a read in flight is dropped

    bool loops() const { return (mode & FMOD_LOOP_NORMAL) != 0; }
};

namespace fmod_layer {

struct Voice {
    FMOD_SOUND* sound = nullptr;
    uint32_t generation = 1;
    bool active = false;
    bool paused = false;
    float volume = 1.0f;
    double position = 0.0;  // in the sound's frames, counted like ring_start for streams
    uint64_t origin = 0;     // the position the voice started from
    uint64_t order = 0;      // which play came first, for taking over the oldest voice
    float history[FMOD_SPECTRUM_WINDOW_SIZE][2] = {};  // recent output, left and right
    int history_next = 0;
};

}  // namespace fmod_layer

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

namespace fmod_layer {

// The device callback: mixes every playing voice into `length` bytes of `stream`.
void mix_output(void* system, uint8_t* stream, int length);
// The streaming thread's body, until the system's stopping flag is set.
void stream_sounds(FMOD_SYSTEM* system);
// Ends a voice: its handle answers FMOD_ERR_INVALID_HANDLE from now on. Under the mixer lock.
void finish_voice(Voice& voice);

}  // namespace fmod_layer

namespace fmod_layer {

// Systems are known by slot, so a channel handle names its system without pointing into it.
// False when every slot is taken.
bool register_system(FMOD_SYSTEM* system);
// After this no channel call reaches the system; it may be freed once its mixer lock is free.
void unregister_system(FMOD_SYSTEM* system);
// The handle of voice `index` as it plays now. Under the mixer lock.
FMOD_CHANNEL* channel_handle(const FMOD_SYSTEM& system, size_t index);

}  // namespace fmod_layer
