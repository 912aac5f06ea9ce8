// The "stb" image codec: decoding by asked format, JPEG saving through its writer, the
// codec pixels it frees, and the identity of both built-in codecs.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"

namespace {

using vyk::Image;
using vyk::ImageCodecStb;
using vyk::PIXEL_FORMAT;

// Grey pixels, so that every channel count the decoder is asked for has exact values:
// top row (10, 200) and (60, 255), bottom row (120, 50) and (250, 0), as (grey, alpha).
const unsigned char kRgba[] = {10,  10,  10,  200, 60,  60,  60,  255,
                               120, 120, 120, 50,  250, 250, 250, 0};

// Every test runs on its own fixture object, so the folder and the PNG in it are made anew each
// time. A test may therefore take the PNG's bytes, patch them and load the result without touching
// what another test sees.
class StbCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        png_ = folder_.path("grey.png");
        // The last argument is the row stride in bytes: 2 pixels of 4 channels are 8. The writer
        // answers 0 when it fails, and a fatal failure here keeps the test body from running on a
        // file that does not exist.
        ASSERT_TRUE(stbi_write_png(png_.c_str(), 2, 2, 4, kRgba, 8));
    }

    // The codec refuses the input: the load fails and the image gets no pixels.
    void expect_refused(const char* name, std::vector<unsigned char> bytes,
                        PIXEL_FORMAT asked = vyk::PIXEL_FORMAT_RGB_U8)
    {
        SCOPED_TRACE(name);
        // An empty input is refused as well, and read_bytes answers an empty vector for a file it
        // cannot open. Without this check a fixture gone from its folder would pass as a correct
        // refusal.
        ASSERT_GT(bytes.size(), 2u);
        Image image;
        // The load takes a pointer to mutable bytes, which is why the helper holds its own copy of
        // the input instead of a const reference.
        EXPECT_FALSE(
            codec_.load_image_from_memory(&image, bytes.data(), bytes.size(), false, asked));
        EXPECT_EQ(image.get_u8_ptr(), nullptr);
    }

    // Loads bytes that must decode, asked as `asked`, and checks the size they decode to.
    void expect_decoded(Image& image, std::vector<unsigned char> bytes, unsigned width,
                        unsigned height, PIXEL_FORMAT asked = vyk::PIXEL_FORMAT_RGB_U8)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers that go on
        // to read the image wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            codec_.load_image_from_memory(&image, bytes.data(), bytes.size(), false, asked));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
    }

    TempFolder folder_;
    std::string png_;
    // Built with its default JPEG writer, so saves through this member go to the disk. The
    // StbCodecSaveTest cases pass record_write instead.
    ImageCodecStb codec_;
};

TEST_F(StbCodecTest, AskedFormatPicksTheDecodedChannels)
{
    // These are the colours of kRgba with the alpha dropped and not blended in: the last pixel
    // stays 250 although its alpha is 0.
    const std::vector<unsigned char> rgb = {10, 10, 10, 60, 60, 60, 120, 120, 120, 250, 250, 250};
    const struct {
        // The asked format is kept as a plain number and cast at the call. Several numbers share
        // one result: 4, 2, 6 and 0 all give RGB bytes. For one channel stb weighs red, green and
        // blue by 77, 150 and 29 and divides by 256; the weights add up to 256, so equal
        // components come out unchanged, 60 as 60.
        int asked;
        PIXEL_FORMAT made;
        std::vector<unsigned char> pixels;
    } cases[] = {
        {1, vyk::PIXEL_FORMAT_RGB_U8, rgb},
        {3, vyk::PIXEL_FORMAT_RGBA_U8, std::vector<unsigned char>(kRgba, kRgba + 16)},
        {4, vyk::PIXEL_FORMAT_RGB_U8, rgb},
        {2, vyk::PIXEL_FORMAT_RGB_U8, rgb},
        {11, vyk::PIXEL_FORMAT_R_U8, {10, 60, 120, 250}},
        {12, vyk::PIXEL_FORMAT_RG_U8, {10, 200, 60, 255, 120, 50, 250, 0}},
        {6, vyk::PIXEL_FORMAT_RGB_U8, rgb},
        {0, vyk::PIXEL_FORMAT_RGB_U8, rgb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Image image;
        ASSERT_TRUE(codec_.load_image_from_file(&image, png_.c_str(), false,
                                                static_cast<PIXEL_FORMAT>(c.asked)));
        EXPECT_EQ(image.format, c.made);
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.depth, 1u);
        EXPECT_EQ(image.get_codec_id(), 0) << "the texture manager sets it";
        EXPECT_EQ(image.get_codec_u8_ptr(), nullptr) << "the pixels are copied, not lent";
        EXPECT_EQ(std::vector<unsigned char>(image.get_u8_ptr(), image.get_u8_ptr() + c.pixels.size()),
                  c.pixels);
    }
}

TEST_F(StbCodecTest, FileLoadHandsTheWholeFileAndAZeroByteToTheMemoryLoad)
{
    // The file load reaches the memory load through a virtual call, so an override sees exactly
    // what it passes on. The bytes are copied first, then the call goes to the real load so that
    // the file load still succeeds.
    struct Spy : ImageCodecStb {
        bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool flag,
                                    PIXEL_FORMAT format) override
        {
            received.assign(data, data + size);
            return ImageCodecStb::load_image_from_memory(image, data, size, flag, format);
        }
        std::vector<unsigned char> received;
    } spy;
    Image image;
    ASSERT_TRUE(spy.load_image_from_file(&image, png_.c_str(), false, vyk::PIXEL_FORMAT_RGB_U8));
    // The size that arrives counts the extra byte: a file of n bytes is received as n + 1, the
    // last one zero. Comparing whole vectors checks the content, the length and the terminator at
    // once.
    std::vector<unsigned char> expected = TempFolder::read(png_);
    expected.push_back(0);
    EXPECT_EQ(spy.received, expected);
}

// Each refusal is one error line with its reason, behind the file's path when a file was
// asked for; calls without an image or a name fail without a word.
TEST_F(StbCodecTest, FailedLoadsLeaveTheImageAsItWasAndLogTheirReasonOnce)
{
    LogCapture capture;
    Image image;
    // The image starts with a size and format that a load of the test PNG as RGB would not give.
    // The pixel pointer is kept too, so even a failed load that made the image again with the same
    // shape would most likely show at the end.
    ASSERT_TRUE(image.create(3, 1, 1, vyk::PIXEL_FORMAT_R_U8, true, true));
    unsigned char* pixels = image.get_u8_ptr();
    unsigned char garbage[] = "not an image at all";
    const std::string text = folder_.path("text.png");
    TempFolder::write(text, "not an image at all");
    const std::string empty = folder_.path("empty.png");
    TempFolder::write(empty, "");
    const std::string missing = folder_.path("missing.png");
    // An empty name gives the path of the folder itself. It exists, so its expected reason differs
    // from the one for a missing file.
    const std::string folder = folder_.path("");

    // The file pointers borrow from the strings above, which have to outlive the table. The logged
    // text leaves out the "[stb] " prefix, which the loop adds.
    struct Case {
        const char* file;
        std::string logged;
    };
    const Case cases[] = {
        {missing.c_str(), missing + ": cannot open the file (No such file or directory)"},
        {text.c_str(), text + ": not an image format the decoders read"},
        {empty.c_str(), empty + ": the file is empty"},
        {folder.c_str(), folder + ": cannot open the file (a folder, not a file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The capture is emptied before each load, so comparing with a vector of one element
        // proves that this load logged one line and no more.
        capture.clear();
        EXPECT_FALSE(codec_.load_image_from_file(&image, c.file, false, vyk::PIXEL_FORMAT_RGB_U8));
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"[stb] " + c.logged});
    }

    capture.clear();
    EXPECT_FALSE(codec_.load_image_from_memory(&image, garbage, sizeof garbage, false,
                                               vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"[stb] not an image format the decoders read"});

    // No data and a size of 0 count as calls without input and stay silent, unlike the empty file
    // above, whose load logs a reason. One check after all four calls is enough, since nothing
    // clears the capture between them.
    capture.clear();
    EXPECT_FALSE(codec_.load_image_from_file(&image, nullptr, false, vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_FALSE(codec_.load_image_from_file(nullptr, png_.c_str(), false, vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_FALSE(codec_.load_image_from_memory(&image, nullptr, 10, false, vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_FALSE(codec_.load_image_from_memory(&image, garbage, 0, false, vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(image.get_u8_ptr(), pixels);
}

// ---- JPEG Huffman tables past their 256 entries ----

std::vector<unsigned char> read_bytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        unsigned char buffer[4096];
        size_t count = 0;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        fclose(file);
    }
    return bytes;
}

// The callback for stb's writers, which hand over their output in pieces; each piece has to be
// appended, not assigned. The context is the vector that collects the bytes. The HDR helper uses
// it too, as nothing in it depends on JPEG.
void append_jpeg(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

// A valid 8 x 8 baseline JPEG.
std::vector<unsigned char> small_jpeg()
{
    std::vector<unsigned char> pixels(8 * 8 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> jpeg;
    stbi_write_jpg_to_func(append_jpeg, &jpeg, 8, 8, 3, pixels.data(), 90);
    return jpeg;
}

// The valid JPEG with one more DHT segment after its start marker: a DC table of 257 codes
// (2 of 15 bits, 255 of 16 bits), which the file's own tables replace afterwards, so that the
// decoder would otherwise go on and answer a decoded image.
std::vector<unsigned char> jpeg_with_oversized_huffman_table()
{
    // A DHT marker, then the segment length 0x0114 = 276: 2 bytes for the length itself, 1 for the
    // table's class and number, 16 counts and 257 symbols. The final 0x00 picks DC table 0.
    std::vector<unsigned char> table = {0xff, 0xc4, 0x01, 0x14, 0x00};
    // One count byte for each code length from 1 to 16 bits. A byte holds at most 255, so passing
    // 256 codes takes two lengths: 2 + 255 = 257. Codes this long leave enough room in the code
    // space, so only their number is out of bounds.
    for (int bits = 1; bits <= 16; ++bits)
        table.push_back(bits == 15 ? 2 : (bits == 16 ? 255 : 0));
    table.insert(table.end(), 257, 0x00);
    std::vector<unsigned char> jpeg = small_jpeg();
    // The first 2 bytes are the start marker 0xff 0xd8, which has to stay in front for the data to
    // count as a JPEG.
    jpeg.insert(jpeg.begin() + 2, table.begin(), table.end());
    return jpeg;
}

TEST_F(StbCodecTest, JpegWithAHuffmanTableOfMoreThan256CodesIsRefused)
{
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        // Found by the image-codec fuzz harness: stb's decoder wrote past its tables.
        {"fuzz input", read_bytes(ZORVANE_TEST_GPU_FIXTURES "/jpeg_huffman_table_overflow.jpg")},
        // Also found by it: a table cut short by the end of the data, whose missing counts
        // stb's decoder read as zeros.
        {"fuzz input cut short", read_bytes(ZORVANE_TEST_GPU_FIXTURES "/jpeg_huffman_table_cut_short.jpg")},
        // And one whose start marker comes after fill bytes.
        {"fuzz input after fill bytes",
         read_bytes(ZORVANE_TEST_GPU_FIXTURES "/jpeg_huffman_table_after_fill_bytes.jpg")},
        {"257 codes in an otherwise valid file", jpeg_with_oversized_huffman_table()},
    };
    for (const auto& c : cases)
        expect_refused(c.name, c.bytes);
}

TEST_F(StbCodecTest, JpegWithHuffmanTablesThatFitStillDecodesAfterFillBytesToo)
{
    // The counterpart to the refusals above: looking for oversized tables must not turn away sound
    // files. The second input begins with three 0xff bytes before the start marker's own 0xff, so
    // a search for markers has to step over them.
    std::vector<unsigned char> filled = small_jpeg();
    filled.insert(filled.begin(), 3, 0xff);
    for (const auto& bytes : {small_jpeg(), filled}) {
        Image image;
        expect_decoded(image, bytes, 8, 8);
    }
}

// ---- 16-bit PNM into another channel count ----

// A 2 x 1 grey PGM with 16-bit samples 0x1234 and 0xabcd.
const unsigned char kGrey16Pgm[] = {'P', '5', '\n', '2', ' ', '1', '\n', '6', '5', '5', '3', '5',
                                    '\n', 0x12, 0x34, 0xab, 0xcd};

TEST_F(StbCodecTest, SixteenBitPnmIsRefusedForAnotherChannelCount)
{
    std::vector<unsigned char> pgm(std::begin(kGrey16Pgm), std::end(kGrey16Pgm));
    // Found by the image-codec fuzz harness: a 16-bit PPM asked for as RGBA read past the
    // decoder's buffer.
    std::vector<unsigned char> ppm =
        read_bytes(ZORVANE_TEST_GPU_FIXTURES "/pnm_16_bit_channel_conversion.ppm");
    ASSERT_GT(ppm.size(), 2u);
    // Each row asks for a channel count other than the file's own: the grey samples have 1 channel
    // and are asked for as 3, 4 and 2, and the PPM has 3 and is asked for as 4.
    const struct {
        const char* name;
        std::vector<unsigned char>* bytes;
        PIXEL_FORMAT asked;
    } cases[] = {
        {"grey as RGB", &pgm, vyk::PIXEL_FORMAT_RGB_U8},
        {"grey as RGBA", &pgm, vyk::PIXEL_FORMAT_RGBA_U8},
        {"grey as RG", &pgm, vyk::PIXEL_FORMAT_RG_U8},
        {"fuzz input as RGBA", &ppm, vyk::PIXEL_FORMAT_RGBA_U8},
    };
    for (const auto& c : cases)
        expect_refused(c.name, *c.bytes, c.asked);
}

TEST_F(StbCodecTest, SixteenBitPnmDecodesIntoItsOwnChannelCount)
{
    Image image;
    // The same bytes as in the refused cases, now asked for with the one channel they hold. The
    // refusal therefore hangs on the channel conversion and not on the 16-bit samples.
    ASSERT_NO_FATAL_FAILURE(expect_decoded(
        image, {std::begin(kGrey16Pgm), std::end(kGrey16Pgm)}, 2, 1, vyk::PIXEL_FORMAT_R_U8));
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_R_U8);
}

// ---- Radiance HDR runs that do not advance ----

// A valid 8 x 2 run-length coded Radiance file.
std::vector<unsigned char> small_hdr()
{
    // stb's writer run-length codes only rows of at least 8 pixels, so 8 is the smallest width
    // that gives the runs these tests need.
    std::vector<float> pixels(8 * 2 * 3);
    // The cycle of 7 keeps the last plane stored, the exponents of the second row, free of three
    // equal values in a row: the largest components of its pixels are 0.5, 0.6, 0.4, 0.6, 0.3,
    // 0.6, 0.2 and 0.5. The writer therefore stores that plane as one literal run, 1 count byte
    // and 8 values, which is what the cut below removes.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0.1f * static_cast<float>(i % 7);
    std::vector<unsigned char> hdr;
    stbi_write_hdr_to_func(append_jpeg, &hdr, 8, 2, 3, pixels.data());
    return hdr;
}

TEST_F(StbCodecTest, HdrWithARunThatDoesNotAdvanceIsRefused)
{
    // The valid file without the last run of its second scanline (a count byte and 8 values):
    // the decoder reads zeros past the end, each a run of length 0.
    std::vector<unsigned char> cut = small_hdr();
    cut.resize(cut.size() - 9);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        // Found by the image-codec fuzz harness: the decoder never returned.
        {"fuzz input", read_bytes(ZORVANE_TEST_GPU_FIXTURES "/hdr_zero_length_run.hdr")},
        // Also found by it: the header ends at a line that starts with a zero byte.
        {"fuzz input with a header ended by a zero byte",
         read_bytes(ZORVANE_TEST_GPU_FIXTURES "/hdr_header_ended_by_zero_byte.hdr")},
        {"cut before a run", cut},
    };
    for (const auto& c : cases)
        expect_refused(c.name, c.bytes);
}

TEST_F(StbCodecTest, HdrWithRunsThatAdvanceStillDecodes)
{
    // The uncut file has to decode, or the refusal of its shortened copy would prove nothing about
    // the missing run.
    Image image;
    expect_decoded(image, small_hdr(), 8, 2);
}

// ---- PNG chunks that claim more bytes than the data holds ----

// The test PNG as stb writes it: the signature, IHDR of 13 bytes, then its one IDAT (at byte
// 33) and IEND.
const size_t kIdatAt = 33;

// Writes in PNG's byte order, highest byte first: 0x7fffffff becomes 7f ff ff ff. It overwrites
// four bytes that must already be there and does not make the vector longer.
void put_u32(std::vector<unsigned char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The length counts only the chunk's data. That data starts 8 bytes after kIdatAt, behind the
// length and the type, and the CRC follows it at kIdatAt + 8 + length.
uint32_t idat_length(const std::vector<unsigned char>& png)
{
    return (uint32_t(png[kIdatAt]) << 24) | (uint32_t(png[kIdatAt + 1]) << 16) |
           (uint32_t(png[kIdatAt + 2]) << 8) | uint32_t(png[kIdatAt + 3]);
}

TEST_F(StbCodecTest, PngWithAChunkRunningPastTheEndAWrongCrcOrNoEndIsRefused)
{
    const std::vector<unsigned char> png = TempFolder::read(png_);
    // All the edits below work by offset. If the writer put another chunk at this place they would
    // damage the wrong fields, and the loads could fail for reasons the cases do not name.
    ASSERT_EQ(std::string(png.begin() + kIdatAt + 4, png.begin() + kIdatAt + 8), "IDAT");
    // The image data one byte longer than what follows its header.
    std::vector<unsigned char> one_past = png;
    // With L bytes of image data, L + 16 bytes follow the chunk's header: the data, its CRC of 4
    // and the IEND chunk of 12. The length is set to L + 17, the smallest claim that no longer
    // fits.
    put_u32(one_past, kIdatAt, static_cast<uint32_t>(png.size() - (kIdatAt + 8) + 1));
    // The length field keeps its full value while only half of the data is left, with no CRC and
    // no IEND behind it.
    std::vector<unsigned char> cut(png.begin(), png.begin() + kIdatAt + 8 + idat_length(png) / 2);
    // An ancillary chunk after IHDR, before the image data.
    std::vector<unsigned char> text = {0x00, 0x10, 0x00, 0x00, 't', 'E', 'X', 't', 'a', '=', 'b'};
    // The inserted header claims 0x00100000 bytes, 1 MiB, but brings only the 3 bytes "a=b". The
    // small first letter of tEXt marks a chunk that a decoder may skip, so the length has to be
    // checked for skipped chunks too.
    std::vector<unsigned char> long_text = png;
    long_text.insert(long_text.begin() + kIdatAt, text.begin(), text.end());
    std::vector<unsigned char> wrong_crc = png;
    // Only the checksum changes; the lengths and the compressed data stay sound, so nothing but
    // comparing the CRC can refuse this file.
    put_u32(wrong_crc, kIdatAt + 8 + idat_length(png), 0);
    // Dropping the last 4 bytes removes the CRC of IEND. The data then ends with that chunk's
    // length and type, so its length field lies 8 bytes before the end.
    std::vector<unsigned char> long_iend(png.begin(), png.end() - 4);
    put_u32(long_iend, long_iend.size() - 8, 0x7fffffff);
    // The last row drops 12 bytes, the whole IEND chunk: 4 of length, 4 of type, no data and 4 of
    // CRC. Everything before it is intact, so a decoder content with complete image data would
    // accept it.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        // Its IDAT claims almost 2 GiB: the stb decoder sized its buffer to that before it
        // failed.
        {"fixture", read_bytes(ZORVANE_TEST_GPU_FIXTURES "/png_chunk_length_past_end.png")},
        {"image data one byte past the end", one_past},
        {"cut inside its image data", cut},
        {"an ancillary chunk past the end", long_text},
        {"a wrong CRC on the image data", wrong_crc},
        {"IEND with a long length and no CRC", long_iend},
        {"no IEND", std::vector<unsigned char>(png.begin(), png.end() - 12)},
    };
    for (const auto& c : cases)
        expect_refused(c.name, c.bytes);
}

TEST_F(StbCodecTest, PngWithBytesAfterItsEndStillDecodes)
{
    const std::vector<unsigned char> png = TempFolder::read(png_);
    // After IEND: what reads as a chunk of almost 4 GiB.
    std::vector<unsigned char> trailing = png;
    // The length 0xfffffff0 would be refused in front of IEND. Here the image has already ended,
    // so the chunk check has to stop at IEND and not walk on into these bytes.
    const unsigned char after_iend[] = {0xff, 0xff, 0xff, 0xf0, 'I', 'D', 'A', 'T', 0x00};
    trailing.insert(trailing.end(), std::begin(after_iend), std::end(after_iend));
    Image image;
    // The wrapper ends the test when the load fails; otherwise the next lines would read 16 bytes
    // from an image without pixels.
    ASSERT_NO_FATAL_FAILURE(expect_decoded(image, trailing, 2, 2, vyk::PIXEL_FORMAT_RGBA_U8));
    EXPECT_EQ(std::vector<unsigned char>(image.get_u8_ptr(), image.get_u8_ptr() + 16),
              std::vector<unsigned char>(kRgba, kRgba + 16));
}

// Stands in for the JPEG writer and keeps what the codec handed it.
struct WriteCall {
    int calls = 0;
    std::string filename;
    int width = 0, height = 0, components = 0, quality = 0;
    std::vector<unsigned char> pixels;
};
// The writer's signature has no context argument, so the record has to be a global. Tests assign a
// fresh WriteCall before the saves they check, or values from an earlier save would still be
// there.
WriteCall last_write;

bool record_write(const char* filename, const void* pixels, int width, int height, int components,
                  int quality)
{
    last_write.calls++;
    last_write.filename = filename;
    last_write.width = width;
    last_write.height = height;
    last_write.components = components;
    last_write.quality = quality;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    // The pixels are copied, so they can be compared after the save has returned, whatever becomes
    // of the buffer. The size assumes rows without padding: 1 x 2 pixels of 3 components are 6
    // bytes.
    last_write.pixels.assign(bytes, bytes + width * height * components);
    return true;
}

TEST(StbCodecSaveTest, OptionNamesPickTheQuality)
{
    // A name has to match in full, and any other gives 90. "quality_1000" and "quality_10 " with
    // its trailing space would be taken for 100 and 10 by a comparison of prefixes only.
    const struct {
        const char* options;
        int quality;
    } cases[] = {
        {"quality_100", 100}, {"quality_90", 90},  {"quality_50", 50}, {"quality_10", 10},
        {nullptr, 90},        {"quality_55", 90},  {"QUALITY_10", 90}, {"quality_10 ", 90},
        {"", 90},             {"quality_1000", 90},
    };
    ImageCodecStb codec(record_write);
    Image image;
    ASSERT_TRUE(image.create(1, 1, 1, vyk::PIXEL_FORMAT_RGB_U8, true, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "(null)");
        last_write = WriteCall();
        ASSERT_TRUE(codec.save_image_to_file(&image, "shot.png", "jpg", c.options));
        EXPECT_EQ(last_write.quality, c.quality);
        EXPECT_EQ(last_write.filename, "shot.png") << "the name is used as given";
    }
}

TEST(StbCodecSaveTest, FormatPicksComponentsAndFloatsAreConvertedToBytes)
{
    // Pixels are listed as floats so that one table serves both kinds of image. Byte formats reach
    // the writer in their stored order, BGR included. Floats are multiplied by 255 and cut to an
    // integer: 0.5 gives 127.5 and then 127. For 1.5 the product 382.5 is not clamped: 382 - 256 =
    // 126 is expected. An RGB float image is written with 4 components, the added alpha being 255.
    const struct {
        PIXEL_FORMAT format;
        std::vector<float> pixel;
        int components;
        std::vector<unsigned char> written;
    } cases[] = {
        {vyk::PIXEL_FORMAT_RGBA_U8, {1, 2, 3, 4}, 4, {1, 2, 3, 4}},
        {vyk::PIXEL_FORMAT_BGRA_U8, {1, 2, 3, 4}, 4, {1, 2, 3, 4}},
        {vyk::PIXEL_FORMAT_RGB_U8, {1, 2, 3}, 3, {1, 2, 3}},
        {vyk::PIXEL_FORMAT_BGR_U8, {1, 2, 3}, 3, {1, 2, 3}},
        {vyk::PIXEL_FORMAT_RG_U8, {1, 2}, 2, {1, 2}},
        {vyk::PIXEL_FORMAT_R_U8, {1}, 1, {1}},
        {vyk::PIXEL_FORMAT_RGB_F32, {1.5f, 0.5f, 1.0f}, 4, {126, 127, 255, 255}},
        {vyk::PIXEL_FORMAT_RGBA_F32, {0.2f, 0.4f, 0.6f, 0.0f}, 4, {51, 102, 153, 0}},
    };
    ImageCodecStb codec(record_write);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Image image;
        ASSERT_TRUE(image.create(1, 1, 1, c.format, true, true));
        for (size_t i = 0; i < c.pixel.size(); ++i) {
            // The image itself tells which kind it holds: a null float pointer means that the
            // pixels are bytes.
            if (image.get_f32_ptr())
                image.get_f32_ptr()[i] = c.pixel[i];
            else
                image.get_u8_ptr()[i] = static_cast<unsigned char>(c.pixel[i]);
        }
        last_write = WriteCall();
        ASSERT_TRUE(codec.save_image_to_file(&image, "out.jpg", nullptr, nullptr));
        EXPECT_EQ(last_write.components, c.components);
        EXPECT_EQ(last_write.width, 1);
        EXPECT_EQ(last_write.height, 1);
        EXPECT_EQ(last_write.pixels, c.written);
    }
}

TEST(StbCodecSaveTest, SavesCodecPixelsAndRefusesImagesWithoutPixels)
{
    ImageCodecStb codec(record_write);
    // Stands for pixels a decoder left with the image: 1 x 2 pixels of 3 bytes. The array lives on
    // the stack, so this image is not passed to free_image_resources, which releases memory that
    // stb allocated.
    unsigned char lent[] = {7, 8, 9, 10, 11, 12};
    Image decoded;
    decoded.create(1, 2, 1, vyk::PIXEL_FORMAT_RGB_U8, false, false);
    decoded.set_codec_u8_ptr(lent);
    last_write = WriteCall();
    ASSERT_TRUE(codec.save_image_to_file(&decoded, "out.jpg", nullptr, nullptr));
    EXPECT_EQ(last_write.pixels, std::vector<unsigned char>(lent, lent + 6));
    EXPECT_EQ(last_write.height, 2);

    Image r_float;
    r_float.create(1, 1, 1, vyk::PIXEL_FORMAT_R_F32, true, true);
    Image no_floats;
    no_floats.create(1, 1, 1, vyk::PIXEL_FORMAT_RGBA_F32, true, false);
    Image no_bytes;
    no_bytes.create(1, 1, 1, vyk::PIXEL_FORMAT_RGBA_U8, true, false);
    Image half;
    // Created as a 32-bit float image so that it does have pixels, then relabelled. The refusal
    // thus comes from the format and not from missing pixels.
    half.create(1, 1, 1, vyk::PIXEL_FORMAT_RGBA_F32, true, true);
    half.format = vyk::PIXEL_FORMAT_RGBA_F16;
    last_write = WriteCall();
    for (Image* image : {&r_float, &no_floats, &no_bytes, &half})
        EXPECT_FALSE(codec.save_image_to_file(image, "out.jpg", nullptr, nullptr));
    EXPECT_FALSE(codec.save_image_to_file(nullptr, "out.jpg", nullptr, nullptr));
    EXPECT_FALSE(codec.save_image_to_file(&decoded, nullptr, nullptr, nullptr));
    // The record was reset before the loop, so a count of 0 shows that every refused save stopped
    // before the writer was called.
    EXPECT_EQ(last_write.calls, 0);
}

TEST_F(StbCodecTest, TwoComponentImageIsRefusedAndNoFileIsWritten)
{
    Image image;
    // With record_write the codec passes a two-component image on, as the table of formats above
    // shows. Here the default writer is in place, and it is the one that has to refuse, without
    // leaving a file behind.
    ASSERT_TRUE(image.create(4, 4, 1, vyk::PIXEL_FORMAT_RG_U8, true, true));
    const std::string name = folder_.path("rg.jpg");
    EXPECT_FALSE(codec_.save_image_to_file(&image, name.c_str(), "jpg", "quality_90"));
    EXPECT_FALSE(TempFolder::exists(name));
}

TEST_F(StbCodecTest, RgbaFloatImageIsWrittenAsJpegWhateverTheNameAndReadsBack)
{
    Image image;
    ASSERT_TRUE(image.create(16, 16, 1, vyk::PIXEL_FORMAT_RGBA_F32, false, true));
    ASSERT_TRUE(image.fill_color_rgba_f32(0.2f, 0.4f, 0.6f, 1.0f));
    const std::string name = folder_.path("saved.png");
    // Both the file name and the type argument say PNG, yet the output is expected to be a JPEG;
    // the bytes 0xFF 0xD8 checked below are its start marker.
    ASSERT_TRUE(codec_.save_image_to_file(&image, name.c_str(), "png", "quality_100"));

    const std::vector<unsigned char> bytes = TempFolder::read(name);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    int w = 0, h = 0, comp = 0;
    unsigned char* decoded = stbi_load(name.c_str(), &w, &h, &comp, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // The fill colour times 255: 0.2, 0.4 and 0.6 give 51, 102 and 153. JPEG is lossy even at
    // quality 100, so each component may be off by 3.
    const int expected[] = {51, 102, 153};
    for (int i = 0; i < w * h * 3; ++i)
        EXPECT_NEAR(decoded[i], expected[i % 3], 3) << "component " << i;
    stbi_image_free(decoded);

    // And through the codec's own JPEG decoder.
    Image read_back;
    ASSERT_TRUE(codec_.load_image_from_file(&read_back, name.c_str(), false, vyk::PIXEL_FORMAT_RGB_U8));
    ASSERT_EQ(read_back.width, 16u);
    ASSERT_EQ(read_back.height, 16u);
    for (int i = 0; i < 16 * 16 * 3; ++i)
        EXPECT_NEAR(read_back.get_u8_ptr()[i], expected[i % 3], 3) << "component " << i;
}

TEST_F(StbCodecTest, FreeingCodecPixelsReleasesThemOnce)
{
    const std::vector<unsigned char> file = TempFolder::read(png_);
    int w = 0, h = 0, comp = 0;
    // The pixels must come from stb's own allocator, because the codec hands them back to stb when
    // it frees them.
    unsigned char* lent = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h,
                                                &comp, 3);
    ASSERT_NE(lent, nullptr);
    Image image;
    image.create(w, h, 1, vyk::PIXEL_FORMAT_RGB_U8, false, false);
    image.set_codec_u8_ptr(lent);
    EXPECT_TRUE(codec_.free_image_resources(&image));
    EXPECT_EQ(image.get_codec_u8_ptr(), nullptr);
    // The first call cleared the pointer, so the second finds nothing to release and answers
    // false. If the pointer stayed set, the same memory would be freed twice.
    EXPECT_FALSE(codec_.free_image_resources(&image));
    EXPECT_FALSE(codec_.free_image_resources(nullptr));
}

TEST(BuiltInCodecTest, CodecsIdentifyThemselves)
{
    ImageCodecStb stb;
    vyk::ImageCodecTinyEXR exr;
    // Both codecs are reached through the Plugin base, so the checks go through the interface they
    // share.
    const struct {
        vyk::Plugin* codec;
        const char* name;
        const char* description;
    } cases[] = {
        {&stb, "stb",
         "STB image loader. Supported formats: *.JPEG, *.PNG, *.TGA, *.BMP, *.PSD, *.GIF, *.HDR, *.PIC"},
        {&exr, "tinyexr", "EXR image loader."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.codec->get_type(), vyk::PLUGIN_TYPE_IMAGE_CODEC);
        EXPECT_STREQ(c.codec->get_name(), c.name);
        EXPECT_STREQ(c.codec->get_description(), c.description);
        // rfind with position 0 looks only at the start of the string, so a result of 0 means that
        // it begins with this prefix. The date and time differ from build to build, so just the
        // text around them is compared.
        EXPECT_EQ(std::string(c.codec->get_build_info()).rfind("BUILD_DATE: [", 0), 0u);
        EXPECT_NE(std::strstr(c.codec->get_build_info(), "] - BUILD_TIME: ["), nullptr);
        EXPECT_EQ(c.codec->get_version_major(), 0);
        EXPECT_EQ(c.codec->get_version_minor(), 1);
        EXPECT_EQ(c.codec->get_version_patch(), 0);
        EXPECT_STRNE(c.codec->get_author(), "");
    }
}

}  // namespace
