#include "app/demo_utils.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "app/demo.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "app/window_utils.h"
#include "core/base/thread_lock.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"

namespace {

// Joins the window's render thread within the limit while the main thread serves the tasks
// that the ending thread posts to it (its window operations wait for the main thread). The
// join itself runs on a helper thread; when the limit passes, that helper stays blocked and
// the window record must outlive it: the caller leaves the record alone.
bool JoinRenderThread(QOZAPP_Window* window, int limit_ms)
{
    if (!window->render_thread.joinable())
        return true;
    auto joined = std::make_shared<std::atomic<bool>>(false);
    std::thread([window, joined] {
        window->render_thread.join();
        joined->store(true);
        platform::wake_task_waiters();
    }).detach();
    if (platform::serve_tasks_until([&joined] { return joined->load(); }, limit_ms))
        return true;
    G.thread_left_running = true;
    if (QOZ)
        QOZ->tracef_error(
            "Window %s - the render thread did not end within %d ms: it is left running.",
            window->get_name(), limit_ms);
    return false;
}

}  // namespace

QOZAPP_Demo* QOZAPP_Create_Demo()
{
    if (QOZ)
        QOZ->tracef_debug("QOZAPP_Create_Demo - START...");
    QOZAPP_Demo* demo = new QOZAPP_Demo;
    if (!demo->initialize()) {
        if (QOZ)
            QOZ->tracef_error("unable to initialize() the demo.");
        delete demo;
        return nullptr;
    }
    {
        vyk::ThreadLockGuard guard(G.demo_list_lock);
        G.demo_list.push_back(demo);
    }
    if (QOZ)
        QOZ->tracef_debug("QOZAPP_Create_Demo - END OK.");
    return demo;
}

bool QOZAPP_Stop_Demo_Window(QOZAPP_Demo* demo, QOZAPP_Window* window)
{
    if (!demo || !window)
        return false;
    window->stop = true;
    const auto found = std::find(demo->windows.begin(), demo->windows.end(), window);
    if (found == demo->windows.end())
        return false;
    if (JoinRenderThread(window, G.window_stop_wait_limit_ms))
        return true;
    // Left running: the record stays allocated for the thread, outside the demo.
    demo->windows.erase(found);
    return false;
}

bool QOZAPP_Kill_Demo_Window(QOZAPP_Demo* demo, QOZAPP_Window* window)
{
    if (!demo || !window)
        return false;
    const auto found = std::find(demo->windows.begin(), demo->windows.end(), window);
    if (found == demo->windows.end())
        return false;
    // Destroying the record would wait for the thread without bound.
    if (window->render_thread.joinable()) {
        if (QOZ)
            QOZ->tracef_error("Window %s - the render thread still runs: window not destroyed.",
                              window->get_name());
        return false;
    }
    demo->windows.erase(found);
    QOZAPP_KillWindow(window);
    return true;
}

// The end of a run, whatever ends it: a script's stop_demo, the timed benchmark's end, a quit
// (Escape, a window closed, SIGINT, SIGTERM: the delegate's end and StopApp), a new scene in the
// running one's place (LoadSceneFile) and a start that fails (QOZAPP_Start_Main_Demo) all end
// here, in this order:
// 1. The scripts' threads take no more calls and end: the 3D core tells the core's script
//    threads and the threads that Python scripts start themselves to end, and waits for them
//    within their graces (Core3D::end_script_threads). A render thread whose run ends waits for
//    this before its window goes (render_thread.cpp), so a window being brought up still finds
//    the windows before it.
// 2. The windows: every render thread is told to stop and is joined, last window first; each
//    tears its engine window down on its own GL context: the TERMINATE scripts, then the
//    window's nodes and scene data.
// 3. The demo's stop: the host windows, the scene graph, then the 3D core, whose stop ends with
//    the interpreters (the plug-ins' stop finalizes Python's, the Lua host goes after it).
// A thread that will not end keeps everything it may use: nothing after its step is torn down.
bool QOZAPP_Stop_Demo(QOZAPP_Demo* demo)
{
    if (!demo)
        return false;
    if (QOZ && demo->started && !QOZ->core3d_end_script_threads())
        G.thread_left_running = true;
    if (!demo->windows.empty()) {
        demo->quit_all_render_threads();
        // A copy: windows left running leave the demo's list.
        const std::vector<QOZAPP_Window*> windows = demo->windows;
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
            // The demo has marked them already; the wait below must not depend on that.
            (*window)->stop = true;
            if (!JoinRenderThread(*window, G.window_stop_wait_limit_ms))
                demo->windows.erase(
                    std::find(demo->windows.begin(), demo->windows.end(), *window));
        }
    }
    // A thread left running may still use the engine that the demo's stop would take down.
    if (G.thread_left_running)
        return false;
    demo->stop();
    return true;
}

bool QOZAPP_Kill_Demo(QOZAPP_Demo* demo)
{
    if (!demo)
        return false;
    vyk::ThreadLockGuard guard(G.demo_list_lock);
    const auto found = std::find(G.demo_list.begin(), G.demo_list.end(), demo);
    if (found == G.demo_list.end())
        return false;
    demo->terminate();
    delete demo;
    G.demo_list.erase(found);
    return true;
}

bool QOZAPP_Stop_And_Kill_Demo(QOZAPP_Demo* demo)
{
    if (!QOZAPP_Stop_Demo(demo))
        return false;
    return QOZAPP_Kill_Demo(demo);
}

bool QOZAPP_Kill_All_Demos()
{
    // Copied under the lock; the destruction runs without it, as each demo ends on its own.
    std::vector<QOZAPP_Demo*> demos;
    {
        vyk::ThreadLockGuard guard(G.demo_list_lock);
        demos = G.demo_list;
    }
    for (QOZAPP_Demo* demo : demos) {
        demo->terminate();
        delete demo;
    }
    vyk::ThreadLockGuard guard(G.demo_list_lock);
    G.demo_list.clear();
    return true;
}
