// Test support for a run of the program's main in a child of the test (a death test), whose
// render thread's frame hook reads points of one frame: the scene's window, the run itself and
// the colours read, handed back through a file of the application folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/window_structure.h"
#include "core/engine/kernel.h"
#include "tests/app/scene_fixtures.h"
#include "tests/host/gl_quad.h"

namespace apptest {

constexpr int SCENE_WIDTH = 256;
constexpr int SCENE_HEIGHT = 192;
// The frame the hook reads; the scenes end the run at it.
constexpr int SHOT_FRAME = 3;

// A point of the frame, from its top-left corner.
struct Point {
    int x, y;
};

// What the frame hook reads of SHOT_FRAME, in the child: the points are set before the program
// starts its render thread.
inline std::vector<Point> g_points_to_read;
inline std::mutex g_reading_lock;
inline std::vector<hosttest::Pixel> g_reading;

inline void ReadTheShotFrame(QOZAPP_Window* window)
{
    if (window->frames_rendered != SHOT_FRAME)
        return;
    std::vector<hosttest::Pixel> colours;
    for (const Point& point : g_points_to_read)
        colours.push_back(hosttest::read_pixel(point.x, SCENE_HEIGHT - 1 - point.y));
    std::lock_guard<std::mutex> guard(g_reading_lock);
    g_reading = colours;
}

// Runs zorvane_main on the scene with the frame hook reading `points` and ends the child with
// its status. The hook's colours go to hook.txt in the folder, one "r g b" line a point. A test
// whose hook does more gives its own, which calls ReadTheShotFrame.
// Plug-ins are looked for beside the running program, the test's: the folder of the program
// zorvane goes first on the search path, so that the child loads the plug-ins the program loads.
// The scenes stop themselves; the run's duration is a backstop only, long enough for a first
// frame that starts every plug-in it uses (audio, video, models, OpenCL) under the thread
// checker on a loaded machine.
[[noreturn]] inline void RunSceneWithTheFrameHook(const AppFolder& folder,
                                                  const std::string& scene,
                                                  const std::vector<Point>& points,
                                                  RenderThreadFrameHook hook = &ReadTheShotFrame)
{
    setenv("ZORVANE_APP_DIR", folder.path().c_str(), 1);
    const std::string program = ZORVANE_PROGRAM;
    vyk::Kernel::get()->plugin_search_path_add_dir(
        program.substr(0, program.find_last_of('/') + 1).c_str());
    g_points_to_read = points;
    g_render_thread_frame_hook = hook;
    std::string demofile = "/demofile=\"" + scene + "\"";
    char name[] = "zorvane";
    char no_check[] = "/no_online_check";
    char duration[] = "/benchmark_duration_ms=60000";
    char* argv[] = {name, no_check, duration, demofile.data(), nullptr};
    const int status = zorvane_main(4, argv);
    {
        std::lock_guard<std::mutex> guard(g_reading_lock);
        std::ofstream hook(folder.file("hook.txt"));
        for (const hosttest::Pixel& p : g_reading)
            hook << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

// The window of a scene whose frames the hook reads.
inline std::string HookedWindow(const char* title)
{
    return std::string("<window name=\"win\" title=\"") + title + "\" width=\"" +
           std::to_string(SCENE_WIDTH) + "\" height=\"" + std::to_string(SCENE_HEIGHT) +
           "\" gl_version_major=\"3\" gl_version_minor=\"2\" gl_core_profile=\"1\"/>\n";
}

inline std::vector<hosttest::Pixel> ReadHookColours(const std::string& path)
{
    std::istringstream text(ReadFile(path));
    std::vector<hosttest::Pixel> colours;
    int r = 0, g = 0, b = 0;
    while (text >> r >> g >> b)
        colours.push_back({r, g, b, 255});
    return colours;
}

}  // namespace apptest
