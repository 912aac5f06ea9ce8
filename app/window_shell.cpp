// The window operations of the window shell.
#include "app/window_shell.h"

#include "app/window_delegate.h"
#include "app/window_structure.h"
#include "core/base/log_mgr.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace {

const int WORKER_WINDOW_SIZE = 16;

// Clears the pointer along with the view, so a later show, hide or destroy cannot reach a view
// that is gone.
void destroy_view2(QOZAPP_Window* window)
{
    platform::gl_view_destroy(window->gl_view2);
    window->gl_view2 = nullptr;
}

}  // namespace

// ---- Making and destroying ----

bool QOZAPP_CreateWindow_OSX(QOZAPP_Window* window, int width, int height, int x, int y,
                             bool fullscreen, bool /*has_shared_name*/, bool /*reserved*/,
                             bool resizable, float alpha)
{
    if (!window)
        return false;
    // A record made again keeps no window of its first making.
    QOZAPP_DestroyWindow_OSX(window);
    int screen_width = 0, screen_height = 0;
    platform::video_init();
    // Read for both kinds of window: fullscreen takes the whole size, a window takes half of it
    // for centring.
    platform::screen_size(&screen_width, &screen_height);

    platform::GLViewStyle style;
    style.title = window->get_title();
    if (fullscreen) {
        style.width = screen_width;
        style.height = screen_height;
        style.fullscreen = true;
    } else {
        // Each half truncated on its own, as the offsets stored at exit were measured.
        style.x = x >= 0 ? x : screen_width / 2 - width / 2;
        // Any negative value centres, and each axis decides for itself. On a screen 1080 high a
        // window 601 high gets 540 - 300 = 240, where halving the difference in one go would give
        // 239.
        style.y = y >= 0 ? y : screen_height / 2 - height / 2;
        style.width = width;
        style.height = height;
        style.resizable = resizable;
    }
    // Caps the opacity at 1: 1.5 becomes 1, 0.4 stays. The record keeps the capped value, not the
    // one asked for.
    style.opacity = alpha < 1.0f ? alpha : 1.0f;
    window->alpha = style.opacity;

    platform::GLView* view = platform::gl_view_create_styled(style);
    // The earlier window was destroyed above, so after a failure the record holds no views and no
    // delegate.
    if (!view) {
        vyk::LogMgr::get()->tracef_error("Unable to create the window %s: %s",
                                         window->get_title(), platform::last_error());
        return false;
    }
    // Both fields name one view. Only ns_window is used to destroy it; gl_view is an alias and
    // must not be destroyed as well.
    window->ns_window = view;
    window->gl_view = view;
    // The record owns the delegate, which keeps a plain pointer to the view and so is made after
    // it.
    window->window_delegate = new WindowDelegate(view);
    return true;
}

// Fills the same two fields as a host window, so QOZAPP_DestroyWindow_OSX releases it too, but
// makes no delegate: nothing here reports a resize.
bool QOZAPP_CreateWorkerWindow_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    QOZAPP_DestroyWindow_OSX(window);
    platform::GLView* view = platform::gl_view_create("", 0, 0, WORKER_WINDOW_SIZE,
                                                      WORKER_WINDOW_SIZE, false);
    if (!view) {
        vyk::LogMgr::get()->tracef_error("Unable to create the worker window: %s",
                                         platform::last_error());
        return false;
    }
    window->ns_window = view;
    window->gl_view = view;
    return true;
}

// Takes things down in dependency order: the alias, the delegate that points at the view, the
// second view lying over the window, then the window itself. Each pointer is cleared, so the
// record can be filled again. True means there was a record, not that it had a window.
bool QOZAPP_DestroyWindow_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    window->gl_view = nullptr;
    delete window->window_delegate;
    window->window_delegate = nullptr;
    destroy_view2(window);
    platform::gl_view_destroy(window->ns_window);
    window->ns_window = nullptr;
    return true;
}

// ---- Content views ----

bool QOZAPP_Window_Init_ContentView_OSX(QOZAPP_Window* window)
{
    if (!window || !window->ns_window || !window->gl_view)
        return false;
    return QOZAPP_SetWindowContentView_OSX(window);
}

bool QOZAPP_SetWindowContentView_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    // The second view lies over the first and would cover it, so it is hidden before the first is
    // shown.
    platform::gl_view_show(window->gl_view2, false);
    platform::gl_view_show(window->gl_view, true);
    return true;
}

// Replaces any earlier second view, since the record has room for one. The new one is shown by
// QOZAPP_SetWindowContentView2_OSX.
bool QOZAPP_CreateView2_OSX(QOZAPP_Window* window, int width, int height)
{
    if (!window)
        return false;
    destroy_view2(window);
    int x = 0, y = 0;
    // Placing the view at the content area's corner lays it over the first; without a platform
    // window both values are -1.
    QOZAPP_GetWindowPos(window, &x, &y);
    platform::GLViewStyle style;
    style.title = window->get_title();
    style.x = x;
    style.y = y;
    style.width = width;
    style.height = height;
    style.resizable = false;
    style.borderless = true;
    window->gl_view2 = platform::gl_view_create_styled(style);
    if (!window->gl_view2) {
        vyk::LogMgr::get()->tracef_error("Unable to create the second view of %s: %s",
                                         window->get_title(), platform::last_error());
        return false;
    }
    return true;
}

// The first view stays shown underneath, so hiding or destroying the second uncovers it.
bool QOZAPP_SetWindowContentView2_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    platform::gl_view_show(window->gl_view2, true);
    return true;
}

bool QOZAPP_DestroyView2_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    destroy_view2(window);
    return true;
}

// The second view is a window of its own, so hiding the host window does not stand in for hiding
// it.
bool QOZAPP_Window_SetContentView_NULL_OSX(QOZAPP_Window* window)
{
    if (!window)
        return false;
    platform::gl_view_show(window->gl_view2, false);
    platform::gl_view_show(window->ns_window, false);
    return true;
}

bool QOZAPP_Window_ContextDrawable_OSX(QOZAPP_Window* window) { return window != nullptr; }

bool QOZAPP_ShowWindow_OSX(QOZAPP_Window* window, bool show)
{
    if (!window)
        return false;
    platform::gl_view_show(window->ns_window, show);
    return true;
}

void QOZAPP_ShowWindow(QOZAPP_Window* window, bool show)
{
    if (window)
        QOZAPP_ShowWindow_OSX(window, show);
}

bool QOZAPP_Window_Display_OSX(QOZAPP_Window* window) { return window != nullptr; }

bool QOZAPP_Window_Flush_OSX(QOZAPP_Window* window) { return window != nullptr; }

// ---- Positions, mouse and titles ----

bool QOZAPP_Window_GetMousePos_OSX(QOZAPP_Window* window, int* x, int* y)
{
    if (!window)
        return false;
    platform::gl_view_mouse_position(window->gl_view, x, y);
    return true;
}

bool QOZAPP_GetWindowPos_OSX(QOZAPP_Window* window, int* x, int* y)
{
    if (!window || !window->ns_window)
        return false;
    platform::gl_view_position(window->ns_window, x, y);
    return true;
}

void QOZAPP_GetWindowPos(QOZAPP_Window* window, int* x, int* y)
{
    // Two cases end here: a null record, which leaves x and y untouched, and a position already
    // written by the call. Only a record without a platform window goes on to the -1 values.
    if (!window || QOZAPP_GetWindowPos_OSX(window, x, y))
        return;
    if (x)
        *x = -1;
    if (y)
        *y = -1;
}

// Changes the platform window's title only; the record's own title, used in log messages and for
// the second view, stays as it was.
void OSX_SetWindowTitle_v2(QOZAPP_Window* window, const char* text)
{
    if (window && text)
        platform::gl_view_set_title(window->ns_window, text);
}

void OSX_SetWindowTittle(platform::GLView* window, const char* text)
{
    if (window && text)
        platform::gl_view_set_title(window, text);
}

// The address of a static is non-null and the same on every call. Nothing is allocated, so the
// release has nothing to free.
void* QOZAPP_AutoreleasePool_Init_OSX()
{
    static char token;
    return &token;
}

void QOZAPP_AutoreleasePool_Release_OSX(void* /*pool*/) {}
