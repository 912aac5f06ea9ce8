// The render thread of a host window on the real headless context: its set-up and the order of
// the flags it reports, compile and INIT failures, stops that come during INIT, the timed
// benchmark and the finished frames it counts, the scripts' stop request, a resize and a wait
// screen that outlasts its stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "app/waitscreen_render_thread.h"
#include "host/base/live_edit_report.h"
#include "host/core/core_3d.h"
#include "platform/platform_gl.h"
#include "tests/app/demo_windows.h"
#include "tests/host/gl_quad.h"

namespace {

using demotest::clear_frame;
using demotest::DemoWindows;
using demotest::frame_record;
using demotest::rgba;
using demotest::scene;
using demotest::script;

// Frames rendered and elapsed seconds of the thread's exit line; false when it was not logged.
bool exit_line(const std::vector<std::string>& lines, int* frames, double* seconds)
{
    for (const std::string& line : lines) {
        const size_t at = line.find("Exit from render thread - frames: ");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at,
                        "Exit from render thread - frames: %d - elapsed time: %lf", frames,
                        seconds) == 2)
            return true;
    }
    return false;
}

// An INIT script that holds until the gate file exists, so that what the test does meanwhile
// surely comes while INIT runs; `then` runs after.
std::string init_waiting_for(const std::string& gate, const std::string& then)
{
    return "local limit = os.time() + 120\n"
           "repeat local f = io.open('" + gate + "', 'r')\n"
           "  if f then f:close() break end\n"
           "until os.time() > limit\n" + then;
}

using RenderThreadRun = DemoWindows;

TEST_F(RenderThreadRun, ASceneThatSetsUpReportsItsStepsInOrderAndDrawsUntilStopped)
{
    load(scene("Green", script("init", "INIT", "print('INIT ran')") + clear_frame("0, 1, 0, 1")));
    QOZAPP_Window* window = start_window();

    // The bring-up's order of waits: the engine window, then the compilation.
    ASSERT_TRUE(wait_for([&] { return window->render_window_init_done.load(); }));
    EXPECT_FALSE(window->init_error);
    ASSERT_TRUE(wait_for([&] { return window->compile_done.load(); }));
    EXPECT_TRUE(window->compile_ok);
    ASSERT_TRUE(wait_for([&] { return frame_record().frames >= 3; }));
    EXPECT_TRUE(window->init_scripts_done);
    EXPECT_TRUE(window->ready);
    EXPECT_TRUE(frame_record().set_up_in_every_frame);
    EXPECT_EQ(frame_record().middle.load(), rgba(0, 255, 0, 255));
    EXPECT_GT(window->window3d_id, 0);
    // One render thread per window.
    EXPECT_FALSE(demo->run_window_scene(window));
    EXPECT_EQ(count("window win3d01 already has a render thread."), 1);
    EXPECT_TRUE(window->ready);

    end(window);
    EXPECT_FALSE(window->ready);
    EXPECT_TRUE(window->render_thread_exiting);
    EXPECT_EQ(window->window3d_id, 0);
    EXPECT_EQ(window->renderer, nullptr);
    // Stopped from outside: the window does not ask the program to quit.
    EXPECT_FALSE(window->quit);
    EXPECT_FALSE(G.quit);
    EXPECT_FALSE(G.run_failed);

    const int initialised = position("Render window (Green) initialized (renderer type: )");
    const int compiled = position("Scene compilation: SUCCESS.");
    const int init_ran = position("INIT ran");
    const int init_ok = position("scripts INIT execution: OK.");
    const int exited = position("Exit from render thread - frames: ");
    EXPECT_GE(initialised, 0);
    EXPECT_LT(initialised, compiled);
    EXPECT_LT(compiled, init_ran);
    EXPECT_LT(init_ran, init_ok);
    EXPECT_LT(init_ok, exited);
    EXPECT_EQ(count("Quick OpenGL information (use /glinfo for more limits):"), 1);
    EXPECT_EQ(count("  GL_MAX_TEXTURE_SIZE: "), 1);
    EXPECT_EQ(count("Green - demo started with an OpenGL "), 1);
    int frames = 0;
    double seconds = 0;
    ASSERT_TRUE(exit_line(lines_with("Exit from render thread"), &frames, &seconds));
    EXPECT_EQ(frames, window->frame_count);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(count("# frames rendered: "), 1);
    // A scene that set up cleanly leaves the scene-initialisation log empty.
    EXPECT_TRUE(TempFolder::exists(G.scene_init_log_filename));
    EXPECT_EQ(scene_init_log(), "");
}

TEST_F(RenderThreadRun, AWindowThatAsksForTheWaitScreenComesUpWhetherOrNotItStarts)
{
    load(scene("Waiting", clear_frame("0, 1, 0, 1")));
    QOZAPP_Window* window =
        start_window(0, [](QOZAPP_Window* window) { window->display_waitscreen = true; });
    ASSERT_TRUE(wait_for([&] { return frame_record().frames >= 3; }));
    EXPECT_TRUE(window->compile_ok);
    EXPECT_EQ(frame_record().middle.load(), rgba(0, 255, 0, 255));
    end(window);
    EXPECT_FALSE(G.run_failed);
}

// What the test sees of a wait screen's thread; the thread is held at its renderer's end
// until `may_go_on`.
struct WaitScreenWatch {
    std::atomic<std::thread::id> thread{};
    std::atomic<bool> drawing{false};
    std::atomic<bool> closing{false};
    std::atomic<bool> may_go_on{false};
};
WaitScreenWatch g_watch;

void note_wait_screen_frame(QOZAPP_Window*)
{
    g_watch.thread = std::this_thread::get_id();
    g_watch.drawing = true;
}

// The wait screen logs its renderer's end (at debug level) after its context is gone and
// before its view goes: held there, it has still to take down the view.
void hold_wait_screen_at_its_renderers_end(const char* line)
{
    if (std::this_thread::get_id() != g_watch.thread.load() || !std::strstr(line, "- terminate()"))
        return;
    g_watch.closing = true;
    while (!g_watch.may_go_on)
        std::this_thread::yield();
}

// Waits without serving the main thread's posted window work: what is posted meanwhile waits.
bool wait_without_serving(const std::function<bool()>& done)
{
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(demotest::WAIT_MS);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class RenderThreadWaitScreen : public DemoWindows {
protected:
    void SetUp() override
    {
        DemoWindows::SetUp();
        new (&g_watch) WaitScreenWatch();
        g_waitscreen_frame_hook = note_wait_screen_frame;
        on_line = hold_wait_screen_at_its_renderers_end;
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
    }
    void TearDown() override
    {
        // A test that stopped early leaves no thread held.
        g_watch.may_go_on = true;
        DemoWindows::TearDown();
        g_waitscreen_frame_hook = nullptr;
    }
};

TEST_F(RenderThreadWaitScreen, AWaitScreenPastItsStopLimitTakesItsViewDownItselfAndTheWindowRunsOn)
{
    const std::string gate = folder.path("gate");
    load(scene("Waiting", script("init", "INIT", init_waiting_for(gate, "")) +
                              clear_frame("0, 1, 0, 1")));
    G.waitscreen_stop_wait_limit_ms = 500;
    QOZAPP_Window* window =
        start_window(0, [](QOZAPP_Window* window) { window->display_waitscreen = true; });
    ASSERT_TRUE(wait_for([] { return g_watch.drawing.load(); }));
    TempFolder::write(gate, "open");

    // The main thread serves the wait screen's close up to its renderer's end and then pauses:
    // the wait screen's view cannot go, so the stop runs past its limit while the view is being
    // taken down, and the wait screen ends only once the main thread serves again. A render
    // thread that touched that view after the stop would reach it freed.
    ASSERT_TRUE(wait_for([] { return g_watch.closing.load(); }));
    g_watch.may_go_on = true;
    ASSERT_TRUE(wait_without_serving([] { return G.thread_left_running.load(); }));
    ASSERT_TRUE(wait_for([window] {
        return frame_record().frames >= 3 && !window->waitscreen_running.load();
    }));

    EXPECT_EQ(count("The wait screen of Waiting did not end within 500 ms: left running."), 1);
    EXPECT_TRUE(window->init_scripts_done);
    EXPECT_TRUE(window->ready);
    EXPECT_EQ(window->gl_view2, nullptr);
    EXPECT_TRUE(platform::gl_view_is_visible(window->gl_view)) << "the window's own view shows";
    EXPECT_EQ(frame_record().middle.load(), rgba(0, 255, 0, 255));
    end(window);
    EXPECT_EQ(count("Exit from render thread - frames: "), 1);
    EXPECT_FALSE(window->quit);
    EXPECT_FALSE(G.run_failed);
}

struct SetUpFailure {
    const char* name;
    std::string scene;
    const char* logged;
    bool compiled;
    // Where the cause shows: the scene-initialisation log gathers what the compilation
    // reports; a script's runtime error is in the main log.
    const char* cause_in_scene_init_log;
    const char* cause_in_main_log;
};

TEST_F(RenderThreadRun, ACompileOrInitFailureEndsTheWindowFailedAndQuitsTheProgram)
{
    const std::string broken_program =
        "<gpu_program name=\"broken\"><raw_data_vs><![CDATA[#version 120\n"
        "void main() { gl_Position = gl_Vertex; }\n]]></raw_data_vs>"
        "<raw_data_ps><![CDATA[#version 120\n"
        "void main() { gl_FragColor = no_such_value; }\n]]></raw_data_ps></gpu_program>\n";
    const SetUpFailure failures[] = {
        {"bad GLSL", scene("Broken", broken_program + clear_frame("0, 1, 0, 1")),
         "Scene compilation: FAILED.", false, "no_such_value", "no_such_value"},
        {"INIT error",
         scene("Failing", script("init", "INIT", "error('INIT went wrong')") +
                              clear_frame("0, 1, 0, 1")),
         "scripts INIT execution: ERROR.", true, nullptr, "INIT went wrong"},
    };
    for (const SetUpFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        restart();
        load(failure.scene);
        QOZAPP_Window* window = start_window();
        ASSERT_TRUE(wait_compiled(window));
        EXPECT_EQ(window->compile_ok.load(), failure.compiled);
        join(window);

        EXPECT_TRUE(window->init_error);
        EXPECT_TRUE(window->init_scripts_done);
        EXPECT_TRUE(window->compile_done);
        EXPECT_TRUE(window->render_thread_exiting);
        EXPECT_FALSE(window->ready);
        EXPECT_EQ(window->window3d_id, 0);
        EXPECT_EQ(frame_record().frames, 0);
        // The main window's failure ends the program, with a failure status.
        EXPECT_TRUE(window->quit_requested);
        EXPECT_TRUE(window->quit);
        EXPECT_TRUE(G.quit);
        EXPECT_TRUE(G.run_failed);
        EXPECT_EQ(count(failure.logged), 1);
        EXPECT_EQ(count("Exit from render thread"), 0);
        EXPECT_TRUE(TempFolder::exists(G.scene_init_log_filename));
        if (failure.cause_in_scene_init_log) {
            EXPECT_NE(scene_init_log().find(failure.cause_in_scene_init_log), std::string::npos)
                << scene_init_log();
        }
        EXPECT_GE(count(failure.cause_in_main_log), 1) << log_text();
    }
}

// The built-in scene's scripts call the window, renderer and utilities libraries.
TEST_F(RenderThreadRun, TheBuiltInNullSceneRunsItsScriptsAndClearsToItsColour)
{
    ASSERT_TRUE(demo->load_xml_scene(nullptr));
    QOZAPP_Window* window = start_window();
    ASSERT_TRUE(wait_for([&] { return frame_record().frames >= 3; }));
    end(window);
    EXPECT_TRUE(window->compile_ok);
    EXPECT_FALSE(window->init_error);
    EXPECT_EQ(count("scripts INIT execution: OK."), 1);
    EXPECT_EQ(count("runtime error"), 0) << log_text();
    EXPECT_EQ(frame_record().middle.load(), rgba(51, 51, 76, 255));
}

TEST_F(RenderThreadRun, TheErrorSceneKeepsTheLogOfTheSceneThatFailed)
{
    const std::string titles[] = {qoz::Core3D::ERROR_SCENE_TITLE, "Clean"};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        restart();
        TempFolder::write(G.scene_init_log_filename, "what the failed scene left\n");
        load(scene(title.c_str(), clear_frame("1, 0, 0, 1")));
        QOZAPP_Window* window = start_window();
        ASSERT_TRUE(wait_for([&] { return window->ready.load(); }));
        end(window);
        EXPECT_EQ(count("scripts INIT execution: OK."), 1);
        const bool kept = scene_init_log() == "what the failed scene left\n";
        EXPECT_EQ(kept, title == qoz::Core3D::ERROR_SCENE_TITLE) << scene_init_log();
    }
}

struct InfoMode {
    bool glinfo;
    int quick, full, extensions_listed;
};

TEST_F(RenderThreadRun, TheOpenGlInformationIsShortUnlessGlinfoAsksForAll)
{
    const InfoMode modes[] = {{false, 1, 0, 0}, {true, 0, 1, 1}};
    for (const InfoMode& mode : modes) {
        SCOPED_TRACE(mode.glinfo ? "glinfo" : "quick");
        restart();
        G.glinfo = mode.glinfo;
        load(scene("Info", clear_frame("1, 0, 0, 1")));
        QOZAPP_Window* window = start_window();
        ASSERT_TRUE(wait_for([&] { return window->ready.load(); }));
        end(window);
        EXPECT_EQ(count("Quick OpenGL information (use /glinfo for more limits):"), mode.quick);
        EXPECT_EQ(count("Zorvane - GLinfo"), mode.full);
        EXPECT_EQ(count("<li>GL_") > 0, mode.extensions_listed > 0);
        EXPECT_EQ(count("OpenGL hardware limits:"), 1);
        EXPECT_EQ(count("GL_RENDERER: "), 1);
        EXPECT_EQ(count("OpenGL version detected: "), 1);
        // The short form's eight limits, or every limit the renderer knows.
        EXPECT_GE(count("  GL_MAX_"), 8);
        EXPECT_EQ(count("  GL_MAX_VARYING_FLOATS: "), 1);
    }
}

TEST_F(RenderThreadRun, AStopOrQuitDuringInitIsHonouredRightAfterIt)
{
    // INIT holds until the test opens the gate, so the stop surely comes while it runs.
    const std::string gate = folder.path("gate");
    const std::string waiting_init = init_waiting_for(gate, "print('INIT passed the gate')");
    const char* const cases[] = {"window stop", "program quit"};
    for (const char* which : cases) {
        SCOPED_TRACE(which);
        restart();
        std::remove(gate.c_str());
        load(scene("Slow", script("init", "INIT", waiting_init) + clear_frame("0, 1, 0, 1")));
        QOZAPP_Window* window = start_window();
        ASSERT_TRUE(wait_compiled(window));
        ASSERT_TRUE(window->compile_ok);
        EXPECT_FALSE(window->init_scripts_done);
        if (std::string(which) == "window stop")
            window->stop = true;
        else
            G.quit = true;
        TempFolder::write(gate, "open");
        join(window);

        EXPECT_EQ(count("INIT passed the gate"), 1);
        EXPECT_EQ(count("scripts INIT execution: OK."), 1);
        EXPECT_TRUE(window->init_scripts_done);
        EXPECT_EQ(frame_record().frames, 0);
        int frames = -1;
        double seconds = -1;
        ASSERT_TRUE(exit_line(lines_with("Exit from render thread"), &frames, &seconds));
        EXPECT_EQ(frames, 0);
        EXPECT_FALSE(window->quit);
        EXPECT_FALSE(G.run_failed);
        G.quit = false;
    }
}

struct FrameError {
    const char* name;
    int failing_frame;
    int error_level_high;
    // Frames rendered when the window ends by itself; 0: it goes on until stopped.
    int frames_at_end;
};

TEST_F(RenderThreadRun, AFailingFrameEndsTheWindowOnlyFirstOrAtTheHighErrorLevel)
{
    const FrameError errors[] = {
        {"first frame", 1, 0, 0},
        {"third frame", 3, 0, 0},
        {"third frame, high error level", 3, 1, 2},
    };
    for (const FrameError& error : errors) {
        SCOPED_TRACE(error.name);
        restart();
        G.scripting_error_level_high = error.error_level_high;
        const std::string lua = "frames = (frames or 0) + 1\n"
                                "gl.ClearColor(0, 1, 0, 1)\n"
                                "gl.Clear(gl.COLOR_BUFFER_BIT)\n"
                                "if frames == " +
                                std::to_string(error.failing_frame) +
                                " then error('frame went wrong') end";
        load(scene("Faulty", script("frame", "FRAME", lua)));
        QOZAPP_Window* window = start_window();
        const bool ends = error.failing_frame == 1 || error.error_level_high;
        if (ends) {
            join(window);
            EXPECT_EQ(window->frame_count, error.frames_at_end);
            EXPECT_EQ(count("runtime error detected."), 1);
            EXPECT_TRUE(window->quit);
            EXPECT_TRUE(G.run_failed);
        } else {
            ASSERT_TRUE(wait_for([&] { return frame_record().frames >= 6; }));
            EXPECT_TRUE(window->ready);
            end(window);
            EXPECT_EQ(count("runtime error detected."), 0);
            EXPECT_FALSE(window->quit);
            EXPECT_FALSE(G.run_failed);
        }
        EXPECT_GE(count("frame went wrong"), 1);
    }
}

TEST_F(RenderThreadRun, ATimedBenchmarkRunsItsMillisecondsAndLogsItsScore)
{
    G.benchmark_duration_ms = 1500;
    load(scene("Bench", clear_frame("0, 0, 1, 1")));
    QOZAPP_Window* window = start_window();
    // The benchmark ends the window by itself.
    join(window);

    int frames = 0;
    double seconds = 0;
    ASSERT_TRUE(exit_line(lines_with("Exit from render thread"), &frames, &seconds));
    EXPECT_GE(seconds, 1.5);
    EXPECT_EQ(frames, window->frame_count);
    EXPECT_EQ(G.benchmark_score, frames);
    EXPECT_EQ(G.benchmark_duration_sec, 1);
    EXPECT_TRUE(qoz_app_is_benchmark_completed());
    const std::vector<std::string> scores = lines_with("[Benchmark_Score] - test: Bench - Score: ");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_NE(scores[0].find(" - Score: " + std::to_string(frames) + " points, "),
              std::string::npos)
        << scores[0];
    EXPECT_NE(scores[0].find("FPS (32x32 windowed, duration:1500 ms)."), std::string::npos)
        << scores[0];
    // A finished benchmark ends the program, cleanly.
    EXPECT_TRUE(window->quit);
    EXPECT_TRUE(G.quit);
    EXPECT_FALSE(G.run_failed);
    EXPECT_EQ(frame_record().middle.load(), rgba(0, 0, 255, 255));
}

// What the frame hook sees of the finished frames, on the render thread, without finishing a
// frame itself.
struct FenceWatch {
    std::atomic<bool> counted_ahead{false};
    std::atomic<bool> more_than_two_in_flight{false};
    std::atomic<bool> frames_in_flight_seen{false};
    // The run's frames presented up to the last frame.
    std::atomic<int64_t> presented{0};
};
FenceWatch g_fence_watch;

void watch_fences(QOZAPP_Window* window)
{
    platform::GLFrameCounts counts;
    if (!platform::gl_view_frame_counts(window->gl_view, &counts)) {
        g_fence_watch.counted_ahead = true;
        return;
    }
    const int64_t before = static_cast<int64_t>(window->frames_presented_before_run);
    const int64_t finished = static_cast<int64_t>(counts.finished) - before;
    if (window->frame_count.load() > finished)
        g_fence_watch.counted_ahead = true;
    if (counts.presented - counts.finished > 2)
        g_fence_watch.more_than_two_in_flight = true;
    if (counts.finished < counts.presented)
        g_fence_watch.frames_in_flight_seen = true;
    g_fence_watch.presented = static_cast<int64_t>(counts.presented) - before;
}

// Partial clears, each binned on its own: a frame that llvmpipe is still drawing when its swap
// returns.
std::string heavy_frame_scene()
{
    return "<?xml version=\"1.0\"?>\n<quill_scope>\n"
           "<window name=\"win3d01\" title=\"Heavy\" width=\"256\" height=\"256\" "
           "gl_version_major=\"2\" gl_version_minor=\"1\" />\n" +
           script("frame", "FRAME",
                  "gl.Enable(gl.SCISSOR_TEST)\n"
                  "for i = 0, 199 do\n"
                  "  gl.Scissor(i % 64, i % 64, 256 - i % 64, 256 - i % 64)\n"
                  "  gl.ClearColor(i / 200, 0, 1, 1)\n"
                  "  gl.Clear(gl.COLOR_BUFFER_BIT)\n"
                  "end\n"
                  "gl.Disable(gl.SCISSOR_TEST)") +
           "</quill_scope>\n";
}

// The score, the exit line and the frame rates count a frame once its fence has signalled, and
// the frames still in flight at the end are waited for: every frame presented is counted.
TEST_F(RenderThreadRun, ATimedBenchmarkCountsTheFramesWhoseFenceSignalledAndNoMore)
{
    new (&g_fence_watch) FenceWatch();
    g_render_thread_frame_hook = &watch_fences;
    G.benchmark_duration_ms = 1500;
    load(heavy_frame_scene());
    QOZAPP_Window* window = start_window();
    join(window);

    EXPECT_TRUE(g_fence_watch.frames_in_flight_seen) << "the frames were too light to test";
    EXPECT_FALSE(g_fence_watch.counted_ahead);
    EXPECT_FALSE(g_fence_watch.more_than_two_in_flight);
    EXPECT_GT(window->frame_count, 0);
    EXPECT_EQ(window->frame_count, g_fence_watch.presented);
    EXPECT_EQ(G.benchmark_score, window->frame_count);
    int frames = 0;
    double seconds = 0;
    ASSERT_TRUE(exit_line(lines_with("Exit from render thread"), &frames, &seconds));
    EXPECT_EQ(frames, window->frame_count);
    EXPECT_EQ(count("# frames rendered: " + std::to_string(frames) + " during "), 1);
    // The second's rate counts finished frames too.
    EXPECT_GE(G.fps_max, 1.0f);
    EXPECT_LE(G.fps_max, static_cast<float>(frames));
}

struct StopRequest {
    const char* name;
    uint32_t score;
    int score_lines;
};

TEST_F(RenderThreadRun, TheScriptsStopRequestEndsTheWindowWithTheirScoreIfAny)
{
    const StopRequest requests[] = {
        {"without a score", 0, 0},
        {"with a score", 1234, 1},
    };
    for (const StopRequest& request : requests) {
        SCOPED_TRACE(request.name);
        restart();
        frame_record().stop_score = request.score;
        frame_record().stop_request_at = 3;
        load(scene("Stopper", clear_frame("1, 0, 0, 1")));
        QOZAPP_Window* window = start_window();
        join(window);

        EXPECT_EQ(window->frame_count, 3);
        EXPECT_TRUE(window->quit_requested);
        EXPECT_TRUE(window->quit);
        EXPECT_EQ(G.benchmark_score, static_cast<int>(request.score));
        EXPECT_EQ(count("[Benchmark_Score] - test: Stopper - Score: 1234 points, 60FPS"),
                  request.score_lines);
        EXPECT_EQ(qoz_app_is_benchmark_completed(), request.score > 0);
        if (request.score > 0) {
            EXPECT_EQ(G.fps_avg, 60.0f);
            EXPECT_EQ(G.fps_min, 50.0f);
            EXPECT_EQ(G.fps_max, 70.0f);
        }
        EXPECT_FALSE(G.run_failed);
    }
}

// A live edit applied during a frame is logged once the frame is out: after the frame hook that
// reads the frame's picture, once.
std::atomic<int> g_edit_lines_in_frame{-1};
std::function<int()> g_count_edit_lines;

void apply_an_edit_in_the_first_frame(QOZAPP_Window* window)
{
    demotest::record_frame(window);
    if (frame_record().frames == 1) {
        qoz::LiveEditReport::applied("script frame");
        g_edit_lines_in_frame = g_count_edit_lines();
    }
}

TEST_F(RenderThreadRun, ALiveEditsLineIsLoggedWhenItsFrameIsOut)
{
    g_count_edit_lines = [this] { return count("Live edit of script frame applied."); };
    g_render_thread_frame_hook = &apply_an_edit_in_the_first_frame;
    frame_record().stop_request_at = 3;
    load(scene("Edited", clear_frame("0, 0, 1, 1")));
    join(start_window());

    EXPECT_EQ(g_edit_lines_in_frame, 0);
    EXPECT_EQ(count("Live edit of script frame applied."), 1);
}

TEST_F(RenderThreadRun, APendingResizeIsAppliedOnceBeforeTheNextFrame)
{
    load(scene("Sized", script("size", "SIZE", "print('SIZE ran')") + clear_frame("0, 1, 0, 1")));
    QOZAPP_Window* window = start_window();
    ASSERT_TRUE(wait_for([&] { return frame_record().frames >= 3; }));
    const int size_runs_before = count("SIZE ran");

    ASSERT_TRUE(demo->update_win3d_size(window, 24, 20));
    const int resized_at = frame_record().frames;
    ASSERT_TRUE(wait_for([&] { return frame_record().frames >= resized_at + 4; }));
    EXPECT_EQ(frame_record().last_width, 24);
    EXPECT_EQ(frame_record().last_height, 20);
    EXPECT_FALSE(window->resize_pending);
    end(window);
    EXPECT_EQ(count("SIZE ran"), size_runs_before + 1);
}

TEST_F(RenderThreadRun, TwoWindowsComeUpOneAfterTheOtherAndRenderOnTheirOwnThreads)
{
    load(scene("Two",
               script("init", "INIT", "print('INIT ran')") + clear_frame("0, 1, 0, 1") +
                   clear_frame("0, 0, 1, 1", 1),
               2));
    QOZAPP_Window* first = start_window(0);
    // With several windows the bring-up waits for each window's INIT scripts.
    ASSERT_TRUE(wait_compiled(first));
    ASSERT_TRUE(wait_for([&] { return first->init_scripts_done.load(); }));
    EXPECT_FALSE(first->init_error);
    QOZAPP_Window* second = start_window(1);
    ASSERT_TRUE(wait_compiled(second));
    EXPECT_TRUE(second->compile_ok);
    ASSERT_TRUE(wait_for([&] { return first->frame_count >= 3 && second->frame_count >= 3; }));
    EXPECT_NE(first->window3d_id, second->window3d_id);

    end(second);
    EXPECT_GT(first->frame_count, 0);
    EXPECT_TRUE(first->ready);
    end(first);
    EXPECT_LT(position("scripts INIT execution: OK."),
              position("Render window (Two2) initialized"));
    EXPECT_EQ(count("Render window (Two) initialized"), 1);
    EXPECT_EQ(count("Exit from render thread - frames: "), 2);
    EXPECT_TRUE(frame_record().set_up_in_every_frame);
    EXPECT_EQ(frame_record().middle_of_window[0].load(), rgba(0, 255, 0, 255));
    EXPECT_EQ(frame_record().middle_of_window[1].load(), rgba(0, 0, 255, 255));
    EXPECT_FALSE(G.run_failed);
}

TEST_F(RenderThreadRun, AnEngineWindowThatCannotBeMadeFailsTheWindowWithoutQuitting)
{
    load(scene("Vulkan", clear_frame("0, 1, 0, 1")));
    QOZAPP_Window* window =
        start_window(0, [](QOZAPP_Window* window) { window->renderer_type = "Vulkan"; });
    ASSERT_TRUE(wait_compiled(window));
    EXPECT_TRUE(window->init_error);
    join(window);
    EXPECT_EQ(window->error_message,
              "Renderer (Vulkan) is not supported - unable to initialize the 3d window win3d01.");
    EXPECT_TRUE(window->init_scripts_done);
    EXPECT_TRUE(window->compile_done);
    EXPECT_FALSE(window->compile_ok);
    EXPECT_FALSE(window->quit);
    EXPECT_FALSE(G.quit);
    EXPECT_EQ(count("Render thread - window win3d01 - window3d init failed."), 1);
    EXPECT_EQ(count("Render thread - ExitThread()..."), 1);
    // Said once, where the window's set-up found it, and left in the scene-initialisation log.
    EXPECT_EQ(count("Renderer (Vulkan) is not supported"), 1);
    EXPECT_NE(scene_init_log().find("Renderer (Vulkan) is not supported"), std::string::npos)
        << scene_init_log();
    EXPECT_TRUE(G.run_failed);
}

TEST_F(RenderThreadRun, InitOnAReadyWindowAnswersTrueAndTouchesNothing)
{
    QOZAPP_Window* window = QOZAPP_AllocWindow();
    window->ready = true;
    window->stop = true;
    EXPECT_TRUE(RenderThread_Init(window));
    EXPECT_TRUE(window->stop);
    EXPECT_FALSE(window->render_window_init_done);
    EXPECT_EQ(window->autorelease_pool, nullptr);
    window->ready = false;
    EXPECT_FALSE(RenderThread_Frame(window, true));
    EXPECT_FALSE(RenderThread_Init(nullptr));
    EXPECT_FALSE(RenderThread_Frame(nullptr, true));
    EXPECT_FALSE(RenderThread_Quit(nullptr));
    EXPECT_EQ(RenderThread(nullptr), nullptr);
    QOZAPP_KillWindow(window);
}

}  // namespace
