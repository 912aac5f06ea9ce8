// The widget tests' frames over the GUI fixture: a display large enough for every widget to
// be drawn, frames that take a body of widget calls and the mouse, and clicks fed through
// frame_begin (button down in one frame, up in the next).
#pragma once

#include "tests/core/gui/gui_fixture.h"

#include <functional>

namespace vyk {
namespace test {

constexpr int DISPLAY_WIDTH = 1280;
constexpr int DISPLAY_HEIGHT = 1024;

struct Mouse {
    float x = -1000.0f;
    float y = -1000.0f;
    bool left = false;
};

using FrameBody = std::function<void()>;

inline void gui_frame(const FrameBody& body, Mouse mouse = {})
{
    guitest::Mouse at;
    at.x = static_cast<int>(mouse.x);
    at.y = static_cast<int>(mouse.y);
    at.left = mouse.left;
    guitest::run_frame(body, at, DISPLAY_WIDTH, DISPLAY_HEIGHT);
}

// A left click at (x, y): pressed in one frame, released in the next, the same body in both.
inline void gui_click(float x, float y, const FrameBody& body)
{
    gui_frame(body, {x, y, true});
    gui_frame(body, {x, y, false});
}

// The GUI fixture with its renderer open to the cases of a table, and a fresh start.
class GuiWidgetsFixture : public guitest::GuiFixture {
public:
    using guitest::GuiFixture::renderer_;

    void restart()
    {
        imgui::terminate(&renderer_);
        ASSERT_TRUE(imgui::init(&renderer_, nullptr));
    }
};

}  // namespace test
}  // namespace vyk
