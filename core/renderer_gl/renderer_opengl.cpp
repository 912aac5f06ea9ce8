// The OpenGL renderer's identity, members and log functions. Its operations live in one file
// per family: renderer_opengl_startup.cpp, _windows.cpp, _errors.cpp, _info.cpp, ...
#include "core/renderer_gl/renderer_opengl.h"

#include <cstdarg>
#include <cstdio>

#include "core/base/log_mgr.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/foundation/vyk_api3d.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

// The GL state is allocated before the body runs, so the log functions have their message buffer
// from then on.
RendererOpenGL::RendererOpenGL() : gl_(new RendererOpenGLState)
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_RENDERER, "OpenGL",
                             "OpenGL renderer (OpenGL 2, 3.x and 4.x supported).",
                             VYK_PLUGIN_BUILD_INFO);
    set_api_name("OpenGL");
    set_api_type(VYK_API3D_OPENGL);
}

RendererOpenGL::~RendererOpenGL()
{
    // The kills come before the delete because the operation families work on gl_. Called from a
    // destructor, these virtual functions run as this class has them, even when the object was of
    // a derived class.
    render_window_killall();
    renderer_gpu_killall();
    delete gl_;
}

// The reference points into gl_, so it must not outlive the renderer.
const VYK_Renderer_OpenGL_Func& RendererOpenGL::gl_functions() const { return gl_->func; }

// ---- Log functions: one shared message buffer; longer messages are cut at its end ----

#define VYK_RENDERER_LOG(op, level_op)                                               \
    void RendererOpenGL::op(const char* format, ...)                                 \
    {                                                                                \
        if (!format)                                                                 \
            return;                                                                  \
        va_list args;                                                                \
        va_start(args, format);                                                      \
        vsnprintf(gl_->message, sizeof gl_->message, format, args);                  \
        va_end(args);                                                                \
        LogMgr::get()->level_op("%s renderer - %s", get_api_name(), gl_->message);   \
    }

// The finished message is passed on as a %s argument, so percent signs in it are not interpreted a
// second time. No argument may point into gl_->message, since vsnprintf would then read the buffer
// it is writing.
VYK_RENDERER_LOG(k_log_error, tracef_error)
VYK_RENDERER_LOG(k_log_warning, tracef_warning)
VYK_RENDERER_LOG(k_log, tracef)
VYK_RENDERER_LOG(k_log_debug, tracef_debug)

#undef VYK_RENDERER_LOG

}  // namespace vyk
