// Where clip space puts the origin of the window.
#pragma once

namespace vyk {

// The renderer treats any other value as lower left.
enum RENDERER_CLIP_CONTROL_ORIGIN : int {
    RENDERER_CLIP_CONTROL_ORIGIN_LOWER_LEFT = 0,
    RENDERER_CLIP_CONTROL_ORIGIN_UPPER_LEFT = 1,
};

}  // namespace vyk
