// Blend factors of the renderer.
#pragma once

namespace vyk {

// The renderer treats any other value as one.
enum RENDERER_BLEND_FACTOR : int {
    BLEND_FACTOR_ZERO = 0,
    BLEND_FACTOR_ONE = 1,
    BLEND_FACTOR_SRC_ALPHA = 2,
    BLEND_FACTOR_ONE_MINUS_DST_ALPHA = 3,
    BLEND_FACTOR_ONE_MINUS_DST_COLOR = 4,
    BLEND_FACTOR_ONE_MINUS_SRC_ALPHA = 5,
    BLEND_FACTOR_DST_COLOR = 6,
    BLEND_FACTOR_DST_ALPHA = 7,
    BLEND_FACTOR_SRC_COLOR = 8,
    BLEND_FACTOR_ONE_MINUS_SRC_COLOR = 9,
};

}  // namespace vyk
