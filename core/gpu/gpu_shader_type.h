// The stages of a GPU program.
#pragma once

namespace vyk {

enum GPU_SHADER_TYPE : int {
    GPU_SHADER_TYPE_VERTEX = 0,
    GPU_SHADER_TYPE_PIXEL = 1,
    GPU_SHADER_TYPE_GEOMETRY = 2,
    GPU_SHADER_TYPE_TESS_CONTROL = 3,
    GPU_SHADER_TYPE_TESS_EVAL = 4,
    GPU_SHADER_TYPE_COMPUTE = 5,
    GPU_SHADER_TYPE_NONE = 6,
    // A whole Direct3D effect source given as one stage.
    GPU_SHADER_TYPE_D3D_EFFECT = 7,
};

}  // namespace vyk
