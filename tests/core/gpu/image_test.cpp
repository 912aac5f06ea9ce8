// CPU images: layout conversions, flips, fills and noise, alpha edits, single pixels and
// who owns which buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/image.h"

namespace {

using vyk::Image;
using vyk::PIXEL_FORMAT;
using vyk::vec3;
using vyk::vec4;

constexpr PIXEL_FORMAT RGB_U8 = vyk::PIXEL_FORMAT_RGB_U8;
constexpr PIXEL_FORMAT BGR_U8 = vyk::PIXEL_FORMAT_BGR_U8;
constexpr PIXEL_FORMAT RGBA_U8 = vyk::PIXEL_FORMAT_RGBA_U8;
constexpr PIXEL_FORMAT BGRA_U8 = vyk::PIXEL_FORMAT_BGRA_U8;
constexpr PIXEL_FORMAT RGB_F32 = vyk::PIXEL_FORMAT_RGB_F32;
constexpr PIXEL_FORMAT RGBA_F32 = vyk::PIXEL_FORMAT_RGBA_F32;
constexpr PIXEL_FORMAT R_F32 = vyk::PIXEL_FORMAT_R_F32;
constexpr PIXEL_FORMAT RGBA_F16 = vyk::PIXEL_FORMAT_RGBA_F16;
constexpr PIXEL_FORMAT R_U8 = vyk::PIXEL_FORMAT_R_U8;
constexpr PIXEL_FORMAT RG_U8 = vyk::PIXEL_FORMAT_RG_U8;

// A range test on the enum's numeric codes, so it holds as long as every float format, half floats
// included, sits between RGB_F32 and R_F16. A float code outside that range would send make() and
// contents() to the byte buffer.
bool is_float(PIXEL_FORMAT f) { return f >= RGB_F32 && f <= vyk::PIXEL_FORMAT_R_F16; }

// Half-float codes fall to the default and give 0, which makes contents() return an empty vector
// for them. Tests on RGBA_F16 therefore index the float buffer directly.
int channels(PIXEL_FORMAT f)
{
    switch (f) {
    case RGB_U8: case BGR_U8: case RGB_F32: return 3;
    case RGBA_U8: case BGRA_U8: case RGBA_F32: return 4;
    case R_U8: case R_F32: return 1;
    case RG_U8: return 2;
    default: return 0;
    }
}

// Allocates w × h × d pixels of the format and writes `values` (byte units for 8-bit).
void make(Image& image, PIXEL_FORMAT f, uint64_t w, uint64_t h, const std::vector<float>& values,
          uint64_t d = 1)
{
    // A failed ASSERT in a void helper returns from the helper alone, so the calling test carries
    // on with an image that has no pixels.
    ASSERT_TRUE(image.create(w, h, d, f, true, true));
    // Nothing bounds `values` against the allocation: callers pass at most w × h × d × channels
    // components, and 0 to 255 for byte formats. An empty list leaves the new buffer as create()
    // gave it, so such tests check just what they write themselves.
    for (size_t i = 0; i < values.size(); ++i) {
        if (is_float(f))
            image.get_f32_ptr()[i] = values[i];
        else
            image.get_u8_ptr()[i] = static_cast<unsigned char>(values[i]);
    }
}

// The image's pixels of its format's kind, in byte units for 8-bit.
std::vector<float> contents(const Image& image)
{
    // A depth of 0 counts as one layer, matching what create() allocates for it. Without the max
    // the product would be 0 and a comparison of two such images would pass on empty vectors.
    const size_t n = image.width * image.height * std::max<uint64_t>(image.depth, 1) *
                     channels(image.format);
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(is_float(image.format) ? image.get_f32_ptr()[i] : image.get_u8_ptr()[i]);
    return out;
}

// Takes the format as an argument instead of reading image.format, so that after a conversion a
// test can still ask for the buffer of the kind it started from.
const void* buffer_of(const Image& image, PIXEL_FORMAT f)
{
    // The cast gives both branches a common type; a float pointer and a byte pointer have none.
    return is_float(f) ? static_cast<const void*>(image.get_f32_ptr()) : image.get_u8_ptr();
}

void expect_values(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // The size check has to stop the helper, because the loop indexes `expected` by the length of
    // `actual`.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "component " << i;
}

// ---- Conversions ----

TEST(ImageConversionTest, EachPairFollowsTheConversionMatrix)
{
    // Both vectors hold one pixel, in units of their own format: 0 to 255 for bytes, plain values
    // for floats.
    struct Case {
        PIXEL_FORMAT from, to;
        std::vector<float> pixel, expected;
    };
    const float third = 1.0f / 3.0f;
    // Channels travel by position, not by colour: BGRA {51, 2, 3, 4} gives R 51 / 255 = 0.2 from
    // the first stored byte. Going to bytes, 1.5 × 255 = 382.5 truncates to 382 and keeps 382 -
    // 256 = 126, while 0.5 gives 127.5 and so 127. A source alpha is dropped even when the target
    // has one, except where the pair merely relabels.
    const Case cases[] = {
        // Between 8-bit layouts: bytes carry over, missing channels 0, new alpha opaque.
        {RGB_U8, RGBA_U8, {10, 20, 30}, {10, 20, 30, 255}},
        {RGBA_U8, RGB_U8, {10, 20, 30, 40}, {10, 20, 30}},
        {RG_U8, RGB_U8, {10, 20}, {10, 20, 0}},
        {R_U8, RGB_U8, {200}, {200, 0, 0}},
        {R_U8, BGRA_U8, {200}, {200, 0, 0, 255}},
        {RG_U8, RGBA_U8, {10, 20}, {10, 20, 0, 255}},
        {RGBA_U8, R_U8, {10, 20, 30, 40}, {10}},
        {BGRA_U8, RG_U8, {10, 20, 30, 40}, {10, 20}},
        {R_U8, RG_U8, {9}, {9, 0}},
        {RG_U8, R_U8, {9, 8}, {9}},
        // 8-bit to float: divided by 255; alpha is never carried.
        {RGB_U8, RGB_F32, {255, 0, 51}, {1.0f, 0.0f, 0.2f}},
        {RGBA_U8, RGBA_F32, {10, 20, 30, 40}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}},
        {RG_U8, RGBA_F32, {51, 102}, {0.2f, 0.4f, 0.0f, 1.0f}},
        {R_U8, RGB_F32, {255}, {1.0f, 0.0f, 0.0f}},
        {BGRA_U8, R_F32, {51, 2, 3, 4}, {0.2f}},
        // Float to 8-bit: × 255, truncated, low 8 bits; nothing clamps.
        {RGB_F32, RGB_U8, {1.5f, 0.999f, -1.0f}, {126, 254, 1}},
        {RGBA_F32, RGBA_U8, {0.2f, 0.4f, 0.6f, 0.0f}, {51, 102, 153, 255}},
        {RGBA_F32, BGR_U8, {1.0f, 0.5f, 2.0f, 0.3f}, {255, 127, 254}},
        {R_F32, RGB_U8, {1.0f}, {255, 0, 0}},
        {R_F32, RGBA_U8, {0.5f}, {127, 0, 0, 255}},
        {RGB_F32, R_U8, {1.5f, 0.0f, 0.0f}, {126}},
        {R_F32, RG_U8, {0.2f}, {51, 0}},
        {RGBA_F32, RG_U8, {0.2f, 0.4f, 0.0f, 0.0f}, {51, 102}},
        // Between float layouts: values carry over.
        {RGB_F32, RGBA_F32, {0.1f, third, 7.0f}, {0.1f, third, 7.0f, 1.0f}},
        {RGBA_F32, RGB_F32, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f}},
        {R_F32, RGBA_F32, {0.7f}, {0.7f, 0.0f, 0.0f, 1.0f}},
        {RGBA_F32, R_F32, {0.7f, 0.1f, 0.1f, 0.1f}, {0.7f}},
        // The other channel order of a layout, and the same code, only relabel.
        {RGB_U8, BGR_U8, {1, 2, 3}, {1, 2, 3}},
        {BGR_U8, RGB_U8, {1, 2, 3}, {1, 2, 3}},
        {RGBA_U8, BGRA_U8, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {BGRA_U8, RGBA_U8, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {RGBA_F32, RGBA_F32, {0.5f, 2.0f, 3.0f, 4.0f}, {0.5f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Image image;
        make(image, c.from, 1, 1, c.pixel);
        // Taken before the call, since the address is what tells a relabel from a conversion
        // afterwards.
        const void* before = buffer_of(image, c.from);
        ASSERT_TRUE(image.update_pixel_format(c.to));
        EXPECT_EQ(image.format, c.to);
        expect_values(contents(image), c.expected);
        // Same channel count and same kind means the stored components already fit the target.
        // RGB_U8 to BGR_U8 is 3 and 3 bytes, so the pixels stay put and only the format changes;
        // RGB_U8 to RGBA_U8 needs new storage.
        const bool relabel = channels(c.from) == channels(c.to) && is_float(c.from) == is_float(c.to);
        EXPECT_EQ(buffer_of(image, c.to) == before, relabel)
            << "a relabel keeps the buffer, a conversion replaces it";
        // Bytes and floats have separate pointers, so the source pointer can be checked for null
        // only when the kind changed. Between two byte formats that same pointer already holds the
        // result.
        if (!relabel && is_float(c.from) != is_float(c.to)) {
            EXPECT_EQ(buffer_of(image, c.from), nullptr) << "the source buffer is released";
        }
    }
}

TEST(ImageConversionTest, ConversionCoversEveryPixelOfEveryLayer)
{
    Image image;
    std::vector<float> pixels;
    // 3 × 2 × 2 gives 12 pixels. The offsets 100 and 200 keep every channel value distinct and at
    // most 211, within a byte, so a skipped or misplaced pixel shows up. The alpha of 7 has no
    // place in RGB and must vanish.
    for (int i = 0; i < 12; ++i)
        pixels.insert(pixels.end(), {float(i), float(i + 100), float(i + 200), 7.0f});
    make(image, RGBA_U8, 3, 2, pixels, 2);
    ASSERT_TRUE(image.update_pixel_format(RGB_F32));
    std::vector<float> expected;
    for (int i = 0; i < 12; ++i)
        expected.insert(expected.end(), {i / 255.0f, (i + 100) / 255.0f, (i + 200) / 255.0f});
    expect_values(contents(image), expected);
    float out[4] = {};
    // Index 11 is 3 × 2 × 2 - 1, and its third channel was written as 11 + 200 = 211.
    ASSERT_TRUE(image.get_pixel(11, out)) << "the last pixel of the second layer";
    EXPECT_FLOAT_EQ(out[2], 211 / 255.0f);
}

TEST(ImageConversionTest, FloatToByteTruncatesAndKeepsTheLowByte)
{
    // -1 × 255 = -255, whose low byte is 1, and 2 × 255 = 510 leaves 254. At 1e10 the product is
    // about 2.55e12, where neighbouring floats lie 262144 apart, so the low byte is 0. NaN has no
    // integer value and is pinned to 0.
    const struct {
        float value;
        int expected;
    } cases[] = {
        {1.0f, 255}, {1.5f, 126}, {0.999f, 254}, {2.0f, 254}, {-1.0f, 1}, {0.0f, 0},
        {1e10f, 0},  {-1e10f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Image::float_to_u8(c.value), c.expected) << c.value;
}

TEST(ImageConversionTest, RefusedTargetsAndMissingPixelsChangeNothing)
{
    Image image;
    make(image, RGB_U8, 1, 1, {1, 2, 3});
    unsigned char* pixels = image.get_u8_ptr();
    // A refusal must come before any change: the format and the buffer address are compared after
    // each target, so a partly done conversion would fail here.
    for (int target : {0, 8, 9, 10, 13, 100}) {
        EXPECT_FALSE(image.update_pixel_format(static_cast<PIXEL_FORMAT>(target))) << target;
        EXPECT_EQ(image.format, RGB_U8);
        EXPECT_EQ(image.get_u8_ptr(), pixels);
    }

    Image recorded;
    // With the last flag false, create() records size and format but allocates no pixels.
    ASSERT_TRUE(recorded.create(4, 4, 1, RGB_U8, true, false));
    EXPECT_FALSE(recorded.update_pixel_format(RGBA_F32)) << "nothing to read";
    EXPECT_EQ(recorded.format, RGB_U8);
    EXPECT_EQ(recorded.get_f32_ptr(), nullptr);
    EXPECT_TRUE(recorded.update_pixel_format(BGR_U8)) << "a relabel reads no pixel";
    EXPECT_EQ(recorded.format, BGR_U8);

    // Codes 8 to 10 hold float data but have no CPU layout of their own: leaving them relabels.
    Image half;
    // create() does not allocate half-float formats, so the buffer is made as RGBA_F32 and the
    // format is overwritten afterwards.
    make(half, RGBA_F32, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    half.format = RGBA_F16;
    float* floats = half.get_f32_ptr();
    EXPECT_TRUE(half.update_pixel_format(RGB_U8));
    EXPECT_EQ(half.format, RGB_U8);
    // The format now says bytes while the pixels are still in the float buffer and the byte
    // pointer is null. After such a relabel the format alone does not tell which buffer exists.
    EXPECT_EQ(half.get_f32_ptr(), floats);
    EXPECT_EQ(half.get_u8_ptr(), nullptr);
}

TEST(ImageConversionTest, CodecPixelsAreReadButNeverChanged)
{
    // Two RGB pixels on the stack. The image borrows them through set_codec_u8_ptr, so it must
    // neither write to them nor free them.
    unsigned char codec[] = {10, 20, 30, 40, 50, 60};
    Image image;
    ASSERT_TRUE(image.create(2, 1, 1, RGB_U8, false, false));
    image.set_codec_u8_ptr(codec);
    ASSERT_TRUE(image.update_pixel_format(R_U8));
    // The first byte of each pixel is kept, at offsets 0 and 3. contents() reads through
    // get_u8_ptr(), which has to return the image's new buffer here rather than the codec's.
    expect_values(contents(image), {10, 40});
    EXPECT_EQ(image.get_codec_u8_ptr(), codec);
    EXPECT_EQ(codec[1], 20);
}

TEST(ImageConversionTest, RgbaToGreyAlphaKeepsTheFirstChannelAndAlpha)
{
    for (PIXEL_FORMAT f : {RGBA_U8, BGRA_U8}) {
        Image image;
        // Bytes 0 and 3 of each pixel survive, giving 10, 40 and 1, 4. BGRA is treated the same
        // way, so its kept channel is the first one stored, whatever colour that is.
        make(image, f, 2, 1, {10, 20, 30, 40, 1, 2, 3, 4});
        ASSERT_TRUE(image.convert_rgba_to_grey_alpha());
        EXPECT_EQ(image.format, RG_U8);
        expect_values(contents(image), {10, 40, 1, 4});
    }
    Image rgb;
    make(rgb, RGB_U8, 1, 1, {1, 2, 3});
    EXPECT_FALSE(rgb.convert_rgba_to_grey_alpha());
    Image empty;
    empty.create(1, 1, 1, RGBA_U8, false, false);
    EXPECT_FALSE(empty.convert_rgba_to_grey_alpha());
    EXPECT_EQ(empty.format, RGBA_U8);
}

// ---- Flips ----

TEST(ImageFlipTest, FlipsMoveWholePixelsAcrossTheMiddle)
{
    struct Case {
        PIXEL_FORMAT format;
        uint64_t w, h;
        bool vertical;
    };
    // Odd sizes have a middle row or column that stays in place, and the cases with one row or one
    // column flip onto themselves, so the result equals the input.
    const Case cases[] = {
        {RGB_U8, 3, 3, true},    {RGBA_U8, 2, 5, true},   {R_U8, 4, 1, true},
        {RG_U8, 3, 3, true},     {RGBA_F32, 3, 3, true},  {RGB_F32, 2, 4, true},
        {BGR_U8, 3, 2, false},   {BGRA_U8, 4, 4, false},  {RG_U8, 1, 4, false},
        {R_U8, 5, 2, false},     {RGB_F32, 5, 2, false},  {RGBA_F32, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.w << "x" << c.h
                                        << (c.vertical ? " vertical" : " horizontal"));
        const int ch = channels(c.format);
        std::vector<float> before;
        // Values run from 1 up to at most 64 across these cases, so each component is unique and
        // fits a byte.
        for (uint64_t k = 0; k < c.w * c.h * ch; ++k)
            before.push_back(static_cast<float>(k + 1));
        Image image;
        make(image, c.format, c.w, c.h, before);
        ASSERT_TRUE(c.vertical ? image.flip_vertical() : image.flip_horizontal());
        const std::vector<float> after = contents(image);
        for (uint64_t j = 0; j < c.h; ++j) {
            for (uint64_t i = 0; i < c.w; ++i) {
                // The source index of the pixel now at (i, j), with rows stored one after another.
                // In a 3 × 3 vertical flip, (1, 0) comes from 1 + 2 × 3 = 7; in a 5 × 2 horizontal
                // flip, (0, 1) comes from 4 + 5 = 9. Channels within a pixel keep their order.
                const uint64_t from = c.vertical ? i + (c.h - 1 - j) * c.w : (c.w - 1 - i) + j * c.w;
                for (int k = 0; k < ch; ++k)
                    EXPECT_EQ(after[(i + j * c.w) * ch + k], before[from * ch + k])
                        << "pixel " << i << "," << j << " channel " << k;
            }
        }
    }
}

TEST(ImageFlipTest, FlippingCodecPixelsGivesTheImageItsOwnFlippedCopy)
{
    // Three rows of two BGR pixels, 6 bytes a row. The copy in `original` is what later proves
    // that the flip left the codec's bytes alone.
    unsigned char codec[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::vector<unsigned char> original(std::begin(codec), std::end(codec));
    Image image;
    ASSERT_TRUE(image.create(2, 3, 0, BGR_U8, false, false));
    image.set_codec_u8_ptr(codec);
    ASSERT_TRUE(image.flip_vertical());
    EXPECT_EQ(std::vector<unsigned char>(std::begin(codec), std::end(codec)), original);
    // After the flip get_u8_ptr() returns the image's own buffer, although the codec pointer is
    // still set. This is an ASSERT because the contents check below means little if both pointers
    // are the same.
    ASSERT_NE(image.get_u8_ptr(), codec);
    EXPECT_EQ(image.get_codec_u8_ptr(), codec);
    EXPECT_EQ(image.format, BGR_U8);
    // The image was created with depth 0, and reports one layer once it holds its own copy.
    EXPECT_EQ(image.depth, 1u);
    // Rows of 6 bytes swap ends: 13 to 18 comes first, 7 to 12 stays in the middle.
    expect_values(contents(image), {13, 14, 15, 16, 17, 18, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6});
}

TEST(ImageFlipTest, FlipsWithoutPixelsOrLayoutFail)
{
    Image no_floats;
    no_floats.create(2, 2, 1, RGBA_F32, false, false);
    Image no_bytes;
    no_bytes.create(2, 2, 1, RGB_U8, false, false);
    Image r_float;
    // This one does have pixels. The flips refuse it because they do not handle the R float
    // layout, not for want of a buffer.
    make(r_float, R_F32, 2, 2, {});
    for (Image* image : {&no_floats, &no_bytes, &r_float}) {
        EXPECT_FALSE(image->flip_vertical());
        EXPECT_FALSE(image->flip_horizontal());
    }
}

// ---- Fills, pixel maps and noise ----

TEST(ImageFillTest, FillsAndPixelMapsWriteEveryPixelOfTheirOwnBuffer)
{
    Image floats;
    make(floats, RGBA_F32, 3, 2, {});
    ASSERT_TRUE(floats.fill_color_rgba_f32(0.1f, 0.2f, 0.3f, 0.4f));
    std::vector<float> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {0.1f, 0.2f, 0.3f, 0.4f});
    expect_values(contents(floats), expected);

    Image bytes;
    make(bytes, RG_U8, 2, 2, {});
    const unsigned char src[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 2 × 2 pixels of 2 channels take exactly the 8 bytes of `src`; the call gets no length, so
    // the source must cover the whole image.
    ASSERT_TRUE(bytes.update_pixmap_rg_u8(src));
    expect_values(contents(bytes), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_FALSE(bytes.update_pixmap_rg_u8(nullptr));

    unsigned char codec[12] = {};
    Image codec_only;
    codec_only.create(2, 2, 1, RGB_U8, false, false);
    codec_only.set_codec_u8_ptr(codec);
    EXPECT_FALSE(codec_only.fill_color_rgb_u8(1, 2, 3)) << "codec pixels are not the image's";
    // An RGB image of this size would read 12 bytes and `src` has 8, so the refusal has to come
    // before any read. What decides it is that the image has no byte buffer of its own, even with
    // codec pixels set.
    EXPECT_FALSE(codec_only.update_pixmap_rgb_u8(src));
    EXPECT_EQ(codec[0], 0);
}

// The noise pattern the engine's generator gives: positions drawn x first, then y, on the
// C library generator; the one upper-end draw is kept on the last column or row.
std::vector<uint64_t> noise_positions(uint64_t w, uint64_t h, uint64_t n, unsigned seed)
{
    // Divides by 2^31, one more than the largest rand() value where RAND_MAX is 2^31 - 1. For a
    // size of 5, a draw of 2^30 gives 2.5 and so position 2.
    const float scale = 1.0f / 2147483648.0f;
    // Seeds the one generator the whole process shares and leaves it 2 × n calls further on; the
    // noise test relies on that state afterwards.
    std::srand(seed);
    auto draw = [scale](uint64_t size) {
        const float r = static_cast<float>(std::rand());
        // Size times scale comes first, then the draw, because another grouping could round
        // differently and move a position. The largest draws round up to 2^31 as floats, which
        // gives `size` itself, one past the last index.
        return static_cast<uint64_t>(0.0f + (static_cast<float>(size) * scale) * r);
    };
    std::vector<uint64_t> out;
    for (uint64_t i = 0; i < n; ++i) {
        // Two separate statements fix the order of the draws. As arguments of one call they could
        // run in either order and swap x and y.
        const uint64_t x = draw(w);
        const uint64_t y = draw(h);
        // The min turns a draw equal to the size into the last column or row: with w = 5, x = 5
        // becomes 4.
        out.push_back(std::min(y, h - 1) * w + std::min(x, w - 1));
    }
    return out;
}

TEST(ImageNoiseTest, NoiseDrawsAtMostOnePositionPerPixelOverTheBackground)
{
    struct Case {
        const char* name;
        PIXEL_FORMAT format;
        std::function<bool(Image&, uint64_t, unsigned)> fill;
        std::vector<float> background, noise;  // byte units for 8-bit
    };
    // Colours in 0 to 1. Byte formats store them × 255 and truncated, so 0.5 becomes 127, and
    // three-channel formats drop the fourth component. The R and RG member fills take byte values
    // directly.
    const vec4 bg(0.2f, 0.4f, 0.6f, 1.0f);
    const vec4 fg(1.0f, 0.0f, 0.5f, 0.0f);
    const Case cases[] = {
        {"rgb by format", BGR_U8,
         [&](Image& im, uint64_t n, unsigned s) { return im.fill_with_noise(n, bg, fg, s); },
         {51, 102, 153}, {255, 0, 127}},
        {"rgba by format", RGBA_U8,
         [&](Image& im, uint64_t n, unsigned s) { return im.fill_with_noise(n, bg, fg, s); },
         {51, 102, 153, 255}, {255, 0, 127, 0}},
        {"rgb float by format", RGB_F32,
         [&](Image& im, uint64_t n, unsigned s) { return im.fill_with_noise(n, bg, fg, s); },
         {0.2f, 0.4f, 0.6f}, {1.0f, 0.0f, 0.5f}},
        {"rgba float by format", RGBA_F32,
         [&](Image& im, uint64_t n, unsigned s) { return im.fill_with_noise(n, bg, fg, s); },
         {0.2f, 0.4f, 0.6f, 1.0f}, {1.0f, 0.0f, 0.5f, 0.0f}},
        {"r member", R_U8,
         [](Image& im, uint64_t n, unsigned s) { return im.fill_with_noise_r_u8(n, 9, 200, s); },
         {9}, {200}},
        {"rg member", RG_U8,
         [](Image& im, uint64_t n, unsigned s) {
             return im.fill_with_noise_rg_u8(n, vyk::vec2u8{1, 2}, vyk::vec2u8{3, 4}, s);
         },
         {1, 2}, {3, 4}},
    };
    const uint64_t w = 5, h = 3;
    const unsigned seed = 1234;
    for (const Case& c : cases) {
        // No draws, fewer draws than pixels, and 65 requested for 15 pixels, which must be cut to
        // 15.
        for (uint64_t count : {uint64_t{0}, uint64_t{7}, w * h + 50}) {
            SCOPED_TRACE(testing::Message() << c.name << ", count " << count);
            Image image;
            make(image, c.format, w, h, {});
            ASSERT_TRUE(c.fill(image, count, seed));
            // Captures the generator's next value straight after the fill. It must come before
            // noise_positions(), which seeds again.
            const int after_fill = std::rand();

            const uint64_t draws = std::min(count, w * h);
            const int ch = channels(c.format);
            std::vector<float> expected;
            for (uint64_t i = 0; i < w * h; ++i)
                expected.insert(expected.end(), c.background.begin(), c.background.end());
            // Positions may repeat, so fewer than `draws` pixels can end up as noise. Writing the
            // same colour twice does no harm, and the order of the positions does not matter.
            for (uint64_t p : noise_positions(w, h, draws, seed))
                std::copy(c.noise.begin(), c.noise.end(), expected.begin() + p * ch);
            expect_values(contents(image), expected);
            // noise_positions() has replayed the seed and made two calls per position, so the next
            // rand() matches only if the fill made the same number. For 7 positions that is 14
            // calls, and the 15th values are compared. With count 0 it shows that the fill still
            // seeds.
            EXPECT_EQ(after_fill, std::rand()) << "the fill made exactly " << draws << " draws";
        }
    }
}

TEST(ImageNoiseTest, NoiseNeedsALayoutWithItsOwnBuffer)
{
    const vec4 c(1, 1, 1, 1);
    // All three have pixels, but the version that picks by format covers three- and four-channel
    // layouts alone. R and RG bytes go through their own member functions.
    for (PIXEL_FORMAT f : {R_F32, R_U8, RG_U8}) {
        Image image;
        make(image, f, 2, 2, {});
        EXPECT_FALSE(image.fill_with_noise(3, c, c, 1)) << f;
    }
    Image recorded;
    recorded.create(2, 2, 1, RGBA_U8, false, false);
    EXPECT_FALSE(recorded.fill_with_noise(3, c, c, 1));
    EXPECT_FALSE(recorded.fill_with_noise_rgba_f32(3, c, c, 1));
}

// ---- Alpha channel ----

TEST(ImageAlphaTest, BinaryKeyingMakesMatchingPixelsTransparent)
{
    struct Case {
        PIXEL_FORMAT format;
        std::vector<float> pixels;
        vec4 key;
        float tolerance;
        std::vector<float> alphas;
    };
    // Four pixels at distances 0, 1, 1 and far from the key (255, 0, 255). Their alpha of 9 is
    // neither 0 nor 255, so an alpha left unwritten would be noticed.
    const std::vector<float> bytes = {255, 0, 255, 9, 254, 0, 255, 9, 255, 1, 254, 9, 0, 0, 0, 9};
    // Tolerance applies to each channel by itself: (255, 1, 254) is off by 1 in two channels and
    // still matches at tolerance 1. The key is truncated for bytes, so 255.9 matches 255 and 0.5
    // matches 0. In the float cases 0.9 is 0.1 away from 1, outside 0.05 and inside 0.2.
    const Case cases[] = {
        {RGBA_U8, bytes, vec4(255, 0, 255, 1), 0.0f, {0, 255, 255, 255}},
        {BGRA_U8, bytes, vec4(255, 0, 255, 1), 1.0f, {0, 0, 0, 255}},
        {RGBA_U8, bytes, vec4(255.9f, 0.5f, 255, 1), 0.0f, {0, 255, 255, 255}},
        // The key keeps its low byte only: 256 keys black.
        {RGBA_U8, bytes, vec4(256, 0, 256, 1), 0.0f, {255, 255, 255, 0}},
        {RGBA_F32, {1, 0, 1, 0.5f, 0.9f, 0, 1, 0.5f}, vec4(1, 0, 1, 1), 0.05f, {0, 1}},
        {RGBA_F32, {1, 0, 1, 0.5f, 0.9f, 0, 1, 0.5f}, vec4(1, 0, 1, 1), 0.2f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " tolerance " << c.tolerance);
        Image image;
        make(image, c.format, c.alphas.size(), 1, c.pixels);
        ASSERT_TRUE(image.update_alpha_channel_binary(c.key, c.tolerance));
        const std::vector<float> out = contents(image);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_EQ(out[i * 4 + 3], c.alphas[i]) << "pixel " << i;
            EXPECT_EQ(out[i * 4], c.pixels[i * 4]) << "colour kept";
        }
    }
}

TEST(ImageAlphaTest, SmoothAlphaTakesTheMeanBelowTheThreshold)
{
    struct Case {
        PIXEL_FORMAT format;
        float threshold;
        std::vector<float> pixels, alphas;
    };
    // Channel means are 30, (90 + 90 + 93) / 3 = 91, and 200; the incoming alpha is 0 throughout.
    const std::vector<float> bytes = {30, 30, 30, 0, 90, 90, 93, 0, 200, 200, 200, 0};
    const std::vector<float> floats = {0.3f, 0.3f, 0.3f, 0, 0.9f, 0.9f, 0.9f, 0};
    // The comparison is strict: at threshold 30 a mean of 30 is not below it and becomes opaque.
    // Byte formats truncate the threshold, so 100.9 acts as 100, and 287 becomes 287 - 256 = 31,
    // which still admits the mean of 30. Opaque is 255 for bytes and 1 for floats.
    const Case cases[] = {
        {RGBA_U8, 100.0f, bytes, {30, 91, 255}},
        {BGRA_U8, 100.9f, bytes, {30, 91, 255}},
        {RGBA_U8, 30.0f, bytes, {255, 255, 255}},
        {RGBA_U8, 287.0f, bytes, {30, 255, 255}},  // 287 keeps its low byte, 31
        {RGBA_F32, 0.5f, floats, {(0.3f + 0.3f + 0.3f) / 3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " threshold " << c.threshold);
        Image image;
        make(image, c.format, c.alphas.size(), 1, c.pixels);
        ASSERT_TRUE(image.update_alpha_channel_smooth(c.threshold));
        const std::vector<float> out = contents(image);
        for (size_t i = 0; i < c.alphas.size(); ++i)
            EXPECT_FLOAT_EQ(out[i * 4 + 3], c.alphas[i]) << "pixel " << i;
    }
}

TEST(ImageAlphaTest, OpacityMapGoesIntoTheAlphaOfEachLayout)
{
    struct Case {
        PIXEL_FORMAT target;
        int step, offset;
        float expected;
    };
    // `step` is the components per pixel and `offset` the position of alpha within them. The map
    // value 51 goes into byte layouts unchanged and into float layouts as 51 / 255 = 0.2.
    const Case cases[] = {
        {RGBA_U8, 4, 3, 51}, {BGRA_U8, 4, 3, 51}, {RG_U8, 2, 1, 51},
        {RGBA_F32, 4, 3, 0.2f}, {RGBA_F16, 4, 3, 0.2f},
    };
    Image opacity;
    make(opacity, R_U8, 2, 1, {51, 51});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Image image;
        // RGBA_F16 gets its storage as RGBA_F32 and is relabelled on the next line, since create()
        // allocates no half-float layout.
        make(image, c.target == RGBA_F16 ? RGBA_F32 : c.target, 2, 1, {});
        image.format = c.target;
        ASSERT_TRUE(image.inject_opacity_map_to_alpha_channel(&opacity));
        for (int i = 0; i < 2; ++i) {
            const int at = i * c.step + c.offset;
            // The step rules out RG_U8 and the code comparison rules out the four-channel byte
            // layouts, which leaves the float buffer for the two float targets.
            const float got = c.step == 4 && c.target >= RGB_F32 ? image.get_f32_ptr()[at]
                                                                 : image.get_u8_ptr()[at];
            EXPECT_FLOAT_EQ(got, c.expected) << "pixel " << i;
        }
    }
}

TEST(ImageAlphaTest, AlphaEditsRefuseOtherLayoutsSizesAndMissingPixels)
{
    Image opacity;
    // Has pixels and the same 2 × 2 size as the targets below, so when it is refused the cause
    // lies in the target image.
    make(opacity, R_F32, 2, 2, {});
    Image wrong_size;
    make(wrong_size, R_F32, 2, 1, {});
    Image no_pixels;
    no_pixels.create(2, 2, 1, R_U8, false, false);

    Image rgb;
    make(rgb, RGB_U8, 2, 2, {});
    EXPECT_FALSE(rgb.update_alpha_channel_smooth(10));
    EXPECT_FALSE(rgb.update_alpha_channel_binary(vec4(), 1));
    EXPECT_FALSE(rgb.inject_opacity_map_to_alpha_channel(&opacity));

    Image rgba;
    make(rgba, RGBA_U8, 2, 2, {});
    EXPECT_FALSE(rgba.inject_opacity_map_to_alpha_channel(nullptr));
    EXPECT_FALSE(rgba.inject_opacity_map_to_alpha_channel(&wrong_size));
    // The size matches here, so the missing buffer is the one thing left to refuse.
    EXPECT_FALSE(rgba.inject_opacity_map_to_alpha_channel(&no_pixels));

    Image recorded;
    recorded.create(2, 2, 1, RGBA_F32, false, false);
    EXPECT_FALSE(recorded.update_alpha_channel_smooth(10));
    EXPECT_FALSE(recorded.update_alpha_channel_binary(vec4(), 1));
    EXPECT_FALSE(recorded.inject_opacity_map_to_alpha_channel(&opacity));
}

// ---- Single pixels ----

TEST(ImagePixelTest, WritesTakeLayoutUnitsAndReadsGiveZeroToOne)
{
    struct Case {
        PIXEL_FORMAT format;
        std::vector<float> written, stored, read;
    };
    const float q = 1.0f / 255.0f;
    // Writes and reads use different units for bytes: a write stores the truncated low byte, a
    // read divides by 255. So 10.7 stores 10, 300 stores 300 - 256 = 44, -1 stores 255, and 44
    // reads back as 44 / 255. Passing a read value straight to a write would not restore it.
    // Missing colours read as 0 and a missing alpha as 1.
    const Case cases[] = {
        {RGB_U8, {10.7f, 300, -1, 99}, {10, 44, 255}, {10 * q, 44 * q, 1, 1}},
        {BGRA_U8, {0.5f, 255, 128, 64}, {0, 255, 128, 64}, {0, 1, 128 * q, 64 * q}},
        {RG_U8, {1, 2, 3, 4}, {1, 2}, {q, 2 * q, 0, 1}},
        {R_U8, {255, 2, 3, 4}, {255}, {1, 0, 0, 1}},
        {RGB_F32, {0.1f, 2.0f, -3.0f, 9.0f}, {0.1f, 2.0f, -3.0f}, {0.1f, 2.0f, -3.0f, 1}},
        {RGBA_F32, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Image image;
        make(image, c.format, 2, 2, {});
        ASSERT_TRUE(image.set_pixel_2d_v2(1, 1, c.written.data()));
        std::vector<float> last = contents(image);
        // (1, 1) in a 2 × 2 image is pixel 3. The three before it were not given values, so they
        // are removed before the comparison.
        last.erase(last.begin(), last.begin() + 3 * channels(c.format));
        expect_values(last, c.stored);
        // The -9 filler shows that all four outputs are written, even for formats with fewer
        // channels.
        float out[4] = {-9, -9, -9, -9};
        ASSERT_TRUE(image.get_pixel_2d(1, 1, out));
        // The braces build a vector from the pointer range out to out + 4, not from two elements.
        expect_values({out, out + 4}, c.read);
        EXPECT_FLOAT_EQ(image.get_r(3), c.read[0]);
    }

    Image r_float;
    make(r_float, R_F32, 2, 2, {0.25f});
    float value[4] = {1, 1, 1, 1};
    EXPECT_FALSE(r_float.set_pixel_v2(0, value)) << "R float has no pixel writer";
    EXPECT_FALSE(r_float.get_pixel(0, value));
    // get_r() has an R float path of its own, so it works where get_pixel() refuses.
    EXPECT_FLOAT_EQ(r_float.get_r(0), 0.25f);
}

TEST(ImagePixelTest, IndicesAreBoundedByTheWholeImage)
{
    Image image;
    // 2 × 2 × 2 gives 8 pixels, so index 7 is the last valid one and 8 the first refused.
    make(image, RGBA_U8, 2, 2, {}, 2);
    float value[4] = {1, 2, 3, 4};
    EXPECT_TRUE(image.set_pixel_v2(7, value)) << "the second layer is in range";
    EXPECT_FALSE(image.set_pixel_v2(8, value));
    EXPECT_FALSE(image.get_pixel(8, value));
    EXPECT_FALSE(image.set_pixel_v2(0, nullptr));
    EXPECT_FALSE(image.get_pixel(0, nullptr));
    // get_r() is bounded by width × height = 4 and returns -1 past that, although the image has a
    // second layer that set_pixel_v2() reaches.
    EXPECT_FLOAT_EQ(image.get_r(4), -1.0f) << "the first channel reads one layer only";

    // x is not checked against the width: it runs on into the next row.
    ASSERT_TRUE(image.set_pixel_2d(2, 0, vec4(9, 8, 7, 6)));
    float out[4] = {};
    // (2, 0) is index 2 + 0 × 2 = 2, the same pixel as (0, 1), so the value turns up there.
    ASSERT_TRUE(image.get_pixel_2d(0, 1, out));
    EXPECT_FLOAT_EQ(out[0], 9 / 255.0f);
}

// ---- Buffers and their owners ----

TEST(ImageBufferTest, BorrowedBufferSurvivesCleanupAndDestruction)
{
    // 2 × 2 × 3 bytes owned by the vector. It has to outlive the image, and it frees them itself,
    // so a second free by the image would corrupt the heap.
    std::vector<unsigned char> borrowed(12, 7);
    {
        Image image;
        ASSERT_TRUE(image.create(2, 2, 1, RGB_U8, true, true));
        image.set_u8_ptr(borrowed.data());  // the owned buffer it replaces is freed
        ASSERT_TRUE(image._create_rgb_f32(2, 2, 1, true)) << "an owned buffer of the other kind";
        EXPECT_EQ(image.get_u8_ptr(), borrowed.data());
        // Ownership is kept for each buffer: cleanup() frees the owned floats and clears that
        // pointer, but leaves the borrowed bytes attached.
        ASSERT_TRUE(image.cleanup());
        EXPECT_EQ(image.get_f32_ptr(), nullptr);
        EXPECT_EQ(image.get_u8_ptr(), borrowed.data()) << "a borrowed buffer stays where it is";
    }
    // Read after the image has been destroyed, so this covers the destructor as well as cleanup().
    EXPECT_EQ(borrowed, std::vector<unsigned char>(12, 7));
}

TEST(ImageBufferTest, AssignmentCopiesOwnPixelsAndSharesCodecPixels)
{
    Image bytes;
    make(bytes, BGRA_U8, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    bytes.set_codec_id(42);
    Image copy;
    copy = bytes;
    EXPECT_EQ(copy.width, 1u);
    EXPECT_EQ(copy.height, 2u);
    EXPECT_EQ(copy.depth, 1u);
    EXPECT_EQ(copy.format, BGRA_U8);
    EXPECT_EQ(copy.get_codec_id(), 42);
    ASSERT_NE(copy.get_u8_ptr(), bytes.get_u8_ptr());
    expect_values(contents(copy), {1, 2, 3, 4, 5, 6, 7, 8});

    Image floats;
    make(floats, RGB_F32, 1, 1, {0.5f, 0.25f, 2.0f});
    // The target already holds BGRA bytes of another size, so assignment must also cope with a
    // change of kind and dimensions.
    copy = floats;
    ASSERT_NE(copy.get_f32_ptr(), floats.get_f32_ptr());
    expect_values(contents(copy), {0.5f, 0.25f, 2.0f});

    unsigned char codec[3] = {1, 2, 3};
    Image decoded;
    decoded.create(1, 1, 1, RGB_U8, false, false);
    decoded.set_codec_u8_ptr(codec);
    Image shared;
    shared = decoded;
    EXPECT_EQ(shared.get_codec_u8_ptr(), codec);
    // With no byte buffer of its own, an image answers get_u8_ptr() with the codec pointer. The
    // codec's memory must therefore outlive every image assigned from this one.
    EXPECT_EQ(shared.get_u8_ptr(), codec);
}

TEST(ImageBufferTest, CreateAllocatesOnlyLayoutsAndFailsWithoutChange)
{
    Image image;
    EXPECT_FALSE(image.create(2, 2, 1, vyk::PIXEL_FORMAT_RGB_F16, true, true));
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_NONE);
    // The same format is accepted when no allocation is asked for, because recording a format
    // needs no CPU layout.
    EXPECT_TRUE(image.create(2, 2, 1, vyk::PIXEL_FORMAT_RGB_F16, true, false));
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_RGB_F16);
    EXPECT_EQ(image.get_f32_ptr(), nullptr);

    // The same image is created again each time, so every pass also replaces the buffer and format
    // of the pass before.
    for (PIXEL_FORMAT f : {BGR_U8, BGRA_U8, R_U8, RGB_F32}) {
        ASSERT_TRUE(image.create(3, 1, 1, f, true, true));
        EXPECT_EQ(image.format, f) << "the asked code is kept";
    }

    make(image, RGBA_U8, 1, 1, {1, 2, 3, 4});
    unsigned char* pixels = image.get_u8_ptr();
    // 2^40 × 2^40 is 2^80, which wraps to 0 in 64 bits. A size computed without an overflow check
    // would look tiny and the call could succeed.
    const uint64_t huge = uint64_t{1} << 40;
    EXPECT_FALSE(image.create(huge, huge, 1, RGBA_U8, true, true));
    EXPECT_EQ(image.width, 1u);
    // The old buffer is still in place after the failure, so create() must not release it until
    // the new size is known to be good.
    EXPECT_EQ(image.get_u8_ptr(), pixels);
    expect_values(contents(image), {1, 2, 3, 4});
}

TEST(ImageBufferTest, DepthZeroStillHoldsOneLayer)
{
    Image image;
    // Depth 0 must behave as one layer in allocation, fill, flip and assignment alike. If one of
    // them multiplied by the raw depth it would handle 0 bytes instead of 3 × 3 × 4 = 36.
    ASSERT_TRUE(image.create(3, 3, 0, RGBA_U8, true, true));
    EXPECT_TRUE(image.fill_color_rgba_u8(1, 2, 3, 4));
    EXPECT_TRUE(image.flip_vertical());
    Image copy;
    copy = image;
    expect_values(contents(copy), contents(image));
}

}  // namespace
