// The window operations of the window shell on SDL's offscreen driver: placement, the
// position read back, visibility, style, the second view, the worker window and the records.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "app/structures.h"
#include "app/window_shell.h"
#include "app/window_utils.h"
#include "core/base/thread.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace {

// Bounds every wait of these tests; a correct run never comes near it.
const int WAIT_MS = 30000;

// Fixture for tests that make real windows. Whatever is put in `windows` is killed after the test
// body, so a record must be in that list or be killed by the test itself, not both: a second kill
// would be handed a record already gone.
class WindowShell : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a working
    // video driver and on a screen size to compute centred positions from.
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::screen_size(&screen_width, &screen_height));
        ASSERT_GT(screen_width, 0);
    }

    // Runs after a failed assertion too, so a test that stops early still gives its windows back.
    // The list may hold records whose platform window was destroyed or never made; those are
    // killed the same way.
    void TearDown() override
    {
        for (QOZAPP_Window* window : windows)
            QOZAPP_KillWindow(window);
        // `G` outlives the fixture: a pointer left here would lead the next test to a record
        // killed above.
        G.main_window = nullptr;
    }

    QOZAPP_Window* create(int width, int height, int x, int y, bool fullscreen = false,
                          bool resizable = true, const char* shared_name = nullptr)
    {
        QOZAPP_Window* window = QOZAPP_CreateWindow(width, height, x, y, fullscreen, shared_name,
                                                    false, resizable, false, 1.0f, 0, 0);
        // Listed before the check below, so a record whose platform window could not be made is
        // still killed. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        windows.push_back(window);
        EXPECT_NE(window->ns_window, nullptr) << platform::last_error();
        return window;
    }

    int screen_width = 0, screen_height = 0;
    std::vector<QOZAPP_Window*> windows;
};

// One row of the placement table. In `x` and `y`, -1 asks for centring, on each axis by itself:
// the last row is centred across and sits 40 from the top.
struct Placement {
    const char* name;
    int width, height, x, y;
    // -1: the centre as the shell computes it.
    int expected_x, expected_y;
};

TEST_F(WindowShell, WindowsArePlacedFromTheScreensTopLeftOrCentredAndReadBackTheSame)
{
    const Placement placements[] = {
        {"centred", 200, 100, -1, -1, -1, -1},
        {"centred, odd size: each half truncated", 201, 101, -1, -1, -1, -1},
        {"top-left corner", 120, 90, 0, 0, 0, 0},
        {"offsets", 120, 90, 37, 51, 37, 51},
        {"centred across only", 120, 90, -1, 40, -1, 40},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        QOZAPP_Window* window = create(p.width, p.height, p.x, p.y);
        // The two halves are truncated apart, as the shell does it. On a screen 1024 wide, a width
        // of 201 gives 512 - 100 = 412, where (1024 - 201) / 2 would give 411; the odd-sized row
        // fails if the shell's arithmetic changes to that form.
        const int expected_x = p.expected_x >= 0 ? p.expected_x : screen_width / 2 - p.width / 2;
        const int expected_y = p.expected_y >= 0 ? p.expected_y : screen_height / 2 - p.height / 2;
        int x = 0, y = 0;
        QOZAPP_GetWindowPos(window, &x, &y);
        EXPECT_EQ(x, expected_x);
        EXPECT_EQ(y, expected_y);
        int width = 0, height = 0;
        // The size is checked twice, on the platform's view and on the record, since the two are
        // kept apart and could drift.
        platform::gl_view_size(window->gl_view, &width, &height);
        EXPECT_EQ(width, p.width);
        EXPECT_EQ(height, p.height);
        EXPECT_EQ(window->width, p.width);
        EXPECT_EQ(window->height, p.height);
    }
}

TEST_F(WindowShell, APositionReadBackPlacesTheNextWindowAtTheSameSpot)
{
    QOZAPP_Window* first = create(160, 120, 23, 17);
    int x = 0, y = 0;
    // An ASSERT, because the position read here is the input of the second window: without it the
    // comparison below would say nothing.
    ASSERT_TRUE(QOZAPP_GetWindowPos_OSX(first, &x, &y));
    QOZAPP_Window* second = create(160, 120, x, y);
    int x2 = 0, y2 = 0;
    QOZAPP_GetWindowPos(second, &x2, &y2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
}

TEST_F(WindowShell, WithoutAPlatformWindowThePositionIsMinusOne)
{
    // A record alone, with no platform window behind it. It is listed by hand because it does not
    // come from `create`.
    QOZAPP_Window* never_made = QOZAPP_AllocWindow();
    windows.push_back(never_made);
    // Set to 5 so that the -1 below can only come from the call that writes it.
    int x = 5, y = 5;
    EXPECT_FALSE(QOZAPP_GetWindowPos_OSX(never_made, &x, &y));
    QOZAPP_GetWindowPos(never_made, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    QOZAPP_Window* destroyed = create(64, 64, 10, 10);
    // Destroying takes away the platform window and clears both pointers, but the record stays
    // alive: it is read below and killed in TearDown.
    ASSERT_TRUE(QOZAPP_DestroyWindow_OSX(destroyed));
    EXPECT_EQ(destroyed->ns_window, nullptr);
    EXPECT_EQ(destroyed->gl_view, nullptr);
    x = y = 5;
    QOZAPP_GetWindowPos(destroyed, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    // Either output may be left out; a null record touches neither.
    QOZAPP_GetWindowPos(destroyed, nullptr, &y);
    // Set again, since the calls above left -1; with a null record the values must stay as they
    // are, not become -1.
    x = y = 5;
    QOZAPP_GetWindowPos(nullptr, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}

TEST_F(WindowShell, AWindowStartsHiddenAndShowsWithItsContentView)
{
    QOZAPP_Window* window = create(64, 64, 0, 0);
    EXPECT_FALSE(platform::gl_view_is_visible(window->ns_window));
    // Setting up the content view is also what first shows the window; no call to show it is made
    // in between.
    EXPECT_TRUE(QOZAPP_Window_Init_ContentView_OSX(window));
    EXPECT_TRUE(platform::gl_view_is_visible(window->ns_window));
    QOZAPP_ShowWindow(window, false);
    EXPECT_FALSE(platform::gl_view_is_visible(window->ns_window));
    EXPECT_TRUE(QOZAPP_ShowWindow_OSX(window, true));
    EXPECT_TRUE(platform::gl_view_is_visible(window->ns_window));
    // Taking the content away hides the window but leaves it in place: `ns_window` is still asked
    // for its visibility afterwards.
    EXPECT_TRUE(QOZAPP_Window_SetContentView_NULL_OSX(window));
    EXPECT_FALSE(platform::gl_view_is_visible(window->ns_window));

    QOZAPP_Window* viewless = QOZAPP_AllocWindow();
    windows.push_back(viewless);
    EXPECT_FALSE(QOZAPP_Window_Init_ContentView_OSX(viewless));
}

TEST_F(WindowShell, StyleFollowsFullscreenAndResizable)
{
    // The last two arguments are fullscreen and resizable: a fixed window loses only the resizing
    // and keeps its border.
    QOZAPP_Window* fixed = create(64, 64, 0, 0, false, false);
    EXPECT_FALSE(platform::gl_view_is_resizable(fixed->ns_window));
    EXPECT_FALSE(platform::gl_view_is_borderless(fixed->ns_window));
    EXPECT_TRUE(fixed->window_delegate != nullptr);

    QOZAPP_Window* resizable = create(64, 64, 0, 0, false, true);
    EXPECT_TRUE(platform::gl_view_is_resizable(resizable->ns_window));

    QOZAPP_Window* fullscreen = create(64, 64, 0, 0, true);
    EXPECT_TRUE(fullscreen->fullscreen);
    EXPECT_TRUE(platform::gl_view_is_fullscreen(fullscreen->ns_window));
    EXPECT_TRUE(platform::gl_view_is_borderless(fullscreen->ns_window));
    int width = 0, height = 0;
    // The 64 by 64 asked for gives way to the whole screen in fullscreen.
    platform::gl_view_size(fullscreen->ns_window, &width, &height);
    EXPECT_EQ(width, screen_width);
    EXPECT_EQ(height, screen_height);
}

TEST_F(WindowShell, AlphaBelowOneIsKeptAndOneOrMoreIsOpaque)
{
    // Pairs of the alpha asked for and the alpha kept: 0.5 stays, 1.0 is the limit, and 2.0 is cut
    // to 1.0.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) {
        // Made without `create`, which always passes an alpha of 1.0, and so listed by hand.
        QOZAPP_Window* window =
            QOZAPP_CreateWindow(32, 32, 0, 0, false, nullptr, false, true, false, c.first, 0, 0);
        windows.push_back(window);
        EXPECT_FLOAT_EQ(window->alpha, c.second);
    }
}

TEST_F(WindowShell, TitlesChangeOnlyForATextAndAWindow)
{
    QOZAPP_Window* window = create(64, 64, 0, 0);
    OSX_SetWindowTitle_v2(window, "Zorvane 0.22.1 - demo");
    EXPECT_EQ(platform::gl_view_title(window->ns_window), "Zorvane 0.22.1 - demo");
    // A null text is no request to clear the title: the earlier one must still be there.
    OSX_SetWindowTitle_v2(window, nullptr);
    EXPECT_EQ(platform::gl_view_title(window->ns_window), "Zorvane 0.22.1 - demo");
    // This one takes the platform window where `OSX_SetWindowTitle_v2` takes the record; both end
    // in the same title.
    OSX_SetWindowTittle(window->ns_window, "second");
    EXPECT_EQ(platform::gl_view_title(window->ns_window), "second");
    // Nothing can be read back without a window; these two calls only have to return.
    OSX_SetWindowTitle_v2(nullptr, "ignored");
    OSX_SetWindowTittle(nullptr, "ignored");
}

TEST_F(WindowShell, TheSecondViewIsABorderlessWindowLaidOverTheFirst)
{
    QOZAPP_Window* window = create(120, 80, 30, 40);
    ASSERT_TRUE(QOZAPP_Window_Init_ContentView_OSX(window));
    // The second view takes its place from the first window, at 30, 40, and its size from the
    // arguments. It starts hidden.
    ASSERT_TRUE(QOZAPP_CreateView2_OSX(window, 120, 80));
    ASSERT_NE(window->gl_view2, nullptr);
    EXPECT_TRUE(platform::gl_view_is_borderless(window->gl_view2));
    EXPECT_FALSE(platform::gl_view_is_visible(window->gl_view2));
    int x = 0, y = 0, width = 0, height = 0;
    platform::gl_view_position(window->gl_view2, &x, &y);
    platform::gl_view_size(window->gl_view2, &width, &height);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);

    // Choosing a content view switches the second window on or off above the first, which is
    // visible again, or still, once the first view is chosen.
    EXPECT_TRUE(QOZAPP_SetWindowContentView2_OSX(window));
    EXPECT_TRUE(platform::gl_view_is_visible(window->gl_view2));
    EXPECT_TRUE(QOZAPP_SetWindowContentView_OSX(window));
    EXPECT_FALSE(platform::gl_view_is_visible(window->gl_view2));
    EXPECT_TRUE(platform::gl_view_is_visible(window->gl_view));

    EXPECT_TRUE(QOZAPP_DestroyView2_OSX(window));
    EXPECT_EQ(window->gl_view2, nullptr);
    // With no second view left, destroying it still succeeds, so a caller need not check first.
    EXPECT_TRUE(QOZAPP_DestroyView2_OSX(window));
}

TEST_F(WindowShell, AWorkerWindowIsMadeAndDestroyedFromAnotherThread)
{
    QOZAPP_Window* worker = QOZAPP_AllocWindow();
    windows.push_back(worker);
    // Only this flag is read while the other thread runs, so only it is atomic. The plain
    // variables below are read after `join`, which orders them after the thread's writes.
    std::atomic<bool> finished{false};
    // Each starts at the opposite of what is expected, so a step that never ran cannot pass.
    bool made = false, visible = true, destroyed = false;
    int width = 0, height = 0;
    platform::GLView* view = nullptr;
    std::thread client([&] {
        made = QOZAPP_CreateWorkerWindow_OSX(worker);
        // Copied before the window is destroyed, which clears the pointer in the record;
        // afterwards it is only compared with null, never followed.
        view = worker->gl_view;
        visible = platform::gl_view_is_visible(worker->ns_window);
        platform::gl_view_size(worker->ns_window, &width, &height);
        destroyed = QOZAPP_DestroyWindow_OSX(worker);
        finished = true;
    });
    // This thread must serve tasks while the other one works, and `join` comes after: joining
    // first would leave any task the worker waits for unserved, and both threads would stand
    // still.
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    client.join();
    EXPECT_TRUE(made);
    EXPECT_NE(view, nullptr);
    EXPECT_FALSE(visible);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(worker->window_delegate, nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(worker->ns_window, nullptr);
}

TEST_F(WindowShell, ARenderThreadShowsAndTitlesItsWindowThroughTheVideoThread)
{
    QOZAPP_Window* window = create(64, 48, 0, 0);
    std::atomic<bool> finished{false};
    bool shown = false, view2 = false;
    std::thread render([&] {
        void* pool = QOZAPP_AutoreleasePool_Init_OSX();
        shown = QOZAPP_Window_Init_ContentView_OSX(window);
        OSX_SetWindowTitle_v2(window, "from the render thread");
        // The chain stops at the first step that fails, so `view2` is true only when all four
        // succeed. The order matters: the view must exist before it is shown, and it is destroyed
        // last, once the first view is back.
        view2 = QOZAPP_CreateView2_OSX(window, 32, 24) && QOZAPP_SetWindowContentView2_OSX(window) &&
                QOZAPP_SetWindowContentView_OSX(window) && QOZAPP_DestroyView2_OSX(window);
        QOZAPP_AutoreleasePool_Release_OSX(pool);
        finished = true;
    });
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    render.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(view2);
    EXPECT_EQ(window->gl_view2, nullptr);
    EXPECT_TRUE(platform::gl_view_is_visible(window->ns_window));
    EXPECT_EQ(platform::gl_view_title(window->ns_window), "from the render thread");
}

TEST_F(WindowShell, ARecordKeepsItsDefaultsAndTexts)
{
    QOZAPP_Window* window = create(64, 48, 0, 0);
    EXPECT_STREQ(window->get_title(), "Zorvane demo");
    window->set_title(nullptr);
    EXPECT_STREQ(window->get_title(), "Zorvane demo");
    EXPECT_STREQ(window->get_shared_wind3d_name(), "");
    EXPECT_STREQ(window->get_name(), "");
    window->set_name("win3d01");
    // Null keeps the name already set; it does not empty it.
    window->set_name(nullptr);
    EXPECT_STREQ(window->get_name(), "win3d01");
    EXPECT_STREQ(window->msaa, "Off");
    EXPECT_EQ(window->window3d_id, 0);
    EXPECT_FALSE(window->init_scripts_done);
    // The record was made on this thread, so its creator must equal a thread object made here.
    EXPECT_TRUE(window->creator_thread == vyk::Thread());

    QOZAPP_Window* shared = create(64, 48, 0, 0, false, true, "main");
    EXPECT_STREQ(shared->get_shared_wind3d_name(), "main");

    // An existing record is set up anew: the window made at 64 by 48 at 0, 0 becomes 100 wide at
    // 5, 6, and its empty shared name becomes "other".
    EXPECT_TRUE(QOZAPP_InitWindow(window, 100, 70, 5, 6, false, "other", false, true, false,
                                  1.0f, 0));
    EXPECT_EQ(window->width, 100);
    EXPECT_STREQ(window->get_shared_wind3d_name(), "other");
    int x = 0, y = 0;
    QOZAPP_GetWindowPos(window, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_FALSE(QOZAPP_InitWindow(nullptr, 100, 70, 5, 6, false, nullptr, false, true, false,
                                   1.0f, 0));
}

TEST_F(WindowShell, KillingTheMainWindowForgetsItAndOnlyThat)
{
    // Both windows are made without `create`, because this test kills them itself and TearDown
    // must not do it again.
    QOZAPP_Window* main_window = QOZAPP_CreateWindow(64, 48, 0, 0, false, nullptr, false, true,
                                                     false, 1.0f, 0, 0);
    QOZAPP_Window* other = QOZAPP_CreateWindow(64, 48, 0, 0, false, nullptr, false, true, false,
                                               1.0f, 0, 0);
    G.main_window = main_window;
    // The other window goes first, while the main one is still registered: this shows that a kill
    // compares the record before it clears `G.main_window`.
    EXPECT_TRUE(QOZAPP_KillWindow(other));
    EXPECT_EQ(G.main_window.load(), main_window);
    EXPECT_TRUE(QOZAPP_KillWindow(main_window));
    EXPECT_EQ(G.main_window.load(), nullptr);
    EXPECT_FALSE(QOZAPP_KillWindow(nullptr));
}

TEST_F(WindowShell, EveryOperationRefusesANullRecord)
{
    // The lambdas bring calls with different parameters to one form, so that one loop can run
    // them; the text names the failing one. The mouse and position rows pass null outputs as well.
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"create", [] { return QOZAPP_CreateWindow_OSX(nullptr, 8, 8, 0, 0, false, false, false, true, 1.0f); }},
        {"worker", [] { return QOZAPP_CreateWorkerWindow_OSX(nullptr); }},
        {"destroy", [] { return QOZAPP_DestroyWindow_OSX(nullptr); }},
        {"content view init", [] { return QOZAPP_Window_Init_ContentView_OSX(nullptr); }},
        {"content view", [] { return QOZAPP_SetWindowContentView_OSX(nullptr); }},
        {"view 2", [] { return QOZAPP_CreateView2_OSX(nullptr, 8, 8); }},
        {"content view 2", [] { return QOZAPP_SetWindowContentView2_OSX(nullptr); }},
        {"destroy view 2", [] { return QOZAPP_DestroyView2_OSX(nullptr); }},
        {"no content", [] { return QOZAPP_Window_SetContentView_NULL_OSX(nullptr); }},
        {"drawable", [] { return QOZAPP_Window_ContextDrawable_OSX(nullptr); }},
        {"show", [] { return QOZAPP_ShowWindow_OSX(nullptr, true); }},
        {"display", [] { return QOZAPP_Window_Display_OSX(nullptr); }},
        {"flush", [] { return QOZAPP_Window_Flush_OSX(nullptr); }},
        {"mouse", [] { return QOZAPP_Window_GetMousePos_OSX(nullptr, nullptr, nullptr); }},
        {"position", [] { return QOZAPP_GetWindowPos_OSX(nullptr, nullptr, nullptr); }},
    };
    for (const auto& operation : operations)
        EXPECT_FALSE(operation.second()) << operation.first;
    // This form returns nothing, so the check is only that it comes back.
    QOZAPP_ShowWindow(nullptr, true);
    EXPECT_NE(QOZAPP_AutoreleasePool_Init_OSX(), nullptr);
    QOZAPP_AutoreleasePool_Release_OSX(nullptr);
}

}  // namespace
