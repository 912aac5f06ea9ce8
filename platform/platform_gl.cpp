#include "platform/platform_gl.h"

#include <SDL.h>

#include <mutex>

#include "platform/platform_video.h"

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
    GLAttributes attributes;
};

struct GLContext {
    SDL_GLContext sdl = nullptr;
};

namespace {

// SDL keeps the GL attributes in one global record: setting them and making the
// window or context that reads them happen as one step.
std::mutex g_attribute_lock;

void apply_attributes(const GLAttributes& a)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile == GL_PROFILE_CORE
                                                         ? SDL_GL_CONTEXT_PROFILE_CORE
                                                         : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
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
}

}  // namespace

Window* gl_window_create(const char* title, int width, int height, const GLAttributes& attributes,
                         bool visible)
{
    if (!video_init())
        return nullptr;
    std::lock_guard<std::mutex> guard(g_attribute_lock);
    apply_attributes(attributes);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       width, height, flags);
    if (!sdl)
        return nullptr;
    Window* window = new Window;
    window->sdl = sdl;
    window->attributes = attributes;
    return window;
}

void gl_window_destroy(Window* window)
{
    if (!window)
        return;
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void gl_window_size(Window* window, int* width, int* height)
{
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window->sdl, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

GLContext* gl_context_create(Window* window, GLContext* share)
{
    if (!window)
        return nullptr;
    // SDL reads the attributes when the context is made, which may be on another thread.
    std::lock_guard<std::mutex> guard(g_attribute_lock);
    apply_attributes(window->attributes);
    if (share) {
        SDL_GL_MakeCurrent(window->sdl, share->sdl);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    }
    SDL_GLContext sdl = SDL_GL_CreateContext(window->sdl);
    if (!sdl)
        return nullptr;
    GLContext* context = new GLContext;
    context->sdl = sdl;
    return context;
}

void gl_context_destroy(GLContext* context)
{
    if (!context)
        return;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

bool gl_make_current(Window* window, GLContext* context)
{
    if (!window || !context)
        return false;
    return SDL_GL_MakeCurrent(window->sdl, context->sdl) == 0;
}

bool gl_release_current() { return SDL_GL_MakeCurrent(nullptr, nullptr) == 0; }

void* gl_get_proc_address(const char* name) { return name ? SDL_GL_GetProcAddress(name) : nullptr; }

bool gl_set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

int gl_get_swap_interval() { return SDL_GL_GetSwapInterval(); }

void gl_swap(Window* window)
{
    if (window)
        SDL_GL_SwapWindow(window->sdl);
}

}  // namespace platform
