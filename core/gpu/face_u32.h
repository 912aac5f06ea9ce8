// A triangle of three 32-bit vertex indices.
#pragma once

#include <cstdint>

namespace vyk {

struct FaceU32 {
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
};

static_assert(sizeof(FaceU32) == 12, "index buffers hold 32-bit faces packed");

}  // namespace vyk
