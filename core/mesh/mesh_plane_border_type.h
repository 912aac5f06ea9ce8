// Bit flags choosing the borders of a mesh whose vertex particles get pinned.
#pragma once

namespace vyk {

enum MESH_PLANE_BORDER_TYPE : int {
    MESH_PLANE_BORDER_MIN_X = 0x01,
    MESH_PLANE_BORDER_MAX_X = 0x02,
    MESH_PLANE_BORDER_MIN_Z = 0x04,
    MESH_PLANE_BORDER_MAX_Z = 0x08,
    MESH_PLANE_BORDER_MIN_Y = 0x10,
    MESH_PLANE_BORDER_MAX_Y = 0x20,
};

}  // namespace vyk
