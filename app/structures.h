// The host program's one record of settings and run-time state, the process-wide G. Start-up
// fills the settings in layers (defaults, trace options, conf.xml, init0.xml, the other
// options, the start-up adjustments); afterwards the record carries what the main loop, the
// render threads, the menu actions, the TCP server and the version check share.
//
// The settings are written on the main thread before any other thread starts and only read
// afterwards. The flags and pointers that one thread writes and another polls are atomic:
// a poll that sees the old value acts on the new one at its next turn.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/thread_lock.h"

class QOZAPP_Demo;
struct QOZAPP_Window;

namespace vyk {
class TcpServer;
}

namespace qoz {
class AppEngine;
}

// The program's name in its log lines.
constexpr const char* QOZAPP_APP_NAME = "Zorvane";

// The port the live-update tools connect to.
constexpr unsigned short TCP_SERVER_PORT = 45000;

class QOZAPP_Globals {
public:
    // ---- Demo and windows ----
    std::atomic<QOZAPP_Demo*> main_demo{nullptr};
    // The first window of the demo: a quit that ends its render thread ends the application.
    std::atomic<QOZAPP_Window*> main_window{nullptr};
    // Every live demo, not owned; changed only while demo_list_lock is held.
    std::vector<QOZAPP_Demo*> demo_list;
    vyk::ThreadLock demo_list_lock;
    bool separate_render_thread = true;

    // ---- Requests and flags polled by loops ----
    std::atomic<bool> load_scene_request{false};
    std::atomic<bool> reload_scene_request{false};
    std::atomic<bool> quit{false};
    // The main loop's pause after each scene load, in milliseconds; a quit ends it at once.
    int after_load_pause_ms = 100;
    // A scene failed to load or run, or its version was refused: the program then exits 1.
    std::atomic<bool> run_failed{false};
    // What failed first, in a few words for the report at the end of the run ("the scene did
    // not compile"); null while nothing failed. Only texts with static storage are kept.
    std::atomic<const char*> run_failure{nullptr};
    // Sets run_failed; `what` describes the failure unless an earlier one was described.
    void fail_run(const char* what);

    // ---- Scene files ----
    std::string demofile;
    std::string current_demofile;
    std::string default_scene;
    std::string error_scene;

    // ---- Application identity, folders and files ----
    std::string app_name = "Zorvane";
    std::string platform_name;
    std::string hw_platform;
    // conf.xml, init0.xml, the logs, the score file and the scripting libs/ folder lie here.
    std::string app_bundle_folder;
    // The plug-ins are loaded from here.
    std::string app_exe_folder;
    std::string python_home;
    std::string scene_init_log_filename;
    std::string log_filename;
    std::string conf_filename;
    std::string init0_filename;
    std::string logfile_suffix;
    std::string python_27_plugin_filename;
    int osx_version_major = 0;
    int osx_version_minor = 0;
    int osx_version_patch = 0;

    // ---- Traces ----
    bool log_framerate = false;
    bool console_output = false;
    int trace_level = 3;
    bool enable_traces = true;

    // ---- Window settings forced on every window; the keep value leaves the scene's own ----
    int sw_renderer = -1;
    std::string vulkan_instance_layers;
    std::string vulkan_instance_extensions;
    std::string vulkan_device_layers;
    std::string vulkan_device_extensions;
    int gpu_index = -1;
    // Empty keeps the scene's MSAA; no option produces that.
    std::string msaa = "Off";
    // The first window's screen position when >= 0.
    int window_offset_x = -1;
    int window_offset_y = -1;
    bool fullscreen = false;
    bool fullscreen_override = false;
    int gl_core_profile = -1;
    int gl_debug_profile = -1;
    int gl_color_bits = -1;
    int gl_depth_bits = -1;
    // A value > 0 replaces every window's size.
    int width = -1;
    int height = -1;

    // ---- Rendering ----
    bool threaded_rendering = true;
    bool opengl_support_check = true;
    float tess_level_outer = 0.0f;
    float tess_level_inner = 0.0f;
    uint32_t vbo_usage = 0;
    uint32_t ibo_usage = 0;
    bool glinfo = false;
    int scripting_error_level_high = 0;

    // ---- Benchmark and frame-rate results ----
    bool benchmark_log_score = false;
    bool benchmark = false;
    int benchmark_duration_ms = 0;
    int benchmark_duration_sec = 0;
    int benchmark_score = 0;
    std::string benchmark_demo_name;
    std::string benchmark_renderer;
    std::string benchmark_api_version;
    bool benchmark_display_score_box = false;
    // The size of the window whose render thread started last; they size no window.
    int window_width = 640;
    int window_height = 480;
    float fps_avg = 0.0f;
    float fps_max = 0.0f;
    float fps_min = 0.0f;

    // ---- Plug-ins ----
    // Each plug-in file's id once loaded (0: not loaded) and, for those an option can turn
    // off, its load flag: load_plugin_<key> and plugin_id_<key> of the plug-in rows.
#define VYK_PLUGIN_FILE(key, file, folder, kind, load, flag, ready) \
    int plugin_id_##key = 0;                                        \
    QOZAPP_LOAD_FLAG_##flag(key)
#define QOZAPP_LOAD_FLAG_FLAG(key) bool load_plugin_##key = true;
#define QOZAPP_LOAD_FLAG_ALWAYS(key)
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_FILE
#undef QOZAPP_LOAD_FLAG_FLAG
#undef QOZAPP_LOAD_FLAG_ALWAYS

    // ---- TCP server and version check ----
    // Thread handles are zero while their thread has not been started.
    bool start_tcpip_server = false;
    // Empty: the server listens on 127.0.0.1 only.
    std::string tcpip_server_address;
    // The tools' port. Tests set 0, so that the system picks a free port and suites running
    // side by side on one machine never meet on it; the server's get_port tells which.
    unsigned short tcp_server_port = TCP_SERVER_PORT;
    std::atomic<vyk::TcpServer*> tcp_server{nullptr};
    pthread_t tcp_server_thread{};
    bool check_version = true;
    // Empty: the check is skipped.
    std::string version_check_host;
    int version_check_port = 80;
    // > 0 a newer version is online, 0 up to date, < 0 the check failed.
    std::atomic<int> new_version_state{0};
    int online_version_major = 0;
    int online_version_minor = 0;
    int online_version_patch = 0;
    int online_version_build = 0;
    pthread_t update_check_thread{};

    // ---- Limits of the waits for other threads, in milliseconds ----
    // A thread past its limit is logged and left alone (neither joined nor freed), the engine's
    // clean-up is skipped and the program exits 1.
    int compile_wait_limit_ms = 120000;  // a window's compilation, and its INIT scripts
    int window_stop_wait_limit_ms = 10000;
    int waitscreen_stop_wait_limit_ms = 5000;
    int tcp_server_stop_wait_limit_ms = 5000;
    // Set when some thread outlived its limit.
    std::atomic<bool> thread_left_running{false};
};

extern QOZAPP_Globals G;

// The program's one application engine, through which it drives the host library: made at
// start-up, deleted at shutdown, null outside that span.
extern qoz::AppEngine* QOZ;
