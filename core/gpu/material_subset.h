// The faces of a mesh drawn with one material.
#pragma once

#include <cstdint>

namespace vyk {

// first_face to last_face, both included.
struct MaterialSubset {
    uint32_t first_face = 0;
    uint32_t last_face = 0xFFFFFFFF;
    uint32_t material_id = 0;
};

}  // namespace vyk
