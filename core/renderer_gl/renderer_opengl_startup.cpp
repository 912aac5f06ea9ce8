// Start and stop (which bind the renderer to the context current on the calling thread), the
// GPU list and the patch-vertex setting.
#include <algorithm>
#include <cstring>
#include <thread>

#include "core/renderer_gl/renderer_gpu.h"
#include "core/renderer_gl/gl_state_reads.h"
#include "core/renderer_gl/opengl_extension_list.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"
#include "platform/platform_gl.h"

namespace vyk {

// ---- Start and stop ----

bool RendererOpenGL::start()
{
    if (started_)
        return true;
    // Without a context on this thread there is nothing to bind to (the kernel starts every
    // listed plug-in from its own thread; the window's thread starts the renderer for real).
    if (!gl_text(GL_VERSION))
        return false;
    gl_->owner_thread = std::this_thread::get_id();
    update_thread();
    RenderWindow* window = get_current_render_window();
    get_opengl_version(&gl_->gl_major, &gl_->gl_minor);
    const char* version = gl_text(GL_VERSION);
    if (version)
        tracef_debug("start() - GL_VERSION: %s", version);

    const char* model = gl_text(GL_RENDERER);
    if (model) {
        gl_->is_radeon = strstr(model, "Radeon") != nullptr;
        // A restart on the same device finds its GPU listed: one record per device.
        RendererGpu* gpu = nullptr;
        for (RendererGpu* listed : gl_->gpus)
            if (listed->get_name() && strcmp(listed->get_name(), model) == 0)
                gpu = listed;
        if (gpu) {
            renderer_gpu_set_current(gpu);
        } else {
            gpu = renderer_gpu_create();
            gpu->setindex(0);
            gpu->set_name(model);
        }
    }

    gl_->s3tc_supported = -1;
    gl_->rgtc_supported = -1;
    gl_->gl4 = gl_->gl_major >= 4;
    if (window) {
        gl_->s3tc_supported = check_opengl_extension(window, "GL_EXT_texture_compression_s3tc") ? 1 : 0;
        gl_->rgtc_supported = check_opengl_extension(window, "GL_EXT_texture_compression_rgtc") ? 1 : 0;
    }

    started_ = gl_->func.init(gl_->log_entry_point_lookups);
    look_up_vertex_array_queries();
    // Only asked where it is known: on a core profile the query itself is an error.
    gl_->max_lights = gl_->core_profile ? 0 : gl_int(GL_MAX_LIGHTS);
    gl_->vertex_array_objects =
        gl_->gl_major >= 3 && gl_->func.glBindVertexArray && gl_->func.glGenVertexArrays;
    // What the context has bound is not known: a parked object may be there.
    gl_->ctx.bound_vertex_array = RendererOpenGLCtx::UNKNOWN_VERTEX_ARRAY;
    gl_->ctx.vertex_array_parked = true;
    register_all_capabilities();
    reset_render_states();
    return started_;
}

bool RendererOpenGL::stop()
{
    if (!started_)
        return true;
    if (gl_->owner_thread != std::this_thread::get_id())
        return false;
    // The GUI's draw resources live in this context: they go while its names are still ours.
    // A back end started without the GUI wrapper goes too, so no later context meets its names.
    if (get_gui_hooks().renderer_stopping)
        get_gui_hooks().renderer_stopping(this);
    imgui_terminate();
    gpu_render_target_killall(nullptr);
    unregister_all_capabilities();
    gl_->func.clear();
    gl_->get_vertex_attribiv = nullptr;
    gl_->get_vertex_attrib_pointerv = nullptr;
    started_ = false;
    return true;
}

// Not in the entry-point table, whose list is fixed: the version decides, not a null address.
void RendererOpenGL::look_up_vertex_array_queries()
{
    const bool offered = gl_->gl_major >= 2;
    gl_->get_vertex_attribiv = offered ? reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(
                                             platform::gl_get_proc_address("glGetVertexAttribiv"))
                                       : nullptr;
    gl_->get_vertex_attrib_pointerv =
        offered ? reinterpret_cast<PFNGLGETVERTEXATTRIBPOINTERVPROC>(
                      platform::gl_get_proc_address("glGetVertexAttribPointerv"))
                : nullptr;
    gl_->core_profile = gl_current_context_is_core();
}

bool RendererOpenGL::start_v2(bool log_entry_points)
{
    gl_->log_entry_point_lookups = log_entry_points;
    return start();
}

// ---- GPU list ----

RendererGpu* RendererOpenGL::renderer_gpu_create()
{
    RendererGpu* gpu = new RendererGpu;
    gl_->gpus.push_back(gpu);
    gpu->set_name("");
    renderer_gpu_set_current(gpu);
    return gpu;
}

bool RendererOpenGL::renderer_gpu_kill(RendererGpu* gpu)
{
    std::vector<RendererGpu*>& gpus = gl_->gpus;
    std::vector<RendererGpu*>::iterator found = std::find(gpus.begin(), gpus.end(), gpu);
    if (!gpu || found == gpus.end())
        return false;
    gpus.erase(found);
    return _renderer_gpu_release(gpu);
}

bool RendererOpenGL::renderer_gpu_killall()
{
    std::vector<RendererGpu*> gpus;
    gpus.swap(gl_->gpus);
    for (RendererGpu* gpu : gpus)
        _renderer_gpu_release(gpu);
    return true;
}

bool RendererOpenGL::renderer_gpu_initialize(RendererGpu* gpu, RenderWindow* /*window*/)
{
    if (!gpu)
        return false;
    const char* model = get_renderer_model();
    if (!model)
        return false;
    gpu->set_name(model);
    return true;
}

void RendererOpenGL::renderer_gpu_set_current(RendererGpu* gpu) { gl_->current_gpu = gpu; }

RendererGpu* RendererOpenGL::renderer_gpu_get_current() { return gl_->current_gpu; }

RendererGpu* RendererOpenGL::renderer_gpu_get(int id)
{
    for (RendererGpu* gpu : gl_->gpus)
        if (gpu->getid() == id)
            return gpu;
    return nullptr;
}

size_t RendererOpenGL::renderer_gpu_get_num() { return gl_->gpus.size(); }

RendererGpu* RendererOpenGL::renderer_gpu_get_by_index(size_t index)
{
    return index < gl_->gpus.size() ? gl_->gpus[index] : nullptr;
}

const char* RendererOpenGL::renderer_gpu_get_name(RendererGpu* gpu)
{
    return gpu ? gpu->get_name() : nullptr;
}

bool RendererOpenGL::_renderer_gpu_release(RendererGpu* gpu)
{
    if (!gpu)
        return false;
    if (renderer_gpu_get_current() == gpu)
        renderer_gpu_set_current(nullptr);
    delete gpu;
    return true;
}

// ---- Patch vertices ----

void RendererOpenGL::tessellation_set_num_patch_vertices(int count)
{
    // A context without tessellation has no maximum to ask for: it stays 0.
    GLint maximum = 0;
    if (gl_->func.glPatchParameteri)
        glGetIntegerv(GL_MAX_PATCH_VERTICES, &maximum);
    if (count > maximum) {
        tracef_warning("GL_PATCH_VERTICES value (%d) set to GL_MAX_PATCH_VERTICES (%d)", count, maximum);
        count = maximum;
    }
    if (gl_->func.glPatchParameteri)
        gl_->func.glPatchParameteri(GL_PATCH_VERTICES, count);
}

}  // namespace vyk
