// Windows with OpenGL contexts over SDL2. Free of engine types, so that the
// renderer, the host program and the tests can all stand on it.
#pragma once

namespace platform {

enum GL_PROFILE { GL_PROFILE_CORE = 0, GL_PROFILE_COMPATIBILITY = 1 };

struct GLAttributes {
    int major_version = 3;
    int minor_version = 3;
    GL_PROFILE profile = GL_PROFILE_CORE;
    bool debug = false;
    int red_bits = 8, green_bits = 8, blue_bits = 8, alpha_bits = 8;
    int depth_bits = 24;
    int stencil_bits = 8;
    int msaa_samples = 0;
    bool double_buffer = true;
};

struct Window;
struct GLContext;

// Windows are made and destroyed on the main thread.
Window* gl_window_create(const char* title, int width, int height, const GLAttributes& attributes,
                         bool visible);
void gl_window_destroy(Window* window);
void gl_window_size(Window* window, int* width, int* height);

// A new context for the window, current on the calling thread; shares objects with `share` when given.
GLContext* gl_context_create(Window* window, GLContext* share);
void gl_context_destroy(GLContext* context);
bool gl_make_current(Window* window, GLContext* context);
// Leaves the calling thread without a current context.
bool gl_release_current();

// Linux loaders answer a stub for any name: callers decide from the version and
// extensions whether an entry point exists, never from a null pointer.
void* gl_get_proc_address(const char* name);
bool gl_set_swap_interval(int interval);
int gl_get_swap_interval();
void gl_swap(Window* window);

}  // namespace platform
