// The four functions that make and destroy the window records.
#include "app/window_utils.h"

#include "app/structures.h"
#include "app/window_shell.h"

namespace {

// The steps shared by QOZAPP_CreateWindow and QOZAPP_InitWindow. The settings are written after
// the platform window is made, and the window shell takes its title from the record, not from an
// argument.
void make_platform_window(QOZAPP_Window* window, int width, int height, int x, int y,
                          bool fullscreen, const char* shared_window_name, bool reserved,
                          bool resizable, float alpha)
{
    // Null and "" both count as no shared name here, yet they differ below: null keeps the name
    // already in the record, "" clears it.
    const bool has_shared_name = shared_window_name && shared_window_name[0] != '\0';
    QOZAPP_CreateWindow_OSX(window, width, height, x, y, fullscreen, has_shared_name, reserved,
                            resizable, alpha);
    window->set_shared_wind3d_name(shared_window_name);
    // These are the sizes asked for; a fullscreen platform window takes the screen's size instead.
    window->width = width;
    window->height = height;
    window->fullscreen = fullscreen;
}

}  // namespace

// The caller owns the record and gives it back through QOZAPP_KillWindow.
QOZAPP_Window* QOZAPP_AllocWindow() { return new QOZAPP_Window; }

QOZAPP_Window* QOZAPP_CreateWindow(int width, int height, int x, int y, bool fullscreen,
                                   const char* shared_window_name, bool reserved, bool resizable,
                                   bool /*menubar*/, float alpha, int /*rpi_alpha_flag*/,
                                   int /*style*/)
{
    QOZAPP_Window* window = QOZAPP_AllocWindow();
    make_platform_window(window, width, height, x, y, fullscreen, shared_window_name, reserved,
                         resizable, alpha);
    window->creator_thread.update();
    return window;
}

bool QOZAPP_InitWindow(QOZAPP_Window* window, int width, int height, int x, int y,
                       bool fullscreen, const char* shared_window_name, bool reserved,
                       bool resizable, bool /*menubar*/, float alpha, int /*rpi_alpha_flag*/)
{
    if (!window)
        return false;
    make_platform_window(window, width, height, x, y, fullscreen, shared_window_name, reserved,
                         resizable, alpha);
    return true;
}

bool QOZAPP_KillWindow(QOZAPP_Window* window)
{
    if (!window)
        return false;
    // A failed exchange overwrites its expected value, so a copy is passed to keep `window`
    // intact. The main window is cleared only when it is this one.
    QOZAPP_Window* expected = window;
    G.main_window.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    // Must come before the delete: the record's destructor joins threads but does not release the
    // views or the delegate.
    QOZAPP_DestroyWindow_OSX(window);
    delete window;
    return true;
}
