// The polygon faces that culling, polygon modes and material colours apply to.
#pragma once

namespace vyk {

// The renderer treats any other value as both faces.
enum RENDERER_POLYGON_FACE : int {
    RENDERER_POLYGON_FACE_BACK = 1,
    RENDERER_POLYGON_FACE_FRONT = 2,
    RENDERER_POLYGON_FACE_FRONT_AND_BACK = 3,
};

}  // namespace vyk
