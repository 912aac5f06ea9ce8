// Decoded samples into 16-bit device samples: each format of both paths, the volume, the clamp
// at 16 bits and the bounds of the output.
#include "plugins/ffmpeg/sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace sample_conversion_test {

using vyk::sample_conversion::DecodedSamples;

typedef std::vector<uint8_t> Bytes;

// The values' raw bytes in the host's order, the form in which a decoder's plane holds them. T is
// named at each call because it sets the width of a sample: the literal 1000 alone would make an
// int.
template <typename T>
Bytes bytes_of(std::initializer_list<T> values)
{
    Bytes bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Chooses the function under test in convert(): THREADED calls convert_with_volume(), PLAIN calls
// convert_plain(), which takes no volume.
enum class Path { THREADED, PLAIN };

struct Case {
    std::string name;
    AVSampleFormat format;
    // A single entry for a packed format, one for each channel for a planar one.
    std::vector<Bytes> planes;
    Path path;
    float volume;
    // Interleaved output; empty means that this path writes nothing for the format.
    std::vector<int16_t> expected;
};

const float NAN_SAMPLE = std::numeric_limits<float>::quiet_NaN();

const std::vector<Case>& cases()
{
    // Results are truncated towards zero: U8 191 is 64 / 127 * 32767 = 16512.5, giving 16512, and
    // S16 -1001 at half volume gives -500. The clamp comes after the volume, so U8 255 at 0.5 is
    // 16512 and not half of a clamped 32767. Planar input comes out interleaved: {1, 2} and {3, 4}
    // become 1, 3, 2, 4.
    static const std::vector<Case> table = {
        // 127 is silence; 255 reaches 128/127 of full scale and is clamped.
        {"u8", AV_SAMPLE_FMT_U8, {{127, 255, 0, 191}}, Path::THREADED, 1.0f, {0, 32767, -32767, 16512}},
        {"u8 plain", AV_SAMPLE_FMT_U8, {{127, 255, 0}}, Path::PLAIN, 1.0f, {0, 32767, -32767}},
        {"u8 half volume", AV_SAMPLE_FMT_U8, {{255, 0}}, Path::THREADED, 0.5f, {16512, -16383}},
        {"u8p", AV_SAMPLE_FMT_U8P, {{127, 255}, {0, 127}}, Path::THREADED, 1.0f, {0, -32767, 32767, 0}},
        {"u8p plain", AV_SAMPLE_FMT_U8P, {{255}, {0}}, Path::PLAIN, 1.0f, {32767, -32767}},
        {"s16", AV_SAMPLE_FMT_S16, {bytes_of<int16_t>({1000, -1000, 32767, -32768})}, Path::THREADED, 1.0f,
         {1000, -1000, 32767, -32768}},
        {"s16 half volume", AV_SAMPLE_FMT_S16, {bytes_of<int16_t>({1000, -1001, 32767})}, Path::THREADED, 0.5f,
         {500, -500, 16383}},
        // The synchronous path ignores the volume: its samples go out as they are.
        {"s16 plain", AV_SAMPLE_FMT_S16, {bytes_of<int16_t>({7, -7, 32767})}, Path::PLAIN, 1.0f, {7, -7, 32767}},
        {"s16p", AV_SAMPLE_FMT_S16P, {bytes_of<int16_t>({1, 2}), bytes_of<int16_t>({3, 4})}, Path::THREADED, 1.0f,
         {1, 3, 2, 4}},
        {"s16p half volume", AV_SAMPLE_FMT_S16P, {bytes_of<int16_t>({100}), bytes_of<int16_t>({-100})},
         Path::THREADED, 0.5f, {50, -50}},
        {"s16p plain", AV_SAMPLE_FMT_S16P, {bytes_of<int16_t>({5}), bytes_of<int16_t>({-5})}, Path::PLAIN, 1.0f,
         {5, -5}},
        // Floats scale by 32767, truncated; beyond ±1 they are clamped; a NaN is silence.
        {"flt", AV_SAMPLE_FMT_FLT, {bytes_of<float>({0.5f, -0.5f, 1.5f, -1.5f, NAN_SAMPLE})}, Path::THREADED,
         1.0f, {16383, -16383, 32767, -32768, 0}},
        {"flt half volume", AV_SAMPLE_FMT_FLT, {bytes_of<float>({1.0f, -1.0f})}, Path::THREADED, 0.5f,
         {16383, -16383}},
        {"flt plain", AV_SAMPLE_FMT_FLT, {bytes_of<float>({1.0f, 1.5f})}, Path::PLAIN, 1.0f, {32767, 32767}},
        {"fltp", AV_SAMPLE_FMT_FLTP, {bytes_of<float>({0.25f, 1.0f}), bytes_of<float>({-0.25f, -1.0f})},
         Path::THREADED, 1.0f, {8191, -8191, 32767, -32767}},
        {"fltp half volume", AV_SAMPLE_FMT_FLTP, {bytes_of<float>({1.0f}), bytes_of<float>({-1.0f})},
         Path::THREADED, 0.5f, {16383, -16383}},
        {"fltp plain", AV_SAMPLE_FMT_FLTP, {bytes_of<float>({0.25f}), bytes_of<float>({-2.0f})}, Path::PLAIN,
         1.0f, {8191, -32768}},
        // 64-bit floats only on the synchronous path.
        {"dbl plain", AV_SAMPLE_FMT_DBL, {bytes_of<double>({0.5, 2.0})}, Path::PLAIN, 1.0f, {16383, 32767}},
        {"dblp plain", AV_SAMPLE_FMT_DBLP, {bytes_of<double>({0.5}), bytes_of<double>({-0.5})}, Path::PLAIN, 1.0f,
         {16383, -16383}},
        {"dbl threaded", AV_SAMPLE_FMT_DBL, {bytes_of<double>({0.5})}, Path::THREADED, 1.0f, {}},
        {"dblp threaded", AV_SAMPLE_FMT_DBLP, {bytes_of<double>({0.5}), bytes_of<double>({0.5})}, Path::THREADED,
         1.0f, {}},
        {"s32", AV_SAMPLE_FMT_S32, {bytes_of<int32_t>({1 << 20})}, Path::THREADED, 1.0f, {}},
        {"s32 plain", AV_SAMPLE_FMT_S32, {bytes_of<int32_t>({1 << 20})}, Path::PLAIN, 1.0f, {}},
        {"s64p plain", AV_SAMPLE_FMT_S64P, {bytes_of<int64_t>({1}), bytes_of<int64_t>({1})}, Path::PLAIN, 1.0f, {}},
    };
    return table;
}

// The input of a case: each plane as long as the first.
struct Input {
    // samples.planes points into this vector, and the pointers in it lead to the Case's bytes. So
    // the Case must outlive the Input, and a copied Input would still refer to the vector of the
    // first one.
    std::vector<const uint8_t*> pointers;
    DecodedSamples samples;

    explicit Input(const Case& c)
    {
        for (const Bytes& plane : c.planes)
            pointers.push_back(plane.data());
        // Taken only after the loop, since push_back() may move the vector's storage.
        samples.planes = pointers.data();
        samples.format = c.format;
        // In bytes, not samples.
        samples.plane_size = int(c.planes[0].size());
        samples.channels = av_sample_fmt_is_planar(c.format) ? int(c.planes.size()) : 1;
    }
};

// Runs the case's path into a buffer of `capacity` bytes and returns as samples only what the
// function reports as written.
std::vector<int16_t> convert(const Case& c, size_t capacity = 4096)
{
    Input input(c);
    // Filled with a non-zero byte, so that output reported but never written does not pass for
    // silence.
    Bytes out(capacity, 0xEE);
    const size_t written = c.path == Path::THREADED
                               ? vyk::sample_conversion::convert_with_volume(input.samples, c.volume, out.data(), capacity)
                               : vyk::sample_conversion::convert_plain(input.samples, out.data(), capacity);
    // The count is in bytes, so an odd one would mean half a sample.
    EXPECT_EQ(written % 2, 0u);
    std::vector<int16_t> samples(written / 2);
    if (written)
        std::memcpy(samples.data(), out.data(), written);
    return samples;
}

TEST(SampleConversion, EachFormatOfBothPathsAsTheTablesSay)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c), c.expected);
        // plain_size() must foretell the byte count convert_plain() writes, 0 for a format it does
        // not convert. The temporary Input lives until the end of the full expression, so its
        // plane pointers hold during the call.
        if (c.path == Path::PLAIN)
            EXPECT_EQ(vyk::sample_conversion::plain_size(Input(c).samples), c.expected.size() * 2);
    }
}

TEST(SampleConversion, OutputStopsWhereItsRoomEnds)
{
    const Case c = {"s16", AV_SAMPLE_FMT_S16, {bytes_of<int16_t>({1, 2, 3, 4})}, Path::THREADED, 1.0f, {}};
    // Five bytes hold two whole samples and the fifth byte stays unused; one byte holds none.
    EXPECT_EQ(convert(c, 5), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(convert(c, 1).empty());
}

TEST(SampleConversion, UnreadableInputWritesNothing)
{
    // The case itself is readable; each Input below spoils one thing, so a result of 0 can be
    // traced to that. The functions are called directly, so the case's path plays no part.
    const Case c = {"fltp", AV_SAMPLE_FMT_FLTP, {bytes_of<float>({0.5f}), bytes_of<float>({0.5f})}, Path::PLAIN,
                    1.0f, {}};
    // Ample for the two samples, so a 0 is not due to lack of room.
    uint8_t out[64];
    Input missing_plane(c);
    // Changes the entry that samples.planes already points to, leaving channel 0 present and
    // channel 1 null.
    missing_plane.pointers[1] = nullptr;
    Input no_planes(c);
    no_planes.samples.planes = nullptr;
    Input no_size(c);
    no_size.samples.plane_size = 0;
    Input no_channels(c);
    no_channels.samples.channels = 0;
    for (const Input* input : {&missing_plane, &no_planes, &no_size, &no_channels}) {
        EXPECT_EQ(vyk::sample_conversion::convert_plain(input->samples, out, sizeof out), 0u);
        EXPECT_EQ(vyk::sample_conversion::convert_with_volume(input->samples, 1.0f, out, sizeof out), 0u);
        EXPECT_EQ(vyk::sample_conversion::plain_size(input->samples), 0u);
    }
    EXPECT_EQ(vyk::sample_conversion::convert_plain(Input(c).samples, nullptr, 64), 0u);
}

// A volume far beyond 1, or not a number, still gives 16-bit samples.
TEST(SampleConversion, AnyVolumeStaysWithin16Bits)
{
    // 1000 * 1e9 is far outside the range of int, where converting a float is undefined, so the
    // clamp has to come before the conversion.
    const Case s16 = {"s16", AV_SAMPLE_FMT_S16, {bytes_of<int16_t>({1000, -1000})}, Path::THREADED, 1e9f, {}};
    const Case u8 = {"u8", AV_SAMPLE_FMT_U8, {{255, 0}}, Path::THREADED, 1e9f, {}};
    EXPECT_EQ(convert(s16), (std::vector<int16_t>{32767, -32768}));
    // The lower ends differ: U8 stops at -32767, S16 at -32768.
    EXPECT_EQ(convert(u8), (std::vector<int16_t>{32767, -32767}));
    Case silent = s16;
    // A volume that is not a number gives silence, as a NaN sample does in the table.
    silent.volume = NAN_SAMPLE;
    EXPECT_EQ(convert(silent), (std::vector<int16_t>{0, 0}));
}

}  // namespace sample_conversion_test
