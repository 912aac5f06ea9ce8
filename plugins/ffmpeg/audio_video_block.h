// One opened media file of the video plug-in: its container, the codec contexts of its video
// and audio streams, the RGB conversion that feeds textures, the two packet queues and the
// clock and flags that its demultiplexer and video decoder threads share with the render
// thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/thread_lock.h"
#include "plugins/ffmpeg/block_clock.h"
#include "plugins/ffmpeg/packet_queue.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

struct AVCodec;
struct AVCodecContext;
struct AVIOContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace vyk {

class Plugin;
class VideoAudioOutput;

// The decoder of one stream: everything that decodes or flushes its context holds its lock,
// because a rewind on the demultiplexer thread flushes what the video decoder thread or the
// audio callback may be decoding at that moment.
struct StreamCodec {
    int index = -1;
    const AVCodec* decoder = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
    std::mutex lock;
    // FFmpeg's own text, which lives as long as the library: a caller may keep it past a close.
    const char* name = "";
    int duration = 0;
    float start_time = 0.0f;
    int frame_count = 0;
    bool failed = false;
};

class AudioVideoBlock {
public:
    // With `io` the file's bytes come through that context (the fuzz harness reads them from
    // memory), which its owner frees after the block; the name then only names them.
    AudioVideoBlock(int id, const std::string& filename, bool loop, AVIOContext* io = nullptr);
    ~AudioVideoBlock();
    AudioVideoBlock(const AudioVideoBlock&) = delete;
    AudioVideoBlock& operator=(const AudioVideoBlock&) = delete;

    // Opens the file and both streams' decoders, logging through `log` what it finds; false
    // (with the reason logged) when neither stream can be decoded.
    bool discover(Plugin& log);
    // Frees the decoders, the conversion and the container; the threads must have ended.
    void release();

    // ---- Decoding (callers on one thread per stream; the codec lock is taken here) ----
    // Sends the packet to the video decoder and takes a picture into `frame`; false when the
    // packet gives none (yet) or does not decode.
    bool decode_picture(const AVPacket* packet);
    // Converts the decoded picture into the RGB frame under the frame lock and counts it;
    // nothing without a conversion (no texture was prepared yet).
    void convert_picture();
    // The presentation time of the decoded picture, seconds.
    double picture_time() const;

    // ---- Conversion for textures ----
    // Prepares the RGB conversion once for the life of the block; false without video.
    bool prepare_conversion(AVPixelFormat format);
    AVPixelFormat conversion_format() const { return conversion_format_; }
    bool has_conversion() const { return rgb_buffer_ != nullptr; }
    const uint8_t* rgb_pixels() const;

    // ---- Seeks: positions in the stream's own time base, landing on the key frame at or
    // before them; the container is shared with the demultiplexer, hence the format lock ----
    bool seek_stream(StreamCodec& codec, int64_t timestamp);
    // `count` steps of `step` seconds from the stream's zero: seconds, video or audio frames.
    bool seek_steps(StreamCodec& codec, int64_t count, AVRational step);
    // Back to the stream's first timestamp, 0 when the container names none.
    bool seek_start(StreamCodec& codec);
    // Back to the start of the streams named, the counters and the clock with them.
    void rewind(bool video, bool audio);
    // The next packet of the container, or null at the end of the file or on an error (the
    // code in `error`).
    AVPacket* read_packet(int* error);

    // Frames per second of the video stream: the average rate for H.264, the real base rate
    // otherwise; {0, 1} without video.
    AVRational frame_rate() const;
    // The container's duration rounded to whole seconds, 0 when it does not know it.
    int container_duration() const;

    // ---- Identity and container ----
    const int id;
    const std::string filename;
    std::atomic<bool> loop;
    std::atomic<bool> reset_request{false};
    AVFormatContext* format = nullptr;
    std::mutex format_lock;
    int duration = 0;

    // ---- Clock and control ----
    BlockClock clock;
    std::atomic<bool> process_video{true};
    std::atomic<bool> process_audio{true};
    std::atomic<bool> demux_stop{false};
    std::atomic<bool> video_stop{false};
    std::atomic<bool> audio_stop{false};
    std::thread demux_thread;
    std::thread video_thread;
    std::atomic<bool> demux_running{false};
    // Set by the video decoder from taking a packet until its picture is shown.
    std::atomic<bool> video_busy{false};

    // ---- Video ----
    StreamCodec video;
    AVFrame* frame = nullptr;
    ThreadLock frame_lock;
    std::atomic<double> video_pts{0.0};
    std::atomic<int> converted_frames{0};
    std::atomic<int> last_uploaded_frame{-1};
    // Counts rewinds, so that a picture decoded before one is not shown after it.
    std::atomic<int> rewinds{0};
    PacketQueue video_packets;

    // ---- Audio ----
    StreamCodec audio;
    AVFrame* audio_frame = nullptr;
    int channels = 2;
    int sample_rate = 44100;
    int bits_per_sample = 16;
    int bit_rate = 0;
    PacketQueue audio_packets;

    // ---- Audio output ----
    // The block's sound goes through an output of its own, made once the audio decoder opens.
    // Without one, or when its device does not open, the block plays no audio and its
    // demultiplexer queues none.
    bool open_audio_output();
    void request_audio_stop();
    void close_audio_output();
    bool audio_output_open() const;
    double audio_clock() const;
    bool play_audio_frame(const AVFrame* decoded, int size);
    void rewind_audio_output();
    void set_volume(float volume);

private:
    void make_audio_output();

    void open_stream(StreamCodec& codec, int media_type);
    // False only when the stream's decoder exists and will not open.
    bool open_video_decoder(Plugin& log);
    bool open_audio_decoder(Plugin& log);
    void log_stream_times(Plugin& log, StreamCodec& codec);

    AVIOContext* io_ = nullptr;
    AVFrame* rgb_frame_ = nullptr;
    uint8_t* rgb_buffer_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVPixelFormat conversion_format_ = AV_PIX_FMT_NONE;
    std::unique_ptr<VideoAudioOutput> audio_output_;
};

}  // namespace vyk
