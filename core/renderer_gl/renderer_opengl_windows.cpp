// Render windows, the extension list and the macOS-named context operations, over the platform
// layer's views and contexts: a render window's host view is a platform::GLView, its context a
// platform::GLContext made for that view.
#include <algorithm>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/foundation/msaa_mode.h"
#include "core/foundation/render_window.h"
#include "core/renderer_gl/render_window_opengl.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace vyk {

namespace {

RenderWindowOpenGL* record_of(RenderWindow* window)
{
    return window ? static_cast<RenderWindowOpenGL*>(window->getrdata()) : nullptr;
}

platform::GLContext* context_of(RenderWindow* window)
{
    RenderWindowOpenGL* record = record_of(window);
    return record ? record->context : nullptr;
}

int samples_for(const RenderWindowData& data)
{
    // The field may fill its whole size: compared through a copy that ends.
    char name[sizeof data.msaa_mode + 1] = {};
    memcpy(name, data.msaa_mode, sizeof data.msaa_mode);
    return msaa_samples(name);
}

// Below GL 3 a 2.1 context without a profile (drivers give their newest compatibility
// context), from 3 on a 3.2 core context. The stencil takes what the depth leaves of 32 bits.
platform::GLAttributes attributes_for(const RenderWindowData& data, int samples)
{
    platform::GLAttributes attributes;
    if (data.api_version_major >= 3) {
        attributes.major_version = 3;
        attributes.minor_version = 2;
        attributes.profile = platform::GL_PROFILE_CORE;
    } else {
        attributes.major_version = 2;
        attributes.minor_version = 1;
        attributes.profile = platform::GL_PROFILE_ANY;
    }
    attributes.alpha_bits = data.color_bits >= 32 ? 8 : 0;
    attributes.depth_bits = data.depth_bits;
    attributes.stencil_bits = std::max(0, 32 - data.depth_bits);
    attributes.msaa_samples = samples;
    return attributes;
}

// The next sample count to try after `samples` failed; 0 after 0.
int fewer_samples(int samples) { return samples > 2 ? samples / 2 : 0; }

}  // namespace

// ---- Render windows ----

RenderWindow* RendererOpenGL::render_window_create()
{
    RenderWindow* window = new RenderWindow;
    window->setrdata(new RenderWindowOpenGL);
    gl_->render_windows.push_back(window);
    set_current_render_window(window);
    return window;
}

bool RendererOpenGL::render_window_kill(RenderWindow* window)
{
    std::vector<RenderWindow*>& windows = gl_->render_windows;
    std::vector<RenderWindow*>::iterator found = std::find(windows.begin(), windows.end(), window);
    if (!window || found == windows.end())
        return false;
    windows.erase(found);
    if (get_current_render_window() == window)
        set_current_render_window(nullptr);
    render_window_cleanup(window);
    delete record_of(window);
    delete window;
    return true;
}

bool RendererOpenGL::render_window_killall()
{
    std::vector<RenderWindow*> windows;
    windows.swap(gl_->render_windows);
    for (RenderWindow* window : windows) {
        render_window_cleanup(window);
        delete record_of(window);
        delete window;
    }
    set_current_render_window(nullptr);
    return true;
}

bool RendererOpenGL::render_window_cleanup(RenderWindow* window)
{
    if (!window)
        return false;
    if (!window->init_ok)
        return true;
    destroy_opengl_extensions_list(window);
    window->init_ok = false;
    return render_window_cleanup_osx(window);
}

bool RendererOpenGL::render_window_initialize(RenderWindow* window, RenderWindowData* data,
                                              RenderWindow* share_window)
{
    if (!window || !data)
        return false;
    if (window->init_ok)
        return true;
    window->data = *data;
    window->host_view = data->host_view;
    if (!render_window_create_opengl_context_osx(window, data, share_window))
        return false;
    window->init_ok = true;
    render_window_bind(window, true);
    build_opengl_extensions_list(window);
    return true;
}

bool RendererOpenGL::render_window_bind(RenderWindow* window, bool bind)
{
    return render_window_bind_opengl_context_osx(window, bind);
}

bool RendererOpenGL::render_window_vsync(RenderWindow* window, bool on)
{
    return render_window_vsync_osx(window, on);
}

bool RendererOpenGL::render_window_display_framebuffer(RendererGpu* /*gpu*/, RenderWindow* window)
{
    return render_window_display_framebuffer_osx(window);
}

bool RendererOpenGL::render_window_set_init_ok(RenderWindow* window)
{
    if (!window)
        return false;
    window->init_ok = true;
    return true;
}

void* RendererOpenGL::render_window_opengl_get_ctx(RenderWindow* window)
{
    return render_window_get_opengl_ctx_osx(window);
}

// ---- The bodies ----

bool RendererOpenGL::render_window_create_opengl_context_osx(RenderWindow* window,
                                                             RenderWindowData* data,
                                                             RenderWindow* share_window)
{
    if (!window || !window->host_view || !data)
        return false;
    RenderWindowOpenGL* record = record_of(window);
    platform::GLView* view = static_cast<platform::GLView*>(window->host_view);
    platform::GLContext* share = context_of(share_window);
    const int wanted = samples_for(*data);
    platform::GLContext* context = nullptr;
    // Drivers offer fewer samples than the names ask for (Mesa's software renderer at most 4):
    // each refusal tries half as many.
    int samples = wanted;
    for (;;) {
        context = platform::gl_context_create(view, attributes_for(*data, samples), share);
        if (context || samples == 0)
            break;
        samples = fewer_samples(samples);
    }
    if (!context) {
        tracef_error("render window %d - GL context creation failed: %s", window->getid(),
                     platform::last_error());
        return false;
    }
    if (samples != wanted) {
        GLint got = 0;
        glGetIntegerv(GL_SAMPLES, &got);
        tracef_warning("render window %d - %s not available: the context has %d samples",
                       window->getid(), data->msaa_mode, got);
    }
    record->context = context;
    record->owns_context = true;
    window->core_profile = data->api_version_major >= 3;
    // A new context is current now.
    vertex_array_context_changed(context);
    return true;
}

bool RendererOpenGL::render_window_cleanup_osx(RenderWindow* window)
{
    if (!window)
        return false;
    platform::gl_release_current();
    RenderWindowOpenGL* record = record_of(window);
    // Another context made later at the same address must not pass for this one.
    if (record->context == gl_->ctx.vertex_array_context)
        vertex_array_context_changed(nullptr);
    if (record->owns_context)
        platform::gl_context_destroy(record->context);
    record->context = nullptr;
    record->owns_context = false;
    return true;
}

bool RendererOpenGL::render_window_bind_opengl_context_osx(RenderWindow* window, bool bind)
{
    platform::GLContext* context = context_of(window);
    if (!context)
        return false;
    if (!bind)
        return platform::gl_release_current();
    if (!platform::gl_context_bind(context))
        return false;
    // Each context has its own vertex-array binding.
    vertex_array_context_changed(context);
    return true;
}

bool RendererOpenGL::render_window_display_framebuffer_osx(RenderWindow* window)
{
    platform::GLContext* context = context_of(window);
    if (!context)
        return false;
    if (record_of(window)->flush_before_present)
        glFlush();
    platform::gl_swap(context);
    return true;
}

bool RendererOpenGL::render_window_vsync_osx(RenderWindow* window, bool on)
{
    if (!context_of(window))
        return false;
    // Reported as set whatever the driver answers: offscreen surfaces refuse intervals.
    platform::gl_set_swap_interval(on ? 1 : 0);
    return true;
}

void* RendererOpenGL::render_window_get_opengl_ctx_osx(RenderWindow* window)
{
    return context_of(window);
}

// ---- Extension list ----

bool RendererOpenGL::build_opengl_extensions_list(RenderWindow* window)
{
    return build_opengl_extensions_list_osx(window);
}

bool RendererOpenGL::build_opengl_extensions_list_osx(RenderWindow* window)
{
    if (!window)
        return false;
    return gl_->extensions.append_from_current_context();
}

bool RendererOpenGL::destroy_opengl_extensions_list(RenderWindow* /*window*/)
{
    gl_->extensions.clear();
    return true;
}

size_t RendererOpenGL::get_num_opengl_extensions(RenderWindow* /*window*/)
{
    return gl_->extensions.size();
}

size_t RendererOpenGL::get_num_GL_extensions(RenderWindow* /*window*/)
{
    return gl_->extensions.gl_count();
}

size_t RendererOpenGL::get_num_WGL_extensions(RenderWindow* /*window*/)
{
    return gl_->extensions.wgl_count();
}

size_t RendererOpenGL::get_num_GLX_extensions(RenderWindow* /*window*/)
{
    return gl_->extensions.glx_count();
}

const char* RendererOpenGL::get_opengl_extension(RenderWindow* /*window*/, size_t index)
{
    return gl_->extensions.get(index);
}

bool RendererOpenGL::check_opengl_extension(RenderWindow* /*window*/, const char* name)
{
    return gl_->extensions.contains(name);
}

// ---- macOS contexts ----

bool RendererOpenGL::osx_update_current_virtual_screen_ctx(RenderWindow* /*window*/) { return false; }

int RendererOpenGL::osx_get_current_virtual_screen(RenderWindow* window) { return window ? -1 : 0; }

bool RendererOpenGL::osx_set_current_virtual_screen(RenderWindow* /*window*/, int /*screen*/)
{
    return false;
}

int RendererOpenGL::osx_get_num_of_virtual_screens(RenderWindow* window) { return window ? -1 : 0; }

bool RendererOpenGL::osx_init_with_cocoa_nsgl_ctx(RenderWindow* window, void* host_context)
{
    RenderWindowOpenGL* record = record_of(window);
    // A window keeps the context it has: adopting over it would lose that one.
    if (!record || !host_context || record->context)
        return false;
    record->context = static_cast<platform::GLContext*>(host_context);
    record->owns_context = false;
    int major = 0, minor = 0;
    platform::gl_interface_version(&major, &minor);
    LogMgr::get()->tracef_debug("MacOSX/Cocoa GL render window - CGL version: %d.%d", major, minor);
    render_window_set_init_ok(window);
    return true;
}

bool RendererOpenGL::osx_update_context_cocoa(RenderWindow* window)
{
    // A view's context follows its window's size by itself: nothing to tell it.
    return context_of(window) != nullptr;
}

}  // namespace vyk
