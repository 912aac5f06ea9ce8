// The delegate of one host window: told when the user resizes the window.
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
