// The block's container and decoders: the discovery that opens them with its log lines, the
// decode and conversion steps that the threads and the synchronous step share, seeks, the
// rewind and the release.
#include "plugins/ffmpeg/audio_video_block.h"

#include "core/base/regular_file.h"
#include "core/foundation/plugin.h"
#include "plugins/ffmpeg/video_audio_output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

namespace vyk {

// Opens nothing: the file is touched first in discover(). The I/O context is borrowed and is not
// freed by this class.
AudioVideoBlock::AudioVideoBlock(int block_id, const std::string& name, bool looping, AVIOContext* io)
    : id(block_id), filename(name), loop(looping), io_(io)
{
    audio_packets.set_name("audio packets queue");
    video_packets.set_name("video packets queue");
}

// Also correct after an explicit release(), which leaves nothing for a second run to free.
AudioVideoBlock::~AudioVideoBlock() { release(); }

// ---- Discovery ----

bool AudioVideoBlock::discover(Plugin& log)
{
    // Runs in a fixed order: open the container, read its stream information, choose both streams,
    // open their decoders, then make the audio output. Each failure before the decoders closes the
    // container again, so format is null after it.
    const char* name = filename.c_str();
    // A context that holds its I/O when it opens leaves that I/O to its owner.
    if (io_) {
        format = avformat_alloc_context();
        if (format)
            format->pb = io_;
    }
    // FFmpeg opens a name itself, and would wait on a named pipe: it gets only a name that is
    // a regular file.
    if ((io_ && !format) || (!io_ && !utils::is_regular_file(name)) ||
        avformat_open_input(&format, name, nullptr, nullptr) < 0) {
        // There is no close on this path: avformat_open_input() itself frees a context it fails to
        // open and sets the pointer to null.
        log.tracef_error("Unable to open the file %s", name);
        return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        log.tracef_error("Unable to get stream info for file %s", name);
        return false;
    }
    av_dump_format(format, 0, name, 0);
    log.tracef("Information about %s:", name);
    if (format->duration != AV_NOPTS_VALUE) {
        // Set before the decoders open, because log_stream_times() prefers this value to the
        // streams' own.
        duration = container_duration();
        log.tracef("  - duration: %d sec", duration);
    }
    if (format->nb_streams > 0)
        log.tracef("  - num streams: %d", int(format->nb_streams));

    open_stream(audio, AVMEDIA_TYPE_AUDIO);
    if (audio.index < 0)
        log.tracef("Unable to find any audio stream in the file %s", name);
    open_stream(video, AVMEDIA_TYPE_VIDEO);
    if (video.index < 0)
        log.tracef("Unable to find any video stream in the file %s", name);
    // One stream is enough, so a silent film and a plain sound file both pass.
    if (audio.index < 0 && video.index < 0) {
        avformat_close_input(&format);
        log.tracef_error("Unable to find any video / audio stream in the file %s", name);
        return false;
    }
    // Only a decoder that will not open counts against the file: a block whose streams have
    // no decoder at all still opens, with nothing to decode.
    video.failed = !open_video_decoder(log);
    audio.failed = !open_audio_decoder(log);
    // The context is null here if there is no audio or its decoder failed to open. The output
    // copies the channel count and sample rate, so it can be made only after open_audio_decoder()
    // has set them.
    if (audio.context)
        make_audio_output();
    return !(video.failed && audio.failed);
}

// Fills in the codec as far as it gets: index and stream first, then decoder, then context. Later
// code tests the context, since that alone shows there is something to decode with.
void AudioVideoBlock::open_stream(StreamCodec& codec, int media_type)
{
    const AVCodec* found = nullptr;
    const int index = av_find_best_stream(format, AVMediaType(media_type), -1, -1, &found, 0);
    if (index < 0)
        return;
    codec.index = index;
    // The stream belongs to the container and goes when that is closed; it is not freed
    // separately.
    codec.stream = format->streams[index];
    codec.decoder = avcodec_find_decoder(codec.stream->codecpar->codec_id);
    if (!codec.decoder)
        return;
    codec.context = avcodec_alloc_context3(codec.decoder);
    // The decoder learns picture size, sample format and codec setup data from the container this
    // way, so it has to happen before avcodec_open2().
    if (codec.context)
        avcodec_parameters_to_context(codec.context, codec.stream->codecpar);
}

// The stream's duration and start time, through its time base; the block's duration wins
// when the container knows it.
void AudioVideoBlock::log_stream_times(Plugin& log, StreamCodec& codec)
{
    const AVStream* stream = codec.stream;
    // Zero means unknown, so a container shorter than a second also falls through to the stream's
    // value. Video is logged first: if its stream supplies the duration, audio then takes the same
    // one.
    if (duration != 0) {
        codec.duration = duration;
    } else if (stream->duration != AV_NOPTS_VALUE) {
        // Timestamps count in units of the time base: 450000 at 1/90000 is 5 seconds, and a
        // fraction is cut off.
        codec.duration = int(double(stream->duration) * av_q2d(stream->time_base));
        duration = codec.duration;
    }
    log.tracef("    . duration: %d sec", codec.duration);
    if (stream->start_time != AV_NOPTS_VALUE) {
        codec.start_time = float(double(stream->start_time) * av_q2d(stream->time_base));
        log.tracef("    . start_time: %f sec", codec.start_time);
    }
}

// True does not promise a usable decoder, only that none refused to open. Callers that want to
// decode must test video.context.
bool AudioVideoBlock::open_video_decoder(Plugin& log)
{
    if (!video.decoder || !video.context)
        return true;
    if (avcodec_open2(video.context, video.decoder, nullptr) < 0) {
        log.tracef_error("Unable to initialize the video codec for file %s", filename.c_str());
        // Without an open context the block has no video to decode.
        avcodec_free_context(&video.context);
        return false;
    }
    frame = av_frame_alloc();
    rgb_frame_ = av_frame_alloc();
    log.tracef("  - video stream (%d):", video.index);
    if (const char* name = avcodec_get_name(video.context->codec_id)) {
        video.name = name;
        log.tracef("    . codec: %s", name);
    }
    log_stream_times(log, video);
    if (video.context->bit_rate != 0)
        log.tracef("    . birate: %d kb/sec:", int(video.context->bit_rate / 1000));
    log.tracef("    . size: %d x %d pixels", video.context->width, video.context->height);
    // FFmpeg gives 0 when the container does not state the number of frames.
    video.frame_count = int(video.stream->nb_frames);
    log.tracef("    . num frames: %d", video.frame_count);
    return true;
}

bool AudioVideoBlock::open_audio_decoder(Plugin& log)
{
    if (!audio.decoder || !audio.context)
        return true;
    if (avcodec_open2(audio.context, audio.decoder, nullptr) < 0) {
        log.tracef_error("Unable to initialize the audio codec for file %s", filename.c_str());
        // Without an open context the block has no audio to decode.
        avcodec_free_context(&audio.context);
        return false;
    }
    audio_frame = av_frame_alloc();
    log.tracef("  - audio stream (%d):", audio.index);
    if (const char* name = avcodec_get_name(audio.context->codec_id)) {
        audio.name = name;
        log.tracef("    . codec: %s", name);
    }
    const AVSampleFormat sample_format = audio.context->sample_fmt;
    if (const char* name = av_get_sample_fmt_name(sample_format))
        log.tracef("    . sample format: %s", name);
    bit_rate = int(format->bit_rate / 1000);
    log.tracef("    . bitrate: %d kb/sec", bit_rate);
    channels = audio.context->ch_layout.nb_channels;
    log.tracef("    . num channels: %d", channels);
    log_stream_times(log, audio);
    audio.frame_count = int(audio.stream->nb_frames);
    log.tracef("    . num frames: %d", audio.frame_count);
    // Taken from the decoder's output format: 16-bit samples give 8 * 2 = 16, floating-point ones
    // 8 * 4 = 32. With no format known it stays at 16.
    bits_per_sample =
        sample_format == AV_SAMPLE_FMT_NONE ? 16 : 8 * av_get_bytes_per_sample(sample_format);
    log.tracef("    . bit/sample: %d", bits_per_sample);
    sample_rate = audio.context->sample_rate;
    log.tracef("    . sampling rate: %d", sample_rate);
    return true;
}

// ---- Release ----

void AudioVideoBlock::release()
{
    // The output's callback decodes with the audio context: it goes first.
    close_audio_output();
    // Destroyed while the audio context, the packet queue and the clock it was given are still
    // alive.
    audio_output_.reset();
    audio_packets.flush();
    video_packets.flush();
    av_frame_free(&audio_frame);
    avcodec_free_context(&audio.context);
    // rgb_frame_ only points into this buffer and does not own it, so freeing the frame would not
    // free the pixels.
    av_freep(&rgb_buffer_);
    av_frame_free(&frame);
    av_frame_free(&rgb_frame_);
    sws_freeContext(scaler_);
    // Unlike the other FFmpeg release calls here, sws_freeContext() does not clear the pointer;
    // without this a second release would free the scaler twice.
    scaler_ = nullptr;
    avcodec_free_context(&video.context);
    // Closed last, since the streams that both codecs point to belong to it.
    avformat_close_input(&format);
}

// ---- Decoding and conversion ----

bool AudioVideoBlock::decode_picture(const AVPacket* packet)
{
    // Held across send and receive, so a seek on another thread cannot flush the decoder between
    // the two.
    std::lock_guard<std::mutex> guard(video.lock);
    if (!video.context || !frame)
        return false;
    int sent = avcodec_send_packet(video.context, packet);
    if (sent == AVERROR(EAGAIN)) {
        // A picture the decoder still holds goes first; the packet follows it.
        if (avcodec_receive_frame(video.context, frame) == 0) {
            avcodec_send_packet(video.context, packet);
            return true;
        }
        // Reached when the decoder refused the packet yet had no picture ready; the packet is
        // offered once more.
        sent = avcodec_send_packet(video.context, packet);
    }
    // End of file is let through because a draining decoder refuses new packets but may still hold
    // pictures to hand out.
    if (sent < 0 && sent != AVERROR_EOF)
        return false;
    return avcodec_receive_frame(video.context, frame) == 0;
}

double AudioVideoBlock::picture_time() const
{
    if (!frame || !video.stream || frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return 0.0;
    // A timestamp of 180000 at a time base of 1/90000 gives 2.0 seconds.
    return double(frame->best_effort_timestamp) * av_q2d(video.stream->time_base);
}

void AudioVideoBlock::convert_picture()
{
    // Guards the scaler and the RGB buffer, not the decoded frame. That is written by
    // decode_picture() under the codec lock, so both methods belong on the same thread.
    ThreadLockGuard guard(frame_lock);
    if (!scaler_ || !frame)
        return;
    sws_scale(scaler_, frame->data, frame->linesize, 0, video.context->height, rgb_frame_->data,
              rgb_frame_->linesize);
    // Counted while the frame lock is still held, so whoever holds that lock sees pixels and count
    // that belong together.
    ++converted_frames;
}

bool AudioVideoBlock::prepare_conversion(AVPixelFormat pixel_format)
{
    if (!video.context || !rgb_frame_)
        return false;
    // The decoder thread may be converting with what this makes.
    ThreadLockGuard guard(frame_lock);
    // The first format wins: a later call with another one returns true and changes nothing, and
    // conversion_format() tells which is in use.
    if (rgb_buffer_)
        return true;
    const int width = video.context->width;
    const int height = video.context->height;
    // The scaler asserts (and aborts) on a picture format it cannot read.
    const AVPixelFormat source = video.context->pix_fmt;
    if (source == AV_PIX_FMT_NONE || !sws_isSupportedInput(source))
        return false;
    // Alignment 1 packs the rows without padding: 1920 x 1080 pixels at 3 bytes each need 6220800
    // bytes. A negative result reports an unusable size or format.
    const int size = av_image_get_buffer_size(pixel_format, width, height, 1);
    if (size <= 0)
        return false;
    // Input and output sizes are equal, so only the pixel format changes.
    scaler_ = sws_getContext(width, height, video.context->pix_fmt, width, height, pixel_format,
                             SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    rgb_buffer_ = static_cast<uint8_t*>(av_mallocz(size_t(size)));
    av_image_fill_arrays(rgb_frame_->data, rgb_frame_->linesize, rgb_buffer_, pixel_format, width,
                         height, 1);
    conversion_format_ = pixel_format;
    return true;
}

const uint8_t* AudioVideoBlock::rgb_pixels() const { return rgb_buffer_; }

// ---- Container positions ----

bool AudioVideoBlock::seek_stream(StreamCodec& codec, int64_t timestamp)
{
    if (!codec.context || !format)
        return false;
    {
        // This lock ends with its block, before the codec lock is taken. The two are never held
        // together here, so a thread that takes them in the other order cannot deadlock with a
        // seek.
        std::lock_guard<std::mutex> guard(format_lock);
        av_seek_frame(format, codec.index, timestamp, AVSEEK_FLAG_BACKWARD);
    }
    std::lock_guard<std::mutex> guard(codec.lock);
    // The decoder still holds pictures and references from the old position, which would otherwise
    // mix with packets from the new one.
    avcodec_flush_buffers(codec.context);
    return true;
}

bool AudioVideoBlock::seek_steps(StreamCodec& codec, int64_t count, AVRational step)
{
    if (!codec.context || !codec.stream)
        return false;
    // Ten steps of 1/1 second at a time base of 1/90000 become 900000; fifty steps of 1/25 second
    // become 180000.
    return seek_stream(codec, av_rescale_q(count, step, codec.stream->time_base));
}

bool AudioVideoBlock::seek_start(StreamCodec& codec)
{
    if (!codec.context || !codec.stream)
        return false;
    // A first timestamp need not be 0, so the stream's own start is used where it is known.
    const int64_t start = codec.stream->start_time;
    return seek_stream(codec, start == AV_NOPTS_VALUE ? 0 : start);
}

void AudioVideoBlock::rewind(bool with_video, bool with_audio)
{
    // Raised before any seek, so a picture decoded from the old position can already be told apart
    // while the seeks are running.
    ++rewinds;
    if (with_video && video.context) {
        seek_start(video);
        // These three return to the values a new block starts with.
        video_pts = 0.0;
        converted_frames = 0;
        last_uploaded_frame = -1;
    }
    if (with_audio && audio.context) {
        seek_start(audio);
        rewind_audio_output();
    }
    // One clock serves both streams, so it restarts whichever of them was named.
    clock.reset();
}

// The caller owns the packet returned and must free it. A block without a container reports end of
// file.
AVPacket* AudioVideoBlock::read_packet(int* error)
{
    AVPacket* packet = av_packet_alloc();
    std::lock_guard<std::mutex> guard(format_lock);
    const int read = format ? av_read_frame(format, packet) : AVERROR_EOF;
    if (error)
        *error = read;
    // Freeing also sets the pointer to null, which is what the caller then receives.
    if (read < 0)
        av_packet_free(&packet);
    return packet;
}

AVRational AudioVideoBlock::frame_rate() const
{
    if (!video.stream)
        return AVRational{0, 1};
    // The average is unknown (0/0) for streams that skip frames, whose base rate still holds.
    const AVRational rate = video.stream->codecpar->codec_id == AV_CODEC_ID_H264
                                ? video.stream->avg_frame_rate
                                : video.stream->r_frame_rate;
    // An unknown rate has a denominator of 0; {0, 1} in its place converts to 0.0 and avoids a
    // division by zero.
    return rate.den > 0 ? rate : AVRational{0, 1};
}

int AudioVideoBlock::container_duration() const
{
    if (!format || format->duration == AV_NOPTS_VALUE)
        return 0;
    return int((format->duration + 5000) / 1000000);
}

// ---- Audio output ----

void AudioVideoBlock::make_audio_output()
{
    // The output works on the block's own context, lock, queue and clock through pointers and a
    // captured this, so it must not outlive the block. Channel count and sample rate are passed as
    // values.
    AudioOutputSource source;
    source.block_id = id;
    source.codec = audio.context;
    source.codec_lock = &audio.lock;
    source.time_base = audio.stream->time_base;
    source.packets = &audio_packets;
    source.read_clock = [this] { return clock.read(); };
    source.paused = clock.paused_flag();
    source.channels = channels;
    source.sample_rate = sample_rate;
    audio_output_.reset(new VideoAudioOutput(source));
}

// False both when the block has no audio output and when the output does not open.
bool AudioVideoBlock::open_audio_output() { return audio_output_ && audio_output_->open_threaded(); }

// Only asks for the stop; close_audio_output() is the separate step that closes the output.
void AudioVideoBlock::request_audio_stop()
{
    audio_stop = true;
    if (audio_output_)
        audio_output_->request_stop();
}

void AudioVideoBlock::close_audio_output()
{
    if (audio_output_)
        audio_output_->close();
}

bool AudioVideoBlock::audio_output_open() const { return audio_output_ && audio_output_->is_open(); }

// Reads 0.0 without an output, so a caller that needs to tell this from the start of the sound
// must ask audio_output_open().
double AudioVideoBlock::audio_clock() const { return audio_output_ ? audio_output_->audio_clock() : 0.0; }

bool AudioVideoBlock::play_audio_frame(const AVFrame* decoded, int size)
{
    return audio_output_ && audio_output_->play_frame(decoded, size);
}

void AudioVideoBlock::rewind_audio_output()
{
    if (audio_output_)
        audio_output_->rewind();
}

// The block keeps no volume of its own: a value set while there is no output is dropped.
void AudioVideoBlock::set_volume(float volume)
{
    if (audio_output_)
        audio_output_->set_volume(volume);
}

}  // namespace vyk
