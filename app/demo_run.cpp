// The demo's windows on their render threads: the bring-up of the scene's windows, in which each
// scene window becomes a host window whose render thread makes its engine window and compiles
// the scene for it before the next window comes, the start of one window's render thread, and
// the demo's stop, which kills its windows.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "app/demo.h"
#include "app/render_thread.h"
#include "app/structures.h"
#include "app/version.h"
#include "app/window_shell.h"
#include "app/window_structure.h"
#include "app/window_utils.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"

namespace {

constexpr size_t MSAA_TEXT_MAX = 127;
constexpr const char* BANNER_RULE =
    "=================================================================";

// What a scene window asks for, with the start-up settings' overrides applied.
struct WindowSettings {
    std::string name, title, shared_name, msaa, renderer_type;
    std::string vulkan_instance_layers, vulkan_instance_extensions;
    std::string vulkan_device_layers, vulkan_device_extensions;
    int width = 0, height = 0, x = 0, y = 0;
    int color_bits = 0, depth_bits = 0;
    int gl_version_major = 0, gl_version_minor = 0;
    int rpi_alpha_flag = 0;
    uint64_t gpu_index = 0;
    bool fullscreen = false, resizable = false, vsync = false;
    bool gl_core_profile = false, gl_debug_profile = false, sw_renderer = false;
    bool syphon_enabled = false, display_waitscreen = false;
};

std::string Text(const char* text)
{
    return text ? text : "";
}

WindowSettings ReadSceneWindow(uint64_t i)
{
    WindowSettings s;
    s.name = Text(QOZ->core3d_get_window3d_name_by_index(i));
    s.title = Text(QOZ->core3d_get_window3d_title_by_index(i));
    s.shared_name = Text(QOZ->core3d_get_window3d_shared_win3d_name_by_index(i));
    s.msaa = Text(QOZ->core3d_get_window3d_msaa_by_index(i));
    s.renderer_type = Text(QOZ->core3d_get_window3d_renderer_type(i));
    s.vulkan_instance_layers = Text(QOZ->core3d_get_window3d_vulkan_instance_layers_by_index(i));
    s.vulkan_instance_extensions =
        Text(QOZ->core3d_get_window3d_vulkan_instance_extensions_by_index(i));
    s.vulkan_device_layers = Text(QOZ->core3d_get_window3d_vulkan_device_layers_by_index(i));
    s.vulkan_device_extensions =
        Text(QOZ->core3d_get_window3d_vulkan_device_extensions_by_index(i));
    s.width = QOZ->core3d_get_window3d_width_by_index(i);
    s.height = QOZ->core3d_get_window3d_height_by_index(i);
    s.x = QOZ->core3d_get_window3d_x_offset_by_index(i);
    s.y = QOZ->core3d_get_window3d_y_offset_by_index(i);
    s.color_bits = QOZ->core3d_get_window3d_color_bits(i);
    s.depth_bits = QOZ->core3d_get_window3d_depth_bits(i);
    s.gl_version_major = QOZ->core3d_get_window3d_gl_version_major_by_index(i);
    s.gl_version_minor = QOZ->core3d_get_window3d_gl_version_minor_by_index(i);
    s.rpi_alpha_flag = QOZ->core3d_get_window3d_rpi_alpha_flag_by_index(i);
    s.gpu_index = QOZ->core3d_get_window3d_gpu_index_by_index(i);
    s.fullscreen = QOZ->core3d_get_window3d_fullscreen_by_index(i);
    s.resizable = QOZ->core3d_get_window3d_resizable_by_index(i);
    s.vsync = QOZ->core3d_get_window3d_vsync_by_index(i);
    s.gl_core_profile = QOZ->core3d_get_window3d_gl_core_profile_by_index(i);
    s.gl_debug_profile = QOZ->core3d_get_window3d_gl_debug_profile_by_index(i);
    s.sw_renderer = QOZ->core3d_get_window3d_sw_renderer_by_index(i);
    s.syphon_enabled = QOZ->core3d_get_window3d_syphon_enabled_state(i);
    s.display_waitscreen = QOZ->core3d_get_window3d_display_waitscreen_by_index(i);
    return s;
}

// The scene's list, then the settings' list behind one blank.
void AppendWords(std::string& list, const std::string& more)
{
    if (more.empty())
        return;
    if (!list.empty())
        list += ' ';
    list += more;
}

// The start-up settings win where they hold something other than their keep value.
void ApplyOverrides(WindowSettings& s, uint64_t index)
{
    if (G.gpu_index >= 0)
        s.gpu_index = static_cast<uint64_t>(G.gpu_index);
    if (G.sw_renderer >= 0)
        s.sw_renderer = G.sw_renderer != 0;
    if (G.gl_core_profile != -1)
        s.gl_core_profile = G.gl_core_profile == 1;
    if (G.gl_debug_profile != -1)
        s.gl_debug_profile = G.gl_debug_profile == 1;
    if (G.gl_color_bits != -1)
        s.color_bits = G.gl_color_bits;
    if (G.gl_depth_bits != -1)
        s.depth_bits = G.gl_depth_bits;
    if (index == 0) {
        if (G.window_offset_x >= 0)
            s.x = G.window_offset_x;
        if (G.window_offset_y >= 0)
            s.y = G.window_offset_y;
    }
    if (G.width > 0)
        s.width = G.width;
    if (G.height > 0)
        s.height = G.height;
    if (!G.msaa.empty())
        s.msaa = G.msaa;
    if (G.fullscreen_override)
        s.fullscreen = G.fullscreen;
    if (G.benchmark)
        s.resizable = false;
    AppendWords(s.vulkan_instance_layers, G.vulkan_instance_layers);
    AppendWords(s.vulkan_instance_extensions, G.vulkan_instance_extensions);
    AppendWords(s.vulkan_device_layers, G.vulkan_device_layers);
    AppendWords(s.vulkan_device_extensions, G.vulkan_device_extensions);
}

void FillRecord(QOZAPP_Window* window, const WindowSettings& s, uint64_t index)
{
    window->vsync = s.vsync;
    window->renderer_type = s.renderer_type;
    window->gpu_index = s.gpu_index;
    window->vulkan_instance_layers = s.vulkan_instance_layers;
    window->vulkan_instance_extensions = s.vulkan_instance_extensions;
    window->vulkan_device_layers = s.vulkan_device_layers;
    window->vulkan_device_extensions = s.vulkan_device_extensions;
    window->color_bits = s.color_bits;
    window->depth_bits = s.depth_bits;
    window->width = s.width;
    window->height = s.height;
    window->current_width = s.width;
    window->current_height = s.height;
    window->pending_width = s.width;
    window->pending_height = s.height;
    window->fullscreen = s.fullscreen;
    window->resize_pending = false;
    window->scene_window_index = index;
    window->gl_version_major = s.gl_version_major;
    window->gl_version_minor = s.gl_version_minor;
    window->gl_core_profile = s.gl_core_profile;
    window->gl_debug_profile = s.gl_debug_profile;
    window->sw_renderer = s.sw_renderer;
    const size_t msaa_length = std::min(s.msaa.size(), MSAA_TEXT_MAX);
    std::copy_n(s.msaa.data(), msaa_length, window->msaa);
    window->msaa[msaa_length] = '\0';
    window->set_name(s.name.c_str());
    window->set_shared_wind3d_name(s.shared_name.c_str());
    window->set_title(s.title.c_str());

    std::snprintf(window->title_bar_text, sizeof window->title_bar_text, "%s %d.%d.%d.%d | %s",
                  G.app_name.c_str(), QOZAPP_VERSION_MAJOR, QOZAPP_VERSION_MINOR,
                  QOZAPP_VERSION_PATCH, QOZAPP_VERSION_BUILD, window->get_title());
    OSX_SetWindowTitle_v2(window, window->title_bar_text);
    window->display_waitscreen = s.display_waitscreen;
    window->syphon_enabled = s.syphon_enabled;
}

// Waits for a flag of the render thread while the main thread serves the tasks that thread
// posts to it (its window operations wait for the main thread). False, logged, when the limit
// passes first: the thread is given up here, and the demo's stop decides whether it ends.
bool AwaitFlag(QOZAPP_Window* window, const std::atomic<bool>& flag, const char* what)
{
    const int limit_ms = G.compile_wait_limit_ms;
    if (platform::serve_tasks_until([&flag] { return flag.load(); }, limit_ms))
        return true;
    QOZ->tracef_error("Window %s - the render thread did not report %s within %d ms.",
                      window->get_name(), what, limit_ms);
    return false;
}

// Starts the window's render thread and waits until it made the engine window and compiled
// the scene for it (with several windows, until it ran the INIT scripts too, so that the next
// window's context can share this one's).
bool BringUp(QOZAPP_Demo* demo, QOZAPP_Window* window, bool several_windows)
{
    if (!demo->run_window_scene(window)) {
        QOZ->tracef_error("Window %s - the render thread could not be started.",
                          window->get_name());
        return false;
    }
    if (!AwaitFlag(window, window->render_window_init_done, "its render window"))
        return false;
    if (window->init_error)
        return false;
    if (several_windows &&
        !AwaitFlag(window, window->init_scripts_done, "the end of its INIT scripts"))
        return false;
    if (!AwaitFlag(window, window->compile_done, "the end of the scene compilation"))
        return false;
    return window->compile_ok.load();
}

// A window whose render thread never ran: every flag a waiter polls is set, as a failed set-up
// sets them.
void mark_window_failed(QOZAPP_Window* window)
{
    window->init_error.store(true, std::memory_order_release);
    window->render_window_init_done.store(true, std::memory_order_release);
    window->init_scripts_done.store(true, std::memory_order_release);
    window->compile_done.store(true, std::memory_order_release);
    window->render_thread_exiting.store(true, std::memory_order_release);
}

}  // namespace

bool QOZAPP_Demo::run()
{
    if (!QOZ)
        return false;
    // Every window renders on a thread of its own, whatever the scene asks: on the main thread
    // a window would render nothing and the main loop could not serve it.
    G.separate_render_thread = true;
    const uint64_t count = QOZ->core3d_get_num_window3d();
    for (uint64_t i = 0; i < count; ++i) {
        // A quit that comes while the windows come up (a signal) ends the run after the window
        // being made: none is made after it. The windows made so far wait for the run's end.
        if (G.quit.load(std::memory_order_acquire)) {
            QOZ->tracef("The program quits: the scene's windows from window %llu on are not "
                        "made.",
                        static_cast<unsigned long long>(i));
            break;
        }
        WindowSettings settings = ReadSceneWindow(i);
        QOZ->scripting_trace(BANNER_RULE);
        QOZ->scripting_tracef("SCENEGRAPH: %s",
                              settings.title.empty() ? "_noname_" : settings.title.c_str());
        QOZ->scripting_trace(BANNER_RULE);
        ApplyOverrides(settings, i);

        QOZAPP_Window* window = QOZAPP_CreateWindow(
            settings.width, settings.height, settings.x, settings.y, settings.fullscreen,
            settings.shared_name.c_str(), false, settings.resizable, false, 1.0f,
            settings.rpi_alpha_flag, 1);
        if (!window)
            continue;
        if (!G.main_window.load())
            G.main_window = window;
        FillRecord(window, settings, i);
        windows.push_back(window);
        if (!BringUp(this, window, count > 1))
            return false;
    }
    return true;
}

// ---- One window's render thread, and the end of every window ----

bool QOZAPP_Demo::run_window_scene(QOZAPP_Window* window)
{
    if (!window)
        return false;
    if (window->render_thread.joinable()) {
        if (QOZ)
            QOZ->tracef_error("%s - window %s already has a render thread.", get_name(),
                              window->get_name());
        return false;
    }
    // Cleared here, before the thread exists, so that a stop asked for while the thread sets up
    // is never lost.
    window->init_scripts_done.store(false, std::memory_order_release);
    window->render_window_init_done.store(false, std::memory_order_release);
    window->render_thread_exiting.store(false, std::memory_order_release);
    window->init_error.store(false, std::memory_order_release);
    window->compile_ok.store(false, std::memory_order_release);
    window->compile_done.store(false, std::memory_order_release);
    window->stop.store(false, std::memory_order_release);
    try {
        window->render_thread = std::thread([window] { RenderThread(window); });
    } catch (const std::system_error& error) {
        if (QOZ)
            QOZ->tracef_error("%s - Unable to start the render thread of window %s: %s.",
                              get_name(), window->get_name(), error.what());
        mark_window_failed(window);
        G.fail_run("a render thread could not be started");
        return false;
    }
    return true;
}

bool QOZAPP_Demo::stop()
{
    if (!started)
        return true;
    if (QOZ)
        QOZ->tracef_debug("demo %s - stop()", get_name());
    for (size_t i = 0; i < windows.size(); ++i) {
        // Written to conf.xml at exit: the next run opens its first window there.
        if (i == 0)
            QOZAPP_GetWindowPos(windows[i], &G.window_offset_x, &G.window_offset_y);
        QOZAPP_KillWindow(windows[i]);
    }
    windows.clear();
    if (QOZ) {
        QOZ->core3d_cleanup_server_scene_graph();
        QOZ->core3d_stop();
    }
    started = false;
    return true;
}
