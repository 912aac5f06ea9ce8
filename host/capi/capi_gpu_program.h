// The script API's GPU-program functions: the scene's programs listed by index, with their ids,
// names and per-stage source texts. The enumeration works on the store of the core's scene,
// all windows together, in the order the programs were filed; the live-update server calls it
// from its own threads while the render threads go on.
#pragma once

#include <string>

#include "host/core/export.h"
#include "host/scene/gpu_shader_type.h"

extern "C" {

// The number of GPU programs of the scene; 0 without a core or for a null pointer.
QOZ_API int QOZ_C_GpuProgram_GetNumOf(unsigned long* count);
// The id of the program at that list position; 0, the id untouched, past the end.
QOZ_API int QOZ_C_GpuProgram_GetId_ByIndex(unsigned long index, int* id);
// Writes exactly the first 127 bytes of the buffer: the program's name cut to 127 characters,
// zero-filled after a shorter name. The 128th byte is the caller's, who zeroes it first.
QOZ_API int QOZ_C_GpuProgram_GetName_ByIndex(unsigned long index, char* name);
// The stage's text as the program's node keeps it: its length in characters through `len`
// when given, then, when a buffer is given, exactly that many characters into it without a
// terminator. A null buffer is a size query. 0 for an unknown program or a stage outside 0
// to 5.
QOZ_API int QOZ_C_GpuProgram_GetSourceCodeByShaderType(int program_id,
                                                       qoz::GPU_SHADER_TYPE stage,
                                                       char* buffer, unsigned long* len);

}  // extern "C"

namespace qoz {
namespace capi {

// The stage's text copied whole in one look. A caller on another thread cannot size a buffer
// with one call and fill it with a second: a render thread may replace the text in between.
// False, the text untouched, as QOZ_C_GpuProgram_GetSourceCodeByShaderType answers 0.
QOZ_API bool gpu_program_get_source_code(int program_id, GPU_SHADER_TYPE stage,
                                         std::string* source);

}  // namespace capi
}  // namespace qoz
