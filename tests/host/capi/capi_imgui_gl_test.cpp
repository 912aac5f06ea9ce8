// The GUI's script functions on a headless window: a GUI window drawn over the cleared frame,
// and a GUI that starts afresh with the GL objects of a window that replaced the first one.
#include "host/capi/capi_imgui.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/gl_quad.h"

namespace capi_imgui_gl_test {

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr int WINDOW_BACKGROUND = 1;
constexpr int NO_TITLE_BAR = 1;
const hosttest::Pixel BLACK = {0, 0, 0, 255};

class CapiImGuiGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("gui", WIDTH, HEIGHT)); }
    // The window's renderer stops the GUI with it; terminate first all the same, the way a
    // scene's TERMINATE script does.
    void TearDown() override
    {
        qoz_imgui_terminate(0);
        capitest::CapiGLTest::TearDown();
    }

    // The scene's window goes and another takes its place, with a context of its own.
    void replace_window()
    {
        core->kill_all_window3d();
        platform::gl_view_destroy(view);
        view = platform::gl_view_create("gui again", 0, 0, WIDTH, HEIGHT, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window = core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, WIDTH,
                                          HEIGHT, 32, 24, "Off", nullptr, 3, 2, false, false,
                                          false, false, 0, nullptr);
        ASSERT_NE(window, nullptr);
    }

    // A black frame with a red GUI window of 32 x 24 pixels at (8, 8), no title bar.
    static void draw_red_gui_window()
    {
        ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        qoz_imgui_frame_begin(WIDTH, HEIGHT, -1, -1, false, false, 1.0f / 60);
        qoz_imgui_set_color(WINDOW_BACKGROUND, 1, 0, 0, 1);
        EXPECT_TRUE(qoz_imgui_begin("red", 8, 8, 32, 24, NO_TITLE_BAR, 0, 0, nullptr));
        qoz_imgui_end();
        qoz_imgui_frame_end();
    }

    // The pixel at (x, y) counted from the top-left corner, as the GUI places windows.
    static hosttest::Pixel pixel_at(int x, int y)
    {
        return hosttest::read_pixel(x, HEIGHT - 1 - y);
    }

    static void expect_red_window_over_black()
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel_at(24, 20), hosttest::RED) << "inside the GUI window";
        EXPECT_EQ(pixel_at(56, 40), BLACK) << "the cleared frame beside it";
    }

    capitest::GuiWorkingFolder folder;
};

TEST_F(CapiImGuiGL, AGuiWindowIsDrawnOverTheFrame)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    draw_red_gui_window();
    expect_red_window_over_black();
}

// The first window's renderer ended the GUI with its context: the next init starts it on the
// new window's renderer and makes its draw objects in the new context.
TEST_F(CapiImGuiGL, AfterTheWindowIsReplacedTheGuiStartsAfreshAndDraws)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    draw_red_gui_window();
    expect_red_window_over_black();

    ASSERT_NO_FATAL_FAILURE(replace_window());
    EXPECT_EQ(qoz_imgui_init(0), 1);
    draw_red_gui_window();
    expect_red_window_over_black();
}

}  // namespace

}  // namespace capi_imgui_gl_test
