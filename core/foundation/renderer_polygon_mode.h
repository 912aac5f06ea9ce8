// How polygons are rasterized.
#pragma once

namespace vyk {

// The renderer treats any other value as fill.
enum RENDERER_POLYGON_MODE : int {
    RENDERER_POLYGON_MODE_POINT = 0,
    RENDERER_POLYGON_MODE_LINE = 1,
    RENDERER_POLYGON_MODE_FILL = 2,
};

}  // namespace vyk
