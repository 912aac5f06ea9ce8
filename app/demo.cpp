#include "app/demo.h"

#include "app/structures.h"
#include "app/window_structure.h"
#include "core/foundation/utils.h"
#include "host/core/app_engine.h"

QOZAPP_Demo::QOZAPP_Demo() : id(vyk::GenId()) {}

QOZAPP_Demo::~QOZAPP_Demo() {}

bool QOZAPP_Demo::update_win3d_size(QOZAPP_Window* window, int width, int height)
{
    if (!window || !window->init_scripts_done.load(std::memory_order_acquire))
        return false;
    window->pending_width.store(width, std::memory_order_relaxed);
    window->pending_height.store(height, std::memory_order_relaxed);
    window->resize_pending.store(true, std::memory_order_release);
    return true;
}

bool QOZAPP_Demo::event_mouse_down(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x,
                                   int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_down(window->window3d_id, button, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_up(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x,
                                 int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_up(window->window3d_id, button, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_move(QOZAPP_Window* window, int x, int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_move(window->window3d_id, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_wheel(QOZAPP_Window* window, int delta, int x, int y,
                                    unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_wheel(window->window3d_id, x, y, delta, flags);
    return true;
}
