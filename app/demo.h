// The program's object for one loaded scene and the windows that show it: here its windows,
// the size changes and the mouse input that it hands to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/input_mouse_button.h"

struct QOZAPP_Window;

class QOZAPP_Demo {
public:
    QOZAPP_Demo();
    virtual ~QOZAPP_Demo();
    QOZAPP_Demo(const QOZAPP_Demo&) = delete;
    QOZAPP_Demo& operator=(const QOZAPP_Demo&) = delete;

    const char* get_name() const { return name.c_str(); }

    // Dropped (false) until the window's INIT scripts ran; the render thread applies the size
    // before its next frame.
    bool update_win3d_size(QOZAPP_Window* window, int width, int height);
    // To the engine window of the record; false for null.
    bool event_mouse_down(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x, int y,
                          unsigned int flags);
    bool event_mouse_up(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x, int y,
                        unsigned int flags);
    bool event_mouse_move(QOZAPP_Window* window, int x, int y, unsigned int flags);
    bool event_mouse_wheel(QOZAPP_Window* window, int delta, int x, int y, unsigned int flags);

    // In creation order; the demo owns the records, which its stop kills.
    std::vector<QOZAPP_Window*> windows;
    bool initialized = false;
    bool started = false;
    std::string name = "zorvane::demo";
    int32_t id;
};
