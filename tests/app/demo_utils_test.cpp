// The demo list: stopping render threads within their limit while the main thread serves
// what they post to it, and destroying demos and windows only when nothing runs in them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/demo.h"
#include "app/demo_utils.h"
#include "app/structures.h"
#include "app/window_utils.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/app/fresh_globals.h"

namespace {

// Outlives the fixture: a thread left running reads it until the process ends.
std::atomic<bool> g_release{false};

// A demo whose stop records whether every window's thread had ended by then.
class RecordingDemo : public QOZAPP_Demo {
public:
    explicit RecordingDemo(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~RecordingDemo() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    bool stop() override
    {
        ++stops;
        for (QOZAPP_Window* window : windows)
            threads_ended_at_stop = threads_ended_at_stop && !window->render_thread.joinable();
        return true;
    }
    bool terminate() override { return true; }

    int stops = 0;
    bool threads_ended_at_stop = true;

private:
    std::atomic<int>* destroyed_;
};

class DemoList : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        g_release = false;
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
    }
    void TearDown() override
    {
        // Lets a thread that a test left running end; its record stays with it.
        g_release = true;
        FreshGlobals::TearDown();
    }

    // A render thread that ends once its window is told to stop, after a task of the main
    // thread has run, as a window operation of a real one would.
    static void start_render_thread(QOZAPP_Window* window, std::atomic<int>* tasks_run)
    {
        window->render_thread = std::thread([window, tasks_run] {
            while (!window->stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            platform::run_on_video_thread("test window operation", [tasks_run] { ++*tasks_run; });
        });
    }

    // A render thread that ignores its stop flag until the test ends.
    void start_stuck_render_thread(QOZAPP_Window* window)
    {
        window->render_thread = std::thread([] {
            while (!g_release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

};

TEST_F(DemoList, StoppingADemoEndsEveryRenderThreadBeforeTheDemoStops)
{
    RecordingDemo demo;
    std::atomic<int> tasks_run{0};
    for (int i = 0; i < 3; ++i) {
        QOZAPP_Window* window = QOZAPP_AllocWindow();
        start_render_thread(window, &tasks_run);
        demo.windows.push_back(window);
    }
    EXPECT_TRUE(QOZAPP_Stop_Demo(&demo));
    EXPECT_EQ(tasks_run, 3);
    EXPECT_EQ(demo.stops, 1);
    EXPECT_TRUE(demo.threads_ended_at_stop);
    EXPECT_FALSE(G.thread_left_running);
    for (QOZAPP_Window* window : demo.windows)
        QOZAPP_KillWindow(window);
}

TEST_F(DemoList, ADemoWithoutWindowsOnlyStops)
{
    RecordingDemo demo;
    EXPECT_TRUE(QOZAPP_Stop_Demo(&demo));
    EXPECT_EQ(demo.stops, 1);
    EXPECT_FALSE(QOZAPP_Stop_Demo(nullptr));
}

TEST_F(DemoList, ARenderThreadPastItsLimitIsLeftRunningAndTheDemoIsNotStopped)
{
    // Long enough for a thread that has ended to be joined on a loaded machine.
    G.window_stop_wait_limit_ms = 1000;
    RecordingDemo demo;
    QOZAPP_Window* ending = QOZAPP_AllocWindow();
    ending->render_thread = std::thread([] {});
    QOZAPP_Window* stuck = QOZAPP_AllocWindow();
    start_stuck_render_thread(stuck);
    demo.windows = {ending, stuck};

    EXPECT_FALSE(QOZAPP_Stop_Demo(&demo));
    EXPECT_TRUE(G.thread_left_running);
    // The stuck window left the demo; the other one ended normally.
    ASSERT_EQ(demo.windows.size(), 1u);
    EXPECT_EQ(demo.windows[0], ending);
    EXPECT_FALSE(ending->render_thread.joinable());
    EXPECT_EQ(demo.stops, 0);
    QOZAPP_KillWindow(ending);
    // The stuck window's record is the thread's now: the test leaves it too.
}

TEST_F(DemoList, StoppingOneWindowNeedsItToBeTheDemos)
{
    RecordingDemo demo;
    std::atomic<int> tasks_run{0};
    QOZAPP_Window* own = QOZAPP_AllocWindow();
    start_render_thread(own, &tasks_run);
    demo.windows.push_back(own);
    QOZAPP_Window* other = QOZAPP_AllocWindow();

    EXPECT_FALSE(QOZAPP_Stop_Demo_Window(&demo, other));
    EXPECT_TRUE(other->stop);
    EXPECT_FALSE(QOZAPP_Kill_Demo_Window(&demo, other));

    // Destroying a window whose thread still runs would wait for it without bound.
    EXPECT_FALSE(QOZAPP_Kill_Demo_Window(&demo, own));
    EXPECT_TRUE(QOZAPP_Stop_Demo_Window(&demo, own));
    EXPECT_EQ(tasks_run, 1);
    EXPECT_TRUE(QOZAPP_Kill_Demo_Window(&demo, own));
    EXPECT_TRUE(demo.windows.empty());
    QOZAPP_KillWindow(other);
}

TEST_F(DemoList, KillingADemoNeedsItToBeListed)
{
    std::atomic<int> destroyed{0};
    auto* listed = new RecordingDemo(&destroyed);
    auto* unlisted = new RecordingDemo(&destroyed);
    auto* last = new RecordingDemo(&destroyed);
    G.demo_list = {listed, last};

    EXPECT_FALSE(QOZAPP_Kill_Demo(unlisted));
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(QOZAPP_Kill_Demo(listed));
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(G.demo_list.size(), 1u);
    EXPECT_EQ(G.demo_list[0], last);

    EXPECT_TRUE(QOZAPP_Kill_All_Demos());
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(G.demo_list.empty());
    delete unlisted;
}

}  // namespace
