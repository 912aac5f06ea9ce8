/*
 * Feeds a block's decoded sound to an audio device through one of two callbacks, of which one
 * device at a time is open. The threaded callback pulls: it takes packets, decodes, waits on the
 * block clock, converts into a staging buffer and copies from there, so a frame can span several
 * callbacks. The synchronous one only drains a queue that play_frame fills from the caller's
 * thread. Device changes happen under device_lock_, while stop, rewind, volume and clocks cross
 * threads as atomics that the callbacks poll. Whatever a callback cannot fill becomes silence.
 */
#include "plugins/ffmpeg/video_audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/common.h>
#include <libavutil/frame.h>
}

#include "core/base/log_mgr.h"
#include "core/gpu/audio_frame.h"
#include "platform/platform_audio.h"
#include "plugins/ffmpeg/packet_queue.h"
#include "plugins/ffmpeg/sample_conversion.h"

namespace vyk {

namespace video_audio_output {

// One converted frame at most: longer frames play their first part.
constexpr size_t STAGING_BYTES = 192032;
// At 44100 Hz this is about 93 ms of sound per callback.
constexpr int SYNCHRONOUS_SAMPLES = 4096;
constexpr int MAX_DEVICE_SAMPLES = 32768;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The result borrows the frame's planes, so it is valid only until the frame is unreferenced. With
// alignment 1 the plane size has no padding: 1024 stereo samples in planar float give 4096 bytes
// per plane, and in interleaved 16-bit 4096 bytes for the single plane. A layout FFmpeg rejects
// leaves a plane size of 0.
sample_conversion::DecodedSamples samples_of(const AVFrame* frame, int channels)
{
    sample_conversion::DecodedSamples in;
    // Planar audio with more than eight channels has its further planes only in extended_data, not
    // in data.
    in.planes = frame->extended_data;
    in.format = static_cast<AVSampleFormat>(frame->format);
    in.channels = channels;
    if (av_samples_get_buffer_size(&in.plane_size, channels, frame->nb_samples, in.format, 1) <= 0)
        in.plane_size = 0;
    return in;
}

}  // namespace video_audio_output

using namespace video_audio_output;

int VideoAudioOutput::threaded_samples(int sample_rate)
{
    // At 44100 Hz the quotient is 1470, whose log2 rounds down to 10, giving 2 * 1024 = 2048
    // samples. At 8000 Hz it is 266, giving 2 * 256 = 512.
    const int quotient = sample_rate / 30;
    // The floor of 1 keeps a negative rate from turning into a huge unsigned value and an
    // oversized shift.
    const int samples = 2 * (1 << av_log2(static_cast<unsigned>(std::max(quotient, 1))));
    return std::min(std::max(512, samples), MAX_DEVICE_SAMPLES);
}

VideoAudioOutput::VideoAudioOutput(AudioOutputSource source) : source_(std::move(source)), frame_(av_frame_alloc()) {}

VideoAudioOutput::~VideoAudioOutput()
{
    // The device must be closed before the frame is freed, because a running threaded callback
    // decodes into it.
    close();
    av_frame_free(&frame_);
}

// ---- Devices ----

bool VideoAudioOutput::open_threaded()
{
    // The frame is tested too, since its allocation in the constructor can fail.
    if (!source_.codec || !source_.codec_lock || !source_.packets || !source_.read_clock || !frame_) {
        log_open_failure("no audio stream to decode");
        return false;
    }
    return open_device(DeviceKind::THREADED);
}

bool VideoAudioOutput::open_device(DeviceKind kind)
{
    std::lock_guard<std::mutex> guard(device_lock_);
    // play_frame comes through here for each frame, so a device already open in the right mode has
    // to be a cheap success.
    if (kind_ == kind)
        return true;
    // Synchronous frames never replace the threaded device: nothing would take its packets.
    if (kind == DeviceKind::SYNCHRONOUS && kind_ == DeviceKind::THREADED)
        return false;
    close_locked();
    // A close leaves the stop request raised; without clearing it the new device's callback would
    // write nothing but silence.
    stop_ = false;
    if (!platform::audio_init()) {
        log_open_failure(platform::audio_last_error());
        return false;
    }
    log_drivers();
    platform::AudioSpec spec;
    spec.frequency = source_.sample_rate;
    spec.channels = source_.channels;
    const bool threaded = kind == DeviceKind::THREADED;
    spec.samples = threaded ? threaded_samples(source_.sample_rate) : SYNCHRONOUS_SAMPLES;
    spec.callback = threaded ? &VideoAudioOutput::threaded_callback : &VideoAudioOutput::synchronous_callback;
    spec.user = this;
    device_ = platform::audio_open_device(spec, nullptr);
    // The device holds a count of its own while it is open.
    platform::audio_quit();
    if (!device_) {
        log_open_failure(platform::audio_last_error());
        return false;
    }
    kind_ = kind;
    open_ = true;
    // Unpausing comes last, once the device is known to be open.
    platform::audio_pause_device(device_, false);
    return true;
}

void VideoAudioOutput::close()
{
    request_stop();
    std::lock_guard<std::mutex> guard(device_lock_);
    close_locked();
}

void VideoAudioOutput::close_locked()
{
    if (!device_)
        return;
    platform::audio_close_device(device_);
    device_ = 0;
    kind_ = DeviceKind::NONE;
    open_ = false;
    // No callback runs now: its state starts afresh with the next device.
    av_packet_free(&packet_);
    if (frame_)
        av_frame_unref(frame_);
    frame_waiting_ = false;
    staged_ = played_ = 0;
    audio_data_.del_audio_frame(playing_);
    playing_ = nullptr;
    playing_offset_ = 0;
}

void VideoAudioOutput::log_drivers()
{
    LogMgr* log = LogMgr::get();
    const int count = platform::audio_driver_count();
    log->tracef("[FFmpeg] number of built-in SDL audio drivers: %d", count);
    for (int i = 0; i < count; ++i)
        if (const char* name = platform::audio_driver_at(i))
            log->tracef("[FFmpeg] SDL audio driver %d: %s", i, name);
    const char* current = platform::audio_driver_name();
    if (*current)
        log->tracef("[FFmpeg] current SDL audio driver: %s", current);
}

void VideoAudioOutput::log_open_failure(const char* reason)
{
    LogMgr::get()->tracef_error("[FFmpeg] unable to init SDL2 audio for audio/video block %d.", source_.block_id);
    LogMgr::get()->tracef_error("[FFmpeg] SDL_OpenAudio: %s", reason);
}

void VideoAudioOutput::request_stop() { stop_ = true; }

void VideoAudioOutput::clear_stop() { stop_ = false; }

bool VideoAudioOutput::is_open() const { return open_; }

void VideoAudioOutput::set_volume(float volume) { volume_ = volume; }

float VideoAudioOutput::volume() const { return volume_; }

double VideoAudioOutput::audio_clock() const { return audio_clock_; }

void VideoAudioOutput::rewind()
{
    // The times are zeroed before the flag is raised, so a callback that sees the flag does not
    // have its own reset followed by these stores.
    audio_pts_ = 0.0;
    audio_clock_ = 0.0;
    rewound_ = true;
}

// ---- Threaded playback ----

void VideoAudioOutput::threaded_callback(void* user, uint8_t* stream, int length)
{
    static_cast<VideoAudioOutput*>(user)->fill_threaded(stream, length > 0 ? size_t(length) : 0);
}

// A source without a pause flag counts as never paused.
bool VideoAudioOutput::halted() const { return stop_ || (source_.paused && *source_.paused); }

// What is not written is silence: a paused or stopping block, or no frame due yet.
void VideoAudioOutput::fill_threaded(uint8_t* stream, size_t length)
{
    size_t written = 0;
    while (written < length && !halted()) {
        drop_after_rewind();
        if (played_ < staged_) {
            // What does not fit stays staged for the next callback.
            const size_t count = std::min(staged_ - played_, length - written);
            std::memcpy(stream + written, staging_.data() + played_, count);
            played_ += count;
            written += count;
            // The clock takes the start time of the staged frame and stays there until the next
            // frame's bytes are copied; it does not advance within a frame.
            audio_clock_.store(audio_pts_.load());
            continue;
        }
        if (decode_step() <= 0)
            break;
    }
    std::memset(stream + written, 0, length - written);
}

// Decodes up to the next frame that is due and stages it: its data size, or 0 when the block
// stops or pauses first.
int VideoAudioOutput::decode_step()
{
    // Progress lives in members, not locals, so a callback cut short by a pause resumes with the
    // same packet or waiting frame.
    while (!halted()) {
        drop_after_rewind();
        if (!frame_waiting_) {
            // Frames are drained before another packet is sent: one packet may give several, and a
            // full decoder accepts no input until they are taken.
            if (receive_frame()) {
                frame_waiting_ = true;
                continue;
            }
            // A packet the decoder could not take yet is still held here and must go in before the
            // next one, or packets would be lost.
            if (!packet_)
                packet_ = source_.packets->pop();
            if (packet_)
                send_packet();
            else
                sleep_ms(10);
            continue;
        }
        // A rewind also ends the wait, and then the loop goes round to drop the old frame and
        // decode on; only a stop or pause ends the step with 0.
        if (!wait_until_due()) {
            if (rewound_)
                continue;
            return 0;
        }
        frame_waiting_ = false;
        const int size = stage_frame();
        if (size > 0)
            return size;
    }
    return 0;
}

bool VideoAudioOutput::receive_frame()
{
    int result;
    {
        // The lock covers just the codec call, never a wait, so the block can flush the codec
        // while a frame waits for its time.
        std::lock_guard<std::mutex> guard(*source_.codec_lock);
        result = avcodec_receive_frame(source_.codec, frame_);
    }
    if (result != 0)
        return false;
    // A frame without a timestamp keeps the previous frame's time and is therefore due at once.
    // Otherwise, 88200 in a 1/44100 time base becomes 2.0 seconds.
    if (frame_->best_effort_timestamp != AV_NOPTS_VALUE)
        audio_pts_ = frame_->best_effort_timestamp * av_q2d(source_.time_base);
    return true;
}

// A packet the decoder refuses is dropped; one it cannot take yet waits for its frames to go.
void VideoAudioOutput::send_packet()
{
    int result;
    {
        std::lock_guard<std::mutex> guard(*source_.codec_lock);
        result = avcodec_send_packet(source_.codec, packet_);
    }
    if (result != AVERROR(EAGAIN))
        av_packet_free(&packet_);
}

// A frame waits, in 1 ms steps, until the block clock reaches it; a pause or stop ends the
// wait and the frame waits on in the next callback.
bool VideoAudioOutput::wait_until_due()
{
    // The due time is copied once, so a rewind that zeroes the shared value does not shorten this
    // wait; the rewound check does.
    const double due = audio_pts_;
    while (source_.read_clock() < due) {
        if (halted() || rewound_)
            return false;
        sleep_ms(1);
    }
    return true;
}

void VideoAudioOutput::drop_after_rewind()
{
    // Reading and clearing in one step means a rewind that arrives during the drop raises the flag
    // again and is handled at the next check.
    if (!rewound_.exchange(false))
        return;
    av_packet_free(&packet_);
    av_frame_unref(frame_);
    frame_waiting_ = false;
    staged_ = played_ = 0;
    // Zeroed again here because a frame received while the rewind was under way may have stored
    // its old time.
    audio_pts_ = 0.0;
}

// Returns the decoded size, which only tells the caller that a frame was there; the bytes to play
// are counted in staged_ after conversion.
int VideoAudioOutput::stage_frame()
{
    const int codec_channels = source_.codec->ch_layout.nb_channels;
    const int channels = frame_->ch_layout.nb_channels > 0 ? frame_->ch_layout.nb_channels : codec_channels;
    const sample_conversion::DecodedSamples in = samples_of(frame_, channels);
    const int size = av_samples_get_buffer_size(nullptr, channels, frame_->nb_samples, in.format, 1);
    if (size > 0) {
        if (staging_.empty())
            staging_.assign(STAGING_BYTES, 0);
        // The volume is applied at conversion, so a change is heard from the next staged frame on.
        staged_ = sample_conversion::convert_with_volume(in, volume_, staging_.data(), staging_.size());
        played_ = 0;
    }
    // Released only after the conversion, which reads the frame's own planes; an unusable frame is
    // released here as well.
    av_frame_unref(frame_);
    return size;
}

// ---- Synchronous playback ----

bool VideoAudioOutput::play_frame(const AVFrame* frame, int size)
{
    if (!frame || size <= 0)
        return false;
    {
        // The format is set before the device opens, because the callback plays nothing unless it
        // finds 16 bits per sample.
        ThreadLockGuard guard(audio_data_.queue_lock);
        audio_data_.num_channels = source_.channels;
        audio_data_.sample_rate = source_.sample_rate;
        audio_data_.bits_per_sample = 16;
    }
    if (!open_device(DeviceKind::SYNCHRONOUS))
        return false;
    const int channels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : source_.channels;
    const sample_conversion::DecodedSamples in = samples_of(frame, channels);
    const size_t bytes = sample_conversion::plain_size(in);
    // A frame with nothing to convert is skipped as a success, not reported as a failed output.
    if (bytes == 0)
        return true;
    AudioFrame* converted = audio_data_.new_audio_frame(bytes);
    if (!converted)
        return false;
    converted->data_size = sample_conversion::convert_plain(in, converted->buffer, bytes);
    // A frame that was queued is deleted by the callback once played; one the queue refuses still
    // belongs here.
    if (!audio_data_.push_audio_frame(converted)) {
        audio_data_.del_audio_frame(converted);
        return false;
    }
    return true;
}

void VideoAudioOutput::synchronous_callback(void* user, uint8_t* stream, int length)
{
    static_cast<VideoAudioOutput*>(user)->fill_synchronous(stream, length > 0 ? size_t(length) : 0);
}

void VideoAudioOutput::fill_synchronous(uint8_t* stream, size_t length)
{
    bool sixteen_bits;
    {
        ThreadLockGuard guard(audio_data_.queue_lock);
        sixteen_bits = audio_data_.bits_per_sample == 16;
    }
    size_t written = 0;
    while (sixteen_bits && written < length && !stop_) {
        if (!playing_) {
            // An empty queue ends the fill instead of waiting, and the rest of the buffer is
            // silent.
            playing_ = audio_data_.pop_audio_frame();
            playing_offset_ = 0;
            if (!playing_)
                break;
        }
        // What does not fit stays with the frame for the next callback.
        const size_t count = std::min<uint64_t>(playing_->data_size - playing_offset_, length - written);
        // With 8192 bytes asked and frames of 6000, the first is copied whole, the second gives
        // 2192, and its remaining 3808 start the next callback.
        std::memcpy(stream + written, playing_->buffer + playing_offset_, count);
        written += count;
        playing_offset_ += count;
        if (playing_offset_ >= playing_->data_size) {
            audio_data_.del_audio_frame(playing_);
            playing_ = nullptr;
        }
    }
    std::memset(stream + written, 0, length - written);
}

}  // namespace vyk
