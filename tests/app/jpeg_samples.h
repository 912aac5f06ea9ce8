// A JPEG a run of the program left, read back as RGB, and its colours checked at sample points
// within JPEG's error: flat areas come back within a few steps a channel.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace jpeg_samples {

struct Image {
    int width = 0;
    int height = 0;
    // Rows from the top, three bytes a pixel.
    std::vector<unsigned char> rgb;
};

// Reads the JPEG at `path` into `image`; a file that does not decode fails with `context`.
// Call through ASSERT_NO_FATAL_FAILURE.
inline void load(const std::string& path, const std::string& context, Image* image)
{
    int components = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image->width, &image->height, &components, 3);
    ASSERT_NE(pixels, nullptr) << context;
    image->rgb.assign(pixels, pixels + 3 * image->width * image->height);
    stbi_image_free(pixels);
}

// A point, from the top-left corner, and the colour it should show.
struct Sample {
    const char* where;
    int x, y;
    int r, g, b;
};

inline void expect_samples(const Image& image, std::initializer_list<Sample> samples)
{
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.where);
        const unsigned char* p = &image.rgb[3 * (static_cast<size_t>(s.y) * image.width + s.x)];
        EXPECT_NEAR(p[0], s.r, 3);
        EXPECT_NEAR(p[1], s.g, 3);
        EXPECT_NEAR(p[2], s.b, 3);
    }
}

}  // namespace jpeg_samples
