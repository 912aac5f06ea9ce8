// The faces of a cube map, in the order used wherever faces are numbered.
#pragma once

namespace vyk {

enum CUBEMAP_FACE : int {
    CUBEMAP_FACE_POSITIVE_X = 0,
    CUBEMAP_FACE_NEGATIVE_X = 1,
    CUBEMAP_FACE_POSITIVE_Y = 2,
    CUBEMAP_FACE_NEGATIVE_Y = 3,
    CUBEMAP_FACE_POSITIVE_Z = 4,
    CUBEMAP_FACE_NEGATIVE_Z = 5,
};

}  // namespace vyk
