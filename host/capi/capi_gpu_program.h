// The script API's GPU-program functions: the scene's programs listed by index, with their ids,
// names and per-stage source texts; creating programs in a window; compile and link logs;
// making a program current and dispatching its compute work. Feeding a program its uniforms,
// vertex-attribute slots and matrices is capi_gpu_program_uniforms.h. The enumeration works on
// the store of the core's scene, all windows together, in the order the programs were filed;
// the live-update server calls it from its own threads while the render threads go on.
// Everything else runs on the window's render thread.
#pragma once

#include <string>

#include "host/base/export.h"

namespace qoz {
enum GPU_SHADER_TYPE : int;
}  // namespace qoz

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

// ---- Creating: each answers 1 when loading succeeded and then hands out the id ----
// A failed load answers 0 and leaves the program listed, uncompiled, so that its logs can be
// read and the live-update server can show it. None of them links: the first bind does.

// Null or empty texts are absent stages; the name goes to the engine program only.
QOZ_API int QOZ_C_GpuProgram_Create(int window_id, int* id, const char* name,
                                    const char* vertex, const char* pixel, const char* geometry,
                                    const char* tess_control, const char* tess_eval,
                                    const char* compute);
// Without absolute_path the file name, an absolute one too, goes into the scene's directory,
// with one '/' between the two.
QOZ_API int QOZ_C_GpuProgram_Create_From_File(int window_id, int* id, const char* filename,
                                              bool absolute_path, const char* name);
// One file holding every stage.
QOZ_API int QOZ_C_GpuProgram_Create_From_File_v2(int window_id, int* id, const char* name,
                                                 const char* filename);
// A file that cannot be read is an absent stage.
QOZ_API int qoz_gpu_program_create_from_shader_files(int window_id, int* id, const char* name,
                                                     const char* vertex, const char* pixel,
                                                     const char* geometry,
                                                     const char* tess_control,
                                                     const char* tess_eval, const char* compute);
// Per stage a file and the renderer's stage argument; a stage with a file name fails without
// its argument or when the file cannot be read.
QOZ_API int qoz_gpu_program_d3d_create_from_file(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg);
// Per stage a source text and the stage argument; a null text skips the stage, an empty one
// fails it.
QOZ_API int qoz_gpu_program_d3d_create_from_memory(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg);
// Per stage a module file and the stage argument; a named file that cannot be read fails.
QOZ_API int qoz_gpu_program_create_from_spirv_module_file(
    int window_id, int* id, const char* name, const char* vertex, const char* vertex_arg,
    const char* pixel, const char* pixel_arg, const char* geometry, const char* geometry_arg,
    const char* tess_control, const char* tess_control_arg, const char* tess_eval,
    const char* tess_eval_arg, const char* compute, const char* compute_arg);

// ---- Logs and compiler settings: the window's renderer answers, so a window without one
// answers 0 ----
// The stage is named "vertex", "pixel", "geometry", "tess_control", "tess_eval" or "compute";
// any other non-empty name reads the vertex stage. The log is copied as strncpy does: zeros
// after a shorter one up to count, no terminator after a longer one cut to count. An empty
// log answers 1 with the buffer untouched.
QOZ_API int qoz_gpu_program_get_shader_info_log(int window_id, int program_id,
                                                const char* stage_name, char* buffer,
                                                unsigned long count);
// The link log, copied in the same way.
QOZ_API int qoz_gpu_program_get_info_log(int window_id, int program_id, char* buffer,
                                         unsigned long count);
QOZ_API int qoz_gpu_program_set_max_compiler_threads(int window_id, unsigned int count);

// ---- Binding, activation and compute ----
// Program id 0 makes no program current and answers 1. Bind reports a failed link with 0;
// Activate answers 1 whenever the program is found. A window without a renderer answers 0.
QOZ_API int qoz_gpu_program_bind(int window_id, int program_id);
QOZ_API int QOZ_C_GpuProgram_Activate(int window_id, int program_id);
QOZ_API int QOZ_C_GpuProgram_Deactivate(int window_id, int program_id);
// The pointer forms take the values the script libraries hand out. A renderer that no live
// window draws with, or a program pointer that is neither null nor a live engine program,
// answers 0 and touches nothing. A null program makes no program current.
QOZ_API int QOZ_C_GpuProgram_Activate_ptr(void* renderer, void* program);
QOZ_API int QOZ_C_GpuProgram_Deactivate_ptr(void* renderer, void* program);
// Dispatches x by y by z work groups with the program's stored uniforms; the caller binds the
// program first.
QOZ_API int QOZ_C_GpuProgram_RunCompute(int window_id, int program_id, unsigned int x,
                                        unsigned int y, unsigned int z);
QOZ_API int QOZ_C_GpuProgram_RunCompute_ptr(void* renderer, void* program, unsigned int x,
                                            unsigned int y, unsigned int z);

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
