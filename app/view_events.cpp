#include "app/view_events.h"

#include "app/demo.h"
#include "app/structures.h"
#include "app/window_delegate.h"
#include "app/window_structure.h"
#include "host/core/app_engine.h"
#include "host/core/twbar.h"
#include "platform/platform_events.h"

namespace {

struct MouseHandler {
    // The tweak bars' button (0 left, 1 right) and release flag; -1: the bars see only the move.
    int bar_button;
    int bar_released;
    // What the demo receives.
    bool move;
    bool down;
    qoz::INPUT_MOUSE_BUTTON button;
};

// In the order of GLVIEW_MOUSE_HANDLER.
const MouseHandler MOUSE_HANDLERS[] = {
    {0, 0, false, true, qoz::INPUT_MOUSE_BUTTON_LEFT},
    {1, 0, false, true, qoz::INPUT_MOUSE_BUTTON_RIGHT},
    {0, 1, false, false, qoz::INPUT_MOUSE_BUTTON_LEFT},
    {1, 1, false, false, qoz::INPUT_MOUSE_BUTTON_RIGHT},
    {-1, 0, true, false, qoz::INPUT_MOUSE_BUTTON_LEFT},
};

// Modifier keys are not handed on.
const unsigned int NO_FLAGS = 0;

bool handle_mouse(const platform::Event& event)
{
    const bool left = event.button == platform::MOUSE_BUTTON_LEFT;
    const bool right = event.button == platform::MOUSE_BUTTON_RIGHT;
    switch (event.type) {
    case platform::EVENT_MOUSE_DOWN:
        if (left || right)
            glview_mouse(event.view, left ? GLVIEW_MOUSE_DOWN : GLVIEW_RIGHT_MOUSE_DOWN, event.x,
                         event.y);
        return true;
    case platform::EVENT_MOUSE_UP:
        if (left || right)
            glview_mouse(event.view, left ? GLVIEW_MOUSE_UP : GLVIEW_RIGHT_MOUSE_UP, event.x,
                         event.y);
        return true;
    case platform::EVENT_MOUSE_MOVE:
        // Only left-button drags: plain moves and right drags are not the view's business.
        if (event.left_held)
            glview_mouse(event.view, GLVIEW_MOUSE_DRAGGED, event.x, event.y);
        return true;
    default:
        return false;
    }
}

// The window of the main demo that `match` picks out, or null.
template <typename Match>
QOZAPP_Window* main_demo_window(Match match)
{
    QOZAPP_Demo* demo = G.main_demo.load(std::memory_order_acquire);
    if (!demo)
        return nullptr;
    for (QOZAPP_Window* window : demo->windows)
        if (window && match(window))
            return window;
    return nullptr;
}

// The delegate of the main demo's window that the view is the window of.
WindowDelegate* delegate_of(platform::GLView* view)
{
    QOZAPP_Window* window =
        main_demo_window([view](QOZAPP_Window* w) { return w->ns_window == view; });
    return window ? window->window_delegate : nullptr;
}

}  // namespace

bool QOZAPP_UpdateWindowSize_OSX(platform::GLView* view, int width, int height)
{
    QOZAPP_Window* window =
        main_demo_window([view](QOZAPP_Window* w) { return view && w->gl_view == view; });
    if (!window)
        return false;
    G.main_demo.load(std::memory_order_acquire)->update_win3d_size(window, width, height);
    return true;
}

void glview_reshape(platform::GLView* view, int width, int height)
{
    QOZAPP_UpdateWindowSize_OSX(view, width, height);
}

void glview_mouse(platform::GLView* view, GLVIEW_MOUSE_HANDLER handler, int x, int y)
{
    QOZAPP_Demo* demo = G.main_demo.load(std::memory_order_acquire);
    if (!demo || !view)
        return;
    const MouseHandler& how = MOUSE_HANDLERS[handler];
    for (QOZAPP_Window* window : demo->windows) {
        if (!window || window->gl_view != view)
            continue;
        if (qoz_twbar_get_num_bars() != 0) {
            qoz_twbar_mouse_move(x, y);
            if (how.bar_button >= 0 && qoz_twbar_mouse_button(how.bar_button, how.bar_released) != 0)
                continue;
        }
        if (how.move)
            demo->event_mouse_move(window, x, y, NO_FLAGS);
        else if (how.down)
            demo->event_mouse_down(window, how.button, x, y, NO_FLAGS);
        else
            demo->event_mouse_up(window, how.button, x, y, NO_FLAGS);
    }
}

bool glview_perform_drag_operation(platform::GLView* /*view*/, const char* path)
{
    if (!path || !path[0] || !QOZ)
        return true;
    if (QOZ->core3d_is_xml_scene_graph(path)) {
        // Loading here would replace the demo, and with it the window being served, from inside
        // its own handler, and skip the version check: the main loop loads it at its next turn.
        G.demofile = path;
        G.load_scene_request.store(true, std::memory_order_release);
    } else {
        QOZ->core3d_drop_files_add(path);
        QOZ->core3d_drop_files_notify();
    }
    return true;
}

bool QOZAPP_SendEvent_OSX(const platform::Event& event)
{
    if (!event.view)
        return false;
    switch (event.type) {
    case platform::EVENT_MOUSE_DOWN:
    case platform::EVENT_MOUSE_UP:
    case platform::EVENT_MOUSE_MOVE:
        return handle_mouse(event);
    case platform::EVENT_VIEW_RESIZED:
        if (WindowDelegate* delegate = delegate_of(event.view))
            delegate->window_will_resize(event.width, event.height, nullptr, nullptr);
        return true;
    case platform::EVENT_VIEW_SIZE_CHANGED:
        glview_reshape(event.view, event.width, event.height);
        return true;
    case platform::EVENT_FILE_DROP:
        return glview_perform_drag_operation(event.view, event.path.c_str());
    default:
        return false;
    }
}
