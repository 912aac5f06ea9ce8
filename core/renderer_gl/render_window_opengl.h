// What the OpenGL renderer keeps for each of its render windows, reached through the window's
// renderer data (vyk::RenderWindow::getrdata).
#pragma once

namespace platform {
struct GLContext;
}

namespace vyk {

struct RenderWindowOpenGL {
    // Null until the window has a context.
    platform::GLContext* context = nullptr;
    // False for a context that a host made and handed over: it stays the host's.
    bool owns_context = false;
    // Presents call glFlush before the swap when set; nothing sets it.
    bool flush_before_present = false;
};

}  // namespace vyk
