// The kinds of GPU buffer; a buffer is bound to the target of its kind.
#pragma once

namespace vyk {

enum GPU_BUFFER_TYPE : int {
    GPU_BUFFER_TYPE_VERTEX = 0,
    GPU_BUFFER_TYPE_INDEX = 1,
    GPU_BUFFER_TYPE_PIXEL_UNPACK = 2,
    GPU_BUFFER_TYPE_UNIFORM = 3,
    GPU_BUFFER_TYPE_SHADER_STORAGE = 4,
    GPU_BUFFER_TYPE_ATOMIC_COUNTER = 5,
    GPU_BUFFER_TYPE_TEXTURE = 6,
};

}  // namespace vyk
