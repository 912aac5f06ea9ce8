// The event loop of the program as zorvane_main runs it, in a child of the test: keys pushed
// into the platform's queue, the built-in scenes' frames, a file dropped on the window, Escape
// while INIT scripts run, a quit during the pause after a load, a render thread that never
// ends, and windows that render on threads of their own.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "host/capi/app_data.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "tests/app/scene_fixtures.h"
#include "tests/host/gl_quad.h"

namespace main_loop_test {

namespace {

using apptest::AppFolder;
using apptest::ClearFrame;
using apptest::PrintingScene;
using apptest::Scene;
using apptest::Script;
using apptest::Window;

// The exit status of a child whose own check failed.
constexpr int CHECK_FAILED = 42;
// Frames after which a check that has not come true gives up.
constexpr int FRAME_BOUND = 100000;

void PushKeyDown(SDL_Scancode scancode)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

// Runs zorvane_main on the scene (none when empty) and ends the child with its status, or
// CHECK_FAILED when `check` answers false afterwards. The child ends at once: a render thread
// may be left running.
[[noreturn]] void RunMain(const AppFolder& folder, const std::string& scene,
                          bool (*check)() = nullptr)
{
    setenv("ZORVANE_APP_DIR", folder.path().c_str(), 1);
    std::string demofile = "/demofile=\"" + scene + "\"";
    char program[] = "zorvane";
    char no_check[] = "/no_online_check";
    char no_python[] = "/noload_plugin_python27";
    char* argv[] = {program, no_check, no_python, demofile.data(), nullptr};
    const int argc = scene.empty() ? 3 : 4;
    if (scene.empty())
        argv[3] = nullptr;
    int status = zorvane_main(argc, argv);
    if (check && !check())
        status = CHECK_FAILED;
    std::fflush(nullptr);
    std::_Exit(status);
}

// Pushes Escape from a thread of the child once the log shows the text.
void EscapeWhenLogged(const AppFolder& folder, const char* text)
{
    const std::string log = folder.file("_zorvane_log.txt");
    std::thread([log, text] {
        for (int step = 0; step < 60000; ++step) {
            if (apptest::ReadFile(log).find(text) != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    }).detach();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool LastLineIsTheExit(const std::string& log)
{
    std::string text = log;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::string end = "Exit from Zorvane.";
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ---- Escape and keys ----

std::atomic<int> g_frames{0};
std::atomic<bool> g_key_seen{false};

void EscapeOnFirstFrame(QOZAPP_Window*)
{
    if (g_frames++ == 0)
        PushKeyDown(SDL_SCANCODE_ESCAPE);
}

TEST(MainLoopDeathTest, EscapeEndsTheRunCleanly)
{
    AppFolder folder;
    const std::string scene = folder.write("scene.xml", PrintingScene("fixture INIT ran"));
    EXPECT_EXIT(
        {
            g_render_thread_frame_hook = &EscapeOnFirstFrame;
            RunMain(folder, scene);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "Exit from render thread - frames: "));
    EXPECT_TRUE(LastLineIsTheExit(log)) << log;
}

// A pressed A (virtual key 0) reaches the only window's key state; Escape then ends the run.
void PressAThenWatchItsState(QOZAPP_Window* window)
{
    const int frame = g_frames++;
    if (frame == 0) {
        PushKeyDown(SDL_SCANCODE_A);
        return;
    }
    qoz::Window3D* window3d = qoz::Kernel::get()->get_core3d()->get_window3d(window->window3d_id);
    const bool down = window3d && window3d->keyboard_is_virtual_key_down(0);
    if ((down && !g_key_seen.exchange(true)) || frame == FRAME_BOUND)
        PushKeyDown(SDL_SCANCODE_ESCAPE);
}

TEST(MainLoopDeathTest, APressedKeyReachesTheWindowsKeyState)
{
    AppFolder folder;
    const std::string scene = folder.write("scene.xml", PrintingScene("fixture INIT ran"));
    EXPECT_EXIT(
        {
            g_render_thread_frame_hook = &PressAThenWatchItsState;
            RunMain(folder, scene, [] { return g_key_seen.load(); });
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- The program's built-in scenes ----

struct Colour {
    int r, g, b;
};

// What the frames of the built-in scenes must show, and what the hook found.
constexpr int BUILT_IN_WIDTH = 400;
constexpr int BUILT_IN_HEIGHT = 300;
constexpr int FRAMES_TO_CHECK = 3;
Colour g_expected_colour = {0, 0, 0};
std::atomic<bool> g_every_frame_matched{true};

bool Near(int value, int expected)
{
    return value >= expected - 1 && value <= expected + 1;
}

// Reads the whole frame; the first frame that is not the expected size and colour is described
// on stderr and ends the run. Otherwise Escape ends it after a few frames.
void CheckWholeFrame(QOZAPP_Window* window)
{
    const int width = window->current_width.load();
    const int height = window->current_height.load();
    std::string fault;
    if (width != BUILT_IN_WIDTH || height != BUILT_IN_HEIGHT) {
        fault = "a frame of " + std::to_string(width) + "x" + std::to_string(height);
    } else {
        const std::vector<unsigned char> rgba = hosttest::read_pixels(width, height);
        const Colour& c = g_expected_colour;
        for (size_t at = 0; fault.empty() && at < rgba.size(); at += 4) {
            if (!Near(rgba[at], c.r) || !Near(rgba[at + 1], c.g) || !Near(rgba[at + 2], c.b))
                fault = "pixel " + std::to_string(at / 4) + " is (" + std::to_string(rgba[at]) +
                        ", " + std::to_string(rgba[at + 1]) + ", " +
                        std::to_string(rgba[at + 2]) + ")";
        }
    }
    const int frame = ++g_frames;
    if (!fault.empty() && g_every_frame_matched.exchange(false)) {
        std::fprintf(stderr, "frame %d: %s\n", frame, fault.c_str());
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    } else if (frame == FRAMES_TO_CHECK) {
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    }
}

// Without a scene file the program shows its NULL Scene; a scene file that does not load
// brings up its ERROR Scene, and that run ends failed.
TEST(MainLoopDeathTest, TheBuiltInScenesFillTheirWholeWindowWithTheirColour)
{
    struct Case {
        const char* name;
        const char* scene_text;
        Colour colour;
        int exit_code;
    };
    const Case cases[] = {
        {"NULL Scene", nullptr, {51, 51, 76}, 0},
        {"ERROR Scene", "<?xml version=\"1.0\"?>\n<zorvane><window name=\"w\"</zorvane>",
         {178, 51, 51}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string scene = c.scene_text ? folder.write("scene.xml", c.scene_text) : "";
        EXPECT_EXIT(
            {
                g_expected_colour = c.colour;
                g_render_thread_frame_hook = &CheckWholeFrame;
                RunMain(folder, scene, [] {
                    return g_every_frame_matched.load() && g_frames.load() >= FRAMES_TO_CHECK;
                });
            },
            ::testing::ExitedWithCode(c.exit_code), "");
    }
}

// ---- Dropped files ----

std::string g_dropped_path;

// The platform reports a dropped file as SDL does when no drop is announced around it.
void DropAFileOnTheFirstFrame(QOZAPP_Window* window)
{
    if (g_frames++ != 0)
        return;
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(g_dropped_path.c_str());
    event.drop.windowID = platform::gl_view_window_id(window->gl_view);
    SDL_PushEvent(&event);
}

TEST(MainLoopDeathTest, APathDroppedOnTheWindowIsReadByTheDragAndDropScript)
{
    AppFolder folder;
    const std::string dropped = folder.write("dropped.txt", "not a scene\n");
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Drop target") + ClearFrame() +
              Script("drop", "DRAG_N_DROP",
                     "local n = kq_utils.drop_files_get_num_files()\n"
                     "print(string.format(\"dropped %d [%s] [%s]\", n,\n"
                     "      kq_utils.drop_files_get_file_by_index(0),\n"
                     "      kq_utils.drop_files_get_file_by_index(n)))\n")));
    EXPECT_EXIT(
        {
            g_dropped_path = dropped;
            g_render_thread_frame_hook = &DropAFileOnTheFirstFrame;
            EscapeWhenLogged(folder, "dropped ");
            RunMain(folder, scene);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "dropped 1 [" + dropped + "] []")) << log;
}

// ---- Escape while INIT scripts run ----

TEST(MainLoopDeathTest, EscapeDuringLongInitScriptsEndsTheRunCleanly)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Long INIT") +
              Script("init", "INIT",
                     "local start = os.time()\nwhile os.time() - start < 2 do end\n"
                     "print(\"long INIT done\")\n") +
              ClearFrame()));
    EXPECT_EXIT(
        {
            EscapeWhenLogged(folder, "Scene compilation: SUCCESS.");
            RunMain(folder, scene);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "long INIT done"));
    EXPECT_FALSE(Has(log, "left running"));
    EXPECT_TRUE(LastLineIsTheExit(log)) << log;
}

// ---- A quit during the pause after a load ----

// A run that waited the pause out could not end within the bound, however loaded the machine.
constexpr int HELD_PAUSE_MS = 60000;
constexpr std::chrono::seconds ENDS_WELL_BEFORE_THE_PAUSE(30);
// The main loop starts its pause as soon as the scene has compiled: after the first frame and
// this delay, the quit comes while the pause runs.
constexpr std::chrono::milliseconds QUIT_DELAY(500);

void (*g_post_quit)() = nullptr;

void PostQuitAfterTheFirstFrame(QOZAPP_Window*)
{
    if (g_frames++ != 0)
        return;
    std::thread([] {
        std::this_thread::sleep_for(QUIT_DELAY);
        g_post_quit();
    }).detach();
}

TEST(MainLoopDeathTest, AQuitDuringThePauseAfterALoadEndsThePause)
{
    struct Case {
        const char* name;
        void (*post_quit)();
    };
    const Case cases[] = {
        {"SIGTERM", [] { kill(getpid(), SIGTERM); }},
        {"a quit task on the main thread",
         [] { platform::run_on_video_thread("quit", [] { G.quit = true; }); }},
        {"the main window's scripts stop the demo", [] { qoz_app_set_stop_demo_state(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string scene =
            folder.write("scene.xml", Scene(Window("win", "Pause") + ClearFrame()));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                G.after_load_pause_ms = HELD_PAUSE_MS;
                g_post_quit = c.post_quit;
                g_render_thread_frame_hook = &PostQuitAfterTheFirstFrame;
                RunMain(folder, scene);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, ENDS_WELL_BEFORE_THE_PAUSE);
        EXPECT_TRUE(LastLineIsTheExit(folder.log())) << folder.log();
    }
}

TEST(MainLoopDeathTest, ARenderThreadThatNeverEndsIsLeftRunningAndFailsTheRun)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml", Scene(Window("win", "Endless INIT") +
                           Script("init", "INIT", "while true do end\n") + ClearFrame()));
    EXPECT_EXIT(
        {
            G.window_stop_wait_limit_ms = 300;
            EscapeWhenLogged(folder, "Scene compilation: SUCCESS.");
            RunMain(folder, scene);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "Window win - the render thread did not end within 300 ms: it is left "
                         "running."))
        << log;
    EXPECT_TRUE(LastLineIsTheExit(log)) << log;
}

// ---- The vector-graphics example ----

// Where the example fills a rounded rectangle of its own, right of the demo's widget panel, and
// in which colour; it is drawn over everything else of the frame.
constexpr int EXAMPLE_SHAPE_X = 430;
constexpr int EXAMPLE_SHAPE_Y = 100;
const Colour EXAMPLE_SHAPE_COLOUR = {255, 128, 0};
// The first frames also load the faces and fill the glyph atlas: a few are allowed for.
constexpr int EXAMPLE_FRAMES_TO_WAIT = 20;
std::atomic<bool> g_example_shape_seen{false};

void CheckTheExamplesShape(QOZAPP_Window* window)
{
    const int frame = ++g_frames;
    if (g_example_shape_seen.load())
        return;
    const int height = window->current_height.load();
    const hosttest::Pixel p = hosttest::read_pixel(EXAMPLE_SHAPE_X, height - 1 - EXAMPLE_SHAPE_Y);
    const Colour& c = EXAMPLE_SHAPE_COLOUR;
    if (Near(p[0], c.r) && Near(p[1], c.g) && Near(p[2], c.b)) {
        g_example_shape_seen = true;
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    } else if (frame == EXAMPLE_FRAMES_TO_WAIT) {
        std::fprintf(stderr, "frame %d: the shape's pixel is (%d, %d, %d)\n", frame, p[0], p[1],
                     p[2]);
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    }
}

TEST(MainLoopDeathTest, TheVectorGraphicsExampleFillsItsOwnShapeInItsColour)
{
    AppFolder folder;
    EXPECT_EXIT(
        {
            g_render_thread_frame_hook = &CheckTheExamplesShape;
            RunMain(folder, std::string(ZORVANE_EXAMPLES_DIR) + "/vector_graphics.xml",
                    [] { return g_example_shape_seen.load(); });
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Two windows ----

std::mutex g_threads_lock;
std::map<int, std::thread::id> g_render_threads;
std::thread::id g_main_thread;
std::atomic<bool> g_threads_apart{false};

void RecordTheRenderThread(QOZAPP_Window* window)
{
    const int frame = g_frames++;
    std::lock_guard<std::mutex> guard(g_threads_lock);
    g_render_threads[window->window3d_id] = std::this_thread::get_id();
    if (g_render_threads.size() == 2 && !g_threads_apart) {
        const std::thread::id first = g_render_threads.begin()->second;
        const std::thread::id second = g_render_threads.rbegin()->second;
        g_threads_apart = first != second && first != g_main_thread && second != g_main_thread;
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    } else if (frame == FRAME_BOUND) {
        PushKeyDown(SDL_SCANCODE_ESCAPE);
    }
}

TEST(MainLoopDeathTest, TwoWindowsRenderOnTwoThreadsOfTheirOwn)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("first", "First window", "layer=\"1\"") +
              Window("second", "Second window", "layer=\"2\"") + ClearFrame(1) +
              Script("frame2", "FRAME", "gl.Clear(gl.COLOR_BUFFER_BIT)\n", 2)));
    EXPECT_EXIT(
        {
            g_main_thread = std::this_thread::get_id();
            g_render_thread_frame_hook = &RecordTheRenderThread;
            RunMain(folder, scene, [] { return g_threads_apart.load(); });
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace main_loop_test
