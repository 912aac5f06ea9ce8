// Pixel layouts by the integer codes that scripts, scene files and renderers exchange.
#pragma once

namespace vyk {

enum PIXEL_FORMAT : int {
    PIXEL_FORMAT_NONE = 0,
    PIXEL_FORMAT_RGB_U8 = 1,
    PIXEL_FORMAT_BGR_U8 = 2,
    PIXEL_FORMAT_RGBA_U8 = 3,
    PIXEL_FORMAT_BGRA_U8 = 4,
    PIXEL_FORMAT_RGB_F32 = 5,
    PIXEL_FORMAT_RGBA_F32 = 6,
    PIXEL_FORMAT_R_F32 = 7,
    // 8 to 10: the float data of 5, 6 and 7, kept as 16-bit floats on the GPU.
    PIXEL_FORMAT_RGB_F16 = 8,
    PIXEL_FORMAT_RGBA_F16 = 9,
    PIXEL_FORMAT_R_F16 = 10,
    PIXEL_FORMAT_R_U8 = 11,
    PIXEL_FORMAT_RG_U8 = 12,
    // Passed through unchanged by the script conversions; no layout of its own.
    PIXEL_FORMAT_RESERVED_100 = 100,
};

}  // namespace vyk
