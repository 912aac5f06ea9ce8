// The depth range of clip space.
#pragma once

namespace vyk {

// The renderer treats any other value as minus one to one.
enum RENDERER_CLIP_CONTROL_DEPTH_MODE : int {
    RENDERER_CLIP_CONTROL_DEPTH_MODE_NEGATIVE_ONE_TO_ONE = 0,
    RENDERER_CLIP_CONTROL_DEPTH_MODE_ZERO_TO_ONE = 1,
};

}  // namespace vyk
