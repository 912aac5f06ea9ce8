// The delegate of one host window: told when the user resizes the window, it announces the
// resize when the window is one of the main demo's.
#pragma once

namespace platform {
struct GLView;
}

class WindowDelegate {
public:
    explicit WindowDelegate(platform::GLView* window) : window_(window) {}

    // The user may resize freely: the proposed size is kept. Answers whether the window
    // belongs to the main demo.
    bool window_will_resize(int width, int height, int* out_width, int* out_height);

    platform::GLView* window() const { return window_; }

private:
    platform::GLView* window_;
};

// Logs the start of a user's resize of a window of the main demo; false when none has it.
bool QOZAPP_WindowResizeStart_OSX(platform::GLView* window);
