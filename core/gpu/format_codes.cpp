// Integer codes from scripts to pixel formats, and GPU program stages to their names.
#include "core/gpu/format_codes.h"

namespace vyk {

PIXEL_FORMAT ConvertInt2Pf(int code)
{
    bool known = (code >= PIXEL_FORMAT_RGB_U8 && code <= PIXEL_FORMAT_RG_U8) ||
                 code == PIXEL_FORMAT_RESERVED_100;
    return known ? static_cast<PIXEL_FORMAT>(code) : PIXEL_FORMAT_NONE;
}

const char* Shader_Type_To_String(GPU_SHADER_TYPE type, bool capitalised)
{
    static const char* const NAMES[][2] = {
        {"vertex", "Vertex"},
        {"pixel", "Pixel"},
        {"geometry", "Geometry"},
        {"tess control", "Tess control"},
        {"tess eval", "Tess eval"},
        {"compute", "Compute"},
    };
    constexpr int COUNT = sizeof(NAMES) / sizeof(NAMES[0]);
    if (type < 0 || type >= COUNT)
        return "";
    return NAMES[type][capitalised ? 1 : 0];
}

}  // namespace vyk
