// Uncompressed TGA files written by the tests themselves, which the engine's image codec reads:
// exact pixels, with no encoder library in the test program.
#pragma once

#include <string>

namespace capitest {

// A TGA of width × height RGB (3 channels) or RGBA (4) pixels, given first row first; the file
// stores its rows in that order (top-left origin), so a decoder hands them back unchanged.
inline std::string tga_bytes(int width, int height, int channels, const unsigned char* pixels)
{
    const unsigned char header[18] = {0, 0, 2,  // no id, no colour map, uncompressed true colour
                                      0, 0, 0, 0, 0,
                                      0, 0, 0, 0,  // origin
                                      static_cast<unsigned char>(width & 0xff),
                                      static_cast<unsigned char>(width >> 8),
                                      static_cast<unsigned char>(height & 0xff),
                                      static_cast<unsigned char>(height >> 8),
                                      static_cast<unsigned char>(channels * 8),
                                      static_cast<unsigned char>(0x20 | (channels == 4 ? 8 : 0))};
    std::string file(reinterpret_cast<const char*>(header), sizeof(header));
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + i * channels;
        // Stored blue, green, red, then alpha.
        file += static_cast<char>(p[2]);
        file += static_cast<char>(p[1]);
        file += static_cast<char>(p[0]);
        if (channels == 4)
            file += static_cast<char>(p[3]);
    }
    return file;
}

}  // namespace capitest
