// The program's record of one 3D window of the running scene: its platform window and views,
// the scene window's settings, the engine window made for it, its render thread and the flags
// through which that thread reports its progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "core/base/thread.h"
#include "core/base/timer.h"

namespace platform {
struct GLView;
}

namespace vyk {
class RenderWindow;
class Renderer;
class RendererGpu;
}  // namespace vyk

class WindowDelegate;

// Flags that one thread writes and another polls are atomic: writes are releases, polls
// acquires, so whatever was written before a flag is seen with it.
struct QOZAPP_Window {
    QOZAPP_Window();
    ~QOZAPP_Window();
    QOZAPP_Window(const QOZAPP_Window&) = delete;
    QOZAPP_Window& operator=(const QOZAPP_Window&) = delete;

    // A null text leaves the field unchanged.
    void set_name(const char* text);
    void set_shared_wind3d_name(const char* text);
    void set_title(const char* text);
    // Never null.
    const char* get_name() const { return name.c_str(); }
    const char* get_shared_wind3d_name() const { return shared_wind3d_name.c_str(); }
    const char* get_title() const { return title.c_str(); }

    int32_t width = 800, height = 600;
    std::atomic<int32_t> current_width{800}, current_height{600};
    int32_t color_bits = 32, depth_bits = 24;
    float alpha = 1.0f;
    bool vsync = true;
    uint64_t gpu_index = 0;
    std::string vulkan_instance_layers, vulkan_instance_extensions;
    std::string vulkan_device_layers, vulkan_device_extensions;

    // The main thread writes the pending size, then sets resize_pending; the render thread
    // applies the size and clears the flag.
    std::atomic<bool> resize_pending{false};
    std::atomic<int32_t> pending_width{0}, pending_height{0};
    std::atomic<int32_t> backing_width{0}, backing_height{0};
    void* autorelease_pool = nullptr;
    bool syphon_enabled = true;

    // Progress of the render thread.
    std::atomic<bool> render_window_init_done{false};
    std::atomic<bool> init_error{false};
    std::atomic<bool> init_scripts_done{false};
    std::atomic<bool> compile_ok{false};
    std::atomic<bool> compile_done{false};
    std::atomic<bool> ready{false};

    // frame_count and frames_this_second take a frame once the GL has finished it,
    // frames_rendered once the engine has rendered it. Frames the view presented before the run
    // began are not the run's.
    std::atomic<int32_t> frame_count{0};
    int32_t frames_this_second = 0;
    int32_t frames_rendered = 0;
    uint64_t frames_presented_before_run = 0;
    std::atomic<float> average_fps{0.0f};
    uint64_t scene_window_index = 0;
    std::atomic<int32_t> window3d_id{0};
    std::string name;
    vyk::RenderWindow* render_window = nullptr;
    vyk::Renderer* renderer = nullptr;
    vyk::RendererGpu* renderer_gpu = nullptr;
    int32_t shared_window3d_id = 0;
    std::string shared_wind3d_name;
    std::string error_message;
    std::string renderer_type;
    vyk::Thread creator_thread;
    std::string title = "Zorvane demo";
    int32_t gl_version_major = 2, gl_version_minor = 1;
    bool gl_core_profile = false, gl_debug_profile = false, sw_renderer = false;
    bool fullscreen = false;
    vyk::Timer timer;
    float elapsed_seconds = 0.0f;
    uint64_t last_frame_time_us = 0;
    uint64_t last_fps_time_us = 0;
    char title_bar_text[256] = {};
    char msaa[128] = "Off";

    std::atomic<bool> quit{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> quit_requested{false};
    std::atomic<bool> render_thread_exiting{false};
    bool display_waitscreen = false;
    std::atomic<bool> waitscreen_stop{false}, waitscreen_done{false};
    // Set by a start, cleared by the wait-screen thread as its last act: a stop waits on it,
    // bounded, before joining, and no second thread starts while one still runs.
    std::atomic<bool> waitscreen_running{false};

    // Made, used and destroyed only by the window shell. The platform window is the view: the
    // engine window is made on it, and a context's making keeps it. The second view is a
    // borderless window laid over the first.
    platform::GLView* gl_view = nullptr;
    platform::GLView* gl_view2 = nullptr;
    platform::GLView* ns_window = nullptr;
    WindowDelegate* window_delegate = nullptr;

    std::thread render_thread;
    std::thread waitscreen_thread;
    void* syphon_server = nullptr;
};
