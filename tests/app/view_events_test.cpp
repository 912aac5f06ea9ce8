// What the views of the main demo's windows receive: SDL events pushed into the platform's
// queue, taken by the platform and delivered by the window shell to the demo and the engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/view_events.h"
#include "app/structures.h"
#include "app/window_shell.h"
#include "app/window_utils.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_events.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/gpu/temp_folder.h"

namespace {

using qoz::Kernel;

const int VIEW_WIDTH = 64, VIEW_HEIGHT = 48;

// One window of a main demo with a real kernel behind it. A test pushes SDL events with the
// helpers and calls deliver() to carry them through the platform and the shell, then looks at the
// window, the engine or the global record. Nothing arrives before deliver() runs.
class ViewEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        Kernel::get()->init();
        ASSERT_NE(Kernel::get()->get_core3d(), nullptr);
        QOZ = &engine;
        // The shell looks up the window of an event through this pointer, so a test can cut off
        // delivery by clearing it.
        G.main_demo = &demo;
        window = QOZAPP_CreateWindow(VIEW_WIDTH, VIEW_HEIGHT, 10, 10, false, nullptr, false, true,
                                     false, 1.0f, 0, 0);
        ASSERT_NE(window->gl_view, nullptr) << platform::last_error();
        demo.windows.push_back(window);
        // Creating the window may queue events of its own. They are drained here so that a later
        // deliver() counts just what the test pushed.
        deliver();
    }

    void TearDown() override
    {
        // The global record outlives the fixture, so a posted scene load must not reach the next
        // test.
        G.main_demo = nullptr;
        G.demofile.clear();
        G.load_scene_request = false;
        // The engine window goes first because it renders into the view that the loop below
        // destroys, and both go before the kernel. The pointer is still null when the set-up
        // stopped early.
        if (window && window->window3d_id > 0)
            engine.core3d_kill_window3d(window->window3d_id);
        // Windows are killed through the demo's list, so a test that empties the list has to put
        // its window back.
        for (QOZAPP_Window* w : demo.windows)
            QOZAPP_KillWindow(w);
        Kernel::get()->unload_all_plugins();
        vyk::PluginMgr::get()->unload_all_plugins();
        Kernel::kill();
        QOZ = nullptr;
    }

    // An engine window on the view, rendered by this thread, as a render thread makes it.
    qoz::Window3D* make_engine_window()
    {
        // Storing the id in the application's window ties the two together, and it is also what
        // TearDown uses to kill the engine window. An id of 0 means that creation failed.
        window->window3d_id = engine.core3d_create_window3d_v2(
            nullptr, window->ns_window, window->gl_view, false, -1, VIEW_WIDTH, VIEW_HEIGHT, 32,
            24, "Off", 3, 2, true, false, false, false, 0, nullptr);
        EXPECT_NE(window->window3d_id, 0);
        return Kernel::get()->core3d_get_window3d(window->window3d_id);
    }

    // Takes every queued event and hands it to the shell, as the main loop does; answers how
    // many the shell delivered.
    int deliver()
    {
        int delivered = 0;
        platform::Event event;
        // Several SDL events may become one platform event, as a drop does, so the count answered
        // can be lower than the number pushed.
        while (platform::poll_event(&event))
            delivered += QOZAPP_SendEvent_OSX(event) ? 1 : 0;
        return delivered;
    }

    uint32_t window_id() const { return platform::gl_view_window_id(window->gl_view); }

    // SDL copies the event into its queue, so a local one may be passed and reused. 1 means
    // queued; 0 means that a filter dropped it. A failed assertion here leaves this helper but not
    // the test that called it.
    void push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void push_button(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = window_id();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    void push_motion(Uint32 state, int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window_id();
        // The state is a mask of the buttons held during the move, unlike the single button number
        // of a press.
        event.motion.state = state;
        event.motion.x = x;
        event.motion.y = y;
        push(event);
    }

    void push_window_event(Uint8 what, int width, int height)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_id();
        event.window.event = what;
        event.window.data1 = width;
        event.window.data2 = height;
        push(event);
    }

    // One drop of these files, each handed over as SDL hands it: a copy the taker frees.
    void push_drop(const std::vector<std::string>& files)
    {
        // The same event is refilled for every push, so the window id set once holds for the whole
        // drop.
        SDL_Event event = {};
        event.type = SDL_DROPBEGIN;
        event.drop.windowID = window_id();
        push(event);
        for (const std::string& file : files) {
            event.type = SDL_DROPFILE;
            event.drop.file = SDL_strdup(file.c_str());
            push(event);
        }
        event.type = SDL_DROPCOMPLETE;
        // The last path now belongs to whoever takes that event. Left in place, the same pointer
        // would be handed over twice.
        event.drop.file = nullptr;
        push(event);
    }

    std::string write_file(const std::string& name, const std::string& content)
    {
        const std::string path = folder.path(name);
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        fputs(content.c_str(), file);
        fclose(file);
        return path;
    }

    std::string write_scene(const std::string& name)
    {
        // A small scene document: one root element holding one named window.
        return write_file(name, "<?xml version=\"1.0\"?>\n<quill_scope>\n<window name=\"w\" />\n"
                                "</quill_scope>\n");
    }

    qoz::AppEngine engine;
    QOZAPP_Demo demo;
    QOZAPP_Window* window = nullptr;
    TempFolder folder;
};

struct MouseState {
    bool left, right;
    int x, y;
};

// The four values are loaded one after another and are no joint snapshot. That is enough here, as
// events are delivered on the test's own thread.
MouseState mouse_of(qoz::Window3D* w)
{
    return {w->mouse_left_button.load(), w->mouse_right_button.load(), w->mouse_x.load(),
            w->mouse_y.load()};
}

TEST_F(ViewEvents, MouseButtonsReachTheEngineWindowAsButtonsOneAndTwoAtTopLeftCoordinates)
{
    qoz::Window3D* engine_window = make_engine_window();
    ASSERT_NE(engine_window, nullptr);
    struct Step {
        const char* name;
        std::function<void()> push;
        MouseState expected;
    };
    // The steps build on each other, so each expected state carries over what the earlier ones
    // left: after the left release at 12, 13 the ignored right drag to 30, 31 still shows 12, 13.
    // The right release at y 47 hits the last row of a view 48 high and stays 47; counted from the
    // bottom it would be 0.
    const std::vector<Step> steps = {
        {"left down", [&] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 7); },
         {true, false, 5, 7}},
        {"right down", [&] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 9, 11); },
         {true, true, 9, 11}},
        {"left drag", [&] { push_motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 20, 21); },
         {true, true, 20, 21}},
        {"left up", [&] { push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 13); },
         {false, true, 12, 13}},
        {"right drag: not the view's", [&] { push_motion(SDL_BUTTON_RMASK, 30, 31); },
         {false, true, 12, 13}},
        {"plain move: not the view's", [&] { push_motion(0, 32, 33); }, {false, true, 12, 13}},
        {"right up", [&] { push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 47); },
         {false, false, 0, 47}},
        {"middle button: not the view's",
         [&] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 40, 41); },
         {false, false, 0, 47}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.push();
        // The events marked as not the view's are delivered too: the shell counts them, and the
        // engine window stays unchanged.
        EXPECT_EQ(deliver(), 1);
        const MouseState state = mouse_of(engine_window);
        EXPECT_EQ(state.left, step.expected.left);
        EXPECT_EQ(state.right, step.expected.right);
        EXPECT_EQ(state.x, step.expected.x);
        EXPECT_EQ(state.y, step.expected.y);
    }
}

// The test's tweak-bar plug-in has three bars, takes every button event but the left press
// (it answers button * 10 + released) and logs the calls it receives.
TEST_F(ViewEvents, AClickThatATweakBarTakesReachesTheBarOnly)
{
    Kernel::get()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
    const int bars_id = Kernel::get()->load_plugin("plugin_twbar_fake_x64.so");
    ASSERT_GT(bars_id, 0);
    // The handle of the copy that the plug-in manager loaded is used, so the two functions below
    // read the call log that the engine's calls write to.
    void* library = vyk::PluginMgr::get()->get_plugin(bars_id)->get_dynlib_handle();
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(library, "twbar_fake_calls"));
    auto clear_calls = reinterpret_cast<void (*)()>(dlsym(library, "twbar_fake_clear_calls"));
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(clear_calls, nullptr);
    qoz::Window3D* engine_window = make_engine_window();
    ASSERT_NE(engine_window, nullptr);

    struct Step {
        const char* name;
        std::function<void()> push;
        const char* bar_calls;
        MouseState expected;
    };
    // By the plug-in's formula the left press answers 0 * 10 + 0 = 0 and is not taken, the left
    // release answers 1 and the right press 10. The scene never sees the release, so it still
    // holds the left button at 5, 7 until the drag moves it to 11, 12.
    const std::vector<Step> steps = {
        {"left press: not taken, so the scene sees it too",
         [&] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 7); },
         "get_num_bars\nmouse_move 5 7\nmouse_button 0 0\n", {true, false, 5, 7}},
        {"left release: taken", [&] { push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 6, 8); },
         "get_num_bars\nmouse_move 6 8\nmouse_button 0 1\n", {true, false, 5, 7}},
        {"right press: taken", [&] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 9, 9); },
         "get_num_bars\nmouse_move 9 9\nmouse_button 1 0\n", {true, false, 5, 7}},
        {"drag: the bars follow the cursor and the scene sees it",
         [&] { push_motion(SDL_BUTTON_LMASK, 11, 12); }, "get_num_bars\nmouse_move 11 12\n",
         {true, false, 11, 12}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clear_calls();
        step.push();
        EXPECT_EQ(deliver(), 1);
        // The whole text is compared, which fixes the order as well: the bars hear the cursor's
        // position before the button, so a click is judged at its own place.
        EXPECT_EQ(std::string(calls()), step.bar_calls);
        const MouseState state = mouse_of(engine_window);
        EXPECT_EQ(state.left, step.expected.left);
        EXPECT_EQ(state.right, step.expected.right);
        EXPECT_EQ(state.x, step.expected.x);
        EXPECT_EQ(state.y, step.expected.y);
    }
}

TEST_F(ViewEvents, MouseEventsOfAViewOutsideTheMainDemoReachNoWindow)
{
    qoz::Window3D* engine_window = make_engine_window();
    ASSERT_NE(engine_window, nullptr);
    demo.windows.clear();
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 7);
    deliver();
    // The window returns to the list before the next case, which then differs by the missing main
    // demo alone, and so that TearDown finds it.
    demo.windows.push_back(window);
    EXPECT_FALSE(engine_window->mouse_left_button);

    G.main_demo = nullptr;
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 7);
    deliver();
    EXPECT_FALSE(engine_window->mouse_left_button);
}

TEST_F(ViewEvents, ASizeChangeBeforeTheInitScriptsRanIsDropped)
{
    // The event still counts as delivered, but its size is not stored for later: the pending width
    // stays 0 until another event arrives after the scripts have run.
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 80);
    EXPECT_EQ(deliver(), 1);
    EXPECT_FALSE(window->resize_pending);
    EXPECT_EQ(window->pending_width, 0);

    window->init_scripts_done = true;
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 80);
    EXPECT_EQ(deliver(), 1);
    EXPECT_TRUE(window->resize_pending);
    EXPECT_EQ(window->pending_width, 100);
    EXPECT_EQ(window->pending_height, 80);
    // The size reaches the engine only when the render thread applies it.
    EXPECT_EQ(window->current_width, 800);
}

TEST_F(ViewEvents, OnlyViewsOfTheMainDemoReportSizes)
{
    window->init_scripts_done = true;
    EXPECT_TRUE(QOZAPP_UpdateWindowSize_OSX(window->gl_view, 70, 50));
    // This window is never added to the demo's list, so TearDown does not know it and the test
    // kills it itself.
    QOZAPP_Window* stranger = QOZAPP_CreateWindow(32, 32, 0, 0, false, nullptr, false, true,
                                                  false, 1.0f, 0, 0);
    EXPECT_FALSE(QOZAPP_UpdateWindowSize_OSX(stranger->gl_view, 70, 50));
    EXPECT_FALSE(QOZAPP_UpdateWindowSize_OSX(nullptr, 70, 50));
    // With no main demo even the view accepted above is refused.
    G.main_demo = nullptr;
    EXPECT_FALSE(QOZAPP_UpdateWindowSize_OSX(window->gl_view, 70, 50));
    QOZAPP_KillWindow(stranger);
}

TEST_F(ViewEvents, AUsersResizeIsAnnouncedByTheWindowDelegate)
{
    testing::internal::CaptureStderr();
    // SDL sends this event for a size changed from outside, by the user or the window manager,
    // whereas the size-changed event follows any change.
    push_window_event(SDL_WINDOWEVENT_RESIZED, 90, 60);
    EXPECT_EQ(deliver(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Start resizing..."), std::string::npos);
}

TEST_F(ViewEvents, OfThreeDroppedScenesTheFirstIsPostedAsTheNextLoad)
{
    const std::string first = write_scene("first.xml");
    push_drop({first, write_scene("second.xml"), write_scene("third.xml")});
    // The three files arrive as one event, from the begin of the drop to its completion.
    EXPECT_EQ(deliver(), 1);
    EXPECT_EQ(G.demofile, first);
    EXPECT_TRUE(G.load_scene_request);
    // Nothing was loaded in the handler: the demo and its window are untouched.
    ASSERT_EQ(demo.windows.size(), 1u);
    EXPECT_EQ(demo.windows[0], window);
    // The two scenes passed over are not kept in the drop list either.
    EXPECT_EQ(Kernel::get()->get_core3d()->drop_files_get_num_files(), 0u);
}

TEST_F(ViewEvents, ADroppedFileThatIsNoSceneGoesToTheDropListAndIsNotified)
{
    qoz::Core3D* core = Kernel::get()->get_core3d();
    // Spaces and single quotes in the name check that the path reaches the list unaltered.
    const std::string picture = write_file("picture with 'quote'.txt", "not a scene");
    // The first file decides for the whole drop: the scene behind it is neither posted as a load
    // nor added to the list, which holds one entry.
    push_drop({picture, write_scene("scene.xml")});
    EXPECT_EQ(deliver(), 1);
    ASSERT_EQ(core->drop_files_get_num_files(), 1u);
    char path[qoz::Core3D::DROP_FILE_PATH_SIZE] = {};
    ASSERT_TRUE(core->drop_files_get_file_by_index(0, path));
    EXPECT_EQ(std::string(path), picture);
    EXPECT_TRUE(core->drop_files_is_notified());
    EXPECT_FALSE(G.load_scene_request);
    EXPECT_TRUE(G.demofile.empty());
}

TEST_F(ViewEvents, ADropWithoutFilesChangesNothing)
{
    push_drop({});
    // A begin and a completion with no file between them yield no event for the shell, hence 0
    // where the other drops give 1.
    EXPECT_EQ(deliver(), 0);
    EXPECT_FALSE(G.load_scene_request);
    EXPECT_EQ(Kernel::get()->get_core3d()->drop_files_get_num_files(), 0u);
    EXPECT_FALSE(Kernel::get()->get_core3d()->drop_files_is_notified());
}

}  // namespace
