#include "app/demo.h"

#include "app/structures.h"
#include "app/window_structure.h"
#include "core/foundation/utils.h"
#include "host/core/app_engine.h"

QOZAPP_Demo::QOZAPP_Demo() : id(vyk::GenId()) {}

QOZAPP_Demo::~QOZAPP_Demo() {}

bool QOZAPP_Demo::update_win3d_size(QOZAPP_Window* window, int width, int height)
{
    if (!window || !window->init_scripts_done.load(std::memory_order_acquire))
        return false;
    window->pending_width.store(width, std::memory_order_relaxed);
    window->pending_height.store(height, std::memory_order_relaxed);
    window->resize_pending.store(true, std::memory_order_release);
    return true;
}

bool QOZAPP_Demo::event_mouse_down(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x,
                                   int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_down(window->window3d_id, button, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_up(QOZAPP_Window* window, qoz::INPUT_MOUSE_BUTTON button, int x,
                                 int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_up(window->window3d_id, button, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_move(QOZAPP_Window* window, int x, int y, unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_move(window->window3d_id, x, y, flags);
    return true;
}

bool QOZAPP_Demo::event_mouse_wheel(QOZAPP_Window* window, int delta, int x, int y,
                                    unsigned int flags)
{
    if (!window || !QOZ)
        return false;
    QOZ->core3d_event_mouse_wheel(window->window3d_id, x, y, delta, flags);
    return true;
}

// ---- Not built yet: each answers false until its slice lands. ----
bool QOZAPP_Demo::initialize() { return false; }
bool QOZAPP_Demo::terminate() { return false; }
bool QOZAPP_Demo::start() { return false; }
bool QOZAPP_Demo::stop() { return false; }
bool QOZAPP_Demo::init_window3d(QOZAPP_Window*) { return false; }
bool QOZAPP_Demo::cleanup_window3d(QOZAPP_Window*) { return false; }
bool QOZAPP_Demo::export_binary_scene_file(const char*) { return false; }
bool QOZAPP_Demo::import_binary_scene_file(const char*) { return false; }
bool QOZAPP_Demo::load_xml_scene(const char*) { return false; }
bool QOZAPP_Demo::load_error_xml_scene() { return false; }
bool QOZAPP_Demo::load_xml_scene_from_memory(const char*, size_t) { return false; }
bool QOZAPP_Demo::run_window_scene(QOZAPP_Window*) { return false; }
bool QOZAPP_Demo::compile_window_scene(QOZAPP_Window*) { return false; }
bool QOZAPP_Demo::render_frame(QOZAPP_Window*, float, bool) { return false; }
void QOZAPP_Demo::quit_all_render_threads() {}
bool QOZAPP_Demo::update_win3d_size_osx_hdpi(QOZAPP_Window*, int, int) { return false; }
bool QOZAPP_Demo::check_signal_stop() { return false; }
bool QOZAPP_Demo::check_signal_kill() { return false; }
bool QOZAPP_Demo::post_signal_to_core3d(int) { return false; }
bool QOZAPP_Demo::suspend_render_thread(QOZAPP_Window*) { return false; }
bool QOZAPP_Demo::resume_render_thread(QOZAPP_Window*) { return false; }
