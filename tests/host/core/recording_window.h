// Windows for CPU tests of the host: their renderer is the recording renderer plug-in, taken
// by file name through the plug-in search path like any renderer plug-in.
#pragma once

#include <cstring>
#include <mutex>
#include <vector>

#include "core/base/thread.h"
#include "core/engine/kernel.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"
#include "tests/support/recording_renderer_base.h"

namespace hosttest {

inline const char* const RECORDING_RENDERER = "plugin_test_recording_renderer_x64.so";

// Whenever the search path lacks the folder: the engine kernel's stop clears the path, and a
// test before may have stopped it. Render threads making their windows at once add it once,
// and a window's load reads the path only after its own call here found the folder in it.
inline void add_test_plugin_dir()
{
    static std::mutex adding;
    std::lock_guard<std::mutex> guard(adding);
    std::vector<char> path(64 * 1024);
    vyk::Kernel* kernel = vyk::Kernel::get();
    kernel->plugin_search_path_get(path.data(), path.size());
    if (!strstr(path.data(), ZORVANE_TEST_PLUGIN_DIR ";"))
        kernel->plugin_search_path_add_dir(ZORVANE_TEST_PLUGIN_DIR);
}

// The calls the window's renderer recorded.
inline vyk::RecordingRendererBase* recording_of(qoz::Window3D* window)
{
    return static_cast<vyk::RecordingRendererBase*>(window->get_renderer());
}

// A visible window of the core whose render thread is `thread`.
inline qoz::Window3D* create_recording_window(qoz::Core3D& core,
                                              vyk::Thread thread = vyk::Thread(),
                                              bool worker = false)
{
    add_test_plugin_dir();
    return core.create_window3d_v2(RECORDING_RENDERER, thread, nullptr, nullptr, worker, 64, 64,
                                   32, 24, "Off", nullptr, 3, 2, false, false, false, false, 0,
                                   nullptr);
}

}  // namespace hosttest
