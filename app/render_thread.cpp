// The render thread of one host window: set-up (engine window, compilation, INIT scripts),
// the frame loop with its statistics, benchmark end and stop request, and the end of the
// thread. The window's flags are its only report to the thread that brought it up.
#include "app/render_thread.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/demo.h"
#include "app/run_report.h"
#include "app/structures.h"
#include "app/waitscreen_render_thread.h"
#include "app/window_frame_publishing.h"
#include "app/window_shell.h"
#include "app/window_structure.h"
#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "host/base/live_edit_report.h"
#include "host/capi/app_data.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"

RenderThreadFrameHook g_render_thread_frame_hook = nullptr;

namespace {

const uint64_t MICROSECONDS_PER_SECOND = 1000000;
// The pause at a window's end before its clean-up, unless the program ends.
const int QUIT_SETTLE_MS = 20;
// The run's end reaches a waiting window within the scripts' graces, a few seconds; this only
// keeps a window from waiting for ever for an end that does not come.
const int RUN_END_WAIT_MS = 60000;
const uint32_t RUN_MODE_DEMO = 1;

// The score columns and frame-rate results of G are written by every render thread; the last
// writer wins, but no two write at once.
std::mutex g_score_lock;

// The program keeps no scripting log of its own: these lines go to the main log, where the
// traces of a run are read.
void scripting_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void scripting_line(const char* format, ...)
{
    char text[qoz::AppEngine::TRACE_LENGTH + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QOZ->trace(text);
}

QOZAPP_Demo* demo() { return G.main_demo.load(std::memory_order_acquire); }

// The bring-up and the shutdown wait for these flags on the main thread: they hear at once.
void set(std::atomic<bool>& flag, bool value)
{
    flag.store(value, std::memory_order_release);
    platform::wake_task_waiters();
}

bool is_set(const std::atomic<bool>& flag) { return flag.load(std::memory_order_acquire); }

void release_pool(QOZAPP_Window* window)
{
    QOZAPP_AutoreleasePool_Release_OSX(window->autorelease_pool);
    window->autorelease_pool = nullptr;
}

// Only a wait screen that started is stopped; the view goes back to the window either way.
// A wait screen left running past its stop limit still owns the second view and takes it down
// itself when it ends: touching that view from here would race with its destruction, and the
// window's own view is shown already.
void end_wait_screen(QOZAPP_Window* window, bool& waitscreen_started)
{
    if (!window->display_waitscreen)
        return;
    const bool left_running =
        waitscreen_started && Stop_Waitscreen_RenderThread(window) == ETIMEDOUT;
    waitscreen_started = false;
    if (!left_running)
        QOZAPP_SetWindowContentView_OSX(window);
}

// The program ends already, or this window's quit is about to end it: nothing is left to
// settle for.
bool program_ends(const QOZAPP_Window* window)
{
    return G.quit.load(std::memory_order_acquire) ||
           (is_set(window->quit_requested) &&
            G.main_window.load(std::memory_order_acquire) == window);
}

// The program ends, or the window did not come up, which ends the scene's run.
bool run_ends(const QOZAPP_Window* window)
{
    return program_ends(window) || is_set(window->init_error);
}

// Tears the window's engine window down once the run allows it. The run's end stops the
// scripts' threads before any window goes (QOZAPP_Stop_Demo): a window whose run ends waits for
// that here, so that no thread of a script calls into what the window's clean-up frees, and so
// that a window the bring-up is still making, which may share this one's GL objects, finds
// them. A window stopped alone goes at once. When a script thread would not end, the window is
// left as it is, with everything that thread may use.
void clean_up_engine_window(QOZAPP_Window* window)
{
    if (run_ends(window)) {
        // The main window's own quit (the scripts' stop, the benchmark's end, a failed frame)
        // is the program's: the main thread begins the end now.
        if (program_ends(window) && !G.quit.exchange(true, std::memory_order_acq_rel))
            platform::wake_task_waiters();
        platform::serve_tasks_until([] { return QOZ->core3d_script_threads_ended(); },
                                    RUN_END_WAIT_MS);
    }
    if (QOZ->core3d_script_threads_left_running()) {
        QOZ->tracef_warning(
            "Window %s - a script thread is left running: the window stays as it is.",
            window->get_name());
        return;
    }
    if (QOZAPP_Demo* d = demo())
        d->cleanup_window3d(window);
}

// Compilation or INIT failed: the window is marked failed, its engine window goes, and it asks
// to quit, which ends the program when it is the main window.
bool fail_scene_set_up(QOZAPP_Window* window)
{
    clean_up_engine_window(window);
    WriteSceneInitLog();
    set(window->quit_requested, true);
    set(window->stop, true);
    release_pool(window);
    return false;
}

// No engine window: every flag a waiter polls is set, the compilation's too, which is never
// reached.
void mark_engine_window_failed(QOZAPP_Window* window)
{
    // Before the flags: the thread that waits for them then finds what failed.
    G.fail_run("a window of the scene could not be set up");
    set(window->init_error, true);
    set(window->render_window_init_done, true);
    set(window->init_scripts_done, true);
    set(window->render_thread_exiting, true);
    set(window->compile_done, true);
}

bool fail_engine_window(QOZAPP_Window* window)
{
    mark_engine_window_failed(window);
    if (QOZAPP_Demo* d = demo())
        d->cleanup_window3d(window);
    QOZ->tracef_warning("Render thread - window %s - window3d init failed.", window->get_name());
    // The window's set-up logged its reason as an error where it found it: said again here, it
    // would reach the terminal's report twice. A failed start leaves its reason in the
    // scene-initialisation log too.
    WriteSceneInitLog();
    release_pool(window);
    QOZ->tracef_warning("Render thread - ExitThread()...");
    return false;
}

void hand_run_settings_to_scripts()
{
    qoz_app_set_run_mode(RUN_MODE_DEMO);
    qoz_app_set_benchmark_display_score_state(G.benchmark_display_score_box);
    qoz_app_set_benchmark_duration(
        static_cast<uint32_t>(G.benchmark_duration_ms > 0 ? G.benchmark_duration_ms : 0));
    // -1 (not forced) reaches the scripts as it is.
    qoz_app_set_benchmark_params(static_cast<uint32_t>(G.width), static_cast<uint32_t>(G.height),
                                 G.msaa.c_str());
    qoz_app_set_tessellation_levels(G.tess_level_outer, G.tess_level_inner);
}

void fill_score_columns(QOZAPP_Window* window)
{
    std::lock_guard<std::mutex> guard(g_score_lock);
    G.benchmark_demo_name = window->get_title();
    G.window_width = window->width;
    G.window_height = window->height;
    G.fullscreen = window->fullscreen;
    const char* model = window->renderer ? window->renderer->get_renderer_model() : nullptr;
    const char* version = window->renderer ? window->renderer->get_api_version() : nullptr;
    G.benchmark_renderer = model ? model : "";
    G.benchmark_api_version = version ? version : "";
    G.fps_avg = 0.0f;
    // -1: no second measured yet.
    G.fps_max = -1.0f;
    G.fps_min = -1.0f;
}

// ---- Finished frames ----
// A frame counts once the GL has finished it: without a display a swap only queues its frame,
// and a count of swaps would score frames never drawn. The platform counts the finished frames
// of the window's view; a view without a context of the platform's (another renderer) leaves
// the count to the frames rendered. Never more than the frames rendered: a script may present
// more than once in a frame.

int frames_finished(const QOZAPP_Window* window)
{
    platform::GLFrameCounts counts;
    if (!platform::gl_view_frame_counts(window->gl_view, &counts))
        return window->frames_rendered;
    const uint64_t before = window->frames_presented_before_run;
    const uint64_t of_run = counts.finished > before ? counts.finished - before : 0;
    return static_cast<int>(std::min<uint64_t>(of_run, window->frames_rendered));
}

void count_finished_frames(QOZAPP_Window* window)
{
    const int finished = frames_finished(window);
    const int counted = window->frame_count.load(std::memory_order_relaxed);
    if (finished <= counted)
        return;
    window->frames_this_second += finished - counted;
    window->frame_count.store(finished, std::memory_order_relaxed);
}

// The frames still in flight when a run ends are waited for, so that it counts every frame it
// rendered.
void finish_frames(QOZAPP_Window* window)
{
    platform::gl_view_finish_frames(window->gl_view);
    count_finished_frames(window);
}

void reset_frame_statistics(QOZAPP_Window* window)
{
    window->timer.reset();
    const uint64_t now = window->timer.getMicroseconds();
    window->last_frame_time_us = now;
    window->last_fps_time_us = now;
    window->elapsed_seconds = 0.0f;
    window->frame_count.store(0, std::memory_order_relaxed);
    window->frames_this_second = 0;
    window->frames_rendered = 0;
    platform::GLFrameCounts counts;
    platform::gl_view_frame_counts(window->gl_view, &counts);
    window->frames_presented_before_run = counts.presented;
    window->average_fps.store(0.0f, std::memory_order_relaxed);
}

bool fail_without_engine(QOZAPP_Window* window)
{
    mark_engine_window_failed(window);
    release_pool(window);
    return false;
}

bool compile_scene(QOZAPP_Window* window, bool& waitscreen_started)
{
    QOZ->core3d_abort_compile_at_first_error(true);
    if (!QOZ->core3d_compile_scene_window(window->window3d_id.load(std::memory_order_acquire))) {
        QOZ->tracef("Scene compilation: FAILED.");
        // Before the flags: the thread that waits for them then finds what failed.
        G.fail_run("the scene did not compile");
        end_wait_screen(window, waitscreen_started);
        set(window->init_error, true);
        set(window->init_scripts_done, true);
        set(window->render_thread_exiting, true);
        set(window->compile_done, true);
        return fail_scene_set_up(window);
    }
    set(window->compile_ok, true);
    set(window->compile_done, true);
    QOZ->tracef("Scene compilation: SUCCESS.");
    return true;
}

bool run_init_scripts(QOZAPP_Window* window, bool& waitscreen_started)
{
    const int window3d_id = window->window3d_id.load(std::memory_order_acquire);
    set(window->render_thread_exiting, false);
    QOZ->core3d_update_window3d_scene_data(window3d_id);
    QOZ->tracef_debug("Render thread - core3d_run_scripts_init...");
    if (!QOZ->core3d_run_scripts_init(window3d_id)) {
        G.fail_run("the scene's INIT scripts failed");
        end_wait_screen(window, waitscreen_started);
        scripting_line("scripts INIT execution: ERROR.");
        set(window->init_error, true);
        set(window->init_scripts_done, true);
        set(window->render_thread_exiting, true);
        return fail_scene_set_up(window);
    }

    vyk::Renderer* renderer = window->renderer;
    if (renderer && (renderer->get_api_type() == vyk::VYK_API3D_DIRECT3D12 ||
                     renderer->get_api_type() == vyk::VYK_API3D_VULKAN))
        renderer->renderer_gpu_set_current(window->renderer_gpu);
    QOZ->tracef_debug("Render thread - core3d_run_scripts_init OK.");
    QOZ->tracef("scripts INIT execution: OK.");
    // A scene that set up cleanly leaves an empty file; the error scene keeps the log of the
    // scene that failed.
    const bool error_scene = window->title == qoz::Core3D::ERROR_SCENE_TITLE;
    if (!error_scene && G.enable_traces) {
        QOZ->log_messages_close_file();
        QOZ->log_messages_open_file();
        QOZ->log_messages_close_file();
    }
    set(window->resize_pending, false);
    end_wait_screen(window, waitscreen_started);
    set(window->init_scripts_done, true);
    return true;
}

// Neither stop nor quit is cleared here: one asked for during the set-up ends the window at
// once.
void start_frames(QOZAPP_Window* window)
{
    reset_frame_statistics(window);
    qoz_app_set_benchmark_completed_state(false);
    qoz_app_set_stop_demo_state(false);
    G.benchmark_duration_sec =
        static_cast<int>(static_cast<float>(G.benchmark_duration_ms) * 0.001f);
    set(window->ready, true);
}

void log_benchmark_score(QOZAPP_Window* window)
{
    QOZ->tracef("[Benchmark_Score] - test: %s - Score: %d points, %dFPS (%dx%d %s, "
                "duration:%d ms).",
                window->get_title(), G.benchmark_score, static_cast<int>(G.fps_avg),
                window->width, window->height, window->fullscreen ? "fullscreen" : "windowed",
                G.benchmark_duration_ms);
}

// Compared in milliseconds: a duration that is not a whole number of seconds runs as long as
// the log and the score file say it did.
bool benchmark_time_is_up(const QOZAPP_Window* window)
{
    return G.benchmark_duration_ms > 0 &&
           static_cast<double>(window->elapsed_seconds) * 1000.0 >=
               static_cast<double>(G.benchmark_duration_ms);
}

void end_timed_benchmark(QOZAPP_Window* window)
{
    set(window->stop, true);
    set(window->quit_requested, true);
    finish_frames(window);
    std::lock_guard<std::mutex> guard(g_score_lock);
    G.benchmark_score = window->frame_count.load(std::memory_order_relaxed);
    qoz_app_set_benchmark_completed_state(true);
    log_benchmark_score(window);
}

// The scripts asked the demo to stop, with the score they computed, if any.
void honour_stop_request(QOZAPP_Window* window)
{
    uint32_t score = 0, avg = 0, min = 0, max = 0;
    qoz_app_get_benchmark_score(&score, &avg, &min, &max);
    {
        std::lock_guard<std::mutex> guard(g_score_lock);
        G.benchmark_score = static_cast<int>(score);
        if (G.benchmark_score > 0) {
            G.fps_avg = static_cast<float>(avg);
            G.fps_min = static_cast<float>(min);
            G.fps_max = static_cast<float>(max);
            qoz_app_set_benchmark_completed_state(true);
            log_benchmark_score(window);
        }
    }
    set(window->stop, true);
    set(window->quit_requested, true);
}

void update_frame_rate(QOZAPP_Window* window, uint64_t now)
{
    if (now - window->last_fps_time_us <= MICROSECONDS_PER_SECOND)
        return;
    window->last_fps_time_us = now;
    const int current = window->frames_this_second;
    window->frames_this_second = 0;
    const float average =
        static_cast<float>(window->frame_count.load(std::memory_order_relaxed)) /
        window->elapsed_seconds;
    window->average_fps.store(average, std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(g_score_lock);
    const float cur = static_cast<float>(current);
    if (cur > G.fps_max || G.fps_max == -1.0f)
        G.fps_max = cur;
    if (G.fps_min > cur || G.fps_min == -1.0f)
        G.fps_min = cur;
    G.fps_avg = average;
    if (G.log_framerate)
        QOZ->tracef("3D window: %s - cur FPS: %d - avg FPS: %d - frames: %d - time:%.6fsec",
                    window->get_title(), current, static_cast<int>(G.fps_avg),
                    window->frame_count.load(std::memory_order_relaxed),
                    static_cast<double>(window->elapsed_seconds));
}

}  // namespace

void* RenderThread(void* argument)
{
    QOZAPP_Window* window = static_cast<QOZAPP_Window*>(argument);
    if (!window)
        return nullptr;
    if (!RenderThread_Init(window)) {
        RenderThread_Quit(window);
        return nullptr;
    }
    // A stop or quit that came during the set-up ends the window before its first frame.
    while (!is_set(window->stop) && !G.quit.load(std::memory_order_acquire)) {
        if (!RenderThread_Frame(window, true))
            break;
    }
    finish_frames(window);
    scripting_line("Exit from render thread - frames: %d - elapsed time: %.3f sec",
                   window->frame_count.load(std::memory_order_relaxed),
                   static_cast<double>(window->elapsed_seconds));
    RenderThread_Quit(window);
    return nullptr;
}

bool RenderThread_Init(QOZAPP_Window* window)
{
    if (!window)
        return false;
    if (is_set(window->ready))
        return true;
    // The flags were cleared before the thread started: a stop set since then stands.
    window->autorelease_pool = QOZAPP_AutoreleasePool_Init_OSX();
    if (!QOZ)
        return fail_without_engine(window);
    QOZ->clear_scripting_traces();
    QOZ->tracef_debug("Render thread - window %s - init render window...", window->get_name());

    QOZAPP_Demo* d = demo();
    if (!d) {
        window->error_message = "Render thread - no demo to render.";
        QOZ->tracef_error("%s", window->error_message.c_str());
    }
    if (!d || !d->init_window3d(window))
        return fail_engine_window(window);
    set(window->render_window_init_done, true);
    QOZ->tracef("Render window (%s) initialized (renderer type: %s)", window->get_title(),
                window->renderer_type.c_str());

    QOZAPP_Window_Init_ContentView_OSX(window);
    QOZAPP_ShowWindow(window, true);
    bool waitscreen_started = false;
    if (window->display_waitscreen)
        waitscreen_started = Start_Waitscreen_RenderThread(window) == 0;

    if (!compile_scene(window, waitscreen_started))
        return false;
    hand_run_settings_to_scripts();
    fill_score_columns(window);
    if (!run_init_scripts(window, waitscreen_started))
        return false;
    start_frames(window);
    return true;
}

bool RenderThread_Frame(QOZAPP_Window* window, bool swap)
{
    if (!window || !is_set(window->ready))
        return false;
    // A live edit's success line is written once this frame is out, after its picture.
    const qoz::LiveEditReport::HeldDuringFrame held_edit_lines;
    const uint64_t now = window->timer.getMicroseconds();
    const uint64_t step_us = now - window->last_frame_time_us;
    window->last_frame_time_us = now;
    const float dt = static_cast<float>(step_us) * 0.000001f;
    window->elapsed_seconds += dt;

    QOZAPP_Demo* d = demo();
    if (!d || !d->render_frame(window, dt, swap)) {
        scripting_line("runtime error detected.");
        set(window->stop, true);
        set(window->quit_requested, true);
        G.fail_run("a frame of the scene failed");
        return false;
    }
    window->frames_rendered += 1;
    count_finished_frames(window);
    if (g_render_thread_frame_hook)
        g_render_thread_frame_hook(window);

    OSX_SyphonServer_PublishFrame_gl3(window);

    if (benchmark_time_is_up(window))
        end_timed_benchmark(window);

    if (qoz_app_get_stop_demo_state()) {
        honour_stop_request(window);
        return true;
    }

    update_frame_rate(window, now);

    // From the second frame on a failing script no longer ends the window (live edits), unless
    // the command line asked for the high error level.
    if (window->frames_rendered == 1 && !G.scripting_error_level_high)
        QOZ->core3d_abort_compile_at_first_error(false);
    return true;
}

bool RenderThread_Quit(QOZAPP_Window* window)
{
    if (!window)
        return false;
    set(window->render_thread_exiting, true);
    const int frames = window->frame_count.load(std::memory_order_relaxed);
    const double elapsed = window->elapsed_seconds;
    const double average = elapsed > 0.0 ? frames / elapsed : 0.0;
    if (QOZ) {
        if (average > 0.0)
            QOZ->tracef("# frames rendered: %d during %.3f seconds - average framerate: %.1f FPS",
                        frames, elapsed, average);
        else
            QOZ->tracef("# frames rendered: %d during %.3f seconds", frames, elapsed);
    }
    platform::serve_tasks_until([window] { return program_ends(window); }, QUIT_SETTLE_MS);
    OSX_SyphonServer_Stop(window);

    if (QOZ) {
        QOZ->tracef_debug("Window %s - cleaning up window3d...", window->get_name());
        clean_up_engine_window(window);
    }
    set(window->ready, false);

    if (is_set(window->quit_requested)) {
        if (QOZ)
            QOZ->tracef_debug("RenderThread - Window %s - window->quit = true", window->get_name());
        set(window->quit, true);
        if (G.main_window.load(std::memory_order_acquire) == window) {
            G.quit.store(true, std::memory_order_release);
            platform::wake_task_waiters();
        }
    }
    release_pool(window);
    if (QOZ)
        QOZ->tracef_debug("Window %s - exit from render thread", window->get_name());
    return false;
}
