// The program's main, in a child of the test with the tweak-bar plug-in delivered beside the
// program, runs a scene whose scripts build a bar through kq_utils and draw it every frame. The
// render thread's frame hook clicks into the window as the platform would, once beside the bar
// and once on it: the bar shows, and only the click beside it reaches the window, which the
// FRAME script shows in its clear colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view_events.h"
#include "app/window_structure.h"
#include "platform/platform_events.h"
#include "platform/platform_tasks.h"
#include "tests/app/frame_hook_run.h"
#include "tests/app/scene_fixtures.h"

namespace program_tweak_bar_test {

using apptest::AppFolder;
using apptest::Point;

// The bar: 100 x 80 pixels at (10, 10), red. The clicks: beside it, then on its body.
const Point BESIDE_THE_BAR = {200, 150};
const Point ON_THE_BAR = {40, 70};
const hosttest::Pixel CLICK_BESIDE_ONLY = {0, 255, 0, 255};
const hosttest::Pixel BAR_COLOUR = {255, 0, 0, 255};

std::string Scripts()
{
    const std::string init =
        "\nw, h = kq_window.getsize(0)\n"
        "kq_utils.twbar_resize(w, h)\n"
        "speed = 1.5\n"
        "bar = kq_utils.twbar_create('Params',\n"
        "  \"position='10 10' size='100 80' color='255 0 0'\")\n"
        "kq_utils.twbar_add_var_float(bar, 'speed', 'min=0 max=10')\n"
        "kq_utils.twbar_add_caption(bar, \"it's\")\n"
        "frames = 0\n";
    // Green once the window has seen the click beside the bar and nothing of the one on it.
    const std::string frame =
        "\nframes = frames + 1\n"
        "local x, y = kq_input.mouse_get_position()\n"
        "local left = kq_input.mouse_get_button_state(1)\n"
        "if x == " + std::to_string(BESIDE_THE_BAR.x) + " and y == " +
        std::to_string(BESIDE_THE_BAR.y) + " and left == 0 then\n"
        "  kq_renderer.clear_color_depth_buffers(0, 1, 0, 1, 1)\n"
        "else\n"
        "  kq_renderer.clear_color_depth_buffers(0, 0, 1, 1, 1)\n"
        "end\n"
        "kq_utils.twbar_draw()\n"
        "if frames == " + std::to_string(apptest::SHOT_FRAME) + " then kq_app.stop_demo() end\n";
    return apptest::Script("init", "INIT", init) + apptest::Script("frame", "FRAME", frame);
}

platform::Event MouseEvent(platform::GLView* view, platform::EVENT_TYPE type, Point at)
{
    platform::Event event;
    event.type = type;
    event.view = view;
    event.x = at.x;
    event.y = at.y;
    event.button = platform::MOUSE_BUTTON_LEFT;
    return event;
}

// After the first frame has drawn the bar: a click beside it, then a press on it that is never
// released (the window would keep its left button down), sent on the thread that handles the
// platform's events.
void ClickAndRead(QOZAPP_Window* window)
{
    if (window->frames_rendered == 1) {
        platform::GLView* view = window->gl_view;
        platform::run_on_video_thread("test clicks", [view] {
            QOZAPP_SendEvent_OSX(MouseEvent(view, platform::EVENT_MOUSE_DOWN, BESIDE_THE_BAR));
            QOZAPP_SendEvent_OSX(MouseEvent(view, platform::EVENT_MOUSE_UP, BESIDE_THE_BAR));
            QOZAPP_SendEvent_OSX(MouseEvent(view, platform::EVENT_MOUSE_DOWN, ON_THE_BAR));
        });
    }
    apptest::ReadTheShotFrame(window);
}

TEST(ZorvaneProgramTweakBarDeathTest, AClickOnABarDoesNotReachTheWindow)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml", apptest::Scene(apptest::HookedWindow("Bars") + Scripts()));
    // Inside the bar below its rows, and the window beside it.
    const std::vector<Point> points = {{60, 84}, {160, 120}};
    EXPECT_EXIT(apptest::RunSceneWithTheFrameHook(folder, scene, points, &ClickAndRead),
                ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_NE(log.find("[AntTweakBar] initialization ok."), std::string::npos) << log;
    EXPECT_EQ(log.find("unable to initialize AntTweakBar"), std::string::npos) << log;

    const std::vector<hosttest::Pixel> read = apptest::ReadHookColours(folder.file("hook.txt"));
    ASSERT_EQ(read.size(), points.size())
        << "the hook read no frame " << apptest::SHOT_FRAME << "\n" << log;
    EXPECT_EQ(read[0], BAR_COLOUR);
    EXPECT_EQ(read[1], CLICK_BESIDE_ONLY);
}

}  // namespace program_tweak_bar_test
