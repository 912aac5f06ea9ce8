/*
 * Feeds a stream from queued audio frames. The callback finds its reader through the sound's user
 * data, and read copies or converts bytes frame by frame until the output is full. The frame in
 * hand and the offset into it persist between reads, so a frame larger than one request is spread
 * over several. A spent frame goes back to the AudioData before the next is popped.
 */
#include "plugins/fmod/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "core/gpu/audio_data.h"
#include "core/gpu/audio_frame.h"

namespace vyk {

namespace {

constexpr int32_t PCM16_BITS = 16;
constexpr int32_t FLOAT_BITS = 32;

// The bytes are copied into a float because a frame's buffer need not be aligned for one. NaN
// fails every comparison and so ends as -1, which gives -32767.
int16_t float_to_pcm16(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    if (!(value >= -1.0f))  // NaN too
        value = value > 0.0f ? 1.0f : -1.0f;
    value = std::min(value, 1.0f);
    return int16_t(value * 32767.0f);
}

}  // namespace

FrameReader::FrameReader(AudioData* data) : data_(data) {}

FrameReader::~FrameReader() { drop_current(); }

AudioFrame* FrameReader::current()
{
    // A loop, because a popped frame may itself be empty and is then dropped too.
    while (!pending_ || pending_offset_ >= pending_->buffer_size) {
        drop_current();
        pending_ = data_->pop_audio_frame();
        if (!pending_)
            return nullptr;
    }
    return pending_;
}

void FrameReader::drop_current()
{
    if (!pending_)
        return;
    pending_->consumed = true;
    pending_->ready = false;
    data_->del_audio_frame(pending_);
    pending_ = nullptr;
    pending_offset_ = 0;
}

void FrameReader::read(uint8_t* out, size_t bytes)
{
    if (!data_)
        return;
    int32_t bits;
    {
        // The owner may copy settings in from its thread, which it does under queue_lock.
        vyk::ThreadLockGuard guard(data_->queue_lock);
        bits = data_->bits_per_sample;
    }
    if (bits != PCM16_BITS && bits != FLOAT_BITS)
        return;
    // The width is fixed for the whole call, even if the settings change meanwhile.
    const size_t in_width = size_t(bits) / 8;
    if (!current())
        return;
    size_t done = 0;
    while (done < bytes) {
        AudioFrame* frame = current();
        if (!frame) {
            std::memset(out + done, 0, bytes - done);
            return;
        }
        const uint8_t* in = frame->buffer + pending_offset_;
        const size_t in_left = frame->buffer_size - pending_offset_;
        if (in_width == sizeof(int16_t)) {
            // Copied by bytes, so a sample split between two 16-bit frames joins up again.
            const size_t n = std::min(in_left, bytes - done);
            std::memcpy(out + done, in, n);
            done += n;
            pending_offset_ += n;
            continue;
        }
        const size_t samples = std::min(in_left / in_width, (bytes - done) / sizeof(int16_t));
        for (size_t s = 0; s < samples; ++s) {
            const int16_t value = float_to_pcm16(in + s * in_width);
            std::memcpy(out + done + s * sizeof(int16_t), &value, sizeof value);
        }
        done += samples * sizeof(int16_t);
        pending_offset_ += samples * in_width;
        // A 10-byte float frame gives two samples; its last 2 bytes are skipped here, or the loop
        // would never move on.
        if (samples == 0) {
            if (in_left < in_width)
                pending_offset_ = frame->buffer_size;  // a torn sample at a frame's end
            else
                break;  // less than one output sample left
        }
    }
}

FMOD_RESULT FrameReader::read_callback(FMOD_SOUND* sound, void* out, unsigned int bytes)
{
    void* user = nullptr;
    if (FMOD_Sound_GetUserData(sound, &user) == FMOD_OK && user)
        static_cast<FrameReader*>(user)->read(static_cast<uint8_t*>(out), bytes);
    return FMOD_OK;
}

}  // namespace vyk
