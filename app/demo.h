// The program's object for one loaded scene and the windows that show it: it starts and stops
// the engine's 3D core, loads the scene, makes each window's engine window on its render
// thread, compiles and renders it there, and hands size and mouse events to the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/input_mouse_button.h"

struct QOZAPP_Window;

class QOZAPP_Demo {
public:
    QOZAPP_Demo();
    virtual ~QOZAPP_Demo();
    QOZAPP_Demo(const QOZAPP_Demo&) = delete;
    QOZAPP_Demo& operator=(const QOZAPP_Demo&) = delete;

    virtual bool initialize();
    virtual bool terminate();
    virtual bool start();
    virtual bool stop();
    // On the window's render thread: its engine window, GL context and renderer.
    virtual bool init_window3d(QOZAPP_Window* window);
    virtual bool cleanup_window3d(QOZAPP_Window* window);
    virtual bool export_binary_scene_file(const char* path);
    virtual bool import_binary_scene_file(const char* path);
    virtual bool load_xml_scene(const char* path);
    virtual bool load_error_xml_scene();
    virtual bool load_xml_scene_from_memory(const char* text, size_t size);
    // On the main thread: makes the scene's windows and brings each up on its render thread.
    virtual bool run();
    virtual bool run_window_scene(QOZAPP_Window* window);
    virtual bool compile_window_scene(QOZAPP_Window* window);
    virtual bool render_frame(QOZAPP_Window* window, float dt, bool swap);

    const char* get_name() const { return name.c_str(); }
    void quit_all_render_threads();

    // Dropped (false) until the window's INIT scripts ran; the render thread applies the size
    // before its next frame.
    bool update_win3d_size(QOZAPP_Window* window, int width, int height);
    bool update_win3d_size_osx_hdpi(QOZAPP_Window* window, int width, int height);
    // To the engine window of the record; false for null.
    bool event_mouse_down(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x, int y,
                          unsigned int flags);
    bool event_mouse_up(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x, int y,
                        unsigned int flags);
    bool event_mouse_move(QOZAPP_Window* window, int x, int y, unsigned int flags);
    bool event_mouse_wheel(QOZAPP_Window* window, int delta, int x, int y, unsigned int flags);
    bool check_signal_stop();
    bool check_signal_kill();
    bool post_signal_to_core3d(int signal);
    bool suspend_render_thread(QOZAPP_Window* window);
    bool resume_render_thread(QOZAPP_Window* window);

    // In creation order; the demo owns the records, which its stop kills.
    std::vector<QOZAPP_Window*> windows;
    bool initialized = false;
    bool started = false;
    std::string name = "zorvane::demo";
    int32_t id;
};
