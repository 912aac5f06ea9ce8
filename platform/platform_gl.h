// Views and their OpenGL contexts over SDL2. Free of engine types, so that the renderer, the
// host program and the tests can all stand on it.
//
// A view is what a host shows and keeps: a window with a title, a position, a size and a
// visibility. A context is made for a view; because a context can only use the pixel format
// chosen for the window made last, making one re-creates the view's window with the context's
// attributes and carries the title, position, size, visibility and event routing over. Callers
// therefore hold the view, never its window.
//
// Threads: windows are made and destroyed on the video thread (others post the work, see
// platform_tasks.h); contexts are made, bound and swapped on the calling thread. A context
// shares objects with a share group; a group keeps a hidden anchor context that is current
// only while a member is made, so a member can be made on any thread while the others stay
// current on theirs. Headless, the anchor is made only when a group's second member is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_frame_fences.h"

namespace platform {

enum GL_PROFILE {
    GL_PROFILE_CORE = 0,
    GL_PROFILE_COMPATIBILITY = 1,
    // No profile asked for: the driver's choice (Mesa gives its newest compatibility context
    // for a 2.1 request).
    GL_PROFILE_ANY = 2,
};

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

struct GLView;
struct GLContext;

// How a view's window looks when it is made; a context's making carries it over.
struct GLViewStyle {
    std::string title;
    int x = 0, y = 0;
    int width = 1, height = 1;
    bool visible = false;
    bool resizable = true;
    bool borderless = false;
    // Borderless over the whole desktop.
    bool fullscreen = false;
    // Below 1, where the driver offers window opacity.
    float opacity = 1.0f;
};

// ---- Views ----
// A view's window has no context until gl_context_create makes one for it.
GLView* gl_view_create(const char* title, int x, int y, int width, int height, bool visible);
GLView* gl_view_create_styled(const GLViewStyle& style);
// Destroys the view's context too, if it still has one.
void gl_view_destroy(GLView* view);
std::string gl_view_title(GLView* view);
void gl_view_position(GLView* view, int* x, int* y);
void gl_view_size(GLView* view, int* width, int* height);
bool gl_view_is_visible(GLView* view);
bool gl_view_is_fullscreen(GLView* view);
bool gl_view_is_borderless(GLView* view);
bool gl_view_is_resizable(GLView* view);
// Changed on the video thread, from any thread; showing also raises the window.
void gl_view_set_title(GLView* view, const char* title);
void gl_view_set_position(GLView* view, int x, int y);
void gl_view_show(GLView* view, bool show);
// The mouse position from the view's top-left corner.
void gl_view_mouse_position(GLView* view, int* x, int* y);
// Event routing: the id of the view's current window, and the view of a window id (null for
// an id that no view's window has, such as the id of a window that was re-created).
uint32_t gl_view_window_id(GLView* view);
GLView* gl_view_find(uint32_t window_id);

// ---- Contexts ----
// Makes a context for the view, current on the calling thread, sharing objects with the group
// of `share` when given. Null when the view already has a context or the driver refuses.
GLContext* gl_context_create(GLView* view, const GLAttributes& attributes, GLContext* share);
// Releases the context from the calling thread when it is current there, then deletes it.
void gl_context_destroy(GLContext* context);
GLView* gl_context_view(GLContext* context);
// Makes the context current on the calling thread, with its view's window.
bool gl_context_bind(GLContext* context);
// Leaves the calling thread without a current context.
bool gl_release_current();
// What is current on the calling thread: a context with its window, or nothing. Taken before
// the thread binds another context for a while, so that it can have its own back afterwards.
struct GLBinding {
    void* window = nullptr;
    void* context = nullptr;
};
GLBinding gl_current_binding();
// Makes what the binding held current on the calling thread again; with nothing held, the
// thread is left without a current context.
bool gl_restore_binding(const GLBinding& binding);
// Presents the context's frame. With a display the display's swap chain paces it. Without one
// (SDL's offscreen driver), with the context current on the calling thread, the swap returns
// once the frame two swaps back has finished, so that at most two frames are in flight; a
// context without fences (GL below 3.2 without GL_ARB_sync) finishes every frame instead. A swap
// never waits for its own frame: whoever reads a frame finishes it first (gl_finish).
void gl_swap(GLContext* context);
// The counts of the view's context (GLFrameCounts, platform_frame_fences.h), which start at
// zero with each new context; false (and zeros) when the view has none. For the thread that
// presents through the view: no other may destroy its context meanwhile.
bool gl_view_frame_counts(GLView* view, GLFrameCounts* counts);
// Waits until every frame presented through the view's context has finished and is counted.
// False when that context is not current on the calling thread or a frame did not finish.
bool gl_view_finish_frames(GLView* view);
// For the context current on the calling thread.
bool gl_set_swap_interval(int interval);
int gl_get_swap_interval();
// Waits until the current context's commands are done.
void gl_finish();
// Linux loaders answer a stub for any name: callers decide from the version and
// extensions whether an entry point exists, never from a null pointer.
void* gl_get_proc_address(const char* name);
// The version of the context interface underneath (EGL), 0.0 when unknown.
void gl_interface_version(int* major, int* minor);

}  // namespace platform
