// The OpenGL renderer's own members, shared by the source files of its operation families.
// Only those files include this header: it brings in the GL's declarations.
//
// A family file reaches them through the renderer's `gl_`: `gl_->func.glBindBuffer(...)` for an
// entry point (test the entry first where a context may lack it), `gl_->ctx` for the cached
// render state, `gl_->gl_major` for the context version found at start.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/renderer_gl/gl_functions.h"
#include "core/renderer_gl/opengl_cap.h"
#include "core/renderer_gl/opengl_extension_list.h"
#include "core/renderer_gl/renderer_opengl_ctx.h"
#include "core/renderer_gl/renderer_rasterizer_state.h"

namespace vyk {

class RendererGpu;
class RenderWindow;

struct RendererOpenGLState {
    static constexpr size_t MESSAGE_CAPACITY = 16384;
    // One per vyk::GPU_BUFFER_TYPE, indexed by its code (0 vertex to 6 texture buffer).
    static constexpr size_t NUM_FORCED_USAGES = 7;

    // The thread that started the renderer: only it stops or terminates it. Atomic because the
    // kernel runs the life cycle of every listed plug-in from its own thread.
    std::atomic<std::thread::id> owner_thread{std::thread::id()};
    // Initialising and terminating take turns: a renderer that was never started has no owner,
    // and the kernel's pass over every plug-in may terminate or initialise it while the thread
    // that made it does the same.
    std::mutex life_cycle;
    // Filled at start, cleared at stop.
    VYK_Renderer_OpenGL_Func func;
    RendererOpenGLCtx ctx;
    // Not owned: one of `gpus`, or null.
    RendererGpu* current_gpu = nullptr;
    // Owned, in creation order.
    std::vector<RendererGpu*> gpus;
    // Shared by all windows of the renderer; appended to by every window that is initialised.
    OpenGLExtensionList extensions;
    // In registration order; names are unique.
    std::vector<std::unique_ptr<OpenGLCap>> capabilities;
    // Owned, in creation order.
    std::vector<RenderWindow*> render_windows;
    // The context version found at start.
    int gl_major = 0;
    int gl_minor = 0;
    bool log_entry_point_lookups = false;
    // Grown on demand by the program family.
    std::vector<char> shader_info_log;
    std::vector<char> program_info_log;
    // -1 unknown, 0 no, 1 yes.
    int s3tc_supported = -1;
    bool gl4 = false;
    int rgtc_supported = -1;
    bool vertex_array_objects = false;
    bool gpu_bugfixes_enabled = true;
    bool is_radeon = false;
    // Filled when render states are reset.
    int max_vertex_attribs = 0;
    // ---- What the direct draws read of the bound vertex arrays ----
    // GL 2.0 queries that the entry-point table does not list, looked up at start; null before
    // GL 2 and after stop.
    PFNGLGETVERTEXATTRIBIVPROC get_vertex_attribiv = nullptr;
    PFNGLGETVERTEXATTRIBPOINTERVPROC get_vertex_attrib_pointerv = nullptr;
    // A core-profile context has no fixed-function arrays; found at start.
    bool core_profile = false;
    // ---- Fixed-function pipeline ----
    // The lights the context offers (GL_MAX_LIGHTS), found at start; 0 on a core profile,
    // which has none.
    int max_lights = 0;
    // The names of the fixed-function calls refused so far on a core profile, each logged the
    // first time: once per renderer, so once per window, whereas scripts make them every frame.
    std::vector<std::string> refused_fixed_function_calls;
    bool reported_light_index = false;
    // vyk::BUFFER_OBJECT_USAGE codes that replace the usage asked for at allocation; 0 forces
    // nothing.
    int forced_buffer_usages[NUM_FORCED_USAGES] = {};
    // ---- Matrices and viewport ----
    // Filled by get_viewport_ptr, which answers it: x, y, width, height.
    int viewport[4] = {};
    // Shared by the four log functions.
    char message[MESSAGE_CAPACITY] = {};

    // ---- Render states and rasterizer ----
    // What rasterizer_apply_state sent last (back to the defaults when render states are reset).
    Renderer_Rasterizer_State applied_rasterizer;
    // What the rasterizer setters collected for the next rasterizer_apply_state.
    Renderer_Rasterizer_State pending_rasterizer;
};

// ---- Render states and rasterizer: engine codes to GL values ----

// A vyk::RENDERER_BLEND_FACTOR code as a GL blend factor; GL_ONE for unknown codes.
GLenum _get_GL_blend_factor(int code);
// Engine barrier flags as GL barrier bits: the flag 0x2000 alone is every barrier, beside
// other flags it adds nothing.
GLbitfield _convert_memory_barrier_type(unsigned int flags);

}  // namespace vyk
