// The demo object: its life cycle, the scene loads with their fallbacks to the built-in scenes,
// size hand-over and the refusals of null windows.
#include <gtest/gtest.h>

#include <string>

#include "host/core/core_3d.h"
#include "tests/app/demo_windows.h"

namespace {

using demotest::DemoWindows;
using demotest::scene;

using Demo = DemoWindows;

// Checks the demo object through the state it leaves behind: titles and widths read back from the
// engine, flags and sizes on window records, and return values. The fixture hands each test an
// engine and a demo that is already initialized and started. No test here starts a render thread,
// so window records are allocated by hand and their fields set directly. The scene test runs a
// table of cases and restarts the demo before each one.
std::string title_of_window0()
{
    const char* title = QOZ->core3d_get_window3d_title_by_index(0);
    // Building a std::string from a null pointer is undefined, so a missing title becomes text
    // that a failed comparison can print.
    return title ? title : "(none)";
}

// One case of the table: the settings and path going in, then the result expected. For a load that
// should fail, title and width are placeholders that are not compared.
struct Load {
    const char* name;
    // "missing" names a file that does not exist, "file" the scene written by the test.
    const char* default_scene;
    const char* error_scene;
    bool error_load;
    const char* path;
    bool loaded;
    const char* title;
    int width;
};

TEST_F(Demo, ScenesLoadFromTheirFileOrFallBackToTheBuiltInScenes)
{
    const std::string file = folder.path("named.xml");
    // This scene is 32 wide and the built-in ones are expected at 400, so the width also tells
    // which was loaded.
    TempFolder::write(file, scene("Named", ""));
    const std::string missing = folder.path("missing.xml");
    const char* const error_title = qoz::Core3D::ERROR_SCENE_TITLE;
    const Load loads[] = {
        {"no path, no default scene", "", "", false, nullptr, true, "NULL Scene", 400},
        {"empty path, no default scene", "", "", false, "", true, "NULL Scene", 400},
        {"no path, the default scene", "file", "", false, nullptr, true, "Named", 32},
        {"no path, a missing default scene", "missing", "", false, nullptr, true, "NULL Scene",
         400},
        {"an explicit file", "missing", "", false, "file", true, "Named", 32},
        {"a missing explicit file: no fallback", "file", "", false, "missing", false, "", 0},
        {"error scene, none named", "", "", true, nullptr, true, error_title, 400},
        {"error scene, the named one", "", "file", true, nullptr, true, "Named", 32},
        {"error scene, a missing one", "", "missing", true, nullptr, true, error_title, 400},
    };
    // Turns the table's words into real paths, which exist only at run time. Null becomes an empty
    // string here, so the call below tests load.path itself to keep passing null and "" as
    // different cases.
    auto resolve = [&](const char* value) -> std::string {
        if (!value)
            return "";
        if (std::string(value) == "file")
            return file;
        if (std::string(value) == "missing")
            return missing;
        return value;
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        // Must come before the two settings below, because it resets G and would wipe them.
        restart();
        G.default_scene = resolve(load.default_scene);
        G.error_scene = resolve(load.error_scene);
        const std::string path = resolve(load.path);
        bool loaded;
        if (load.error_load)
            loaded = demo->load_error_xml_scene();
        else
            loaded = demo->load_xml_scene(load.path ? path.c_str() : nullptr);
        EXPECT_EQ(loaded, load.loaded);
        if (!load.loaded)
            continue;
        EXPECT_EQ(title_of_window0(), load.title);
        EXPECT_EQ(QOZ->core3d_get_window3d_width_by_index(0), load.width);
    }
}

TEST_F(Demo, LifeCycleOperationsArePairedAndIdempotent)
{
    QOZAPP_Demo fresh;
    EXPECT_EQ(std::string(fresh.get_name()), "zorvane::demo");
    EXPECT_NE(fresh.id, demo->id);
    // Terminating before any initialize also succeeds, and so does the second initialize below.
    EXPECT_TRUE(fresh.terminate());
    EXPECT_TRUE(fresh.initialize());
    EXPECT_TRUE(fresh.initialized);
    EXPECT_TRUE(fresh.initialize());
    EXPECT_TRUE(fresh.terminate());
    EXPECT_FALSE(fresh.initialized);

    // Never started: stop kills no window.
    QOZAPP_Window* kept = QOZAPP_AllocWindow();
    fresh.windows.push_back(kept);
    EXPECT_TRUE(fresh.stop());
    ASSERT_EQ(fresh.windows.size(), 1u);
    EXPECT_EQ(fresh.windows[0], kept);
    // The window survived stop, so the test destroys it and then clears the list, which would
    // otherwise hold a dangling pointer.
    QOZAPP_KillWindow(kept);
    fresh.windows.clear();

    // The fixture has already started this demo, so this is a second start.
    EXPECT_TRUE(demo->start());
    EXPECT_TRUE(demo->started);
}

TEST_F(Demo, SizesAreTakenOnlyOnceTheInitScriptsRan)
{
    QOZAPP_Window* window = QOZAPP_AllocWindow();
    demo->windows.push_back(window);
    EXPECT_FALSE(demo->update_win3d_size(window, 300, 200));
    EXPECT_FALSE(demo->update_win3d_size_osx_hdpi(window, 600, 400));
    // A refused call must leave no trace: nothing pending and no size stored for later.
    EXPECT_FALSE(window->resize_pending);
    EXPECT_EQ(window->pending_width, 0);
    EXPECT_EQ(window->backing_width, 0);

    window->init_scripts_done = true;
    EXPECT_TRUE(demo->update_win3d_size(window, 300, 200));
    EXPECT_TRUE(window->resize_pending);
    EXPECT_EQ(window->pending_width, 300);
    EXPECT_EQ(window->pending_height, 200);
    // Lowered by hand so that the check after the next call shows whether that call raised it
    // again.
    window->resize_pending = false;
    EXPECT_TRUE(demo->update_win3d_size_osx_hdpi(window, 600, 400));
    EXPECT_EQ(window->backing_width, 600);
    EXPECT_EQ(window->backing_height, 400);
    // The backing size is only recorded.
    EXPECT_FALSE(window->resize_pending);
    // Still 300 from the first call, not the 600 just given as backing width.
    EXPECT_EQ(window->pending_width, 300);
}

TEST_F(Demo, QuittingAllRenderThreadsStopsEveryWindow)
{
    for (int i = 0; i < 3; ++i)
        demo->windows.push_back(QOZAPP_AllocWindow());
    // These windows have no threads, so what is checked is the stop flag that a render thread
    // would poll.
    demo->quit_all_render_threads();
    for (QOZAPP_Window* window : demo->windows)
        EXPECT_TRUE(window->stop);
}

TEST_F(Demo, WindowOperationsRefuseANullWindow)
{
    EXPECT_FALSE(demo->init_window3d(nullptr));
    EXPECT_FALSE(demo->cleanup_window3d(nullptr));
    EXPECT_FALSE(demo->run_window_scene(nullptr));
    EXPECT_FALSE(demo->compile_window_scene(nullptr));
    EXPECT_FALSE(demo->render_frame(nullptr, 0.1f, true));
    EXPECT_FALSE(demo->update_win3d_size(nullptr, 1, 1));
    EXPECT_FALSE(demo->update_win3d_size_osx_hdpi(nullptr, 1, 1));
    EXPECT_FALSE(demo->event_mouse_down(nullptr, qoz::INPUT_MOUSE_BUTTON(1), 0, 0, 0));
    EXPECT_FALSE(demo->event_mouse_up(nullptr, qoz::INPUT_MOUSE_BUTTON(1), 0, 0, 0));
    EXPECT_FALSE(demo->event_mouse_move(nullptr, 0, 0, 0));
    EXPECT_FALSE(demo->event_mouse_wheel(nullptr, 1, 0, 0, 0));
    EXPECT_FALSE(demo->suspend_render_thread(nullptr));
    EXPECT_FALSE(demo->resume_render_thread(nullptr));
    // This call and the next take a file name, not a window; they are refused while the demo has
    // no windows and no scene loaded.
    EXPECT_FALSE(demo->export_binary_scene_file("x"));
    EXPECT_FALSE(demo->import_binary_scene_file("x"));
}

TEST_F(Demo, SignalsReachTheCoreAndEachIsReadOnceAsStopOrKill)
{
    // 100 is the value read as stop, 101 the one read as kill.
    EXPECT_TRUE(demo->post_signal_to_core3d(100));
    EXPECT_TRUE(demo->check_signal_stop());
    EXPECT_TRUE(demo->post_signal_to_core3d(101));
    EXPECT_TRUE(demo->check_signal_kill());
    // Reading takes the signal, whatever it was.
    EXPECT_TRUE(demo->post_signal_to_core3d(101));
    // The order matters: the stop check finds 101, answers false and still consumes it, so the
    // kill check after it finds nothing.
    EXPECT_FALSE(demo->check_signal_stop());
    EXPECT_FALSE(demo->check_signal_kill());
}

}  // namespace
