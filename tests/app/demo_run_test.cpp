// The demo's windows on their render threads: the settings each host window takes from the
// scene and the start-up overrides, the waits for each window's render thread, which stand in
// here as threads that report a given progress and end, a render thread that cannot start, and
// the demo's stop.
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/demo.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "app/window_utils.h"
#include "host/core/app_engine.h"
#include "platform/platform_video.h"
#include "tests/app/demo_windows.h"
#include "tests/app/fresh_globals.h"

namespace {

// What a stand-in render thread reports before it ends, in the render thread's order.
struct Progress {
    bool starts = true;
    // False: the thread ends without a word.
    bool reports = true;
    bool window_made = true;
    bool compiled = true;
    bool init_scripts_ran = true;
    // The program is asked to quit (a signal) while the window comes up.
    bool quit_asked = false;
};

const Progress COMES_UP;

// A demo whose windows' render threads are stand-ins, window i reporting progress[i].
class StandInDemo : public QOZAPP_Demo {
public:
    bool run_window_scene(QOZAPP_Window* window) override
    {
        const size_t index = windows.size() - 1;
        const Progress p = index < progress.size() ? progress[index] : COMES_UP;
        if (!p.starts)
            return false;
        window->render_thread = std::thread([window, p] {
            if (p.quit_asked)
                G.quit = true;
            if (!p.reports)
                return;
            if (!p.window_made) {
                window->init_error = true;
                window->render_window_init_done = true;
                window->init_scripts_done = true;
                return;
            }
            window->render_window_init_done = true;
            if (!p.compiled) {
                window->init_error = true;
                window->init_scripts_done = true;
                window->compile_done = true;
                return;
            }
            window->compile_ok = true;
            window->compile_done = true;
            if (p.init_scripts_ran)
                window->init_scripts_done = true;
        });
        return true;
    }

    std::vector<Progress> progress;
};

class WindowBringUp : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        QOZ = new qoz::AppEngine;
        ASSERT_TRUE(QOZ->init());
        ASSERT_TRUE(demo.initialize());
        ASSERT_TRUE(demo.start());
    }
    void TearDown() override
    {
        // The stand-in threads have ended; the demo's stop destroys the windows.
        demo.stop();
        QOZ->cleanup();
        delete QOZ;
        QOZ = nullptr;
        FreshGlobals::TearDown();
    }

    void load(const std::string& windows)
    {
        const std::string text = "<quill_scope>" + windows + "</quill_scope>";
        ASSERT_TRUE(demo.load_xml_scene_from_memory(text.c_str(), text.size()));
    }

    static std::string window(const char* name, const std::string& attributes = "")
    {
        return std::string("<window name=\"") + name + "\" title=\"Title " + name +
               "\" width=\"800\" height=\"600\" x_offset=\"5\" y_offset=\"6\" " + attributes +
               "/>";
    }

    StandInDemo demo;
};

TEST_F(WindowBringUp, EachWindowComesUpAfterTheOneBeforeIt)
{
    // The scene banners go to the scripting log, which reaches the default log too.
    char scripting_log[] = "/tmp/zorvane_scripting_XXXXXX";
    const int fd = mkstemp(scripting_log);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(QOZ->init_scripting_traces(scripting_log, true));
    load(window("a") + window("b"));
    EXPECT_TRUE(demo.run());
    ASSERT_EQ(demo.windows.size(), 2u);
    EXPECT_EQ(G.main_window.load(), demo.windows[0]);
    EXPECT_EQ(demo.windows[0]->scene_window_index, 0u);
    EXPECT_EQ(demo.windows[1]->scene_window_index, 1u);
    EXPECT_STREQ(demo.windows[1]->get_name(), "b");
    EXPECT_STREQ(demo.windows[1]->title_bar_text, "Zorvane 0.22.1.0 | Title b");
    EXPECT_EQ(logged("SCENEGRAPH: Title a"), 1);
    EXPECT_EQ(logged("SCENEGRAPH: Title b"), 1);
    QOZ->free_scripting_traces();
    unlink(scripting_log);
}

// Where the bring-up stops: the windows made so far stay with the demo, later ones are not
// made, and a wait that outlives its limit is logged.
TEST_F(WindowBringUp, AWindowThatDoesNotComeUpEndsTheBringUp)
{
    struct Case {
        const char* name;
        Progress first;
        bool comes_up;
        size_t windows;
        const char* logged;
        // Short only where the wait must run out; else long enough for a loaded machine.
        int limit_ms = 120000;
    };
    Progress no_thread, silent, no_window, no_compile, no_init;
    no_thread.starts = false;
    silent.reports = false;
    no_window.window_made = false;
    no_compile.compiled = false;
    no_init.init_scripts_ran = false;
    const Case cases[] = {
        {"thread not started", no_thread, false, 1,
         "Window a - the render thread could not be started."},
        {"render thread silent", silent, false, 1,
         "Window a - the render thread did not report its render window within 200 ms.", 200},
        {"engine window failed", no_window, false, 1, nullptr},
        {"compilation failed", no_compile, false, 1, nullptr},
        // With several windows the next waits for the INIT scripts of the one before.
        {"INIT scripts never end", no_init, false, 1,
         "Window a - the render thread did not report the end of its INIT scripts within "
         "200 ms.", 200},
        {"all windows come up", COMES_UP, true, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo.stop();
        ASSERT_TRUE(demo.start());
        G.main_window = nullptr;
        G.compile_wait_limit_ms = c.limit_ms;
        lines_.clear();
        load(window("a") + window("b"));
        demo.progress = {c.first};
        EXPECT_EQ(demo.run(), c.comes_up);
        EXPECT_EQ(demo.windows.size(), c.windows);
        if (c.logged) {
            EXPECT_EQ(logged(c.logged), 1);
        }
        for (QOZAPP_Window* w : demo.windows) {
            if (w->render_thread.joinable())
                w->render_thread.join();
        }
    }
}

// A quit asked for while a window comes up ends the bring-up once that window is up: no window
// is made after it, and the run is no failure.
TEST_F(WindowBringUp, AQuitWhileAWindowComesUpMakesNoWindowAfterIt)
{
    load(window("a") + window("b") + window("c"));
    Progress quitting;
    quitting.quit_asked = true;
    demo.progress = {COMES_UP, quitting};
    EXPECT_TRUE(demo.run());
    EXPECT_EQ(demo.windows.size(), 2u);
    EXPECT_TRUE(demo.windows[1]->compile_ok);
    EXPECT_EQ(logged("The program quits: the scene's windows from window 2 on are not made."), 1);
    EXPECT_FALSE(G.run_failed);
    for (QOZAPP_Window* w : demo.windows)
        w->render_thread.join();
}

TEST_F(WindowBringUp, OneWindowIsUpOnceCompiledWithoutWaitingForItsInitScripts)
{
    load(window("a"));
    Progress no_init;
    no_init.init_scripts_ran = false;
    demo.progress = {no_init};
    EXPECT_TRUE(demo.run());
    EXPECT_EQ(logged("the end of its INIT scripts"), 0);
}

TEST_F(WindowBringUp, StartUpSettingsOverrideTheScenesWindows)
{
    G.width = 1024;
    G.height = -1;
    G.window_offset_x = 10;
    G.window_offset_y = -1;
    G.msaa = "4X MSAA";
    G.gpu_index = 1;
    G.gl_core_profile = 1;
    G.gl_color_bits = 16;
    G.vulkan_instance_layers = "B";
    G.vulkan_device_layers = "D";
    load(window("a", "msaa=\"8X MSAA\" gpu_index=\"3\" vulkan_instance_layers=\"A\" "
                     "gl_core_profile=\"0\" depth_bits=\"16\" separate_render_thread=\"0\"") +
         window("b", "gpu_index=\"2\""));
    EXPECT_TRUE(demo.run());
    ASSERT_EQ(demo.windows.size(), 2u);
    for (QOZAPP_Window* w : demo.windows) {
        SCOPED_TRACE(w->get_name());
        EXPECT_EQ(w->width, 1024);
        EXPECT_EQ(w->height, 600);
        EXPECT_EQ(w->current_width, 1024);
        EXPECT_EQ(w->pending_height, 600);
        EXPECT_STREQ(w->msaa, "4X MSAA");
        EXPECT_EQ(w->gpu_index, 1u);
        EXPECT_TRUE(w->gl_core_profile);
        EXPECT_EQ(w->color_bits, 16);
        EXPECT_EQ(w->vulkan_device_layers, "D");
    }
    EXPECT_EQ(demo.windows[0]->vulkan_instance_layers, "A B");
    EXPECT_EQ(demo.windows[1]->vulkan_instance_layers, "B");
    EXPECT_EQ(demo.windows[0]->depth_bits, 16);
    EXPECT_EQ(demo.windows[1]->depth_bits, 24);
    // A window that asks for no render thread of its own still gets one.
    EXPECT_TRUE(G.separate_render_thread);
}

TEST_F(WindowBringUp, KeepValuesLeaveTheScenesSettings)
{
    G.msaa = "";
    load(window("a", "msaa=\"2X MSAA\" gpu_index=\"3\" vulkan_instance_layers=\"A\""));
    EXPECT_TRUE(demo.run());
    ASSERT_EQ(demo.windows.size(), 1u);
    QOZAPP_Window* w = demo.windows[0];
    EXPECT_EQ(w->width, 800);
    EXPECT_EQ(w->height, 600);
    EXPECT_STREQ(w->msaa, "2X MSAA");
    EXPECT_EQ(w->gpu_index, 3u);
    EXPECT_EQ(w->vulkan_instance_layers, "A");
}

// ---- One window's render thread, and the demo's stop, on a real engine ----

using Demo = demotest::DemoWindows;

TEST_F(Demo, ARenderThreadThatCannotStartFailsTheWindowAndEndsEveryWait)
{
    QOZAPP_Window* window = QOZAPP_AllocWindow();
    demo->windows.push_back(window);
    window->stop = true;
    window->compile_ok = true;

    // No thread gets a stack larger than the address space.
    pthread_attr_t defaults, impossible;
    ASSERT_EQ(pthread_getattr_default_np(&defaults), 0);
    ASSERT_EQ(pthread_attr_init(&impossible), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&impossible, size_t(1) << 60), 0);
    ASSERT_EQ(pthread_setattr_default_np(&impossible), 0);
    const bool started = demo->run_window_scene(window);
    ASSERT_EQ(pthread_setattr_default_np(&defaults), 0);
    pthread_attr_destroy(&impossible);
    pthread_attr_destroy(&defaults);

    EXPECT_FALSE(started);
    EXPECT_FALSE(window->render_thread.joinable());
    EXPECT_TRUE(window->init_error);
    EXPECT_TRUE(window->render_window_init_done);
    EXPECT_TRUE(window->init_scripts_done);
    EXPECT_TRUE(window->compile_done);
    EXPECT_FALSE(window->compile_ok);
    EXPECT_TRUE(window->render_thread_exiting);
    // The flags of the earlier run were cleared before the start was tried.
    EXPECT_FALSE(window->stop);
    EXPECT_TRUE(G.run_failed);
    EXPECT_EQ(count("Unable to start the render thread of window"), 1);
}

TEST_F(Demo, StopKillsTheWindowsAndKeepsTheFirstWindowsPosition)
{
    QOZAPP_Window* first = QOZAPP_CreateWindow(40, 30, 37, 51, false, nullptr, false, false,
                                               false, 1.0f, 0, 1);
    QOZAPP_Window* second = QOZAPP_CreateWindow(40, 30, 90, 80, false, nullptr, false, false,
                                                false, 1.0f, 0, 1);
    G.main_window = first;
    demo->windows = {first, second};
    EXPECT_TRUE(demo->stop());
    EXPECT_TRUE(demo->windows.empty());
    EXPECT_FALSE(demo->started);
    EXPECT_EQ(G.main_window.load(), nullptr);
    EXPECT_EQ(G.window_offset_x, 37);
    EXPECT_EQ(G.window_offset_y, 51);
}

}  // namespace
