// Two thin fronts of the engine for outside callers: `vyk::core` starts and stops logging and
// the kernel in one call and forwards log messages and identity queries; `vyk::aux` offers
// the kernel's loading and vertex lighting as free functions, the shadow-map texture matrix
// and the process-wide slot for a renderer of an explicit graphics API.
#pragma once

#include "core/base/log.h"

namespace vyk {

class GpuProgramData;
class Light;
class Material;
class Model;
class Object;
class Plugin;
class Renderer;
struct mat4;
struct MeshDataVertexAttribsAllocParams;
struct vec4;

namespace core {

// The default log (created disabled, then enabled or not), then the kernel.
bool start(const char* log_filename, bool log_enabled, LogCallback callback, void* user_data);
// The kernel, then the last message, then logging itself.
bool stop(const char* last_message);

bool log_start(const char* filename);
// Nothing while logging is not started.
void log_set_callback(LogCallback callback, void* user_data);
void log_enable(bool enabled);
void log_trace(const char* text);
void log_trace_warning(const char* text);
void log_trace_error(const char* text);
void log_trace_debug(const char* text);
bool log_stop();
Log* log_get_default();

const char* get_engine_codename();
const char* get_platform_name();
int get_platform_bitness();

}  // namespace core

namespace aux {

// ---- The kernel's operations of the same names ----
Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* filename,
                            const char* model_dir, const char* resource_dir);
Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params,
                                   const char* filename, const char* model_dir,
                                   const char* resource_dir);
Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params,
                                const char* filename, const char* model_dir,
                                const char* resource_dir);
Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params,
                                const char* filename, const char* model_dir,
                                const char* resource_dir);
bool compute_object_vertex_color(Object* object, unsigned long index, vec4& color,
                                 Material* material, Light* light, bool clamp);
bool compute_object_vertex_color_v2(Object* object, const mat4& transform, unsigned long index,
                                    vec4& color, Material* material, Light* light,
                                    const vec4& light_position, bool clamp);

// ---- Shadow mapping ----
// T = bias * light projection * light view, times the inverse of the camera view when one is
// given; the bias takes x and y from -1..1 to 0..1 and leaves z as it is. T goes to the
// program data under the uniform name ("VYK_TextureMatrix" when null) and to result, each
// when given.
void shadow_mapping_compute_texture_matrix(const mat4& light_projection, const mat4& light_view,
                                           mat4* camera_view, GpuProgramData* program_data,
                                           const char* uniform_name, mat4* result);

// ---- Explicit-API renderer slot ----
// Nothing in the engine fills the slot; whoever puts a renderer plug-in there leaves it to
// vk_cleanup to unload.
extern Plugin* _VK;
// Whether the slot holds a plug-in; creates nothing.
bool vk_init();
// The slot's renderer, null when it is empty.
Renderer* vk_get_renderer();
// Terminates and unloads the slot's plug-in and empties the slot.
bool vk_cleanup();

}  // namespace aux

}  // namespace vyk
