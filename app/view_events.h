// The view of a host window: what it receives from the platform (mouse buttons and drags, size
// changes, dropped files) turned into calls on the main demo and the engine. Keys never reach
// the view: the main loop takes them itself.
#pragma once

namespace platform {
struct GLView;
struct Event;
}  // namespace platform

enum GLVIEW_MOUSE_HANDLER {
    GLVIEW_MOUSE_DOWN,
    GLVIEW_RIGHT_MOUSE_DOWN,
    GLVIEW_MOUSE_UP,
    GLVIEW_RIGHT_MOUSE_UP,
    GLVIEW_MOUSE_DRAGGED,
};

// Hands a view's new size to the window of the main demo that shows it; false when none does.
bool QOZAPP_UpdateWindowSize_OSX(platform::GLView* view, int width, int height);
// The view's new size (points) to the window of the main demo that shows it.
void glview_reshape(platform::GLView* view, int width, int height);
// The tweak bars see the event first; a click that a bar takes ends there. The position is
// measured from the view's top-left corner.
void glview_mouse(platform::GLView* view, GLVIEW_MOUSE_HANDLER handler, int x, int y);
// A dropped scene file is posted to the main loop as the next scene to load; any other file
// goes to the engine's list of dropped files. Answers true in every case.
bool glview_perform_drag_operation(platform::GLView* view, const char* path);

// Delivers a platform event to the view or the window delegate it belongs to; false for events
// that belong to neither (keys, quit, events of windows that are no host window's).
bool QOZAPP_SendEvent_OSX(const platform::Event& event);
