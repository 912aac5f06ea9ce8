/*
 * Offers the engine as free functions that keep almost no state of their own. Calls in core go to
 * the LogMgr and Kernel singletons, and start and stop fix the order in which the two come up and
 * go down. The model loading and vertex colour calls in aux pass their arguments to the kernel and
 * return its answer. The shadow matrix is computed here, and the vk_ functions share one plug-in
 * pointer, _VK.
 */
#include "core/engine/core_facade.h"

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program_data.h"

namespace vyk {

// ---- vyk::core ----

namespace core {

// The log comes first because the callback and the enabled flag are applied to the default log,
// and so that it is set up before the kernel starts. Only the kernel's result is returned: a log
// that fails to start does not make this false.
bool start(const char* log_filename, bool log_enabled, LogCallback callback, void* user_data)
{
    log_start(log_filename);
    log_set_callback(callback, user_data);
    log_enable(log_enabled);
    return Kernel::get()->start();
}

// The reverse of start: the log closes last, so last_message can still be traced after the kernel
// has stopped. The result is that of closing the log, not of stopping the kernel.
bool stop(const char* last_message)
{
    Kernel::get()->stop();
    log_trace(last_message);
    return log_stop();
}

bool log_start(const char* filename) { return LogMgr::get()->start(filename, false); }

void log_set_callback(LogCallback callback, void* user_data)
{
    // Without a default log the callback is dropped, not remembered, so it has to be set again
    // once a log exists.
    if (Log* log = log_get_default())
        log->set_trace_callback(callback, user_data);
}

void log_enable(bool enabled)
{
    Log* log = log_get_default();
    if (!log)
        return;
    if (enabled)
        log->enable();
    else
        log->disable();
}

void log_trace(const char* text) { LogMgr::get()->trace(text); }
void log_trace_warning(const char* text) { LogMgr::get()->trace_warning(text); }
void log_trace_error(const char* text) { LogMgr::get()->trace_error(text); }
void log_trace_debug(const char* text) { LogMgr::get()->trace_debug(text); }
bool log_stop() { return LogMgr::get()->stop(); }
// Asked of the manager on each call instead of being cached; the result may be null, which the
// callers above check for.
Log* log_get_default() { return LogMgr::get()->get_default_log(); }

const char* get_engine_codename() { return Kernel::get()->get_codename(); }
const char* get_platform_name() { return Kernel::get()->get_platform_name(); }
int get_platform_bitness() { return Kernel::get()->get_platform_bitness(); }

}  // namespace core

// ---- vyk::aux ----

namespace aux {

// Null means that no plug-in is present; the vk_ functions below all go by this pointer.
Plugin* _VK = nullptr;

Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* filename,
                            const char* model_dir, const char* resource_dir)
{
    return Kernel::get()->load_model_from_file(params, filename, model_dir, resource_dir);
}

Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params,
                                   const char* filename, const char* model_dir,
                                   const char* resource_dir)
{
    return Kernel::get()->load_model_from_file_lib3ds(params, filename, model_dir, resource_dir);
}

Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params,
                                const char* filename, const char* model_dir,
                                const char* resource_dir)
{
    return Kernel::get()->load_model_from_file_obj(params, filename, model_dir, resource_dir);
}

Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params,
                                const char* filename, const char* model_dir,
                                const char* resource_dir)
{
    return Kernel::get()->load_model_from_file_fbx(params, filename, model_dir, resource_dir);
}

bool compute_object_vertex_color(Object* object, unsigned long index, vec4& color,
                                 Material* material, Light* light, bool clamp)
{
    return Kernel::get()->compute_object_vertex_color(object, index, color, material, light,
                                                      clamp);
}

bool compute_object_vertex_color_v2(Object* object, const mat4& transform, unsigned long index,
                                    vec4& color, Material* material, Light* light,
                                    const vec4& light_position, bool clamp)
{
    return Kernel::get()->compute_object_vertex_color_v2(object, transform, index, color,
                                                         material, light, light_position, clamp);
}

// Builds the matrix that takes a position to the light's shadow map coordinates. With camera_view
// the input positions are in camera space, without it in world space. The uniform and the result
// are separate outputs, and either may be left out by passing null.
void shadow_mapping_compute_texture_matrix(const mat4& light_projection, const mat4& light_view,
                                           mat4* camera_view, GpuProgramData* program_data,
                                           const char* uniform_name, mat4* result)
{
    // Halves x and y and adds one half, so that after the divide by w -1 becomes 0, 0 becomes 0.5
    // and 1 becomes 1, the range of texture coordinates; z is left as it is.
    const mat4 bias(0.5f, 0.0f, 0.0f, 0.0f,
                    0.0f, 0.5f, 0.0f, 0.0f,
                    0.0f, 0.0f, 1.0f, 0.0f,
                    0.5f, 0.5f, 0.0f, 1.0f);
    mat4 t = bias * light_projection * light_view;
    if (camera_view) {
        // Inverted in a copy, so the caller's view matrix keeps its value. Standing rightmost in
        // the product, the inverse applies first and brings camera space back to world space
        // before the light's view.
        mat4 inverse_view = *camera_view;
        inverse_view.inverse();
        t = t * inverse_view;
    }
    if (program_data)
        program_data->set_uniform_4x4f(uniform_name ? uniform_name : "VYK_TextureMatrix", t.m);
    if (result)
        *result = t;
}

bool vk_init() { return _VK != nullptr; }

// Null both when there is no plug-in and when the plug-in is not a Renderer, so callers must check
// the result.
Renderer* vk_get_renderer() { return dynamic_cast<Renderer*>(_VK); }

bool vk_cleanup()
{
    if (_VK) {
        // Terminate needs the plug-in still loaded, so it runs before the unload. Clearing the
        // pointer afterwards keeps vk_get_renderer from using an unloaded object and makes a
        // second cleanup do nothing.
        _VK->terminate();
        Kernel::get()->unload_plugin(_VK);
        _VK = nullptr;
    }
    return true;
}

}  // namespace aux

}  // namespace vyk
