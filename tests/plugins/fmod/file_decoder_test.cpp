// The sound system's file decoder: an MPEG audio file whose frames change from mono to stereo
// part-way, as such files may, decodes each part with its own channels; files of rates no audio
// uses are refused; a file's bytes read through an I/O context decode as the file does.
#include "plugins/fmod/fmod_layer/file_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/plugins/ffmpeg/memory_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace file_decoder_test {

constexpr int RATE = 44100;
constexpr int FRAMES_PER_PART = 20 * 1152;  // whole MPEG audio frames
constexpr double AMPLITUDE = 0.5;

// A part of the file: a 440 Hz sine on the left channel (the only one of a mono part), silence
// on the right.
struct Part {
    int channels;
};

// Encodes one part as MP2 frames appended to `out`; "" on success, else what failed.
std::string append_mp2(const Part& part, std::FILE* out)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!encoder)
        return "no MP2 encoder";
    AVCodecContext* context = avcodec_alloc_context3(encoder);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::string error;
    context->sample_rate = RATE;
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->bit_rate = 128000;
    av_channel_layout_default(&context->ch_layout, part.channels);
    if (avcodec_open2(context, encoder, nullptr) < 0)
        error = "the MP2 encoder does not open";
    auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            std::fwrite(packet->data, 1, size_t(packet->size), out);
            av_packet_unref(packet);
        }
    };
    for (int start = 0; error.empty() && start < FRAMES_PER_PART; start += context->frame_size) {
        frame->nb_samples = context->frame_size;
        frame->format = context->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = "no frame buffer";
            break;
        }
        auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const double value = AMPLITUDE * std::sin(2 * M_PI * 440 * (start + i) / RATE);
            samples[i * part.channels] = int16_t(std::lrint(value * 32767));
            if (part.channels == 2)
                samples[i * 2 + 1] = 0;
        }
        if (avcodec_send_frame(context, frame) < 0)
            error = "the encoder refuses a frame";
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(context, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return error;
}

// The loudest left and right samples of the stereo output's frames [from, to).
struct Peaks {
    int left = 0, right = 0;
};

Peaks peaks(const std::vector<int16_t>& stereo, size_t from, size_t to)
{
    Peaks found;
    for (size_t f = from; f < to && 2 * f + 1 < stereo.size(); ++f) {
        found.left = std::max(found.left, std::abs(int(stereo[2 * f])));
        found.right = std::max(found.right, std::abs(int(stereo[2 * f + 1])));
    }
    return found;
}

TEST(FmodFileDecoder, AFileChangingBetweenMonoAndStereoDecodesEachPartWithItsChannels)
{
    const Part orders[][2] = {{{1}, {2}}, {{2}, {1}}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0].channels) + " then " + std::to_string(order[1].channels) +
                     " channels");
        const std::string path = media_clips::temp_dir() + "/parts_" + std::to_string(order[0].channels) + ".mp2";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string first = append_mp2(order[0], out);
        const std::string second = append_mp2(order[1], out);
        std::fclose(out);
        ASSERT_EQ(first, "");
        ASSERT_EQ(second, "");

        std::unique_ptr<fmod_layer::FileDecoder> decoder;
        ASSERT_EQ(fmod_layer::FileDecoder::open(path.c_str(), RATE, 2, &decoder), FMOD_OK);
        std::vector<int16_t> stereo;
        std::vector<int16_t> block(4096 * 2);
        for (int made; (made = decoder->read(block.data(), 4096)) > 0;)
            stereo.insert(stereo.end(), block.begin(), block.begin() + made * 2);
        // Both parts, give or take the codec's delay of under a frame.
        EXPECT_NEAR(double(stereo.size() / 2), 2.0 * FRAMES_PER_PART, 1152.0);

        // Away from the seam: a mono part sounds on both sides, a stereo part on the left only.
        const size_t margin = 2 * 1152;
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            const size_t start = size_t(p) * FRAMES_PER_PART;
            const Peaks heard = peaks(stereo, start + margin, start + FRAMES_PER_PART - margin);
            EXPECT_GT(heard.left, 8000);
            if (order[p].channels == 1) {
                EXPECT_GT(heard.right, 8000);
            } else {
                EXPECT_LT(heard.right, 500);
            }
        }
        std::remove(path.c_str());
    }
}

TEST(FmodFileDecoder, FilesOfRatesOutsideAudiosRangeAreRefused)
{
    struct Case {
        int rate;
        FMOD_RESULT opened;
    };
    const Case cases[] = {
        {999, FMOD_ERR_FORMAT},    {1000, FMOD_OK},
        {768000, FMOD_OK},         {768001, FMOD_ERR_FORMAT},
        {1380078400, FMOD_ERR_FORMAT},  // its filter alone would take seconds to build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string path = media_clips::temp_dir() + "/rate_" + std::to_string(c.rate) + ".wav";
        ASSERT_EQ(media_clips::write_wav(path, c.rate, 2, media_clips::WavFormat::S16, std::vector<double>(200, 0.25)), "");
        std::unique_ptr<fmod_layer::FileDecoder> decoder;
        EXPECT_EQ(fmod_layer::FileDecoder::open(path.c_str(), RATE, 2, &decoder), c.opened);
        EXPECT_EQ(decoder != nullptr, c.opened == FMOD_OK);
        std::remove(path.c_str());
    }
}

// Every frame to the end, 4096 at a time.
std::vector<int16_t> read_to_end(fmod_layer::FileDecoder& decoder, int channels)
{
    std::vector<int16_t> samples;
    std::vector<int16_t> block(size_t(4096) * size_t(channels));
    for (int made; (made = decoder.read(block.data(), 4096)) > 0;)
        samples.insert(samples.end(), block.begin(), block.begin() + made * channels);
    return samples;
}

// What the fuzz harness opens: the file's bytes through an I/O context, under a name of its own.
TEST(FmodFileDecoder, AFileReadThroughAnIOContextDecodesAsTheFileDoesRewindIncluded)
{
    const std::string path = media_clips::wav_file(22050, 2, media_clips::WavFormat::S16, 30000);
    ASSERT_NE(path, "");
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    media_clips::MemoryInput input(bytes.data(), bytes.size());
    std::unique_ptr<fmod_layer::FileDecoder> from_file;
    std::unique_ptr<fmod_layer::FileDecoder> from_memory;
    ASSERT_EQ(fmod_layer::FileDecoder::open(path.c_str(), RATE, 2, &from_file), FMOD_OK);
    ASSERT_EQ(fmod_layer::FileDecoder::open("in_memory.bin", RATE, 2, &from_memory, input.io()), FMOD_OK);
    EXPECT_EQ(from_memory->announced_frames(), from_file->announced_frames());
    const std::vector<int16_t> expected = read_to_end(*from_file, 2);
    ASSERT_EQ(expected.size(), 2u * 60000u) << "every frame, resampled to 44,100 Hz";
    EXPECT_EQ(read_to_end(*from_memory, 2), expected);
    ASSERT_TRUE(from_memory->rewind());
    EXPECT_EQ(read_to_end(*from_memory, 2), expected);
}

}  // namespace file_decoder_test
