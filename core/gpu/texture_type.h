// The kinds of texture, by the integer codes that texture data records keep.
#pragma once

namespace vyk {

// 3 and 5 are made by nothing in the engine; renderers still know them.
enum TEXTURE_TYPE : int {
    TEXTURE_TYPE_1D = 1,
    TEXTURE_TYPE_2D = 2,
    TEXTURE_TYPE_3D = 3,
    TEXTURE_TYPE_CUBEMAP = 4,
    TEXTURE_TYPE_2D_MULTISAMPLE = 5,
    TEXTURE_TYPE_2D_RECTANGLE = 6,
    TEXTURE_TYPE_2D_ARRAY = 7,
};

}  // namespace vyk
