// How a list of triangle indices is read.
#pragma once

namespace vyk {

// Only 2 means a strip; every other value means separate triangles.
enum MESH_FACE_TRIANGLE_TYPE : int {
    MESH_FACE_TRIANGLE_TYPE_LIST = 1,
    MESH_FACE_TRIANGLE_TYPE_STRIP = 2,
};

}  // namespace vyk
