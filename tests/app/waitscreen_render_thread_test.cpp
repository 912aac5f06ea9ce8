// The wait screen on real headless GL: what one frame draws (read back from the second view's
// back buffer), the thread's start and stop, and the thread run against an engine window whose
// progress it shows.
#include "app/waitscreen_render_thread.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "app/structures.h"
#include "app/waitscreen_surface.h"
#include "app/window_utils.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/plugin_type.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/app/fresh_globals.h"
#include "tests/host/gl_quad.h"

namespace waitscreen_render_thread_test {

namespace {

// Bounds every wait of these tests; a correct run never comes near it.
const int WAIT_MS = 30000;

enum Colour { BLACK, RED, YELLOW, OTHER };

// One frame read back, bottom row first as GL gives it.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    Colour at(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0)
            return BLACK;
        if (p[0] == 255 && p[1] == 0 && p[2] == 0)
            return RED;
        if (p[0] == 255 && p[1] == 255 && p[2] == 0)
            return YELLOW;
        return OTHER;
    }
    int count(Colour colour) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += at(x, y) == colour;
        return n;
    }
    // How many pixels of the row from x 0 on are red without a break.
    int red_run(int y) const
    {
        int x = 0;
        while (x < width && at(x, y) == RED)
            ++x;
        return x;
    }
};

// The current context's back buffer.
Frame read_frame(int width, int height)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba = hosttest::read_pixels(width, height);
    return frame;
}

size_t renderers_listed()
{
    return vyk::PluginMgr::get()->get_num_plugins_by_type(vyk::PLUGIN_TYPE_RENDERER);
}

class Waitscreen : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        // Opening the wait screen's view compiles its programs: on a loaded machine or under
        // the thread checker that alone can outlast the program's own stop limit, and a thread
        // left running then outlives the window the test kills. Only the test of that limit
        // sets a short one.
        G.waitscreen_stop_wait_limit_ms = 60000;
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
    }

    void TearDown() override
    {
        for (QOZAPP_Window* window : windows)
            QOZAPP_KillWindow(window);
        FreshGlobals::TearDown();
    }

    QOZAPP_Window* create(int width, int height)
    {
        QOZAPP_Window* window = QOZAPP_CreateWindow(width, height, 0, 0, false, nullptr, false,
                                                    false, false, 1.0f, 0, 0);
        windows.push_back(window);
        EXPECT_NE(window->ns_window, nullptr) << platform::last_error();
        window->set_title("Stage");
        return window;
    }

    // Opens the window's wait screen here, draws one frame, reads it and closes again.
    Frame draw(QOZAPP_Window* window, float percent, const char* caption)
    {
        WaitscreenSurface surface;
        EXPECT_TRUE(Waitscreen_Open(window, &surface));
        if (!surface.renderer)
            return Frame();
        Waitscreen_DrawFrame(surface, percent, caption);
        Frame frame = read_frame(window->width, window->height);
        Waitscreen_Close(window, &surface);
        return frame;
    }

    std::vector<QOZAPP_Window*> windows;
};

TEST_F(Waitscreen, AFrameIsBlackWithARedBarAcrossTheMiddleAndAYellowCaptionNearTheTop)
{
    const Frame frame = draw(create(800, 600), 50.0f, "Compiling shaders");
    ASSERT_EQ(frame.rgba.size(), 800u * 600u * 4u);
    int yellow = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool in_bar = x < 400 && y >= 290 && y < 310;
            // The caption's line: from about x 10, in the top 40 rows.
            const bool in_caption = x >= 5 && y >= 560;
            const Colour colour = frame.at(x, y);
            if (in_bar) {
                ASSERT_EQ(colour, RED) << x << ", " << y;
            } else if (in_caption && colour == YELLOW) {
                ++yellow;
            } else {
                ASSERT_EQ(colour, BLACK) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(yellow, 0);
}

TEST_F(Waitscreen, TheBarCoversThePercentOfTheWidthWithTheFractionCutOff)
{
    struct Case {
        const char* name;
        int width, height;
        float percent;
        int bar;
    };
    const Case cases[] = {
        {"half of 800", 800, 600, 50.0f, 400},
        {"33.3 % of 100", 100, 100, 33.3f, 33},
        {"nothing at 0", 100, 100, 0.0f, 0},
        {"held at the whole width", 100, 100, 150.0f, 100},
        {"held at none", 100, 100, -5.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = draw(create(c.width, c.height), c.percent, "");
        ASSERT_EQ(frame.width, c.width);
        const int bottom = c.height / 2 - 10;
        EXPECT_EQ(frame.red_run(bottom), c.bar);
        EXPECT_EQ(frame.red_run(bottom + 19), c.bar);
        EXPECT_EQ(frame.count(RED), c.bar * 20) << "20 rows from y " << bottom;
    }
}

TEST_F(Waitscreen, WithoutACaptionTheWindowsTitleIsShownAndAnEmptyOneShowsNoText)
{
    QOZAPP_Window* window = create(800, 100);
    const Frame titled = draw(window, 0.0f, "Stage - loading and initializing in progress...");
    ASSERT_GT(titled.count(YELLOW), 0);
    EXPECT_EQ(draw(window, 0.0f, nullptr).rgba, titled.rgba);
    EXPECT_NE(draw(window, 0.0f, "Compiling").rgba, titled.rgba);

    const Frame empty = draw(window, 0.0f, "");
    EXPECT_EQ(empty.count(BLACK), 800 * 100) << "a black window without bar and text";

    // 255 narrow characters leave room on the line: what follows them is cut.
    const std::string dots(255, '.');
    EXPECT_EQ(draw(window, 0.0f, (dots + "WWWW").c_str()).rgba,
              draw(window, 0.0f, dots.c_str()).rgba);
}

TEST_F(Waitscreen, TheWaitScreenIsMultisampledAsTheWindowAsks)
{
    struct Case {
        const char* msaa;
        int samples;
    };
    for (const Case& c : {Case{"Off", 0}, Case{"4X MSAA", 4}}) {
        SCOPED_TRACE(c.msaa);
        QOZAPP_Window* window = create(64, 48);
        snprintf(window->msaa, sizeof window->msaa, "%s", c.msaa);
        WaitscreenSurface surface;
        ASSERT_TRUE(Waitscreen_Open(window, &surface));
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, c.samples);
        Waitscreen_Close(window, &surface);
    }
}

TEST_F(Waitscreen, StoppingRightAfterStartingReturnsWithRendererAndViewReleased)
{
    QOZAPP_Window* window = create(64, 48);
    const size_t renderers = renderers_listed();
    ASSERT_EQ(Start_Waitscreen_RenderThread(window), 0);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), 0);
    EXPECT_TRUE(window->waitscreen_done.load());
    EXPECT_FALSE(window->waitscreen_thread.joinable());
    EXPECT_EQ(window->gl_view2, nullptr);
    EXPECT_EQ(renderers_listed(), renderers);
    EXPECT_FALSE(G.thread_left_running.load());

    // The window can show its wait screen again.
    ASSERT_EQ(Start_Waitscreen_RenderThread(window), 0);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), 0);
    EXPECT_EQ(renderers_listed(), renderers);
}

TEST_F(Waitscreen, OnlyAStartedThreadIsJoinedAndOnlyOneRunsPerWindow)
{
    EXPECT_EQ(Start_Waitscreen_RenderThread(nullptr), EINVAL);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(nullptr), EINVAL);

    QOZAPP_Window* window = create(64, 48);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), ESRCH);
    EXPECT_TRUE(window->waitscreen_stop.load());
    EXPECT_FALSE(window->waitscreen_done.load());

    ASSERT_EQ(Start_Waitscreen_RenderThread(window), 0);
    EXPECT_FALSE(window->waitscreen_stop.load()) << "a start clears the stop request";
    EXPECT_EQ(Start_Waitscreen_RenderThread(window), EBUSY);
    EXPECT_EQ(logged("The wait screen of Stage is already running."), 1);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), 0);
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), ESRCH) << "joined once";
}

// ---- The thread against an engine window ----

// What the hook saw of the thread's first frame; the hook holds the thread while `release` is
// false.
struct SeenFrame {
    std::atomic<bool> seen{false};
    std::atomic<int> bar{-1};
    std::atomic<int> yellow{-1};
    std::atomic<bool> release{true};
    std::atomic<bool> entered{false};
    std::atomic<bool> view2_shown{false};
    std::atomic<pid_t> thread_id{0};

    void reset()
    {
        thread_id = 0;
        view2_shown = false;
        seen = false;
        bar = -1;
        yellow = -1;
        release = true;
        entered = false;
    }
};
SeenFrame g_seen;

void record_first_frame(QOZAPP_Window* window)
{
    g_seen.thread_id = gettid();
    g_seen.entered = true;
    if (!g_seen.seen) {
        const Frame frame = read_frame(window->width, window->height);
        g_seen.bar = frame.red_run(window->height / 2);
        g_seen.yellow = frame.count(YELLOW);
        g_seen.view2_shown = platform::gl_view_is_visible(window->gl_view2);
        g_seen.seen = true;
    }
    while (!g_seen.release)
        std::this_thread::yield();
}

class WaitscreenThread : public Waitscreen {
protected:
    void SetUp() override
    {
        Waitscreen::SetUp();
        g_seen.reset();
        g_waitscreen_frame_hook = record_first_frame;
    }
    void TearDown() override
    {
        g_waitscreen_frame_hook = nullptr;
        QOZ = nullptr;
        qoz::Kernel::kill();
        for (platform::GLView* view : views)
            platform::gl_view_destroy(view);
        Waitscreen::TearDown();
    }

    // An engine window bound to the scene's first window node, as a compiling scene has it.
    qoz::Window3D* engine_window()
    {
        qoz::Kernel::get()->init();
        qoz::Core3D* core = qoz::Kernel::get()->get_core3d();
        EXPECT_TRUE(core && core->create_scene3d());
        if (!core || !core->_scene_graph_create_default_node_window(nullptr))
            return nullptr;
        platform::GLView* view = platform::gl_view_create("engine", 0, 0, 16, 16, false);
        views.push_back(view);
        const int id = engine.core3d_create_window3d_v2(nullptr, nullptr, view, false, -1, 16, 16,
                                                        32, 24, "Off", 3, 2, true, false, false,
                                                        false, 0, nullptr);
        EXPECT_TRUE(engine.core3d_connect_window3d_with_scene3d(id, 0));
        QOZ = &engine;
        return qoz::Kernel::get()->core3d_get_window3d(id);
    }

    bool wait_for(const std::atomic<bool>& flag)
    {
        return platform::serve_tasks_until([&flag]() { return flag.load(); }, WAIT_MS);
    }

    qoz::AppEngine engine;
    std::vector<platform::GLView*> views;
};

TEST_F(WaitscreenThread, TheThreadShowsTheEngineWindowsProgressUntilStopped)
{
    qoz::Window3D* progress = engine_window();
    ASSERT_NE(progress, nullptr);
    progress->progress_bar_percent = 50.0f;
    progress->set_progress_bar_caption("Compiling shaders");

    QOZAPP_Window* window = create(200, 100);
    window->scene_window_index = 0;
    const size_t renderers = renderers_listed();
    ASSERT_EQ(Start_Waitscreen_RenderThread(window), 0);
    ASSERT_TRUE(wait_for(g_seen.seen));
    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), 0);

    EXPECT_EQ(g_seen.bar.load(), 100);
    EXPECT_GT(g_seen.yellow.load(), 0);
    EXPECT_TRUE(g_seen.view2_shown.load()) << "the second view is the window's content";
    EXPECT_EQ(window->gl_view2, nullptr);
    EXPECT_EQ(renderers_listed(), renderers);
}

TEST_F(WaitscreenThread, AThreadPastTheStopLimitIsLoggedAndLeftRunning)
{
    QOZAPP_Window* window = create(64, 48);
    G.waitscreen_stop_wait_limit_ms = 50;
    g_seen.release = false;
    ASSERT_EQ(Start_Waitscreen_RenderThread(window), 0);
    ASSERT_TRUE(wait_for(g_seen.entered));

    EXPECT_EQ(Stop_Waitscreen_RenderThread(window), ETIMEDOUT);
    EXPECT_EQ(logged("The wait screen of Stage did not end within 50 ms: left running."), 1);
    EXPECT_TRUE(G.thread_left_running.load());
    EXPECT_FALSE(window->waitscreen_thread.joinable()) << "left alone, not joined";
    EXPECT_FALSE(window->waitscreen_done.load());

    EXPECT_EQ(Start_Waitscreen_RenderThread(window), EBUSY) << "the first one still runs";

    // Let it end before its window goes.
    g_seen.release = true;
    struct Ended {
        QOZAPP_Window* window;
        bool operator()() const { return !window->waitscreen_running.load(); }
    };
    EXPECT_TRUE(platform::serve_tasks_until(Ended{window}, WAIT_MS));
    // A detached thread still finishing its exit while the test program exits corrupts the
    // heap (the program itself exits without static destructors then): wait until the system
    // has let the thread go.
    const std::string task = "/proc/self/task/" + std::to_string(g_seen.thread_id.load());
    struct Gone {
        const std::string& task;
        bool operator()() const { return access(task.c_str(), F_OK) != 0; }
    };
    EXPECT_TRUE(platform::serve_tasks_until(Gone{task}, WAIT_MS));
}

}  // namespace

}  // namespace waitscreen_render_thread_test
