// A sound's format and tone, and the queue of sample frames that a producer
// thread hands to a consumer thread.
#pragma once

#include <cstdint>

#include "core/base/thread_lock.h"

namespace vyk {

struct AudioFrame;

// Only the frame queue and the format and tone settings are shared between
// threads. copy_from writes the settings under queue_lock, so a thread that
// reads them while another may copy into them holds queue_lock for the read
// (and calls no queue operation meanwhile: the lock is not recursive).
class AudioData {
public:
    AudioData();
    ~AudioData();
    AudioData(const AudioData&) = delete;
    AudioData& operator=(const AudioData&) = delete;

    // The producer's side: one producer per object, so numbering takes no lock.
    // Null when the buffer cannot be allocated.
    AudioFrame* new_audio_frame(uint64_t size);
    // False for a null frame or when the queue cannot grow; the caller keeps the frame then.
    bool push_audio_frame(AudioFrame* frame);
    // A new frame, already queued.
    AudioFrame* get_audio_frame(uint64_t size);

    // The consumer's side: null when the queue is empty.
    AudioFrame* pop_audio_frame();
    AudioFrame* get_next_ready_audio_frame();
    void del_audio_frame(AudioFrame* frame);

    int get_num_audio_frames();
    int get_num_ready_audio_frames();
    void kill_audio_frames();

    // Replaces any earlier buffer; false (and no buffer) when it cannot be allocated.
    bool alloc_pcm_buffer(uint64_t size);
    // The format and tone settings only: never samples, counters or frames.
    void copy_from(const AudioData& other);

    // One sample value for a phase in [0, 1).
    static float generator(float param, float phase, int type);
    static float gen_sine_wave(float param, float phase);
    static float gen_sawtooth(float param, float phase);
    static float gen_square(float param, float phase);
    static float gen_white_noise(float param, float phase);

    int32_t num_seconds = 5;
    int32_t num_channels = 2;
    int32_t sample_rate = 44100;
    int32_t bits_per_sample = 16;
    bool stream_created = false;
    uint8_t* pcm_buffer = nullptr;
    int32_t frame_size = 0;
    uint64_t pcm_buffer_size = 0;
    int32_t sample_counter = 0;
    int32_t frequency = 500;
    float generator_param = 0.0f;
    float amplitude = 0.6f;
    int32_t generator_type = 0;
    int32_t next_frame_number = 0;
    mutable ThreadLock queue_lock;

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
