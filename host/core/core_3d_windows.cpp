// The 3D core's window registry: registration, the lookups with the current-window rule,
// creation and destruction, the per-window forwarders and the GL-context handshake.
#include <algorithm>

#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "core/gui/nvg_wrapper.h"
#include "host/base/lookup_epoch.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/plugin_api/artifact_scanner_interface.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// The pause between two looks at the acknowledgement in drop_win3d_ctx, and also the amount each
// round adds to the waited time there.
constexpr unsigned long DROP_CTX_POLL_MS = 20;

// publish_registry_locked hands the directory the first num_windows entries of the list, so the
// two capacities have to grow together.
static_assert(WindowDirectory::CAPACITY >= Core3D::WINDOWS_CAPACITY,
              "the directory lists every registered window");

}  // namespace

// ---- Registration ----

bool Core3D::add_win3d(Window3D* window)
{
    if (!window)
        return false;
    // The guard covers the search, the store and the packing below, so two threads adding at once
    // cannot pick the same free entry.
    vyk::ThreadLockGuard guard(data->windows_lock);
    std::vector<Window3D*>& windows = data->windows;
    std::vector<Window3D*>::iterator free_entry = std::find(windows.begin(), windows.end(), nullptr);
    if (free_entry == windows.end())
        return false;
    *free_entry = window;
    return _optimize_window3d_array();
}

// Only takes the window off the list: the object stays alive and main_window3d is left as it is.
// kill_window3d clears that pointer and publishes again.
bool Core3D::remove_win3d(Window3D* window)
{
    if (!window)
        return false;
    vyk::ThreadLockGuard guard(data->windows_lock);
    std::vector<Window3D*>& windows = data->windows;
    std::vector<Window3D*>::iterator entry = std::find(windows.begin(), windows.end(), window);
    if (entry == windows.end())
        return false;
    *entry = nullptr;
    return _optimize_window3d_array();
}

// Packs the registered windows to the front in their old order, recounts them and publishes the
// result. For example [A, null, C, null] becomes [A, C, null, null] with num_windows 2. The caller
// holds windows_lock.
bool Core3D::_optimize_window3d_array()
{
    // Sized to the full capacity, so the free entries remain as nulls at the tail, where add_win3d
    // looks for one.
    std::vector<Window3D*> dense(data->windows_capacity, nullptr);
    size_t count = 0;
    for (Window3D* window : data->windows)
        if (window)
            dense[count++] = window;
    data->windows.swap(dense);
    data->num_windows = count;
    publish_registry_locked();
    return true;
}

// Copies the registry into the forms that get_win3d reads without taking windows_lock. The caller
// holds that lock and calls this after changing the list, the count or main_window3d; otherwise
// lookups keep answering from the old state.
void Core3D::publish_registry_locked()
{
    // With exactly one registered window, id 0 means the main window on whatever thread asks; with
    // two windows this is null and the calling thread decides. The release store pairs with the
    // acquire load in get_win3d.
    data->sole_main_window.store(data->num_windows == 1 ? main_window3d : nullptr,
                                 std::memory_order_release);
    data->directory.publish(data->windows.data(), data->num_windows, main_window3d);
    // Advanced after the new state is stored: moved earlier, a reader reacting to the new epoch
    // could still pick up the old registry.
    LookupEpoch::advance();
}

// ---- Lookups ----

Window3D* Core3D::find_win3d_locked(int window_id)
{
    // The caller holds windows_lock. Packing guarantees that the entries below num_windows are not
    // null, so the loops here call into them without a test.
    const size_t count = data->num_windows;
    // A single window answers for id 0 even on a thread that is not its own. The result can be
    // null, as when only a worker made by create_worker_window3d is left.
    if (window_id == 0 && count == 1)
        return main_window3d;
    if (window_id == 0) {
        const vyk::Thread caller;
        for (size_t i = 0; i < count; ++i)
            if (data->windows[i]->get_thread() == caller)
                return data->windows[i];
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i)
        if (data->windows[i]->getid() == window_id)
            return data->windows[i];
    return nullptr;
}

// Follows the same id rule as find_win3d_locked, but reads the published copies: a non-zero id
// goes to the directory, while 0 tries the sole window first and the calling thread next.
Window3D* Core3D::get_win3d(int window_id)
{
    if (window_id != 0)
        return data->directory.find_by_id(window_id);
    if (Window3D* sole = data->sole_main_window.load(std::memory_order_acquire))
        return sole;
    return data->directory.find_current(vyk::Thread());
}

// Goes by the thread alone, without the sole-window shortcut that get_win3d(0) takes.
Window3D* Core3D::get_win3d_from_cur_thread()
{
    return data->directory.find_by_thread(vyk::Thread());
}

// Entries keep the order of registration, so this is the oldest window of the wanted kind. The
// lock ends with the call: the caller must see to it that the window is not destroyed while in
// use.
Window3D* Core3D::get_first_win3d(bool worker)
{
    vyk::ThreadLockGuard guard(data->windows_lock);
    for (size_t i = 0; i < data->num_windows; ++i)
        if (data->windows[i]->is_worker_window() == worker)
            return data->windows[i];
    return nullptr;
}

Window3D* Core3D::get_win3d_from_handle(void* /*handle*/, void* view)
{
    vyk::ThreadLockGuard guard(data->windows_lock);
    for (size_t i = 0; i < data->num_windows; ++i)
        if (data->windows[i]->get_host_view() == view)
            return data->windows[i];
    return nullptr;
}

Window3D* Core3D::get_win3d_from_renderer(const void* renderer)
{
    // A window can be without a renderer, and a null argument would otherwise match the first such
    // window.
    if (!renderer)
        return nullptr;
    vyk::ThreadLockGuard guard(data->windows_lock);
    for (size_t i = 0; i < data->num_windows; ++i)
        if (data->windows[i]->get_renderer() == renderer)
            return data->windows[i];
    return nullptr;
}

// ---- Creation ----

void Core3D::discard_window3d(Window3D* window)
{
    // The renderer plug-in that init loaded goes with the clean-up.
    window->cleanup();
    // Both callers come here with a window that is not on the list, so nothing has to be
    // unregistered or published.
    delete window;
}

// Takes charge of an initialised window. On false the window has already been destroyed and the
// caller must drop its pointer.
bool Core3D::register_window3d(Window3D* window, bool may_become_main)
{
    if (!add_win3d(window)) {
        Utils::tracef_error("Core3D - the registry holds %zu windows: window %d is destroyed.",
                            WINDOWS_CAPACITY, window->getid());
        discard_window3d(window);
        return false;
    }
    if (may_become_main) {
        vyk::ThreadLockGuard guard(data->windows_lock);
        if (!main_window3d)
            main_window3d = window;
        // The publish inside add_win3d came before main_window3d was set. For the very first
        // window it stored a null sole window; this second one puts the real pointer there.
        publish_registry_locked();
    }
    // Runs after the registration and outside windows_lock, so the window can already be looked up
    // while its scripting plug-ins start.
    init_window3d_scripting_plugins(window);
    return true;
}

Window3D* Core3D::create_window3d_v2(const char* renderer_name, vyk::Thread thread,
                                     void* host_handle, void* host_view, bool worker_window,
                                     int width, int height, int color_bits, int depth_bits,
                                     const char* msaa, Window3D* shared_window, int gl_major,
                                     int gl_minor, bool core_profile, bool debug_profile,
                                     bool sw_renderer, bool vsync, unsigned long gpu_index,
                                     create_window3d_params* params)
{
    Window3D* window = new Window3D;
    // These three values are not among the arguments of init_v2, so they are set on the window
    // before it runs.
    window->set_worker_window(worker_window);
    window->set_color_bits(color_bits);
    window->set_depth_bits(depth_bits);
    if (!window->init_v2(renderer_name, thread, host_handle, host_view, width, height, msaa,
                         shared_window, gl_major, gl_minor, core_profile, debug_profile,
                         sw_renderer, vsync, gpu_index, params)) {
        discard_window3d(window);
        return nullptr;
    }
    // A window made here may become the main one whatever worker_window says; only
    // create_worker_window3d rules that out.
    return register_window3d(window, true) ? window : nullptr;
}

Window3D* Core3D::create_window3d(vyk::Thread thread, void* host_handle, void* host_view,
                                  bool worker_window, int width, int height, int color_bits,
                                  int depth_bits, const char* msaa, Window3D* shared_window,
                                  int gl_major, int gl_minor, bool core_profile,
                                  bool debug_profile, bool sw_renderer)
{
    return create_window3d_v2(nullptr, thread, host_handle, host_view, worker_window, width,
                              height, color_bits, depth_bits, msaa, shared_window, gl_major,
                              gl_minor, core_profile, debug_profile, sw_renderer, false, 0,
                              nullptr);
}

Window3D* Core3D::create_window3d_osx(vyk::Thread thread, void* nsgl_context)
{
    Window3D* window = new Window3D;
    if (!window->init_osx(thread, nsgl_context)) {
        discard_window3d(window);
        return nullptr;
    }
    return register_window3d(window, true) ? window : nullptr;
}

// Makes a small window on the parent's host handle and view, sharing with the parent and asking
// for the same GL version. A parent without a renderer gives version 0.0.
Window3D* Core3D::create_worker_window3d(Window3D* parent, vyk::Thread thread)
{
    if (!parent)
        return nullptr;
    Window3D* window = new Window3D;
    window->set_worker_window(true);
    vyk::Renderer* parent_renderer = parent->get_renderer();
    const int major = parent_renderer ? parent_renderer->get_api_version_major() : 0;
    const int minor = parent_renderer ? parent_renderer->get_api_version_minor() : 0;
    if (!window->init(thread, parent->get_host_handle(), parent->get_host_view(), 4, 4, "Off",
                      parent, major, minor, false, false, false)) {
        discard_window3d(window);
        return nullptr;
    }
    return register_window3d(window, false) ? window : nullptr;
}

// ---- Clean-up and destruction ----

bool Core3D::cleanup_window3d(Window3D* window)
{
    // The order matters: scripts, their plug-ins and the scanner are dealt with while the renderer
    // still exists, and the window's own clean-up comes last. The window stays registered and
    // allocated afterwards.
    if (!window)
        return false;
    // TERMINATE scripts still find their script hosts and the window's nodes.
    run_scripts_terminate(window);
    // The vector drawing's GL objects live in this window's GL context when it initialised it:
    // they go with it, and the next init starts afresh.
    vyk::nvg::terminate_for(window->get_renderer());
    window->cleanup_scripts();
    cleanup_window3d_scripting_plugins(window);
    // The scanner may hold what it made with this window's renderer.
    if (auto* scanner = dynamic_cast<ArtifactScannerInterface*>(get_plugin_as()))
        scanner->cleanup(window->get_renderer());
    window->cleanup();
    return true;
}

bool Core3D::cleanup_window3d(int window_id) { return cleanup_window3d(get_win3d(window_id)); }

bool Core3D::kill_window3d(Window3D* window)
{
    if (!window)
        return false;
    // Done while the window is still registered, so that scripts and plug-ins ending here can look
    // it up by its id.
    cleanup_window3d(window);
    remove_win3d(window);
    unbind_window_nodes(window);
    {
        // remove_win3d published while main_window3d could still name this window, so the pointers
        // are cleared and published again before the delete. No other window is promoted; the next
        // one registered with may_become_main takes the free place.
        vyk::ThreadLockGuard guard(data->windows_lock);
        if (main_window3d == window)
            main_window3d = nullptr;
        if (server_window3d == window)
            server_window3d = nullptr;
        publish_registry_locked();
    }
    delete window;
    return true;
}

// Window nodes hold a plain pointer to their window, so they must let go of it before the window
// is deleted.
void Core3D::unbind_window_nodes(Window3D* window)
{
    SceneData* scene_data = _get_scene_data(nullptr);
    if (!scene_data)
        return;
    for (SceneNode* node : scene_data->get_nodes(SCENE_NODE_TYPE_WINDOW)) {
        auto* window_node = static_cast<SceneNodeWindow*>(node);
        if (window_node->get_win3d() == window)
            window_node->detach_win3d();
    }
}

bool Core3D::kill_window3d(int window_id) { return kill_window3d(get_win3d(window_id)); }

bool Core3D::kill_all_window3d()
{
    // One window at a time leaves the registry under the lock and is cleaned up outside it:
    // its clean-up may look windows up.
    for (;;) {
        Window3D* window = nullptr;
        {
            vyk::ThreadLockGuard guard(data->windows_lock);
            if (data->num_windows > 0) {
                window = data->windows[0];
                data->windows[0] = nullptr;
                // Packing moves the next window to entry 0: with [A, B] the first round takes A,
                // the second takes B, and the third finds a count of 0 and ends the loop.
                _optimize_window3d_array();
            }
        }
        if (!window)
            break;
        cleanup_window3d(window);
        unbind_window_nodes(window);
        delete window;
    }
    vyk::ThreadLockGuard guard(data->windows_lock);
    main_window3d = nullptr;
    server_window3d = nullptr;
    publish_registry_locked();
    return true;
}

// ---- Per-window forwarders ----

bool Core3D::window3d_apply_ctx(int window_id, bool make_current)
{
    Window3D* window = get_win3d(window_id);
    return window && window->apply_ctx(make_current);
}

bool Core3D::window3d_display_framebuffer(int window_id)
{
    Window3D* window = get_win3d(window_id);
    return window && window->display_framebuffer();
}

bool Core3D::update_window3d_scene_data(Window3D* window)
{
    if (!window || !scene3d)
        return false;
    return window->update_scene_data(scene3d->get_scene_data());
}

bool Core3D::init_scene3d(Window3D* window)
{
    if (!window || !scene3d)
        return false;
    return scene3d->init(window->get_renderer());
}

bool Core3D::cleanup_scene3d(Window3D* window)
{
    if (!scene3d)
        return false;
    // Without a window there is no renderer to clean up for, which counts as success; a missing
    // scene does not.
    if (!window)
        return true;
    release_scene_scripts(scene3d);
    return scene3d->cleanup(window->get_renderer());
}

// One flag serves the whole core, whichever window id is given.
void Core3D::set_check_opengl_errors_state(int /*window_id*/, bool state)
{
    check_opengl_errors = state;
}

// The core keeps no name of its own: this is the name of the scene's first window node, and null
// when there is no such node.
const char* Core3D::get_name()
{
    if (!scene3d)
        return nullptr;
    SceneNode* node = scene3d->get_scene_data()->get_node_by_index(SCENE_NODE_TYPE_WINDOW, 0);
    return node ? node->get_name() : nullptr;
}

bool Core3D::set_name(const char* name)
{
    if (!scene3d)
        return false;
    SceneNode* node = scene3d->get_scene_data()->get_node_by_index(SCENE_NODE_TYPE_WINDOW, 0);
    if (!node)
        return false;
    node->set_name(name);
    return true;
}

void Core3D::inc_scene_data_version()
{
    if (scene3d)
        scene3d->get_scene_data()->inc_data_version();
}

// ---- GL-context handshake ----

bool Core3D::drop_win3d_ctx(Window3D* window, bool drop)
{
    if (!window)
        return false;
    // Ends a handshake. After a successful drop the request stays raised until the caller comes
    // back with drop set to false.
    if (!drop) {
        window->drop_ctx_ack = false;
        window->drop_ctx_request = false;
        return true;
    }
    // The window's own thread would be waiting for itself until the time ran out, so it returns at
    // once and leaves the flags alone.
    if (window->get_thread() == vyk::Thread())
        return true;
    // Cleared before the request goes up, so that an acknowledgement left from an earlier
    // handshake is not taken for the answer to this one.
    window->drop_ctx_ack = false;
    window->drop_ctx_request = true;
    // Counts the sleeps and not the clock, so the real wait can be somewhat longer. A limit of 100
    // would give five rounds, at 0, 20, 40, 60 and 80.
    for (unsigned long waited = 0; waited < DROP_CTX_TIMEOUT_MS; waited += DROP_CTX_POLL_MS) {
        if (window->drop_ctx_ack)
            return true;
        vyk::ThreadSleep(DROP_CTX_POLL_MS);
    }
    // The answer may have come during the last sleep, after the loop's final look.
    if (window->drop_ctx_ack)
        return true;
    // Nobody answered: a render thread that is gone or stuck must not keep dropping its
    // context for a request nobody waits for.
    window->drop_ctx_request = false;
    window->drop_ctx_ack = false;
    Utils::tracef_warning("Core3D - window %d did not release its GL context within %d ms.",
                          window->getid(), DROP_CTX_TIMEOUT_MS);
    return false;
}

}  // namespace qoz
