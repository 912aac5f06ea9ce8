// The "stb" codec's JPEG and PNG decoding: files in every variant the libraries' own encoders
// write decode as they always did (PNG to the very bytes stb gave, JPEG within the decoders'
// rounding), cut or corrupt ones are refused with the library's reason, and an input that once
// made stb read far outside its tables is harmless after other decodes have used the heap.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/image_encoders.h"

namespace {

using testimg::Bytes;
using vyk::Image;
using vyk::ImageCodecStb;
using vyk::PIXEL_FORMAT;

// Odd sizes, so that partial blocks, partial chroma samples and every interlace pass count.
const int WIDTH = 21;
const int HEIGHT = 13;
// How far the decoders' rounding (IDCT, chroma upsampling, colour conversion) may move a JPEG
// sample from stb's.
const int JPEG_TOLERANCE = 3;

const struct Asked {
    PIXEL_FORMAT format;
    int channels;
} ASKED[] = {
    {vyk::PIXEL_FORMAT_RGB_U8, 3},
    {vyk::PIXEL_FORMAT_RGBA_U8, 4},
    {vyk::PIXEL_FORMAT_R_U8, 1},
    {vyk::PIXEL_FORMAT_RG_U8, 2},
};

// What the stb decoder made of the file, the codec's decoder before.
Bytes stb_pixels(const Bytes& file, int channels)
{
    int width = 0, height = 0, in_file = 0;
    unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()),
                                                  &width, &height, &in_file, channels);
    if (!pixels)
        return Bytes();
    Bytes out(pixels, pixels + size_t{static_cast<size_t>(width)} * height * channels);
    stbi_image_free(pixels);
    return out;
}

Bytes read_fixture(const char* name)
{
    return TempFolder::read(std::string(ZORVANE_TEST_GPU_FIXTURES) + "/" + name);
}

// The largest difference between two sample sequences of the same length.
int largest_difference(const Bytes& a, const Bytes& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class StbCodecDecodersTest : public ::testing::Test {
protected:
    // Decodes the file as asked and checks the image's size, format and sample count.
    ::testing::AssertionResult decoded(const Bytes& file, const Asked& asked, Bytes* pixels)
    {
        Bytes bytes = file;
        Image image;
        if (!codec_.load_image_from_memory(&image, bytes.data(), bytes.size(), false, asked.format))
            return ::testing::AssertionFailure() << "refused";
        if (image.width != WIDTH || image.height != HEIGHT || image.format != asked.format)
            return ::testing::AssertionFailure() << image.width << " x " << image.height
                                                 << ", format " << image.format;
        pixels->assign(image.get_u8_ptr(),
                       image.get_u8_ptr() + size_t{WIDTH} * HEIGHT * asked.channels);
        return ::testing::AssertionSuccess();
    }

    // The file is refused: false, the image untouched, one line with the library's reason.
    void expect_refused(const std::string& name, Bytes file, const char* kind)
    {
        SCOPED_TRACE(name);
        LogCapture capture;
        Image image;
        EXPECT_FALSE(codec_.load_image_from_memory(&image, file.data(), file.size(), false,
                                                   vyk::PIXEL_FORMAT_RGB_U8));
        EXPECT_EQ(image.get_u8_ptr(), nullptr);
        ASSERT_EQ(capture.lines().size(), 1u);
        const std::string line = capture.lines()[0];
        EXPECT_NE(line.find(std::string("[stb] ") + kind + " data refused: "), std::string::npos)
            << line;
        EXPECT_GT(line.size(), line.find("refused: ") + 9) << "the library's reason";
    }

    ImageCodecStb codec_;
};

TEST_F(StbCodecDecodersTest, EveryJpegVariantDecodesAsStbDidWithinTheRounding)
{
    for (const testimg::JpegVariant& variant : testimg::jpeg_variants()) {
        const Bytes file = testimg::encode_jpeg(testimg::pattern(WIDTH, HEIGHT, variant.components),
                                                WIDTH, HEIGHT, variant);
        ASSERT_FALSE(file.empty()) << variant.name;
        for (const Asked& asked : ASKED) {
            SCOPED_TRACE(std::string(variant.name) + " as " + std::to_string(asked.channels));
            Bytes pixels;
            ASSERT_TRUE(decoded(file, asked, &pixels));
            const Bytes before = stb_pixels(file, asked.channels);
            ASSERT_EQ(before.size(), pixels.size());
            EXPECT_LE(largest_difference(pixels, before), JPEG_TOLERANCE);
        }
    }
}

TEST_F(StbCodecDecodersTest, EveryPngVariantDecodesToTheBytesStbGave)
{
    for (const testimg::PngVariant& variant : testimg::png_variants()) {
        const Bytes file = testimg::encode_png(WIDTH, HEIGHT, variant);
        ASSERT_FALSE(file.empty()) << variant.name;
        for (const Asked& asked : ASKED) {
            SCOPED_TRACE(std::string(variant.name) + " as " + std::to_string(asked.channels));
            Bytes pixels;
            ASSERT_TRUE(decoded(file, asked, &pixels));
            EXPECT_EQ(pixels, stb_pixels(file, asked.channels));
        }
    }
}

TEST_F(StbCodecDecodersTest, TransparencyAndLowBitDepthsComeOutAsTheFileMeansThem)
{
    // Spot checks that do not lean on the reference decoder: the first pixel is the
    // transparent colour, palette alphas run 0, 17, 34, ... and two-bit grey spreads to 0-255.
    const auto first_pixel = [&](const char* name, const Asked& asked) {
        for (const testimg::PngVariant& variant : testimg::png_variants())
            if (std::string(variant.name) == name) {
                Bytes pixels;
                EXPECT_TRUE(decoded(testimg::encode_png(WIDTH, HEIGHT, variant), asked, &pixels));
                return Bytes(pixels.begin(), pixels.begin() + asked.channels);
            }
        ADD_FAILURE() << name;
        return Bytes();
    };
    const Asked rgba = ASKED[1];
    const Asked grey = ASKED[2];
    EXPECT_EQ(first_pixel("RGB with tRNS", rgba)[3], 0);
    EXPECT_EQ(first_pixel("grey with tRNS", rgba)[3], 0);
    EXPECT_EQ(first_pixel("16-bit grey with tRNS", rgba)[3], 0);
    EXPECT_EQ(first_pixel("RGB", rgba)[3], 255);
    // The pattern's first sample is 0: palette entry 0, grey 0.
    EXPECT_EQ(first_pixel("palette of 4 bits with tRNS", rgba), (Bytes{0, 255, 0, 0}));
    EXPECT_EQ(first_pixel("grey of 2 bits", grey), Bytes{0});
}

TEST_F(StbCodecDecodersTest, CutAndCorruptFilesAreRefusedWithTheLibrarysReason)
{
    const testimg::JpegVariant& baseline = testimg::jpeg_variants()[0];
    const testimg::JpegVariant& progressive = testimg::jpeg_variants()[2];
    const Bytes jpeg = testimg::encode_jpeg(testimg::pattern(WIDTH, HEIGHT, 3), WIDTH, HEIGHT,
                                            baseline);
    const Bytes progressive_jpeg = testimg::encode_jpeg(testimg::pattern(WIDTH, HEIGHT, 3),
                                                        WIDTH, HEIGHT, progressive);
    const Bytes png = testimg::encode_png(WIDTH, HEIGHT, testimg::png_variants()[6]);
    const Bytes interlaced = testimg::encode_png(WIDTH, HEIGHT, testimg::png_variants()[12]);

    const auto cut = [](const Bytes& file, size_t keep) { return Bytes(file.begin(), file.begin() + keep); };
    // An end-of-image marker in the middle of the entropy-coded data.
    Bytes early_end = jpeg;
    early_end[early_end.size() - 20] = 0xff;
    early_end[early_end.size() - 19] = 0xd9;
    // A frame header that claims no components.
    Bytes no_components = jpeg;
    for (size_t at = 2; at + 9 < no_components.size(); ++at)
        if (no_components[at] == 0xff && no_components[at + 1] == 0xc0) {
            no_components[at + 9] = 0;
            break;
        }
    // A byte of the image data changed: its CRC no longer matches.
    Bytes flipped = png;
    flipped[flipped.size() - 20] ^= 0x55;

    const struct {
        const char* name;
        Bytes file;
        const char* kind;
    } cases[] = {
        {"JPEG cut in half", cut(jpeg, jpeg.size() / 2), "JPEG"},
        {"JPEG without its end marker", cut(jpeg, jpeg.size() - 2), "JPEG"},
        {"progressive JPEG cut in half", cut(progressive_jpeg, progressive_jpeg.size() / 2), "JPEG"},
        {"JPEG with an end marker in its data", early_end, "JPEG"},
        {"JPEG with no components", no_components, "JPEG"},
        {"JPEG start marker alone", Bytes{0xff, 0xd8}, "JPEG"},
        {"PNG cut in half", cut(png, png.size() / 2), "PNG"},
        {"interlaced PNG cut in half", cut(interlaced, interlaced.size() / 2), "PNG"},
        {"PNG with a changed image byte", flipped, "PNG"},
        {"PNG signature alone", cut(png, 8), "PNG"},
    };
    for (const auto& c : cases)
        expect_refused(c.name, c.file, c.kind);
}

// The JPEG frame header's height and width set to the given ones.
Bytes jpeg_claiming(unsigned width, unsigned height)
{
    Bytes jpeg = testimg::encode_jpeg(testimg::pattern(8, 8, 3), 8, 8, testimg::jpeg_variants()[0]);
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc0) {
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
            break;
        }
    return jpeg;
}

// The 18-byte header of an uncompressed 32-bit TGA of that size, and not one pixel.
Bytes tga_header_claiming(int width, int height)
{
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width >> 8),
            static_cast<unsigned char>(height & 0xFF), static_cast<unsigned char>(height >> 8),
            32, 8};
}

TEST_F(StbCodecDecodersTest, ImagesLargerThanTheEngineHoldsAreRefused)
{
    // A few hundred bytes that claim more than a texture can be, or more pixels than the
    // engine lets one file take.
    expect_refused("JPEG of 40000 x 8", jpeg_claiming(40000, 8), "JPEG");
    expect_refused("JPEG of 8193 x 8193", jpeg_claiming(8193, 8193), "JPEG");
    // A PNG's header has a CRC: this one is made wider than a texture by the encoder.
    const int too_wide = 16385;
    expect_refused("PNG of 16385 x 1",
                   testimg::encode_png(too_wide, 1, testimg::png_variants()[2]), "PNG");
    // The formats stb reads took any size it allows, up to 2 GiB: 18 bytes claiming 8193 x 8193
    // made and filled 268 MB.
    expect_refused("TGA of 8193 x 8193", tga_header_claiming(8193, 8193), "image");
    expect_refused("TGA of 65535 x 1025", tga_header_claiming(65535, 1025), "image");
}

TEST_F(StbCodecDecodersTest, FuzzInputThatReadOutsideStbsTablesIsHarmlessAfterOtherDecodes)
{
    // Found by the image-codec fuzz harness: stb's Huffman decoder read 16 MB away from a
    // 256-byte table, reading what earlier decodes had left on the heap. Other JPEGs come
    // first so that the heap is not fresh; the address and undefined-behaviour checkers watch.
    const Bytes input = read_fixture("jpeg_huffman_decode_out_of_table.jpg");
    ASSERT_EQ(input.size(), 717u);
    for (int round = 0; round < 3; ++round)
        for (const testimg::JpegVariant& variant : testimg::jpeg_variants()) {
            Bytes pixels;
            EXPECT_TRUE(decoded(testimg::encode_jpeg(testimg::pattern(WIDTH, HEIGHT, variant.components),
                                                     WIDTH, HEIGHT, variant),
                                ASKED[round % 4], &pixels));
        }
    for (const Asked& asked : ASKED) {
        Bytes bytes = input;
        Image image;
        if (codec_.load_image_from_memory(&image, bytes.data(), bytes.size(), false, asked.format)) {
            EXPECT_EQ(image.width, 8u);
            EXPECT_EQ(image.height, 8u);
        }
    }
}

}  // namespace
