// The events of the platform's windows, taken from SDL's queue on the video thread and handed
// on without SDL types.
#pragma once

#include <string>

#include "platform/platform_keys.h"

namespace platform {

struct GLView;

enum EVENT_TYPE {
    EVENT_NONE = 0,
    EVENT_QUIT,
    EVENT_KEY_DOWN,
    EVENT_KEY_UP,
    EVENT_MOUSE_DOWN,
    EVENT_MOUSE_UP,
    EVENT_MOUSE_MOVE,
    // The user (or the window system) resized the window; EVENT_VIEW_SIZE_CHANGED follows.
    EVENT_VIEW_RESIZED,
    // The view's size changed, for whatever reason.
    EVENT_VIEW_SIZE_CHANGED,
    // The first file of one drop; the other files of that drop are not reported.
    EVENT_FILE_DROP,
};

enum MOUSE_BUTTON {
    MOUSE_BUTTON_NONE = 0,
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
    MOUSE_BUTTON_RIGHT = 3,
};

struct Event {
    EVENT_TYPE type = EVENT_NONE;
    // The view whose window the event belongs to; null for events of no view (quit, keys
    // without a focused window) and of windows that are no view's.
    GLView* view = nullptr;
    // Mouse events: the position from the view's top-left corner.
    int x = 0, y = 0;
    // Mouse down and up: the button. Mouse moves: whether left and right are held.
    MOUSE_BUTTON button = MOUSE_BUTTON_NONE;
    bool left_held = false, right_held = false;
    // Size events.
    int width = 0, height = 0;
    // Key events: the key as the keyboard names it; the engine maps it to its own codes.
    Scancode scancode = SCANCODE_UNKNOWN;
    bool repeat = false;
    // File drops.
    std::string path;
};

// On the video thread: takes the next event that the layer reports, skipping the others;
// false when the queue holds none. Elsewhere: false.
bool poll_event(Event* event);

}  // namespace platform
