// Integer codes from scripts to pixel formats, and GPU program stages to their names.
#pragma once

#include "core/foundation/pixel_format.h"
#include "core/gpu/gpu_shader_type.h"

namespace vyk {

// PIXEL_FORMAT_NONE for a code that names no format.
PIXEL_FORMAT ConvertInt2Pf(int code);
// "" for a type that is no stage.
const char* Shader_Type_To_String(GPU_SHADER_TYPE type, bool capitalised);

}  // namespace vyk
