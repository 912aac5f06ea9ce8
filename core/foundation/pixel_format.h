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
    // 13 to 30: integer colour formats that only render targets have (no CPU image does).
    PIXEL_FORMAT_R_UI32 = 13,
    PIXEL_FORMAT_RG_UI32 = 14,
    PIXEL_FORMAT_RGBA_UI32 = 15,
    PIXEL_FORMAT_R_I32 = 16,
    PIXEL_FORMAT_RG_I32 = 17,
    PIXEL_FORMAT_RGBA_I32 = 18,
    PIXEL_FORMAT_R_UI16 = 19,
    PIXEL_FORMAT_RG_UI16 = 20,
    PIXEL_FORMAT_RGBA_UI16 = 21,
    PIXEL_FORMAT_R_I16 = 22,
    PIXEL_FORMAT_RG_I16 = 23,
    PIXEL_FORMAT_RGBA_I16 = 24,
    PIXEL_FORMAT_R_UI8 = 25,
    PIXEL_FORMAT_RG_UI8 = 26,
    PIXEL_FORMAT_RGBA_UI8 = 27,
    PIXEL_FORMAT_R_I8 = 28,
    PIXEL_FORMAT_RG_I8 = 29,
    PIXEL_FORMAT_RGBA_I8 = 30,
    // Passed through unchanged by the script conversions; no layout of its own.
    PIXEL_FORMAT_RESERVED_100 = 100,
};

}  // namespace vyk
