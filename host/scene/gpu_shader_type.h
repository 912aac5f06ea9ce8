// The host's index of the six shader stages of a GPU program. Scene files and live-update
// commands name them by the suffixes vs, ps, gs, tcs, tes and cs.
#pragma once

namespace qoz {

enum GPU_SHADER_TYPE : int {
    GPU_SHADER_TYPE_VERTEX = 0,
    GPU_SHADER_TYPE_PIXEL = 1,
    GPU_SHADER_TYPE_GEOMETRY = 2,
    GPU_SHADER_TYPE_TESS_CONTROL = 3,
    GPU_SHADER_TYPE_TESS_EVAL = 4,
    GPU_SHADER_TYPE_COMPUTE = 5,
};

constexpr int NUM_GPU_SHADER_TYPES = 6;

}  // namespace qoz
