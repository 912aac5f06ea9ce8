#include "app/window_delegate.h"

#include "app/window_shell.h"


bool WindowDelegate::window_will_resize(int width, int height, int* out_width, int* out_height)
{
    if (out_width)
        *out_width = width;
    if (out_height)
        *out_height = height;
    return QOZAPP_WindowResizeStart_OSX(window_);
}
