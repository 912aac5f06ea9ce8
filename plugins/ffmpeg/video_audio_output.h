// The sound of an audio/video block, played through an audio device of its own. Two paths:
// threaded playback, whose device callback decodes the packets the block's demultiplexer
// queued and plays each frame when the block clock reaches it; and synchronous playback, whose
// callback plays the frames that the block's single decoding steps converted into its queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "core/gpu/audio_data.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vyk {

class PacketQueue;
struct AudioFrame;

// What the output reads of its block. Everything pointed to outlives the output.
struct AudioOutputSource {
    int block_id = 0;
    AVCodecContext* codec = nullptr;       // the audio codec context
    std::mutex* codec_lock = nullptr;      // held around every decode and flush of that context
    AVRational time_base = {1, 1};         // the audio stream's
    PacketQueue* packets = nullptr;        // the block's audio packets
    std::function<double()> read_clock;    // the block clock, seconds
    const std::atomic<bool>* paused = nullptr;
    int channels = 0;
    int sample_rate = 0;
};

class VideoAudioOutput {
public:
    explicit VideoAudioOutput(AudioOutputSource source);
    ~VideoAudioOutput();
    VideoAudioOutput(const VideoAudioOutput&) = delete;
    VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

    // Opens the threaded device; true when it is open, already or now. A synchronous device
    // open before is closed. Opening clears an earlier stop request.
    bool open_threaded();
    // Converts a decoded frame into the synchronous queue, opening the synchronous device on the
    // first frame. `size` is the frame's data size; one that is not positive is skipped. False
    // when the device cannot open or the threaded device is open (nothing would play it).
    bool play_frame(const AVFrame* frame, int size);

    // A running callback returns at its next check, even one waiting on a frozen clock; raised
    // before anything closes, so that closing never waits on it.
    void request_stop();
    void clear_stop();
    // Raises the stop request, then pauses and closes the device.
    void close();
    bool is_open() const;

    // Applies to threaded playback only.
    void set_volume(float volume);
    float volume() const;
    // The time of the frame playing, seconds: what the video decoder follows.
    double audio_clock() const;
    // Back to the start; the block seeks and flushes the codec under codec_lock itself. The
    // callback drops what it held from before: a frame waiting for its time would otherwise
    // hold the sound until the clock came round to it again.
    void rewind();

    AudioData& audio_data() { return audio_data_; }

    // The threaded device's samples per callback: about a fifteenth of a second in a power of
    // two, at least 512 (2048 at 44100 and 48000 Hz, 1024 at 22050 Hz).
    static int threaded_samples(int sample_rate);

private:
    enum class DeviceKind { NONE, THREADED, SYNCHRONOUS };

    bool open_device(DeviceKind kind);
    void close_locked();
    void log_drivers();
    void log_open_failure(const char* reason);

    static void threaded_callback(void* user, uint8_t* stream, int length);
    static void synchronous_callback(void* user, uint8_t* stream, int length);
    void fill_threaded(uint8_t* stream, size_t length);
    void fill_synchronous(uint8_t* stream, size_t length);

    // The threaded callback's decoding.
    int decode_step();
    bool receive_frame();
    void send_packet();
    bool wait_until_due();
    void drop_after_rewind();
    int stage_frame();
    bool halted() const;

    AudioOutputSource source_;

    std::mutex device_lock_;  // guards opening and closing
    unsigned device_ = 0;
    DeviceKind kind_ = DeviceKind::NONE;
    std::atomic<bool> open_{false};

    std::atomic<bool> stop_{false};
    std::atomic<float> volume_{0.7f};
    std::atomic<double> audio_pts_{0.0};
    std::atomic<double> audio_clock_{0.0};
    std::atomic<bool> rewound_{false};

    AudioData audio_data_;

    // The callbacks' own; touched elsewhere only while no device runs them.
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool frame_waiting_ = false;  // decoded, not yet due
    std::vector<uint8_t> staging_;
    size_t staged_ = 0;
    size_t played_ = 0;
    AudioFrame* playing_ = nullptr;
    uint64_t playing_offset_ = 0;
};

}  // namespace vyk
