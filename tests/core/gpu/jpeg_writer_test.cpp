// The JPEG writer: what it refuses, how it treats quality and components, and row order.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

#include "core/gpu/jpeg_writer.h"
#include "tests/core/gpu/temp_folder.h"

namespace {

using vyk::jo_write_jpg;

TEST(JpegWriterTest, RefusesWhatJpegCannotHoldAndWritesNothing)
{
    // Each test gets its own folder, so the existence checks below look at a path that this test
    // alone can fill.
    TempFolder folder;
    const std::string name = folder.path("out.jpg");
    // Holds 8 × 8 × 4 = 256 bytes. The five-component case describes 320, so it depends on the
    // refusal coming before any pixel is read.
    const std::vector<unsigned char> pixels(8 * 8 * 4, 128);
    const struct {
        const char* why;
        const char* filename;
        const void* pixels;
        int width, height, components;
    } cases[] = {
        {"two components", name.c_str(), pixels.data(), 8, 8, 2},
        {"no components", name.c_str(), pixels.data(), 8, 8, 0},
        {"five components", name.c_str(), pixels.data(), 8, 8, 5},
        {"no pixels", name.c_str(), nullptr, 8, 8, 3},
        {"no file name", nullptr, pixels.data(), 8, 8, 3},
        {"empty file name", "", pixels.data(), 8, 8, 3},
        {"zero width", name.c_str(), pixels.data(), 0, 8, 3},
        {"negative height", name.c_str(), pixels.data(), 8, -1, 3},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(jo_write_jpg(c.filename, c.pixels, c.width, c.height, c.components, 90))
            << c.why;
        // All cases share one path, so a file left by one of them would also fail the cases after
        // it.
        EXPECT_FALSE(TempFolder::exists(name)) << c.why;
    }
    // Only the path is at fault here: its folder was never made, so the failure has to come from
    // opening the file.
    EXPECT_FALSE(jo_write_jpg(folder.path("missing/out.jpg").c_str(), pixels.data(), 8, 8, 3, 90))
        << "a file that cannot be created";
}

TEST(JpegWriterTest, WritesBaselineJpegOfTheGivenSizeForOneThreeOrFourComponents)
{
    TempFolder folder;
    for (int components : {1, 3, 4}) {
        SCOPED_TRACE(components);
        // Each pixel (200, 120, 40) as far as it has colour channels; alpha is left out.
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 8 * 4; ++i) {
            const unsigned char pixel[] = {200, 120, 40, 7};
            // Copies a prefix of the four values: one component gives just 200, three give the
            // colour, four add the alpha 7.
            pixels.insert(pixels.end(), pixel, pixel + components);
        }
        const std::string name = folder.path("c" + std::to_string(components) + ".jpg");
        ASSERT_TRUE(jo_write_jpg(name.c_str(), pixels.data(), 8, 4, components, 100));
        const std::vector<unsigned char> bytes = TempFolder::read(name);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        // In JPEG the marker FF C0 opens a baseline frame, while FF C2 would open a progressive
        // one.
        const unsigned char baseline[] = {0xFF, 0xC0};
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), baseline, baseline + 2), bytes.end())
            << "a baseline frame header";
        int w = 0, h = 0, comp = 0;
        // Asking for 3 channels makes stb repeat a grey value in all three, so one loop can check
        // every component count.
        unsigned char* decoded = stbi_load(name.c_str(), &w, &h, &comp, 3);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 4);
        const int grey[] = {200, 200, 200};
        const int colour[] = {200, 120, 40};
        const int* expected = components == 1 ? grey : colour;
        // Checks 8 × 4 × 3 = 96 values, with i % 3 picking the channel. The tolerance of 3 allows
        // for rounding in the lossy round trip.
        for (int i = 0; i < w * h * 3; ++i)
            EXPECT_NEAR(decoded[i], expected[i % 3], 3) << "component " << i;
        stbi_image_free(decoded);
    }
}

TEST(JpegWriterTest, QualityIsClampedToOneToHundred)
{
    TempFolder folder;
    std::vector<unsigned char> pixels(16 * 16 * 3);
    // The cast wraps modulo 256, so i = 7 gives 259 - 256 = 3. Such uneven content makes the
    // quality show in the bytes.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    auto write = [&](int quality) {
        const std::string name = folder.path("q" + std::to_string(quality) + ".jpg");
        EXPECT_TRUE(jo_write_jpg(name.c_str(), pixels.data(), 16, 16, 3, quality));
        return TempFolder::read(name);
    };
    EXPECT_EQ(write(0), write(1));
    EXPECT_EQ(write(-5), write(1));
    EXPECT_EQ(write(250), write(100));
    // A writer that ignored quality would pass the three comparisons above, but not this one.
    EXPECT_NE(write(1), write(100));
}

TEST(JpegWriterTest, RowsAreWrittenInStoredOrder)
{
    TempFolder folder;
    const int w = 8, h = 16;
    // One component per pixel: of 128 bytes, the first 64 are rows 0 to 7. The change falls
    // between two 8 × 8 JPEG blocks, so each block is flat.
    std::vector<unsigned char> pixels(w * h, 0);
    std::fill(pixels.begin(), pixels.begin() + w * h / 2, 255);  // the first rows bright
    const std::string name = folder.path("rows.jpg");
    ASSERT_TRUE(jo_write_jpg(name.c_str(), pixels.data(), w, h, 1, 100));
    int dw = 0, dh = 0, comp = 0;
    unsigned char* decoded = stbi_load(name.c_str(), &dw, &dh, &comp, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_GT(decoded[0], 200);
    // Index 15 * 8 = 120 is the first pixel of the last row. A writer that flipped the image would
    // swap bright and dark.
    EXPECT_LT(decoded[(h - 1) * w], 50);
    stbi_image_free(decoded);
}

}  // namespace
