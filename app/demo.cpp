// The demo object: the engine's 3D core for one scene, its loading (from a file, from memory or
// from the two scenes built in here) and the per-window operations that the render threads and
// the view events call. The engine window's making lives in demo_window3d.cpp; the windows'
// bring-up on their render threads and their end in demo_run.cpp.
#include "app/demo.h"

#include <string>

#include "app/structures.h"
#include "app/window_structure.h"
#include "core/base/utils.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/twbar.h"

namespace {

// ---- The built-in scenes ----

const int BUILTIN_WIDTH = 400;
const int BUILTIN_HEIGHT = 300;
// The size the engine gives its own default scene when it ends up using one.
const int ENGINE_DEFAULT_WIDTH = 800;
const int ENGINE_DEFAULT_HEIGHT = 300;
const int NAMED_SCENE_DEFAULT_HEIGHT = 400;

// One window cleared in a colour each frame. The script libraries are called under "kq_":
// the only names the Lua host registers.
std::string builtin_scene_text(const char* title, const char* clear_color)
{
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
                       "<quill_scope>\n"
                       "<window name=\"win3d01\" title=\"") +
           title +
           "\" width=\"400\" height=\"300\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
           "<script name=\"init_scene\" run_mode=\"INIT\">\n"
           "<raw_data><![CDATA[\n"
           "winW, winH = kq_window.getsize(0)\n"
           "kq_renderer.set_vsync(1)\n"
           "kq_renderer.set_scissor_state(1)\n"
           "kq_renderer.set_depth_test_state(0)\n"
           "]]></raw_data>\n"
           "</script>\n"
           "<script name=\"update_scene\" run_mode=\"FRAME\">\n"
           "<raw_data><![CDATA[\n"
           "local elapsed_time = kq_utils.get_elapsed_time()\n"
           "kq_renderer.set_viewport_scissor(0, 0, winW, winH)\n"
           "kq_renderer.clear_color_depth_buffers(" +
           clear_color +
           ")\n"
           "]]></raw_data>\n"
           "</script>\n"
           "<script name=\"resize_scene\" run_mode=\"SIZE\">\n"
           "<raw_data><![CDATA[\n"
           "winW, winH = kq_window.getsize(0)\n"
           "]]></raw_data>\n"
           "</script>\n"
           "</quill_scope>\n";
}

const std::string& null_scene_text()
{
    static const std::string text = builtin_scene_text("NULL Scene", "0.2, 0.2, 0.3, 1.0, 1.0");
    return text;
}

// The error scene carries the title the host library gives its own error scene: the render
// thread tells the error window by it.
const std::string& error_scene_text()
{
    static const std::string text =
        builtin_scene_text(qoz::Core3D::ERROR_SCENE_TITLE, "0.7, 0.2, 0.2, 1.0, 1.0");
    return text;
}

// The named scene, else the built-in text; a failed load falls back to the built-in text once.
bool load_named_or_builtin(const std::string& named_scene, const std::string& builtin)
{
    bool loaded;
    if (!named_scene.empty())
        loaded = QOZ->core3d_load_xml_scene_graph(named_scene.c_str(), ENGINE_DEFAULT_WIDTH,
                                                  NAMED_SCENE_DEFAULT_HEIGHT);
    else
        loaded = QOZ->core3d_load_xml_scene_graph_from_memory(builtin.c_str(), builtin.size(),
                                                              BUILTIN_WIDTH, BUILTIN_HEIGHT);
    if (loaded)
        return true;
    return QOZ->core3d_load_xml_scene_graph_from_memory(builtin.c_str(), builtin.size(),
                                                        BUILTIN_WIDTH, BUILTIN_HEIGHT);
}

}  // namespace

QOZAPP_Demo::QOZAPP_Demo() : id(vyk::GenId()) {}

QOZAPP_Demo::~QOZAPP_Demo() {}

// ---- Life cycle ----

bool QOZAPP_Demo::initialize()
{
    if (initialized)
        return true;
    if (QOZ)
        QOZ->tracef_debug("demo %s - initialize()", get_name());
    initialized = true;
    return true;
}

bool QOZAPP_Demo::terminate()
{
    if (!initialized)
        return true;
    if (QOZ)
        QOZ->tracef_debug("demo %s - terminate()", get_name());
    initialized = false;
    return true;
}

bool QOZAPP_Demo::start()
{
    if (started)
        return true;
    if (!QOZ)
        return false;
    QOZ->tracef_debug("demo %s - start()", get_name());
    if (!QOZ->core3d_start()) {
        QOZ->tracef_error("%s - Unable to start the demo.", get_name());
        QOZ->core3d_stop();
        return false;
    }
    started = true;
    QOZ->tracef_debug("%s - QOZAPP_Demo::start() ok.", get_name());
    return true;
}

// ---- Scenes ----

bool QOZAPP_Demo::export_binary_scene_file(const char*) { return false; }

bool QOZAPP_Demo::import_binary_scene_file(const char*) { return false; }

bool QOZAPP_Demo::load_xml_scene(const char* path)
{
    if (!QOZ)
        return false;
    // A failed load of a named file is the caller's to answer, with the error scene.
    if (path && path[0] != '\0')
        return QOZ->core3d_load_xml_scene_graph(path, ENGINE_DEFAULT_WIDTH, ENGINE_DEFAULT_HEIGHT);
    return load_named_or_builtin(G.default_scene, null_scene_text());
}

bool QOZAPP_Demo::load_error_xml_scene()
{
    if (!QOZ)
        return false;
    return load_named_or_builtin(G.error_scene, error_scene_text());
}

bool QOZAPP_Demo::load_xml_scene_from_memory(const char* text, size_t size)
{
    if (!QOZ)
        return false;
    return QOZ->core3d_load_xml_scene_graph_from_memory(text, size, ENGINE_DEFAULT_WIDTH,
                                                        ENGINE_DEFAULT_HEIGHT);
}

// ---- Windows on their render threads ----

bool QOZAPP_Demo::cleanup_window3d(QOZAPP_Window* window)
{
    if (!window)
        return false;
    qoz_twbar_terminate();
    const int window3d_id = window->window3d_id.load(std::memory_order_acquire);
    if (window3d_id > 0 && QOZ)
        QOZ->core3d_kill_window3d(window3d_id);
    window->window3d_id.store(0, std::memory_order_release);
    window->renderer = nullptr;
    window->render_window = nullptr;
    // Borrowed from the engine window that just went.
    window->renderer_gpu = nullptr;
    return true;
}

bool QOZAPP_Demo::compile_window_scene(QOZAPP_Window* window)
{
    if (!window || !QOZ)
        return false;
    return QOZ->core3d_compile_scene_window(window->window3d_id.load(std::memory_order_acquire));
}

bool QOZAPP_Demo::render_frame(QOZAPP_Window* window, float dt, bool swap)
{
    if (!window || !QOZ)
        return false;
    const int window3d_id = window->window3d_id.load(std::memory_order_acquire);
    if (window->resize_pending.load(std::memory_order_acquire)) {
        const int width = window->pending_width.load(std::memory_order_relaxed);
        const int height = window->pending_height.load(std::memory_order_relaxed);
        QOZ->core3d_update_window_size(window3d_id, width, height);
        window->current_width.store(width, std::memory_order_relaxed);
        window->current_height.store(height, std::memory_order_relaxed);
        window->resize_pending.store(false, std::memory_order_release);
    }
    return QOZ->core3d_render_frame_v2(window3d_id, dt, swap);
}

void QOZAPP_Demo::quit_all_render_threads()
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it)
            (*it)->stop.store(true, std::memory_order_release);
}

bool QOZAPP_Demo::suspend_render_thread(QOZAPP_Window*) { return false; }

bool QOZAPP_Demo::resume_render_thread(QOZAPP_Window*) { return false; }

// ---- Sizes and mouse events from the main thread ----

bool QOZAPP_Demo::update_win3d_size(QOZAPP_Window* window, int width, int height)
{
    if (!window || !window->init_scripts_done.load(std::memory_order_acquire))
        return false;
    window->pending_width.store(width, std::memory_order_relaxed);
    window->pending_height.store(height, std::memory_order_relaxed);
    window->resize_pending.store(true, std::memory_order_release);
    return true;
}

bool QOZAPP_Demo::update_win3d_size_osx_hdpi(QOZAPP_Window* window, int width, int height)
{
    if (!window || !window->init_scripts_done.load(std::memory_order_acquire))
        return false;
    window->backing_width.store(width, std::memory_order_relaxed);
    window->backing_height.store(height, std::memory_order_relaxed);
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

// ---- Signals of the 3D core ----

namespace {
const int SIGNAL_STOP = 100;
const int SIGNAL_KILL = 101;
}  // namespace

bool QOZAPP_Demo::check_signal_stop() { return QOZ && QOZ->core3d_get_signal() == SIGNAL_STOP; }

bool QOZAPP_Demo::check_signal_kill() { return QOZ && QOZ->core3d_get_signal() == SIGNAL_KILL; }

bool QOZAPP_Demo::post_signal_to_core3d(int signal)
{
    if (!QOZ)
        return false;
    QOZ->core3d_post_signal(signal);
    return true;
}
