/*
 * Holds a sound's settings and passes blocks of samples between threads through a locked queue. A
 * producer creates a numbered frame and pushes it; a consumer pops frames in the order they were
 * pushed and deletes them. The queue methods take queue_lock themselves, while allocation and
 * numbering stay outside it. The tone functions keep no state in the object: they turn a phase
 * into a sample value and are chosen by type through a table.
 */
#include "core/gpu/audio_data.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <new>

#include "core/base/log_mgr.h"
#include "core/gpu/audio_frame.h"

namespace vyk {

namespace {

// ---- Tone generators ----

constexpr float PI_APPROX = 3.14159f;
// The largest float below 1: rand() near its maximum would otherwise round up to 1.
constexpr float BELOW_ONE = 0x1.fffffep-1f;

typedef float (*Generator)(float param, float phase);

// Indexed by generator type; 0 and anything beyond the table is silence.
const Generator GENERATORS[] = {
    nullptr,
    AudioData::gen_sine_wave,
    AudioData::gen_sawtooth,
    AudioData::gen_square,
    AudioData::gen_white_noise,
};
// Five entries, so types 1 to 4 select a tone and 5 is already out of range.
constexpr int NUM_GENERATORS = sizeof GENERATORS / sizeof GENERATORS[0];

// ---- Format and tone settings ----

struct ToneSettings {
    int32_t num_seconds;
    int32_t num_channels;
    int32_t sample_rate;
    int32_t bits_per_sample;
    int32_t frequency;
    float amplitude;
    int32_t generator_type;
    float generator_param;
};

// Copies the settings out by value, so the caller keeps a consistent set after the lock is
// released.
ToneSettings read_settings(const AudioData& data)
{
    ThreadLockGuard guard(data.queue_lock);
    return {data.num_seconds, data.num_channels, data.sample_rate, data.bits_per_sample,
            data.frequency,   data.amplitude,    data.generator_type, data.generator_param};
}

void write_settings(AudioData& data, const ToneSettings& settings)
{
    ThreadLockGuard guard(data.queue_lock);
    data.num_seconds = settings.num_seconds;
    data.num_channels = settings.num_channels;
    data.sample_rate = settings.sample_rate;
    data.bits_per_sample = settings.bits_per_sample;
    data.frequency = settings.frequency;
    data.amplitude = settings.amplitude;
    data.generator_type = settings.generator_type;
    data.generator_param = settings.generator_param;
}

// Size 0 gives null, which callers must not take for failure: only an exception means that.
uint8_t* new_zeroed_bytes(uint64_t size) { return size ? new uint8_t[size]() : nullptr; }

}  // namespace

struct AudioData::Data {
    std::deque<AudioFrame*> frames;
};

AudioData::AudioData() : d(new Data) {}

AudioData::~AudioData()
{
    delete[] pcm_buffer;
    // Must come before d is deleted, as the frames still queued are reached through it.
    kill_audio_frames();
    delete d;
}

// ---- Frames ----

AudioFrame* AudioData::new_audio_frame(uint64_t size)
{
    AudioFrame* frame = nullptr;
    try {
        frame = new AudioFrame;
        frame->buffer = new_zeroed_bytes(size);
    } catch (const std::bad_alloc&) {
        // Null if the frame itself could not be allocated, else a frame whose buffer is still
        // null; delete handles both.
        delete frame;
        LogMgr::get()->tracef_error("AudioData: cannot allocate an audio frame of %" PRIu64 " bytes", size);
        return nullptr;
    }
    frame->buffer_size = size;
    // Taken only after both allocations succeed, so a failure leaves no gap in the numbers.
    frame->number = next_frame_number++;
    return frame;
}

bool AudioData::push_audio_frame(AudioFrame* frame)
{
    if (!frame)
        return false;
    ThreadLockGuard guard(queue_lock);
    try {
        d->frames.push_back(frame);
    } catch (const std::bad_alloc&) {
        LogMgr::get()->tracef_error("AudioData: cannot queue audio frame %d", frame->id);
        return false;
    }
    return true;
}

AudioFrame* AudioData::get_audio_frame(uint64_t size)
{
    AudioFrame* frame = new_audio_frame(size);
    if (frame && !push_audio_frame(frame)) {
        // After a failed push the frame still belongs to this method and would leak if not deleted
        // here.
        del_audio_frame(frame);
        return nullptr;
    }
    return frame;
}

AudioFrame* AudioData::pop_audio_frame()
{
    ThreadLockGuard guard(queue_lock);
    if (d->frames.empty())
        return nullptr;
    AudioFrame* frame = d->frames.front();
    d->frames.pop_front();
    return frame;
}

AudioFrame* AudioData::get_next_ready_audio_frame() { return pop_audio_frame(); }

void AudioData::del_audio_frame(AudioFrame* frame) { delete frame; }

int AudioData::get_num_audio_frames()
{
    ThreadLockGuard guard(queue_lock);
    return static_cast<int>(d->frames.size());
}

int AudioData::get_num_ready_audio_frames() { return get_num_audio_frames(); }

void AudioData::kill_audio_frames()
{
    ThreadLockGuard guard(queue_lock);
    for (AudioFrame* frame : d->frames)
        delete frame;
    d->frames.clear();
}

// ---- PCM buffer and settings ----

bool AudioData::alloc_pcm_buffer(uint64_t size)
{
    delete[] pcm_buffer;
    // Cleared before the new allocation, so a failure leaves no pointer to freed memory for the
    // destructor to delete again.
    pcm_buffer = nullptr;
    pcm_buffer_size = 0;
    try {
        pcm_buffer = new_zeroed_bytes(size);
    } catch (const std::bad_alloc&) {
        LogMgr::get()->tracef_error("AudioData: cannot allocate a PCM buffer of %" PRIu64 " bytes", size);
        return false;
    }
    pcm_buffer_size = size;
    return true;
}

// The two locks are taken one after the other, never together, so copies in
// both directions at once cannot deadlock.
void AudioData::copy_from(const AudioData& other)
{
    if (&other == this)
        return;
    write_settings(*this, read_settings(other));
}

// ---- Generators ----

float AudioData::generator(float param, float phase, int type)
{
    if (type <= 0 || type >= NUM_GENERATORS)
        return 0.0f;
    return GENERATORS[type](param, phase);
}

// param counts half periods per phase cycle.
float AudioData::gen_sine_wave(float param, float phase) { return std::sin(PI_APPROX * phase * param); }

// Rises from near -1 towards 1: phase 0.25 gives -0.5 and 0.75 gives 0.5, while phase 0 itself
// gives 0.
float AudioData::gen_sawtooth(float, float phase) { return phase == 0.0f ? 0.0f : 2.0f * phase - 1.0f; }

float AudioData::gen_square(float, float phase) { return phase < 0.5f ? 1.0f : -1.0f; }

// Draws from the process-wide rand() sequence, so srand() makes it repeatable.
float AudioData::gen_white_noise(float, float)
{
    // Scaling by 2^-31 puts the noise between 0 and 1, so unlike the square wave it has no
    // negative half.
    float value = static_cast<float>(rand()) * 0x1p-31f;
    return std::min(value, BELOW_ONE);
}

}  // namespace vyk
