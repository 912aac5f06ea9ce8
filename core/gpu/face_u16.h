// A triangle of three 16-bit vertex indices: geometry of at most 65,535 vertices.
#pragma once

#include <cstdint>

namespace vyk {

struct FaceU16 {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
};

static_assert(sizeof(FaceU16) == 6, "index buffers hold 16-bit faces packed");

}  // namespace vyk
