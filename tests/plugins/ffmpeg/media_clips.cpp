// Writing the test clips: one encoder per stream, frames sent in time order, packets interleaved
// by the muxer; the files cached per process in a scratch folder.
#include "tests/plugins/ffmpeg/media_clips.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace media_clips {

namespace {

// ---- Small helpers ----------------------------------------------------------------------------

std::string av_error_text(int code)
{
    // av_strerror fills the buffer even for a code it does not know, with a generic text, so its
    // own result needs no check.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The error text of a failed call, "" when it succeeded.
std::string checked(int code, const char* what)
{
    // Only a negative code is a failure, since FFmpeg calls may return positive values on success.
    // The empty string as success lets callers chain steps with error.empty() and keep the first
    // failure.
    return code < 0 ? std::string(what) + ": " + av_error_text(code) : std::string();
}

// FFmpeg's free functions take the address of the pointer in order to null it. Here that nulls the
// deleter's own copy, which is enough because unique_ptr drops its pointer itself.
struct CodecContextFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// An output file and its muxer; closes the file however the writing ends.
class OutputFile {
public:
    // The context is null when open() could not allocate it, hence the test before oformat is
    // read. The file handle lives in context_->pb, so it is closed before the context is freed.
    // Freeing the context also frees its streams.
    ~OutputFile()
    {
        if (context_ && !(context_->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context_->pb);
        avformat_free_context(context_);
    }
    std::string open(const std::string& path, const char* format)
    {
        // The format is given by name, so the path's extension does not choose the muxer. If
        // creating the file fails, the context stays allocated and the destructor frees it.
        std::string error = checked(
            avformat_alloc_output_context2(&context_, nullptr, format, path.c_str()),
            "no output context");
        if (error.empty())
            error = checked(avio_open(&context_->pb, path.c_str(), AVIO_FLAG_WRITE),
                            ("cannot create " + path).c_str());
        return error;
    }
    // Borrowed: the OutputFile keeps ownership, and the pointer is null until open() has allocated
    // the context.
    AVFormatContext* context() const { return context_; }

private:
    AVFormatContext* context_ = nullptr;
};

// One stream: its encoder, the next frame's timestamp in the encoder's time base, and a shift
// added to its packets' timestamps.
struct StreamWriter {
    const AVCodec* encoder = nullptr;
    // Owned by the output context, not by the writer, so it must not be used once the OutputFile
    // is gone.
    AVStream* stream = nullptr;
    // Stays null until add_stream allocates it; write_clip takes a non-null codec as the sign that
    // the clip has this stream.
    CodecPtr codec;
    // Counted in the encoder's time base, so it is added before the packet is rescaled to the
    // stream's.
    int64_t packet_shift = 0;
};

// Sends `frame` (nullptr flushes) and writes every packet the encoder gives back.
std::string encode_and_write(AVFormatContext* file, StreamWriter& writer, const AVFrame* frame)
{
    // One frame in can give no packet or several, so the encoder is drained after each send. A
    // later send could otherwise be refused with EAGAIN while output is waiting.
    std::string error = checked(avcodec_send_frame(writer.codec.get(), frame), "encoding");
    PacketPtr packet(av_packet_alloc());
    while (error.empty()) {
        int received = avcodec_receive_packet(writer.codec.get(), packet.get());
        // EAGAIN means the encoder wants another frame first, and EOF that a flush has finished.
        // Both are normal ends of the loop and leave error empty.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        error = checked(received, "encoder output");
        if (!error.empty())
            break;
        // A packet without a timestamp carries the AV_NOPTS_VALUE marker, and adding to it would
        // turn the marker into a false time.
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += writer.packet_shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += writer.packet_shift;
        // The stream's time base is read here for each packet because writing the header may have
        // replaced the one set by open_encoder. With Matroska's millisecond ticks, frame 1 of a 25
        // fps clip goes from 1 in 1/25 units to 40.
        av_packet_rescale_ts(packet.get(), writer.codec->time_base, writer.stream->time_base);
        packet->stream_index = writer.stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same AVPacket
        // can serve the next round.
        error = checked(av_interleaved_write_frame(file, packet.get()), "writing a packet");
    }
    return error;
}

// Opens the writer's encoder with `options` (freed here) and copies its parameters to the stream.
std::string open_encoder(AVFormatContext* file, StreamWriter& writer, AVDictionary* options)
{
    // Some containers keep the codec's headers once in the file header instead of in the packets.
    // The encoder has to know this before it is opened, as that is when it produces them.
    if (file->oformat->flags & AVFMT_GLOBALHEADER)
        writer.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // One thread: the clips are tiny, and the output stays the same from run to run.
    writer.codec->thread_count = 1;
    std::string error =
        checked(avcodec_open2(writer.codec.get(), writer.encoder, &options), "opening the encoder");
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and on failure alike.
    av_dict_free(&options);
    if (error.empty())
        error = checked(avcodec_parameters_from_context(writer.stream->codecpar, writer.codec.get()),
                        "stream parameters");
    // A request to the muxer, which may choose another time base when the header is written.
    if (error.empty())
        writer.stream->time_base = writer.codec->time_base;
    return error;
}

// Creates the stream and an unopened encoder context. The caller then fills in the format fields
// and calls open_encoder, which must come before the file's header is written.
std::string add_stream(AVFormatContext* file, StreamWriter& writer, const char* encoder_name)
{
    writer.encoder = avcodec_find_encoder_by_name(encoder_name);
    // An FFmpeg build can lack an encoder, libx264 for instance, so the message names the one that
    // was asked for.
    if (!writer.encoder)
        return std::string("no encoder ") + encoder_name;
    writer.stream = avformat_new_stream(file, nullptr);
    writer.codec.reset(avcodec_alloc_context3(writer.encoder));
    if (!writer.stream || !writer.codec)
        return "out of memory";
    return "";
}

// ---- Video ------------------------------------------------------------------------------------

const char* video_encoder_name(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::FFV1: return "ffv1";
    case VideoCodec::MPEG4: return "mpeg4";
    case VideoCodec::H264: return "libx264";
    case VideoCodec::NONE: break;
    }
    return "";
}

// MPEG-4 clips skip every fourth step of the frame grid so their average rate differs from the
// base rate; the frame's timestamp in 1/fps units.
int64_t frame_step(VideoCodec codec, int index)
{
    // Indices 0, 1, 2, 3, 4, 5, 6 give 0, 1, 2, 4, 5, 6, 8 for MPEG-4: steps 3 and 7 stay empty.
    // The other codecs use the index itself.
    return codec == VideoCodec::MPEG4 ? index + index / 3 : index;
}

// Sets up the encoder for spec's picture size and rate. All the codec fields have to be set before
// open_encoder, which fixes them.
std::string add_video(AVFormatContext* file, StreamWriter& writer, const ClipSpec& spec)
{
    std::string error = add_stream(file, writer, video_encoder_name(spec.video));
    if (!error.empty())
        return error;
    AVCodecContext* codec = writer.codec.get();
    codec->width = spec.width;
    codec->height = spec.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one step of the frame grid, so the value of frame_step serves directly as a
    // picture's timestamp.
    codec->time_base = AVRational{1, spec.fps};
    codec->gop_size = kKeyFrameInterval;
    // Without B-frames the packets leave the encoder in display order.
    codec->max_b_frames = 0;
    // Ownership passes to open_encoder, so there must be no return between filling the options and
    // that call.
    AVDictionary* options = nullptr;
    if (spec.video == VideoCodec::MPEG4) {
        // A fine quantiser keeps the solid colours well within the tolerance.
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        // The quality is given in lambda units, so quantiser 2 is multiplied by FF_QP2LAMBDA. The
        // encoder follows it because of the QSCALE flag.
        codec->global_quality = FF_QP2LAMBDA * 2;
    } else if (spec.video == VideoCodec::H264) {
        av_dict_set(&options, "preset", "ultrafast", 0);
        av_dict_set(&options, "crf", "10", 0);
        // x264's own report of each encoding would fill the tests' output.
        av_dict_set(&options, "x264-params", "log=-1", 0);
    }
    // The regular clips announce their rate (Matroska's default duration); MPEG-4's is left for
    // the reader to estimate from the timestamps.
    if (spec.video != VideoCodec::MPEG4)
        codec->framerate = AVRational{spec.fps, 1};
    error = open_encoder(file, writer, options);
    // The muxer reads the rate from the stream, not from the encoder, so it is set there too,
    // before write_clip writes the header.
    if (error.empty() && spec.video != VideoCodec::MPEG4)
        writer.stream->avg_frame_rate = AVRational{spec.fps, 1};
    return error;
}

// A YUV picture of one solid colour, converted from RGB by swscale as a reader converts back.
FramePtr solid_picture(const ClipSpec& spec, Rgb colour, std::string& error)
{
    // Returns null with error set on failure. Format and size come before av_frame_get_buffer,
    // which works out the planes from them.
    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = spec.width;
    picture->height = spec.height;
    error = checked(av_frame_get_buffer(picture.get(), 0), "picture buffer");
    if (!error.empty())
        return nullptr;
    // Rows are packed without padding, three bytes a pixel, which is what source_stride tells
    // swscale below.
    std::vector<uint8_t> rgb(size_t(spec.width) * spec.height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = colour.r;
        rgb[i + 1] = colour.g;
        rgb[i + 2] = colour.b;
    }
    // Source and target have the same size, so only the pixel format changes.
    SwsContext* scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width,
                                        spec.height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                        nullptr, nullptr);
    if (!scaler) {
        error = "no RGB to YUV scaler";
        return nullptr;
    }
    const uint8_t* source[1] = {rgb.data()};
    const int source_stride[1] = {spec.width * 3};
    sws_scale(scaler, source, source_stride, 0, spec.height, picture->data, picture->linesize);
    sws_freeContext(scaler);
    return picture;
}

// Each call makes a new picture, so an encoder that still holds a reference to an earlier one is
// not disturbed.
std::string write_video_frame(AVFormatContext* file, StreamWriter& writer, const ClipSpec& spec,
                              int index)
{
    std::string error;
    FramePtr picture = solid_picture(spec, frame_colour(index), error);
    if (!picture)
        return error;
    picture->pts = frame_step(spec.video, index);
    return encode_and_write(file, writer, picture.get());
}

// ---- Audio ------------------------------------------------------------------------------------

struct AudioEncoding {
    AudioFormat format;
    const char* encoder;
    AVSampleFormat sample_format;
};
// AAC is paired with planar float, the layout its encoder takes, while the PCM encoders take
// interleaved samples. AudioFormat::NONE has no row.
const AudioEncoding kAudioEncodings[] = {
    {AudioFormat::S16, "pcm_s16le", AV_SAMPLE_FMT_S16},
    {AudioFormat::FLT, "pcm_f32le", AV_SAMPLE_FMT_FLT},
    {AudioFormat::FLTP, "aac", AV_SAMPLE_FMT_FLTP},
};

// Null for a format without a row. add_audio uses the result unchecked, so it must not be called
// for a clip without audio; write_clip sees to that.
const AudioEncoding* audio_encoding(AudioFormat format)
{
    for (const AudioEncoding& encoding : kAudioEncodings)
        if (encoding.format == format)
            return &encoding;
    return nullptr;
}

// Samples per frame when the encoder takes any number (PCM).
constexpr int kPcmFrameSamples = 1024;

std::string add_audio(AVFormatContext* file, StreamWriter& writer, const ClipSpec& spec)
{
    const AudioEncoding* encoding = audio_encoding(spec.audio);
    std::string error = add_stream(file, writer, encoding->encoder);
    if (!error.empty())
        return error;
    AVCodecContext* codec = writer.codec.get();
    codec->sample_fmt = encoding->sample_format;
    codec->sample_rate = spec.sample_rate;
    av_channel_layout_default(&codec->ch_layout, spec.channels);
    // Timestamps are plain sample numbers: a frame that starts at sample 1024 has the timestamp
    // 1024.
    codec->time_base = AVRational{1, spec.sample_rate};
    // PCM's rate follows from its format, but AAC needs a target: two channels get 256000 bits per
    // second.
    if (spec.audio == AudioFormat::FLTP)
        codec->bit_rate = 128000 * spec.channels;
    // The encoder sets initial_padding while it is being opened, so the shift can be read only
    // afterwards. PCM has no priming and its shift stays 0.
    error = open_encoder(file, writer, nullptr);
    // AAC's first packet starts before 0 by its priming; moved to 0 so that the muxer does not
    // shift the video with it.
    writer.packet_shift = writer.codec->initial_padding;
    return error;
}

// Stores `value` as sample `n` of channel `c`; the integer formats clamp it to -1..1.
void store_sample(AVFrame* frame, int n, int c, double value)
{
    // The position in interleaved data, where channels alternate: sample 3 of channel 1 in stereo
    // is at 7. The planar case instead takes a plane per channel and indexes it by n.
    const int index = n * frame->ch_layout.nb_channels + c;
    const double clamped = std::clamp(value, -1.0, 1.0);
    switch (AVSampleFormat(frame->format)) {
    // Unsigned 8-bit audio has its silence at 128: 1.0 is stored as 255, 0.5 as 192 and -1.0 as 1.
    case AV_SAMPLE_FMT_U8: frame->data[0][index] = uint8_t(128 + std::lrint(clamped * 127)); break;
    case AV_SAMPLE_FMT_S16:
        reinterpret_cast<int16_t*>(frame->data[0])[index] = int16_t(std::lrint(clamped * 32767));
        break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(frame->data[0])[index] = float(value); break;
    case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->data[c])[n] = float(value); break;
    default: break;
    }
}

// An audio frame of `count` samples in the encoder's format, its timestamp `first`.
FramePtr audio_frame(const StreamWriter& writer, int64_t first, int count, std::string& error)
{
    // The encoder must already be open. Format, sample count and channel layout decide the
    // buffer's size, so they are set before av_frame_get_buffer.
    FramePtr frame(av_frame_alloc());
    frame->format = writer.codec->sample_fmt;
    frame->sample_rate = writer.codec->sample_rate;
    frame->nb_samples = count;
    frame->pts = first;
    error = checked(av_channel_layout_copy(&frame->ch_layout, &writer.codec->ch_layout),
                    "channel layout");
    if (error.empty())
        error = checked(av_frame_get_buffer(frame.get(), 0), "sample buffer");
    // The move is explicit because the conditional expression would otherwise copy the unique_ptr,
    // which does not compile.
    return error.empty() ? std::move(frame) : nullptr;
}

std::string write_audio_frame(AVFormatContext* file, StreamWriter& writer, int64_t first,
                              int count, double amplitude)
{
    std::string error;
    FramePtr frame = audio_frame(writer, first, count, error);
    if (!frame)
        return error;
    // The waveform is taken at the sample's number in the whole clip, first + n, so the square
    // wave runs on unbroken across frames.
    for (int n = 0; n < count; ++n)
        for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
            store_sample(frame.get(), n, c, waveform_sample(first + n, amplitude));
    return encode_and_write(file, writer, frame.get());
}

// Valid once the encoder is open, since opening sets frame_size. AAC asks for a fixed number of
// samples; PCM leaves it at 0.
int audio_frame_samples(const StreamWriter& writer)
{
    return writer.codec->frame_size > 0 ? writer.codec->frame_size : kPcmFrameSamples;
}

struct WavEncoding {
    const char* encoder;
    AVSampleFormat sample_format;
};
// By WavFormat.
const WavEncoding kWavEncodings[] = {
    {"pcm_u8", AV_SAMPLE_FMT_U8},
    {"pcm_s16le", AV_SAMPLE_FMT_S16},
    {"pcm_f32le", AV_SAMPLE_FMT_FLT},
};

std::string add_wav_stream(AVFormatContext* file, StreamWriter& writer, int sample_rate,
                           int channels, WavFormat format)
{
    // The format is used as an index without a check, so the table has to keep the order of the
    // WavFormat enumerators.
    const WavEncoding& encoding = kWavEncodings[int(format)];
    std::string error = add_stream(file, writer, encoding.encoder);
    if (!error.empty())
        return error;
    AVCodecContext* codec = writer.codec.get();
    codec->sample_fmt = encoding.sample_format;
    codec->sample_rate = sample_rate;
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->time_base = AVRational{1, sample_rate};
    return open_encoder(file, writer, nullptr);
}

// ---- Clips ------------------------------------------------------------------------------------

// Sends video frames and audio frames in the order of their times, then flushes both.
std::string write_streams(AVFormatContext* file, StreamWriter* video, StreamWriter* audio,
                          const ClipSpec& spec)
{
    // The time at which one more frame would start, so the audio also covers the last picture.
    // Twenty MPEG-4 frames at 25 fps end at step 26, or 1.04 s, which is 49920 samples at 48000
    // Hz.
    const double duration = clip_frame_time(spec, spec.frames);
    const int64_t audio_samples = std::llround(duration * spec.sample_rate);
    int next_frame = 0;
    int64_t next_sample = 0;
    std::string error;
    while (error.empty()) {
        const bool video_left = video && next_frame < spec.frames;
        const bool audio_left = audio && next_sample < audio_samples;
        if (!video_left && !audio_left)
            break;
        // A stream that is absent or finished gets an infinite time, so the other is chosen. On a
        // tie, as at time 0, the video goes first.
        const double video_time = video_left ? clip_frame_time(spec, next_frame) : HUGE_VAL;
        const double audio_time = audio_left ? double(next_sample) / spec.sample_rate : HUGE_VAL;
        if (video_time <= audio_time) {
            error = write_video_frame(file, *video, spec, next_frame++);
        } else {
            // The last frame takes what is left: 49920 samples in frames of 1024 make 48 full
            // frames and one of 768.
            const int count = int(std::min<int64_t>(audio_frame_samples(*audio),
                                                    audio_samples - next_sample));
            error = write_audio_frame(file, *audio, next_sample, count, spec.audio_amplitude);
            next_sample += count;
        }
    }
    // An encoder may hold back packets until it is flushed. It takes no more frames after that, so
    // this waits until both streams have been sent.
    for (StreamWriter* writer : {video, audio})
        if (error.empty() && writer)
            error = encode_and_write(file, *writer, nullptr);
    return error;
}

// The name is also the cache key, so a setting that changes the clip's content has to appear in
// it; otherwise two different specs would share one file. The name tables follow the order of
// their enums.
std::string spec_name(const ClipSpec& spec)
{
    static const char* const video_names[] = {"none", "ffv1", "mpeg4", "h264"};
    static const char* const audio_names[] = {"none", "s16", "flt", "fltp"};
    char name[160];
    std::snprintf(name, sizeof name, "%s_%s_%dx%d_%dfps_%df_%dhz_%dch_%g.mkv",
                  video_names[int(spec.video)], audio_names[int(spec.audio)], spec.width,
                  spec.height, spec.fps, spec.frames, spec.sample_rate, spec.channels,
                  spec.audio_amplitude);
    return name;
}

// ---- The scratch folder -----------------------------------------------------------------------

class ScratchDir {
public:
    ScratchDir()
    {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the X's in the string itself, so
        // pattern then holds the real folder name. If it fails, path_ stays empty, which
        // cached_file reports.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorvane-media-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // Only the process that made it removes it: a forked child's exit leaves it to the parent.
    ~ScratchDir()
    {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ignored;
        if (!path_.empty() && getpid() == owner_)
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    pid_t owner_ = getpid();
};

}  // namespace

// ---- Colours and waveform ---------------------------------------------------------------------

Rgb frame_colour(int index)
{
    static const uint8_t levels[3] = {0, 128, 255};
    // Steps of 7 through the 26 non-black colours of the {0, 128, 255} cube: neighbouring frames
    // differ in more than one channel.
    int wrapped = index % kDistinctColours;
    // The remainder of a negative index is negative in C++; index -1 becomes 25.
    if (wrapped < 0)
        wrapped += kDistinctColours;
    // 7 and 26 share no factor, so all 26 colours come up before one repeats, and the + 1 skips
    // code 0, black. The code's base-3 digits pick the levels: index 0 gives code 1, (128, 0, 0),
    // and index 1 gives code 8, (255, 255, 0).
    const int code = (wrapped * 7) % kDistinctColours + 1;
    return Rgb{levels[code % 3], levels[code / 3 % 3], levels[code / 9]};
}

// The bytes are promoted to int before the subtraction, so a negative difference does not wrap.
// The levels are at least 127 apart, so up to a tolerance of 63 a colour matches no more than one
// of them per channel.
bool colour_near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Gives the lowest matching index, or -1. Colours repeat after kDistinctColours frames, so a later
// frame is reported as the earlier one of the same colour.
int frame_index_of(Rgb colour, int frames)
{
    for (int index = 0; index < frames; ++index)
        if (colour_near(colour, frame_colour(index)))
            return index;
    return -1;
}

// In seconds. At 25 fps, frame 3 is at 0.12 for the regular codecs and at 0.16 for MPEG-4, which
// skips step 3.
double clip_frame_time(const ClipSpec& spec, int index)
{
    return double(frame_step(spec.video, index)) / spec.fps;
}

double waveform_sample(int64_t index, double amplitude)
{
    return index % kSquarePeriod < kSquarePeriod / 2 ? amplitude : -amplitude;
}

// Interleaved, with the same value in all channels of a sample frame; sample_frames counts samples
// per channel.
std::vector<double> square_wave(int64_t sample_frames, int channels, double amplitude)
{
    std::vector<double> samples;
    samples.reserve(size_t(sample_frames * channels));
    for (int64_t n = 0; n < sample_frames; ++n)
        samples.insert(samples.end(), size_t(channels), waveform_sample(n, amplitude));
    return samples;
}

// ---- Writing ----------------------------------------------------------------------------------

std::string write_clip(const std::string& path, const ClipSpec& spec)
{
    if (spec.video == VideoCodec::NONE && spec.audio == AudioFormat::NONE)
        return "a clip needs a video or an audio stream";
    // Checked before the file is created, so a refused spec leaves nothing on disk. The audio
    // values must be valid even in a clip without audio, as they enter the sample count. Eight is
    // also the number of planes in AVFrame::data, which store_sample indexes by channel for planar
    // audio.
    if (spec.width <= 0 || spec.height <= 0 || spec.fps <= 0 || spec.frames <= 0 ||
        spec.sample_rate <= 0 || spec.channels <= 0 || spec.channels > 8)
        return "sizes, rates and counts must be positive (at most 8 channels)";
    OutputFile output;
    std::string error = output.open(path, "matroska");
    StreamWriter video, audio;
    if (error.empty() && spec.video != VideoCodec::NONE)
        error = add_video(output.context(), video, spec);
    if (error.empty() && spec.audio != AudioFormat::NONE)
        error = add_audio(output.context(), audio, spec);
    // The header describes the streams, so both must have been added and their encoders opened by
    // now.
    if (error.empty())
        error = checked(avformat_write_header(output.context(), nullptr), "writing the header");
    if (error.empty())
        error = write_streams(output.context(), video.codec ? &video : nullptr,
                              audio.codec ? &audio : nullptr, spec);
    // Reached only when all the packets were written; after an earlier error the file stays on
    // disk incomplete.
    if (error.empty())
        error = checked(av_write_trailer(output.context()), "writing the trailer");
    return error;
}

std::string write_wav(const std::string& path, int sample_rate, int channels, WavFormat format,
                      const std::vector<double>& samples)
{
    // The test for channels comes first because it guards the remainder against division by zero.
    // An empty sample list passes and writes no audio frames.
    if (channels <= 0 || samples.size() % size_t(channels) != 0)
        return "the samples do not fill whole frames of the channels";
    OutputFile output;
    StreamWriter writer;
    std::string error = output.open(path, "wav");
    if (error.empty())
        error = add_wav_stream(output.context(), writer, sample_rate, channels, format);
    if (error.empty())
        error = checked(avformat_write_header(output.context(), nullptr), "writing the header");
    const int64_t total = int64_t(samples.size()) / channels;
    // Works in sample frames, not single values: 2500 of them go out as 1024, 1024 and 452.
    for (int64_t first = 0; error.empty() && first < total; first += kPcmFrameSamples) {
        const int count = int(std::min<int64_t>(kPcmFrameSamples, total - first));
        FramePtr frame = audio_frame(writer, first, count, error);
        // audio_frame has set error by now, so the flush and the trailer below are skipped.
        if (!frame)
            break;
        for (int n = 0; n < count; ++n)
            for (int c = 0; c < channels; ++c)
                store_sample(frame.get(), n, c, samples[size_t((first + n) * channels + c)]);
        error = encode_and_write(output.context(), writer, frame.get());
    }
    if (error.empty())
        error = encode_and_write(output.context(), writer, nullptr);
    if (error.empty())
        error = checked(av_write_trailer(output.context()), "writing the trailer");
    return error;
}

std::string temp_dir()
{
    // The folder is made on the first call and removed when the process exits normally. The path
    // is empty if it could not be made.
    static ScratchDir dir;
    return dir.path();
}

// ---- Cached files -----------------------------------------------------------------------------

namespace {

// The file `name` in the scratch folder, written by `write` the first time it is asked for.
template <typename Write>
std::string cached_file(const std::string& name, std::string* error, Write write)
{
    // These statics exist once per type of write, so clips and WAV files have separate locks and
    // maps. Their names cannot meet in the folder because the extensions differ. The lock is held
    // during writing, so a second request for the same file waits for the finished one.
    static std::mutex lock;
    static std::map<std::string, std::string> written;
    std::lock_guard<std::mutex> hold(lock);
    auto found = written.find(name);
    // A hit leaves *error as the caller passed it.
    if (found != written.end())
        return found->second;
    std::string failure = "no scratch folder";
    const std::string path = temp_dir() + "/" + name;
    if (!temp_dir().empty())
        failure = write(path);
    if (error)
        *error = failure;
    // A failure is not recorded, so the next request for the name tries again.
    if (!failure.empty())
        return "";
    written.emplace(name, path);
    return path;
}

}  // namespace

std::string clip_file(const ClipSpec& spec, std::string* error)
{
    return cached_file(spec_name(spec), error,
                       [&](const std::string& path) { return write_clip(path, spec); });
}

std::string wav_file(int sample_rate, int channels, WavFormat format, int64_t sample_frames,
                     double amplitude, std::string* error)
{
    static const char* const format_names[] = {"u8", "s16", "flt"};
    char name[128];
    std::snprintf(name, sizeof name, "%s_%dhz_%dch_%lld_%g.wav", format_names[int(format)],
                  sample_rate, channels, static_cast<long long>(sample_frames), amplitude);
    // The samples are generated inside the callback, so a cached file costs no waveform.
    return cached_file(name, error, [&](const std::string& path) {
        return write_wav(path, sample_rate, channels, format,
                         square_wave(sample_frames, channels, amplitude));
    });
}

}  // namespace media_clips
