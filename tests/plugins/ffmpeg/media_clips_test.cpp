// The test clips read back with libavformat and libavcodec directly: a fault in the clips shows
// here rather than as a puzzling failure of the video plug-in's tests.
#include "tests/plugins/ffmpeg/media_clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace media_clips_test {

using namespace media_clips;

// What a file decodes to, stream by stream.
struct Decoded {
    std::string error;
    int streams = 0;
    AVCodecID video_codec = AV_CODEC_ID_NONE, audio_codec = AV_CODEC_ID_NONE;
    AVRational r_frame_rate{0, 0}, avg_frame_rate{0, 0};
    int64_t duration = 0;  // the file's, in AV_TIME_BASE units
    std::vector<Rgb> centres;
    std::vector<double> frame_times;
    AVSampleFormat sample_format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    std::vector<double> samples;  // channel 0, -1..1
};

// Scales nothing: the whole picture is converted at its own size into packed RGB24 and the middle
// pixel copied out. For 64x48 that pixel is row 24, column 32, so it starts at byte (24 * 64 + 32)
// * 3 = 4704.
Rgb centre_pixel(const AVFrame* picture)
{
    uint8_t rgb[3] = {};
    SwsContext* scaler = sws_getContext(picture->width, picture->height,
                                        AVPixelFormat(picture->format), picture->width,
                                        picture->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr,
                                        nullptr, nullptr);
    // Rows follow each other without padding, which the stride of width * 3 below and the centre
    // offset both rely on.
    std::vector<uint8_t> whole(size_t(picture->width) * picture->height * 3);
    uint8_t* target[1] = {whole.data()};
    const int stride[1] = {picture->width * 3};
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, target, stride);
    sws_freeContext(scaler);
    const size_t centre = (size_t(picture->height / 2) * picture->width + picture->width / 2) * 3;
    std::copy(whole.begin() + long(centre), whole.begin() + long(centre) + 3, rgb);
    return Rgb{rgb[0], rgb[1], rgb[2]};
}

// Channel 0 of sample `n` as -1..1. Packed formats interleave the channels, hence the step of n *
// channels; planar FLTP has a plane for each channel, so data[0] is already channel 0 alone. The
// divisors undo the scaling write_wav() applies: 0.5 stored as the U8 byte 192 comes back as 64 /
// 127 = 0.504. A format not listed gives NaN, which no EXPECT_NEAR accepts.
double sample_value(const AVFrame* frame, int n)
{
    const int channels = frame->ch_layout.nb_channels;
    switch (AVSampleFormat(frame->format)) {
    case AV_SAMPLE_FMT_U8: return (frame->data[0][n * channels] - 128) / 127.0;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(frame->data[0])[n * channels] / 32767.0;
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(frame->data[0])[n * channels];
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(frame->data[0])[n];
    default: return NAN;
    }
}

// Video adds one colour and one time for each frame, so centres[i] and frame_times[i] belong
// together; audio appends channel 0 of the frame's samples to those before. The sample format and
// channel count are overwritten by each audio frame, so the last one stands.
void take_frame(const AVStream* stream, const AVFrame* frame, Decoded& out)
{
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        out.centres.push_back(centre_pixel(frame));
        // The timestamp counts ticks of the stream's time base; multiplying makes seconds,
        // comparable with clip_frame_time().
        out.frame_times.push_back(frame->best_effort_timestamp * av_q2d(stream->time_base));
        return;
    }
    out.sample_format = AVSampleFormat(frame->format);
    out.channels = frame->ch_layout.nb_channels;
    for (int n = 0; n < frame->nb_samples; ++n)
        out.samples.push_back(sample_value(frame, n));
}

// Sends `packet` (nullptr drains) and takes every frame the decoder gives back.
void decode(AVCodecContext* codec, const AVStream* stream, const AVPacket* packet, Decoded& out)
{
    // The decoder was emptied by the loop below on the call before, so it has room for this packet
    // and does not answer AVERROR(EAGAIN), which would count as a refusal here.
    if (avcodec_send_packet(codec, packet) < 0) {
        out.error = "the decoder refused a packet";
        return;
    }
    AVFrame* frame = av_frame_alloc();
    // One packet may give no frame or several. The loop ends when the decoder wants more input
    // (AVERROR(EAGAIN)) or has been drained (AVERROR_EOF). The same AVFrame serves each round
    // because avcodec_receive_frame() drops its old contents first.
    while (avcodec_receive_frame(codec, frame) == 0)
        take_frame(stream, frame, out);
    av_frame_free(&frame);
}

// Whatever is not video is noted as audio, which holds for these clips: they have at most one
// stream of each kind. A second one would overwrite the first.
void note_stream(const AVStream* stream, Decoded& out)
{
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        out.video_codec = stream->codecpar->codec_id;
        out.r_frame_rate = stream->r_frame_rate;
        out.avg_frame_rate = stream->avg_frame_rate;
    } else {
        out.audio_codec = stream->codecpar->codec_id;
    }
}

// Opens one decoder for each stream, feeds it the stream's packets in file order, then drains it.
// Problems are told in `error` rather than by an assertion, so callers check that before they
// trust the other fields.
Decoded read_back(const std::string& path)
{
    Decoded out;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0) {
        out.error = "cannot open " + path;
        return out;
    }
    // Probes the streams, which settles the duration and frame rates; they are read only after it.
    avformat_find_stream_info(file, nullptr);
    out.streams = int(file->nb_streams);
    out.duration = file->duration;
    std::vector<AVCodecContext*> codecs;
    for (unsigned i = 0; i < file->nb_streams; ++i) {
        note_stream(file->streams[i], out);
        const AVCodec* decoder = avcodec_find_decoder(file->streams[i]->codecpar->codec_id);
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        // Brings over what the demuxer found outside the packets, such as H.264's parameter sets,
        // which Matroska keeps in the stream's header data.
        avcodec_parameters_to_context(codec, file->streams[i]->codecpar);
        codec->pkt_timebase = file->streams[i]->time_base;
        // The context is kept even when it does not open, so codecs[i] still belongs to streams[i]
        // and the last loop frees it. The error then keeps the packet loop from starting.
        if (avcodec_open2(codec, decoder, nullptr) < 0)
            out.error = "cannot open a decoder";
        codecs.push_back(codec);
    }
    AVPacket* packet = av_packet_alloc();
    while (out.error.empty() && av_read_frame(file, packet) >= 0) {
        decode(codecs[size_t(packet->stream_index)], file->streams[packet->stream_index], packet,
               out);
        // av_read_frame() hands over a new reference each time; without this the packet's data
        // would leak on the next round.
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < codecs.size(); ++i) {
        // Decoders may hold frames back, for reordering for instance. Without this drain the last
        // frames would be absent and the frame count would come out short.
        decode(codecs[i], file->streams[i], nullptr, out);
        avcodec_free_context(&codecs[i]);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
    return out;
}

double peak(const std::vector<double>& samples)
{
    double highest = 0;
    for (double sample : samples)
        highest = std::max(highest, std::fabs(sample));
    return highest;
}

// Mean of |sample| from index `from` on. With nothing left after `from` it gives 0 instead of
// dividing by zero, and 0 fails the check against an amplitude of 0.4.
double mean_magnitude(const std::vector<double>& samples, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += std::fabs(samples[i]);
    return samples.size() > from ? sum / double(samples.size() - from) : 0;
}

// ---- Clips ----------------------------------------------------------------------------------

struct ClipCase {
    // These two choose the clip that clip_file() writes; the fields after them are what must be
    // read back.
    VideoCodec video;
    AudioFormat audio;
    AVCodecID video_codec, audio_codec;
    AVSampleFormat sample_format;
    // {0, 0} stands for an average rate that libavformat leaves unknown.
    AVRational avg_frame_rate;
};

// Each video codec and each audio format occurs at least once, and the last two rows have a single
// stream: video alone and sound alone. The sound-only row's frame rate is not compared, as the
// test returns before that.
const ClipCase kClipCases[] = {
    {VideoCodec::FFV1, AudioFormat::S16, AV_CODEC_ID_FFV1, AV_CODEC_ID_PCM_S16LE,
     AV_SAMPLE_FMT_S16, {25, 1}},
    {VideoCodec::MPEG4, AudioFormat::FLT, AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_F32LE,
     AV_SAMPLE_FMT_FLT, {0, 0}},
    {VideoCodec::H264, AudioFormat::FLTP, AV_CODEC_ID_H264, AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP,
     {25, 1}},
    {VideoCodec::MPEG4, AudioFormat::NONE, AV_CODEC_ID_MPEG4, AV_CODEC_ID_NONE,
     AV_SAMPLE_FMT_NONE, {0, 0}},
    {VideoCodec::NONE, AudioFormat::S16, AV_CODEC_ID_NONE, AV_CODEC_ID_PCM_S16LE,
     AV_SAMPLE_FMT_S16, {0, 0}},
};

class ClipReadBack : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipReadBack, HasItsStreamsFramesColoursAndRates)
{
    const ClipCase& clip = GetParam();
    ClipSpec spec;
    spec.video = clip.video;
    spec.audio = clip.audio;
    std::string error;
    const std::string path = clip_file(spec, &error);
    ASSERT_FALSE(path.empty()) << error;
    const Decoded decoded = read_back(path);
    ASSERT_EQ(decoded.error, "");

    // Each comparison counts as 0 or 1: a clip with picture and sound expects 2 streams, one with
    // either alone expects 1.
    EXPECT_EQ(decoded.streams, (clip.video_codec != AV_CODEC_ID_NONE) +
                                   (clip.audio_codec != AV_CODEC_ID_NONE));
    EXPECT_EQ(decoded.video_codec, clip.video_codec);
    EXPECT_EQ(decoded.audio_codec, clip.audio_codec);
    EXPECT_EQ(decoded.sample_format, clip.sample_format);
    if (clip.video_codec == AV_CODEC_ID_NONE)
        return;
    // Stops the test here on a mismatch, because the loop below indexes `centres` and
    // `frame_times` up to spec.frames.
    ASSERT_EQ(decoded.centres.size(), size_t(spec.frames));
    for (int i = 0; i < spec.frames; ++i) {
        const Rgb want = frame_colour(i), got = decoded.centres[size_t(i)];
        EXPECT_TRUE(colour_near(got, want)) << "frame " << i << ": " << int(got.r) << ","
                                            << int(got.g) << "," << int(got.b);
        // A tolerance of one millisecond, the step in which libavformat's Matroska files keep
        // their timestamps.
        EXPECT_NEAR(decoded.frame_times[size_t(i)], clip_frame_time(spec, i), 0.001) << i;
    }
    // Compared as fractions, so 50/2 would equal 25/1.
    EXPECT_EQ(av_cmp_q(decoded.r_frame_rate, AVRational{spec.fps, 1}), 0);
    EXPECT_EQ(decoded.avg_frame_rate.num, clip.avg_frame_rate.num);
    // av_cmp_q() never answers 0 for 0/0, so an unknown rate is checked by its numerator alone.
    if (clip.avg_frame_rate.num) {
        EXPECT_EQ(av_cmp_q(decoded.avg_frame_rate, clip.avg_frame_rate), 0);
    }
}

// Each row runs as a test of its own, named by its index: a failure ending in /2 is the H.264 row.
INSTANTIATE_TEST_SUITE_P(Kinds, ClipReadBack, testing::ValuesIn(kClipCases));

// The exact formats give the amplitude back as their peak and last as long as the video; AAC
// keeps it as a mean after its priming.
TEST(ClipAudio, SquareWaveKeepsItsAmplitudeAndLength)
{
    const struct {
        AudioFormat format;
        bool exact;
    } cases[] = {{AudioFormat::S16, true}, {AudioFormat::FLT, true}, {AudioFormat::FLTP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        ClipSpec spec;
        spec.video = VideoCodec::NONE;
        spec.audio = c.format;
        // Differs from ClipSpec's default of 0.5, so a clip that ignored the requested amplitude
        // would show.
        spec.audio_amplitude = 0.4;
        const Decoded decoded = read_back(clip_file(spec));
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.channels, spec.channels);
        // 20 * 44100 / 25 = 35280 samples per channel, with no remainder.
        const size_t length = size_t(spec.frames * spec.sample_rate / spec.fps);
        if (c.exact) {
            ASSERT_EQ(decoded.samples.size(), length);
            // One 16-bit step is allowed: 0.4 * 32767 = 13106.8 is stored as 13107 and reads back
            // as 0.400006.
            EXPECT_NEAR(peak(decoded.samples), 0.4, 1.0 / 32767);
            // The first sample, the first of the negative half (50) and the last: 35279 is 79 into
            // its period, so negative too.
            for (size_t n : {size_t(0), size_t(kSquarePeriod / 2), length - 1})
                EXPECT_NEAR(decoded.samples[n], waveform_sample(int64_t(n), 0.4), 1.0 / 32767);
        } else {
            // AAC codes blocks of 1024 samples, so the decoded length may run past the requested
            // one.
            EXPECT_GE(decoded.samples.size(), length);
            // Skips two blocks of 1024, the priming and one more, before taking the mean.
            EXPECT_NEAR(mean_magnitude(decoded.samples, 2048), 0.4, 0.04);
        }
    }
}

// ---- WAV files ------------------------------------------------------------------------------

// 79,952 and 79,968 samples at 8 kHz: 9.994 s and 9.996 s, either side of a rounding to seconds.
TEST(WavFiles, LastExactlyTheirSampleCountInEachFormat)
{
    const struct {
        WavFormat format;
        AVCodecID codec;
        AVSampleFormat sample_format;
        // The tolerance for a stored sample, one quantisation step for the integer formats.
        double step;
    } formats[] = {{WavFormat::U8, AV_CODEC_ID_PCM_U8, AV_SAMPLE_FMT_U8, 1.0 / 127},
                   {WavFormat::S16, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 1.0 / 32767},
                   {WavFormat::FLT, AV_CODEC_ID_PCM_F32LE, AV_SAMPLE_FMT_FLT, 1e-6}};
    const struct {
        int64_t samples;
        // In microseconds (AV_TIME_BASE): 79,952 / 8000 s is 9,994,000.
        int64_t duration;
    } lengths[] = {{79952, 9994000}, {79968, 9996000}};
    for (const auto& format : formats)
        for (const auto& length : lengths) {
            SCOPED_TRACE(std::to_string(int(format.format)) + " " + std::to_string(length.samples));
            std::string error;
            const std::string path = wav_file(8000, 1, format.format, length.samples, 0.5, &error);
            ASSERT_FALSE(path.empty()) << error;
            const Decoded decoded = read_back(path);
            ASSERT_EQ(decoded.error, "");
            EXPECT_EQ(decoded.audio_codec, format.codec);
            EXPECT_EQ(decoded.sample_format, format.sample_format);
            EXPECT_EQ(decoded.duration, length.duration);
            ASSERT_EQ(int64_t(decoded.samples.size()), length.samples);
            EXPECT_NEAR(decoded.samples[0], 0.5, format.step);
            // Sample 50 opens the negative half of the first period, so sign and period are
            // checked along with the amplitude.
            EXPECT_NEAR(decoded.samples[kSquarePeriod / 2], -0.5, format.step);
        }
}

// The first packet's bytes of a stereo WAV file written from `samples`.
std::vector<uint8_t> wav_bytes(WavFormat format, const std::vector<double>& samples)
{
    // The format is part of the name, so the files of different formats do not overwrite each
    // other.
    const std::string path = temp_dir() + "/stereo_" + std::to_string(int(format)) + ".wav";
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. A file that does not open gives an empty vector, which the callers'
    // comparisons reject.
    EXPECT_EQ(write_wav(path, 8000, 2, format, samples), "");
    AVFormatContext* file = nullptr;
    std::vector<uint8_t> bytes;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return bytes;
    EXPECT_EQ(file->streams[0]->codecpar->ch_layout.nb_channels, 2);
    AVPacket* packet = av_packet_alloc();
    if (av_read_frame(file, packet) == 0)
        bytes.assign(packet->data, packet->data + packet->size);
    av_packet_free(&packet);
    avformat_close_input(&file);
    return bytes;
}

TEST(WavFiles, KeepChannelsInterleavedAndClampOnlyTheIntegerFormats)
{
    const std::vector<double> samples = {1.5, -0.25, -2.0, 0.75};
    // Left is 1.5 then -2.0, right -0.25 then 0.75. Clamped and scaled by 127 they become 127,
    // -32, -127 and 95, each stored with 128 added.
    EXPECT_EQ(wav_bytes(WavFormat::U8, samples), (std::vector<uint8_t>{255, 96, 1, 223}));
    const std::vector<uint8_t> s16 = wav_bytes(WavFormat::S16, samples);
    // Four values of two bytes; asserted before the bytes are read as int16_t, so the pointer
    // below stays within them.
    ASSERT_EQ(s16.size(), 8u);
    const int16_t* values = reinterpret_cast<const int16_t*>(s16.data());
    // -0.25 * 32767 = -8191.75 rounds to -8192. The clamp to -1 makes the lowest value -32767, not
    // -32768.
    EXPECT_EQ(std::vector<int16_t>(values, values + 4),
              (std::vector<int16_t>{32767, -8192, -32767, 24575}));
    const std::vector<uint8_t> flt = wav_bytes(WavFormat::FLT, samples);
    ASSERT_EQ(flt.size(), 16u);
    const float* floats = reinterpret_cast<const float*>(flt.data());
    // These four values are exact in binary floating point, so they are compared without a
    // tolerance.
    EXPECT_EQ(std::vector<float>(floats, floats + 4),
              (std::vector<float>{1.5f, -0.25f, -2.0f, 0.75f}));
}

// ---- Colours, cache and errors --------------------------------------------------------------

TEST(FrameColours, AreFarApartNeverBlackAndFoundAgain)
{
    for (int i = 0; i < kDistinctColours; ++i) {
        const Rgb a = frame_colour(i);
        EXPECT_GT(a.r + a.g + a.b, 0) << i;
        // frame_index_of() answers the first near colour, so getting `i` back also proves that no
        // earlier frame is mistaken for it.
        EXPECT_EQ(frame_index_of(a, kDistinctColours), i);
        for (int j = i + 1; j < kDistinctColours; ++j) {
            const Rgb b = frame_colour(j);
            const int apart =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // 127 is the gap between the levels 128 and 255. It is more than twice
            // kColourTolerance (48), so no decoded colour can be near two frames at once.
            EXPECT_GE(apart, 127) << i << " and " << j;
        }
    }
    EXPECT_NE(frame_colour(0).r, frame_colour(0).b);
    EXPECT_EQ(frame_index_of(Rgb{0, 0, 0}, kDistinctColours), -1);
}

TEST(ClipFiles, AreWrittenOncePerSpecInTheScratchFolder)
{
    ClipSpec spec;
    const std::string first = clip_file(spec);
    ASSERT_FALSE(first.empty());
    const auto written = std::filesystem::last_write_time(first);
    EXPECT_EQ(clip_file(spec), first);
    // An unchanged write time shows that the second call returned the existing file instead of
    // writing it again.
    EXPECT_EQ(std::filesystem::last_write_time(first), written);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(temp_dir()));
    // Changing a single field of the spec must lead to another file, or a test would be handed a
    // clip of the wrong length.
    spec.frames = 3;
    EXPECT_NE(clip_file(spec), first);
}

TEST(ClipFiles, FailuresAnswerTheirReason)
{
    ClipSpec nothing;
    // ClipSpec has no audio by default, so this leaves a clip without any stream.
    nothing.video = VideoCodec::NONE;
    EXPECT_NE(write_clip(temp_dir() + "/nothing.mkv", nothing), "");
    const std::string unwritable = write_clip(temp_dir() + "/no/such/folder/clip.mkv", ClipSpec{});
    EXPECT_NE(unwritable.find("cannot create"), std::string::npos) << unwritable;
    ClipSpec no_rate;
    no_rate.fps = 0;
    EXPECT_NE(write_clip(temp_dir() + "/no_rate.mkv", no_rate), "");
    // Three samples do not divide into whole pairs for two channels.
    EXPECT_NE(write_wav(temp_dir() + "/odd.wav", 8000, 2, WavFormat::S16, {0.1, 0.2, 0.3}), "");
}

}  // namespace media_clips_test
