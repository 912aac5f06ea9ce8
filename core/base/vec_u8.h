// Vectors of unsigned bytes: the pixel values of 8-bit images.
#pragma once

#include <cstdint>

namespace vyk {

// Zero when new, so that a pixel read before it was written is black, not garbage; the
// four-byte form starts at w = 1, like the float vectors.
struct vec2u8 {
    uint8_t x = 0, y = 0;
};

struct vec3u8 {
    uint8_t x = 0, y = 0, z = 0;
};

struct vec4u8 {
    uint8_t x = 0, y = 0, z = 0, w = 1;
};

}  // namespace vyk
