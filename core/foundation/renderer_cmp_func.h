// Depth comparisons of the renderer.
#pragma once

namespace vyk {

// The renderer treats any other value, negative ones included, as less.
enum RENDERER_CMP_FUNC : int {
    RENDERER_CMP_FUNC_NEVER = 0,
    RENDERER_CMP_FUNC_LESS = 1,
    RENDERER_CMP_FUNC_LEQUAL = 2,
    RENDERER_CMP_FUNC_GREATER = 3,
    RENDERER_CMP_FUNC_GEQUAL = 4,
    RENDERER_CMP_FUNC_EQUAL = 5,
    RENDERER_CMP_FUNC_NOTEQUAL = 6,
    RENDERER_CMP_FUNC_ALWAYS = 7,
};

}  // namespace vyk
