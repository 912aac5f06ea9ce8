// What the renderer draws from a geometry's vertices and faces.
#pragma once

namespace vyk {

enum PRIMITIVE_TYPE : int {
    PRIMITIVE_TYPE_TRIANGLES = 0,
    PRIMITIVE_TYPE_TRIANGLE_STRIP = 1,
    PRIMITIVE_TYPE_LINES = 2,
    PRIMITIVE_TYPE_LINE_STRIP = 3,
    PRIMITIVE_TYPE_LINE_LOOP = 4,
    PRIMITIVE_TYPE_LINES_ADJACENCY = 5,
    PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY = 6,
    PRIMITIVE_TYPE_PATCHES = 7,
    PRIMITIVE_TYPE_POINTS = 8,
};

}  // namespace vyk
