/*
 * Passes the size the user proposes through unchanged and tells whether the resized view belongs
 * to the main demo, by comparing pointers over that demo's window records. No main demo, a null
 * view or no match all answer false.
 */
#include "app/window_delegate.h"

#include <cstdio>

#include "app/demo.h"
#include "app/structures.h"
#include "app/window_structure.h"

bool WindowDelegate::window_will_resize(int width, int height, int* out_width, int* out_height)
{
    if (out_width)
        *out_width = width;
    if (out_height)
        *out_height = height;
    return QOZAPP_WindowResizeStart_OSX(window_);
}

bool QOZAPP_WindowResizeStart_OSX(platform::GLView* window)
{
    QOZAPP_Demo* demo = G.main_demo.load(std::memory_order_acquire);
    if (!demo || !window)
        return false;
    for (QOZAPP_Window* candidate : demo->windows) {
        if (candidate && candidate->ns_window == window) {
            fprintf(stderr, "Start resizing...\n");
            return true;
        }
    }
    return false;
}
