// The "tinyexr" image codec: OpenEXR files into RGBA float images, one log line per load.
#include <gtest/gtest.h>

#include <tinyexr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/gpu/image.h"
#include "core/gpu/image_codec_tinyexr.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"

namespace {

using vyk::Image;

class ExrCodecTest : public ::testing::Test {
protected:
    vyk::ImageCodecTinyEXR codec_;
    TempFolder folder_;
};

TEST_F(ExrCodecTest, LoadsRgbaFloatsTopRowFirstWhateverFormatIsAsked)
{
    std::vector<float> rgba;
    for (int i = 0; i < 3 * 2; ++i)
        rgba.insert(rgba.end(), {0.5f * i, 1.0f + i, -2.0f * i, 0.25f * i});
    const std::string name = folder_.path("pixels.exr");
    const char* error = nullptr;
    ASSERT_EQ(SaveEXR(rgba.data(), 3, 2, 4, 0, name.c_str(), &error), TINYEXR_SUCCESS);

    LogCapture capture;
    Image image;
    ASSERT_TRUE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_RGB_U8));
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_RGBA_F32);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.depth, 1u);
    EXPECT_EQ(std::vector<float>(image.get_f32_ptr(), image.get_f32_ptr() + rgba.size()), rgba);
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"[tinyexr] EXR image (" + name + ") loaded - Size: 3 x 2"});
}

TEST_F(ExrCodecTest, UnreadableFilesLogOneErrorLineWithTheReason)
{
    const std::string garbage = folder_.path("garbage.exr");
    TempFolder::write(garbage, "this is not an OpenEXR file at all");
    // A header that ends inside its channel list, left by the parser half-filled.
    const std::string cut = ZORVANE_TEST_GPU_FIXTURES "/exr_header_cut_in_its_channels.exr";
    for (const std::string& name : {garbage, folder_.path("missing.exr"), cut}) {
        SCOPED_TRACE(name);
        LogCapture capture;
        Image image;
        ASSERT_TRUE(image.create(1, 1, 1, vyk::PIXEL_FORMAT_R_U8, true, true));
        unsigned char* pixels = image.get_u8_ptr();
        EXPECT_FALSE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
        const std::vector<std::string> lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string prefix = "[tinyexr] loading " + name + " failed: ";
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), prefix.size()) << "the reader's reason follows";
        EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_R_U8);
        EXPECT_EQ(image.get_u8_ptr(), pixels);
    }
}

// The file is read once, into memory, for the size check and the loader; one that cannot be
// read is said in the words the library itself uses for it.
TEST_F(ExrCodecTest, AFileThatCannotBeReadIsSaidInTheLibrarysWords)
{
    for (const std::string& name : {folder_.path("missing.exr"), folder_.path("")}) {
        SCOPED_TRACE(name);
        LogCapture capture;
        Image image;
        EXPECT_FALSE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
        EXPECT_EQ(capture.lines(),
                  std::vector<std::string>{"[tinyexr] loading " + name +
                                           " failed: Failed to open EXR file or read version "
                                           "info from EXR file. code(-7)"});
    }
}

// A saved 3 x 2 file whose header then claims a data window of max_x + 1 by max_y + 1.
std::string ExrClaiming(const TempFolder& folder, int max_x, int max_y)
{
    const std::vector<float> rgba(3 * 2 * 4, 0.5f);
    const std::string name = folder.path("claims.exr");
    const char* error = nullptr;
    if (SaveEXR(rgba.data(), 3, 2, 4, 0, name.c_str(), &error) != TINYEXR_SUCCESS)
        return "";
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The attribute: its name, its type "box2i", a size of 16, then min x, min y, max x, max y.
    const std::string attribute("dataWindow\0box2i\0", 17);
    const size_t at = bytes.find(attribute);
    if (at == std::string::npos)
        return "";
    std::memcpy(&bytes[at + attribute.size() + 4 + 8], &max_x, 4);
    std::memcpy(&bytes[at + attribute.size() + 4 + 12], &max_y, 4);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    return name;
}

// The loader allocates for the size a header claims before it reads a pixel: a header beyond
// what an image may hold is refused before that, whatever the file holds after it.
TEST_F(ExrCodecTest, AHeaderClaimingMoreThanAnImageMayHoldIsRefusedBeforeLoading)
{
    const struct {
        int max_x, max_y;
        const char* size;
    } rows[] = {
        {99999, 99999, "100000 x 100000"},  // each side over the largest texture
        {16383, 8191, "16384 x 8192"},      // both sides allowed, too many pixels
        {0x7ffffffe, 1, "2147483647 x 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const std::string name = ExrClaiming(folder_, row.max_x, row.max_y);
        ASSERT_FALSE(name.empty());
        LogCapture capture;
        Image image;
        EXPECT_FALSE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
        EXPECT_EQ(capture.lines(),
                  std::vector<std::string>{"[tinyexr] loading " + name + " failed: its size " +
                                           row.size + " is beyond what an image may hold."});
        EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_NONE);
    }
}

// Within those sizes, the float pixels still become a texture: one past what a texture may take
// is refused before the loader allocates for it.
TEST_F(ExrCodecTest, AnImagePastWhatAFloatTextureMayTakeIsRefusedBeforeLoading)
{
    const std::string name = ExrClaiming(folder_, 5999, 5999);
    ASSERT_FALSE(name.empty());
    LogCapture capture;
    Image image;
    EXPECT_FALSE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"[tinyexr] loading " + name +
                                       " failed: as a texture it takes 767992624 bytes (6000 x "
                                       "6000 texels of 16 bytes with their mipmaps), more than "
                                       "the 536870912 bytes a texture takes."});
    EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_NONE);
}

// A width x height file of float channels, named as given (the library stores them in name
// order), in scan lines or in tiles of 2 x 2; channel c of pixel i holds 10 * c + i.
std::string ExrWithChannels(const TempFolder& folder, const std::vector<std::string>& names,
                            int width, int height, bool tiled)
{
    const int count = static_cast<int>(names.size());
    std::vector<EXRChannelInfo> channels(count);
    std::vector<int> types(count, TINYEXR_PIXELTYPE_FLOAT);
    for (int c = 0; c < count; ++c)
        std::snprintf(channels[c].name, sizeof channels[c].name, "%s", names[c].c_str());
    EXRHeader header;
    InitEXRHeader(&header);
    header.num_channels = count;
    header.channels = channels.data();
    header.pixel_types = types.data();
    header.requested_pixel_types = types.data();
    header.compression_type = TINYEXR_COMPRESSIONTYPE_NONE;
    header.tiled = tiled;
    header.tile_size_x = 2;
    header.tile_size_y = 2;
    header.tile_level_mode = TINYEXR_TILE_ONE_LEVEL;
    header.data_window = {0, 0, width - 1, height - 1};
    header.display_window = header.data_window;

    auto value = [](int c, int x, int y, int width) { return 10.0f * c + x + y * width; };
    EXRImage image;
    InitEXRImage(&image);
    image.num_channels = count;
    image.width = width;
    image.height = height;
    std::vector<std::vector<float>> planes;
    std::vector<std::vector<unsigned char*>> pointers;
    std::vector<EXRTile> tiles;
    auto add_block = [&](int x0, int y0, int w, int h, int stride) {
        pointers.emplace_back();
        for (int c = 0; c < count; ++c) {
            planes.emplace_back(stride * h, 0.0f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    planes.back()[x + y * stride] = value(c, x0 + x, y0 + y, width);
            pointers.back().push_back(reinterpret_cast<unsigned char*>(planes.back().data()));
        }
    };
    planes.reserve(count * (width * height + 1));
    pointers.reserve(width * height + 1);
    if (tiled) {
        for (int ty = 0; ty * 2 < height; ++ty)
            for (int tx = 0; tx * 2 < width; ++tx) {
                const int w = std::min(2, width - tx * 2), h = std::min(2, height - ty * 2);
                add_block(tx * 2, ty * 2, w, h, 2);
                EXRTile tile{};
                tile.offset_x = tx;
                tile.offset_y = ty;
                tile.width = w;
                tile.height = h;
                tile.images = pointers.back().data();
                tiles.push_back(tile);
            }
        image.tiles = tiles.data();
        image.num_tiles = static_cast<int>(tiles.size());
    } else {
        add_block(0, 0, width, height, width);
        image.images = pointers.back().data();
    }
    const std::string name = folder.path(tiled ? "tiled.exr" : "lines.exr");
    const char* error = nullptr;
    if (SaveEXRImageToFile(&image, &header, name.c_str(), &error) != TINYEXR_SUCCESS) {
        ADD_FAILURE() << (error ? error : "the test file could not be written");
        FreeEXRErrorMessage(error);
        return "";
    }
    return name;
}

// Grey files give their one channel to all four components, files without alpha an alpha of
// one; tiles land where their place in the image says, the edge tiles cut to the image.
TEST_F(ExrCodecTest, ChannelsAndTilesBecomeRgbaPixels)
{
    const struct {
        const char* what;
        std::vector<std::string> channels;  // in the order the library stores them
        bool tiled;
        int red, green, blue, alpha;        // a channel's index, or -1 for 1.0
    } rows[] = {
        {"grey", {"Y"}, false, 0, 0, 0, 0},
        {"RGB", {"B", "G", "R"}, false, 2, 1, 0, -1},
        {"RGBA and a stray channel", {"A", "B", "G", "R", "Z"}, false, 3, 2, 1, 0},
        {"RGBA in tiles of 2 x 2", {"A", "B", "G", "R"}, true, 3, 2, 1, 0},
    };
    const int width = 3, height = 3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = ExrWithChannels(folder_, row.channels, width, height, row.tiled);
        ASSERT_FALSE(name.empty());
        Image image;
        ASSERT_TRUE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
        ASSERT_EQ(image.width, 3u);
        ASSERT_EQ(image.height, 3u);
        std::vector<float> expected;
        for (int i = 0; i < width * height; ++i)
            for (int channel : {row.red, row.green, row.blue, row.alpha})
                expected.push_back(channel < 0 ? 1.0f : 10.0f * channel + i);
        EXPECT_EQ(std::vector<float>(image.get_f32_ptr(), image.get_f32_ptr() + expected.size()),
                  expected);
    }
}

// A sound header followed by pixel data that ends early, and channels with no red: each is
// one error line, and nothing the library allocated for it is left behind (the leak checker
// of the address tree watches this test).
TEST_F(ExrCodecTest, PixelsThatCannotBeReadAreRefusedAndLeaveNothingBehind)
{
    const std::string whole = ExrWithChannels(folder_, {"A", "B", "G", "R"}, 3, 3, false);
    ASSERT_FALSE(whole.empty());
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = folder_.path("cut.exr");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    const std::string no_red = ExrWithChannels(folder_, {"U", "V"}, 3, 3, true);
    ASSERT_FALSE(no_red.empty());

    for (const std::string& name : {cut, no_red}) {
        SCOPED_TRACE(name);
        LogCapture capture;
        Image image;
        EXPECT_FALSE(codec_.load_image_from_file(&image, name.c_str(), false, vyk::PIXEL_FORMAT_NONE));
        const std::vector<std::string> lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("[tinyexr] loading " + name + " failed", 0), 0u) << lines[0];
        EXPECT_EQ(image.format, vyk::PIXEL_FORMAT_NONE);
    }
    LogCapture capture;
    Image image;
    EXPECT_FALSE(codec_.load_image_from_file(&image, no_red.c_str(), false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"[tinyexr] loading " + no_red +
                                                        " failed: R channel not found"});
}

TEST_F(ExrCodecTest, OnlyLoadsFromNamedFiles)
{
    LogCapture capture;
    Image image;
    unsigned char data[16] = {};
    EXPECT_FALSE(codec_.load_image_from_file(&image, nullptr, false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_FALSE(codec_.load_image_from_file(&image, "", false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_FALSE(codec_.load_image_from_file(nullptr, "x.exr", false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_FALSE(codec_.load_image_from_memory(&image, data, sizeof data, false, vyk::PIXEL_FORMAT_NONE));
    EXPECT_FALSE(codec_.save_image_to_file(&image, folder_.path("out.exr").c_str(), "exr", nullptr));
    EXPECT_FALSE(TempFolder::exists(folder_.path("out.exr")));
    EXPECT_TRUE(codec_.free_image_resources(&image));
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
