#include "platform/platform_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/platform_frame_fences.h"
#include "platform/platform_gl_driver.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace platform {

// A context holds its group, so the group's type is of this namespace, as the context's is.
struct ShareGroup;

struct GLView {
    // Swapped for a new window while a context is made; guarded for readers on other threads.
    std::mutex mutex;
    SDL_Window* sdl = nullptr;
    // Read by the thread that presents through the view for its frame counts.
    std::atomic<GLContext*> context{nullptr};
};

struct GLContext {
    SDL_GLContext sdl = nullptr;
    GLView* view = nullptr;
    ShareGroup* group = nullptr;
    FrameFences frames;
};

// The hidden anchor context through which members of one share group are made: SDL shares a
// new context only with the context current on the making thread, and a member's own context
// may be current on another thread.
//
// Headless, SDL's contexts are EGL contexts, and EGL shares with a context that is current
// elsewhere: there the anchor is made only when a second member is asked for, so that the
// first context of a group, most often alone, costs one context rather than two. With a display
// (GLX) the anchor is made before the first member, as its share source.
struct ShareGroup {
    SDL_Window* window = nullptr;
    // Null while the anchor waits for a second member.
    SDL_GLContext context = nullptr;
    // The members' own contexts, first made first.
    std::vector<SDL_GLContext> members;
    // For an anchor that waits: the members' display, and the attributes of the first member,
    // whose window the anchor's window copies.
    EGLDisplay display = EGL_NO_DISPLAY;
    GLAttributes attributes;
};

namespace {

// The flags that describe how a window is shown, carried over when it is re-created.
const Uint32 CARRIED_WINDOW_FLAGS = SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                    SDL_WINDOW_ALWAYS_ON_TOP;

// Window id -> view, for routing the events of a window to the view that holds it.
std::mutex g_routing_mutex;
std::map<uint32_t, GLView*> g_routing;

void route(SDL_Window* window, GLView* view)
{
    if (!window)
        return;
    std::lock_guard<std::mutex> guard(g_routing_mutex);
    if (view)
        g_routing[SDL_GetWindowID(window)] = view;
    else
        g_routing.erase(SDL_GetWindowID(window));
}

class LayerGuard {
public:
    LayerGuard() { lock_layer(); }
    ~LayerGuard() { unlock_layer(); }
    LayerGuard(const LayerGuard&) = delete;
    LayerGuard& operator=(const LayerGuard&) = delete;
};

// SDL keeps the GL attributes in one global record, read when a window picks its pixel format
// and again when a context is made: callers hold the layer's lock from here to the context.
void apply_attributes(const GLAttributes& a, bool share_with_current)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor_version);
    int profile = 0;
    if (a.profile == GL_PROFILE_CORE)
        profile = SDL_GL_CONTEXT_PROFILE_CORE;
    else if (a.profile == GL_PROFILE_COMPATIBILITY)
        profile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, a.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red_bits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green_bits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue_bits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha_bits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth_bits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil_bits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.msaa_samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.msaa_samples > 0 ? a.msaa_samples : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.double_buffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share_with_current ? 1 : 0);
}

struct WindowShape {
    std::string title;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    int width = 1;
    int height = 1;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    float opacity = 1.0f;
};

// Makes a window on the video thread; null when the driver refuses or the video thread does
// not take the work in time (the error text is then set on the calling thread).
SDL_Window* make_window(const WindowShape& shape)
{
    SDL_Window* window = nullptr;
    std::string error;
    const bool ran = run_on_video_thread("window creation", [&] {
        window = SDL_CreateWindow(shape.title.c_str(), shape.x, shape.y, shape.width, shape.height,
                                  shape.flags);
        if (!window)
            error = SDL_GetError();
        // Drivers without window opacity refuse it; the window is then opaque, nothing more.
        else if (shape.opacity < 1.0f)
            SDL_SetWindowOpacity(window, shape.opacity);
    });
    if (!ran)
        SDL_SetError("the video thread did not make the window in time");
    else if (!window)
        SDL_SetError("%s", error.c_str());
    // SDL opens the GL driver with the first GL window.
    else if (shape.flags & SDL_WINDOW_OPENGL)
        keep_gl_driver_loaded();
    return window;
}

void destroy_window(SDL_Window* window)
{
    if (window)
        run_on_video_thread("window destruction", [window] { SDL_DestroyWindow(window); });
}

WindowShape shape_of(SDL_Window* window)
{
    WindowShape shape;
    const char* title = SDL_GetWindowTitle(window);
    shape.title = title ? title : "";
    SDL_GetWindowPosition(window, &shape.x, &shape.y);
    SDL_GetWindowSize(window, &shape.width, &shape.height);
    shape.flags = SDL_GetWindowFlags(window) & CARRIED_WINDOW_FLAGS;
    if (SDL_GetWindowOpacity(window, &shape.opacity) != 0)
        shape.opacity = 1.0f;
    return shape;
}

// SDL probes a new context with queries that a GL 2 context rejects: a context starts without
// errors that its user did not make.
void drop_creation_errors()
{
    typedef unsigned int (*GetErrorFn)();
    GetErrorFn get_error = reinterpret_cast<GetErrorFn>(SDL_GL_GetProcAddress("glGetError"));
    for (int i = 0; get_error && i < 16 && get_error() != 0; ++i) {
    }
}

// Fences are objects of the context's share group, deleted through a context of that group
// current on this thread: the context itself, made current here for the purpose when no other
// thread holds it. One that another thread holds keeps its fences until the group goes.
void discard_fences(GLContext* context)
{
    if (!context->frames.has_fences())
        return;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current == context->sdl) {
        context->frames.discard();
        return;
    }
    SDL_Window* current_window = SDL_GL_GetCurrentWindow();
    if (SDL_GL_MakeCurrent(context->view->sdl, context->sdl) != 0)
        return;
    context->frames.discard();
    SDL_GL_MakeCurrent(current_window, current);
}

void destroy_group(ShareGroup* group)
{
    if (group->context)
        SDL_GL_DeleteContext(group->context);
    destroy_window(group->window);
    delete group;
}

SDL_Window* make_anchor_window()
{
    WindowShape shape;
    shape.flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    return make_window(shape);
}

// A new group whose anchor is left current on the calling thread. Under the layer's lock.
ShareGroup* make_group(const GLAttributes& attributes)
{
    GLAttributes anchor_attributes = attributes;
    anchor_attributes.msaa_samples = 0;
    apply_attributes(anchor_attributes, false);
    SDL_Window* window = make_anchor_window();
    if (!window)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        const std::string error = SDL_GetError();
        destroy_window(window);
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    ShareGroup* group = new ShareGroup;
    group->window = window;
    group->context = context;
    return group;
}

// A group of the first member, just made and current on the calling thread, whose anchor
// waits.
ShareGroup* make_waiting_group(const GLAttributes& attributes)
{
    ShareGroup* group = new ShareGroup;
    group->display = eglGetCurrentDisplay();
    group->attributes = attributes;
    return group;
}

std::vector<EGLint> egl_context_attributes(const GLAttributes& a)
{
    std::vector<EGLint> list = {EGL_CONTEXT_MAJOR_VERSION, a.major_version,
                                EGL_CONTEXT_MINOR_VERSION, a.minor_version};
    if (a.profile != GL_PROFILE_ANY) {
        list.push_back(EGL_CONTEXT_OPENGL_PROFILE_MASK);
        list.push_back(a.profile == GL_PROFILE_CORE ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                                    : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT);
    }
    list.push_back(EGL_NONE);
    return list;
}

// An anchor without a configuration binds to whatever configuration SDL chose for its window;
// without that extension it takes the member's, which SDL chooses again for a window made with
// the member's attributes.
bool anchor_config(EGLDisplay display, EGLContext member, EGLConfig* config)
{
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_KHR_no_config_context")) {
        *config = EGL_NO_CONFIG_KHR;
        return true;
    }
    EGLint id = 0, found = 0;
    if (!eglQueryContext(display, member, EGL_CONFIG_ID, &id))
        return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    return eglChooseConfig(display, wanted, config, 1, &found) && found == 1;
}

// Makes the anchor that waited, sharing with the first live member. Under the layer's lock.
bool make_late_anchor(ShareGroup* group)
{
    apply_attributes(group->attributes, false);
    SDL_Window* window = make_anchor_window();
    if (!window)
        return false;
    const EGLContext member = static_cast<EGLContext>(group->members.front());
    const std::vector<EGLint> attributes = egl_context_attributes(group->attributes);
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = EGL_NO_CONFIG_KHR;
    // The thread's API decides what kind of context EGL makes.
    if (anchor_config(group->display, member, &config) && eglBindAPI(EGL_OPENGL_API))
        context = eglCreateContext(group->display, config, member, attributes.data());
    if (context == EGL_NO_CONTEXT) {
        const EGLint error = eglGetError();
        destroy_window(window);
        SDL_SetError("the share group's anchor context was refused (EGL error 0x%x)", error);
        return false;
    }
    group->window = window;
    group->context = static_cast<SDL_GLContext>(context);
    return true;
}

// Leaves the group's anchor current on the calling thread; an anchor that waited is made first.
bool bind_anchor(ShareGroup* group)
{
    if (!group->context && !make_late_anchor(group))
        return false;
    return SDL_GL_MakeCurrent(group->window, group->context) == 0;
}

// Changes the view's window on the video thread. The layer's lock keeps a context's making
// from carrying over the window's shape while the change is under way.
void change_window(GLView* view, const char* what, const std::function<void(SDL_Window*)>& change)
{
    if (!view)
        return;
    LayerGuard layer;
    run_on_video_thread(what, [view, &change] {
        std::lock_guard<std::mutex> guard(view->mutex);
        change(view->sdl);
    });
}

}  // namespace

// ---- Views ----

GLView* gl_view_create(const char* title, int x, int y, int width, int height, bool visible)
{
    GLViewStyle style;
    style.title = title ? title : "";
    style.x = x;
    style.y = y;
    style.width = width;
    style.height = height;
    style.visible = visible;
    return gl_view_create_styled(style);
}

GLView* gl_view_create_styled(const GLViewStyle& style)
{
    if (!video_init())
        return nullptr;
    WindowShape shape;
    shape.title = style.title;
    shape.x = style.x;
    shape.y = style.y;
    shape.width = style.width;
    shape.height = style.height;
    shape.flags = style.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (style.resizable)
        shape.flags |= SDL_WINDOW_RESIZABLE;
    if (style.borderless)
        shape.flags |= SDL_WINDOW_BORDERLESS;
    if (style.fullscreen)
        shape.flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    shape.opacity = style.opacity;
    LayerGuard layer;
    SDL_Window* window = make_window(shape);
    if (!window)
        return nullptr;
    GLView* view = new GLView;
    view->sdl = window;
    route(window, view);
    return view;
}

void gl_view_destroy(GLView* view)
{
    if (!view)
        return;
    gl_context_destroy(view->context);
    LayerGuard layer;
    route(view->sdl, nullptr);
    destroy_window(view->sdl);
    delete view;
}

std::string gl_view_title(GLView* view)
{
    if (!view)
        return std::string();
    std::lock_guard<std::mutex> guard(view->mutex);
    const char* title = SDL_GetWindowTitle(view->sdl);
    return title ? title : "";
}

void gl_view_position(GLView* view, int* x, int* y)
{
    int px = 0, py = 0;
    if (view) {
        std::lock_guard<std::mutex> guard(view->mutex);
        SDL_GetWindowPosition(view->sdl, &px, &py);
    }
    if (x)
        *x = px;
    if (y)
        *y = py;
}

void gl_view_size(GLView* view, int* width, int* height)
{
    int w = 0, h = 0;
    if (view) {
        std::lock_guard<std::mutex> guard(view->mutex);
        SDL_GetWindowSize(view->sdl, &w, &h);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

bool gl_view_is_visible(GLView* view)
{
    if (!view)
        return false;
    std::lock_guard<std::mutex> guard(view->mutex);
    return (SDL_GetWindowFlags(view->sdl) & SDL_WINDOW_SHOWN) != 0;
}

void gl_view_set_title(GLView* view, const char* title)
{
    if (!view || !title)
        return;
    const std::string text = title;
    change_window(view, "window title", [&text](SDL_Window* window) {
        SDL_SetWindowTitle(window, text.c_str());
    });
}

void gl_view_set_position(GLView* view, int x, int y)
{
    change_window(view, "window position",
                  [x, y](SDL_Window* window) { SDL_SetWindowPosition(window, x, y); });
}

void gl_view_show(GLView* view, bool show)
{
    change_window(view, show ? "window show" : "window hide", [show](SDL_Window* window) {
        if (show) {
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
        } else {
            SDL_HideWindow(window);
        }
    });
}

bool gl_view_is_fullscreen(GLView* view)
{
    if (!view)
        return false;
    std::lock_guard<std::mutex> guard(view->mutex);
    return (SDL_GetWindowFlags(view->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool gl_view_is_borderless(GLView* view)
{
    if (!view)
        return false;
    std::lock_guard<std::mutex> guard(view->mutex);
    return (SDL_GetWindowFlags(view->sdl) & SDL_WINDOW_BORDERLESS) != 0;
}

bool gl_view_is_resizable(GLView* view)
{
    if (!view)
        return false;
    std::lock_guard<std::mutex> guard(view->mutex);
    return (SDL_GetWindowFlags(view->sdl) & SDL_WINDOW_RESIZABLE) != 0;
}

void gl_view_mouse_position(GLView* view, int* x, int* y)
{
    int mx = 0, my = 0;
    if (view) {
        std::lock_guard<std::mutex> guard(view->mutex);
        if (SDL_GetMouseFocus() == view->sdl) {
            SDL_GetMouseState(&mx, &my);
        } else {
            int wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&mx, &my);
            SDL_GetWindowPosition(view->sdl, &wx, &wy);
            mx -= wx;
            my -= wy;
        }
    }
    if (x)
        *x = mx;
    if (y)
        *y = my;
}

uint32_t gl_view_window_id(GLView* view)
{
    if (!view)
        return 0;
    std::lock_guard<std::mutex> guard(view->mutex);
    return SDL_GetWindowID(view->sdl);
}

GLView* gl_view_find(uint32_t window_id)
{
    std::lock_guard<std::mutex> guard(g_routing_mutex);
    std::map<uint32_t, GLView*>::const_iterator found = g_routing.find(window_id);
    return found == g_routing.end() ? nullptr : found->second;
}

// ---- Contexts ----

GLContext* gl_context_create(GLView* view, const GLAttributes& attributes, GLContext* share)
{
    if (!view)
        return nullptr;
    LayerGuard layer;
    if (view->context) {
        SDL_SetError("the view already has a context");
        return nullptr;
    }
    ShareGroup* group = share ? share->group : nullptr;
    // A first context's anchor waits for a second member where it can; elsewhere it is made
    // now, as the first context's share source.
    const bool anchor_waits = !group && video_is_headless();
    ShareGroup* made_group = nullptr;
    if (group) {
        if (!bind_anchor(group))
            return nullptr;
    } else if (!anchor_waits) {
        group = made_group = make_group(attributes);
        if (!group)
            return nullptr;
    }

    // An anchor is current unless it waits: the new context shares with it.
    apply_attributes(attributes, !anchor_waits);
    WindowShape shape;
    {
        std::lock_guard<std::mutex> guard(view->mutex);
        shape = shape_of(view->sdl);
    }
    shape.flags |= SDL_WINDOW_OPENGL;
    SDL_Window* window = make_window(shape);
    SDL_GLContext sdl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!sdl) {
        const std::string error = SDL_GetError();
        SDL_GL_MakeCurrent(nullptr, nullptr);
        destroy_window(window);
        if (made_group)
            destroy_group(made_group);
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    if (anchor_waits)
        group = make_waiting_group(attributes);
    group->members.push_back(sdl);

    SDL_Window* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(view->mutex);
        old = view->sdl;
        view->sdl = window;
    }
    route(old, nullptr);
    route(window, view);
    destroy_window(old);

    drop_creation_errors();
    GLContext* context = new GLContext;
    context->sdl = sdl;
    context->view = view;
    context->group = group;
    view->context = context;
    return context;
}

void gl_context_destroy(GLContext* context)
{
    if (!context)
        return;
    LayerGuard layer;
    discard_fences(context);
    // Deleting releases it from this thread when current here.
    SDL_GL_DeleteContext(context->sdl);
    context->view->context = nullptr;
    std::vector<SDL_GLContext>& members = context->group->members;
    members.erase(std::find(members.begin(), members.end(), context->sdl));
    if (members.empty())
        destroy_group(context->group);
    delete context;
}

GLView* gl_context_view(GLContext* context) { return context ? context->view : nullptr; }

bool gl_context_bind(GLContext* context)
{
    if (!context)
        return false;
    // A view with a context keeps its window until the context goes.
    return SDL_GL_MakeCurrent(context->view->sdl, context->sdl) == 0;
}

bool gl_release_current() { return SDL_GL_MakeCurrent(nullptr, nullptr) == 0; }

GLBinding gl_current_binding()
{
    GLBinding binding;
    binding.context = SDL_GL_GetCurrentContext();
    binding.window = binding.context ? SDL_GL_GetCurrentWindow() : nullptr;
    return binding;
}

bool gl_restore_binding(const GLBinding& binding)
{
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(binding.window),
                              static_cast<SDL_GLContext>(binding.context)) == 0;
}

void gl_swap(GLContext* context)
{
    if (!context)
        return;
    SDL_GL_SwapWindow(context->view->sdl);
    // Only a context current here can fence its frame; without a display a swap paces nothing.
    if (video_is_headless() && SDL_GL_GetCurrentContext() == context->sdl)
        context->frames.present_paced();
    else
        context->frames.present_unpaced();
}

bool gl_view_frame_counts(GLView* view, GLFrameCounts* counts)
{
    GLContext* context = view ? view->context.load() : nullptr;
    const GLFrameCounts answer = context ? context->frames.counts() : GLFrameCounts();
    if (counts)
        *counts = answer;
    return context != nullptr;
}

bool gl_view_finish_frames(GLView* view)
{
    GLContext* context = view ? view->context.load() : nullptr;
    return context && SDL_GL_GetCurrentContext() == context->sdl && context->frames.finish_all();
}

bool gl_set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

int gl_get_swap_interval() { return SDL_GL_GetSwapInterval(); }

void gl_finish()
{
    typedef void (*FinishFn)();
    FinishFn finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    if (finish && SDL_GL_GetCurrentContext())
        finish();
}

void* gl_get_proc_address(const char* name) { return name ? SDL_GL_GetProcAddress(name) : nullptr; }

void gl_interface_version(int* major, int* minor)
{
    int v_major = 0, v_minor = 0;
    EGLDisplay display = eglGetCurrentDisplay();
    const char* version = eglQueryString(display, EGL_VERSION);
    if (!version && display != EGL_NO_DISPLAY)
        version = eglQueryString(EGL_NO_DISPLAY, EGL_VERSION);
    if (!version || sscanf(version, "%d.%d", &v_major, &v_minor) != 2)
        v_major = v_minor = 0;
    if (major)
        *major = v_major;
    if (minor)
        *minor = v_minor;
}

}  // namespace platform
