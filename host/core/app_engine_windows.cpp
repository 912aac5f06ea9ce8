// The facade's windows, frame steps, the loaded scene's window nodes by index, scene loading
// and compilation, Syphon, signals and input, live edits, script commands, dropped files and
// the next-scene request.
#include "host/core/app_engine.h"

#include <cstring>
#include <string>

#include "core/base/thread.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script_run_mode.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// Window-node names match on this many leading characters.
constexpr size_t NODE_NAME_COMPARED = 127;

// Asked for on each call and not stored, since the core can be destroyed and made again while the
// facade's instances live on. Null means there is no core.
Core3D* kernel_core() { return Kernel::get()->get_core3d(); }

// Accepts a null core and answers null for it, so callers can pass kernel_core() straight in. A
// window that is not null therefore proves that the core was there too, which several methods
// below rely on instead of testing both.
Window3D* window_of(Core3D* core3d, int window_id)
{
    return core3d ? core3d->get_window3d(window_id) : nullptr;
}

// The scene is tested apart from the core, because a core may hold no scene. Null here makes the
// node count 0 and each node lookup null, so the getters fall back to their defaults.
SceneData* scene_data_of(Core3D* core3d)
{
    Scene3D* scene = core3d ? core3d->get_scene3d() : nullptr;
    return scene ? scene->get_scene_data() : nullptr;
}

uint64_t num_window_nodes(SceneData* store)
{
    return store ? store->get_num_nodes(SCENE_NODE_TYPE_WINDOW) : 0;
}

// The cast holds because the store is asked by type: the index counts window nodes only, not nodes
// of other types. Callers test just for null and make no range check of their own, so an index
// past the end has to come back from the store as null.
SceneNodeWindow* window_node(SceneData* store, uint64_t index)
{
    if (!store)
        return nullptr;
    return static_cast<SceneNodeWindow*>(store->get_node_by_index(SCENE_NODE_TYPE_WINDOW, index));
}

// Looks the store up afresh for a single read. A loop should fetch the store once and use the
// other overload, as core3d_get_window3d_id does, so that its count and its nodes come from the
// same store.
SceneNodeWindow* window_node(uint64_t index)
{
    return window_node(scene_data_of(kernel_core()), index);
}

// The window bound to the node: a killed window leaves its node, so a bound one is live.
Window3D* live_window_of(Core3D* core3d, const SceneNodeWindow* node)
{
    // The core is not used to find the window, only to gate the answer: without a core, no node
    // counts as bound.
    return core3d && node ? node->get_win3d() : nullptr;
}

// The steps the facade runs on one window by id: false without the core or the window, else
// the core's answer.
template <class... Params, class... Args>
bool step_on_window(int window_id, bool (Core3D::*step)(Window3D*, Params...), Args... args)
{
    // Params comes from the member function and Args from the call, as two packs, so an argument
    // may convert to the step's parameter type instead of having to match it exactly. The id is
    // resolved on each call: with id 0, a frame driven step by step goes to another window if the
    // current window changes between two steps.
    Core3D* core3d = kernel_core();
    Window3D* window = window_of(core3d, window_id);
    // Testing the window is enough, since window_of gives null without a core. The && also keeps
    // the step from being called on a null core.
    return window && (core3d->*step)(window, args...);
}

// One setting of the window node at the index, or the fallback.
template <class T>
T node_setting(uint64_t index, T fallback, T (*read)(const SceneNodeWindow& node))
{
    // T is written out at each call because it cannot be deduced from a lambda. The lambda
    // captures nothing, so it converts to the plain function pointer, but only if its return type
    // is exactly T: a getter that reads a field of another type does not compile until T or the
    // lambda is changed.
    const SceneNodeWindow* node = window_node(index);
    return node ? read(*node) : fallback;
}

}  // namespace

// ---- Windows ----

int AppEngine::core3d_create_window3d_v2(const char* renderer_name, void* host_handle,
                                         void* host_view, bool worker_window,
                                         int shared_window_id, int width, int height,
                                         int color_bits, int depth_bits, const char* msaa,
                                         int gl_major, int gl_minor, bool core_profile,
                                         bool debug_profile, bool sw_renderer, bool vsync,
                                         uint64_t gpu_index, create_window3d_params* params)
{
    Kernel* kernel = Kernel::get();
    // Tested before the shared id is resolved, so that nothing is looked up or created without a
    // core.
    if (!kernel->get_core3d())
        return 0;
    // An id of -1 gives null and shares nothing, 0 takes the current window and 5 takes window 5.
    // The comparison has to be >= 0: with > 0, the current window could no longer be asked for by
    // 0.
    Window3D* shared = shared_window_id >= 0 ? kernel->core3d_get_window3d(shared_window_id)
                                             : nullptr;
    // The kernel takes the shared window after msaa, while the facade takes its id before the
    // width. The default-made Thread stands for the calling thread, so call this on the thread
    // that will render the window.
    Window3D* window = kernel->core3d_create_window3d_v2(
        renderer_name, vyk::Thread(), host_handle, host_view, worker_window, width, height,
        color_bits, depth_bits, msaa, shared, gl_major, gl_minor, core_profile, debug_profile,
        sw_renderer, vsync, gpu_index, params);
    // 0 reports failure, yet 0 passed as a window id means the current window. A host must test
    // the new id before handing it to other calls, or they act on the current window.
    return window ? window->getid() : 0;
}

int AppEngine::core3d_create_window3d(void* host_handle, void* host_view, bool worker_window,
                                      int shared_window_id, int width, int height,
                                      int color_bits, int depth_bits, const char* msaa,
                                      int gl_major, int gl_minor, bool core_profile,
                                      bool debug_profile, bool sw_renderer)
{
    // The shorter form passes no renderer name, vsync off, GPU index 0 and no extra parameters.
    // The core test and the shared-id rule are those of the longer form, so a change there reaches
    // both.
    return core3d_create_window3d_v2(nullptr, host_handle, host_view, worker_window,
                                     shared_window_id, width, height, color_bits, depth_bits,
                                     msaa, gl_major, gl_minor, core_profile, debug_profile,
                                     sw_renderer, false, 0, nullptr);
}

int AppEngine::core3d_create_window3d_osx(void* nsgl_context)
{
    Window3D* window = Kernel::get()->core3d_create_window3d_osx(vyk::Thread(), nsgl_context);
    return window ? window->getid() : 0;
}

int AppEngine::core3d_create_worker_window3d(int parent_window_id)
{
    // The parent goes to the kernel as an id and is not resolved here, unlike the shared window of
    // core3d_create_window3d_v2.
    Window3D* window =
        Kernel::get()->core3d_create_worker_window3d(parent_window_id, vyk::Thread());
    return window ? window->getid() : 0;
}

bool AppEngine::core3d_kill_window3d(int window_id)
{
    Kernel* kernel = Kernel::get();
    // The id is resolved first because the kernel's call takes a window, and its answer is
    // returned as it is. Id 0 ends the current window.
    return kernel->core3d_kill_window3d(kernel->core3d_get_window3d(window_id));
}

int AppEngine::core3d_get_window3d_from_handle(void* host_handle, void* host_view)
{
    Window3D* window = Kernel::get()->core3d_get_window3d_from_handle(host_handle, host_view);
    return window ? window->getid() : 0;
}

bool AppEngine::core3d_apply_window3d_ctx(int window_id, bool make_current)
{
    return Kernel::get()->core3d_apply_window3d_ctx(window_id, make_current);
}

bool AppEngine::core3d_display_window3d_framebuffer(int window_id)
{
    return Kernel::get()->core3d_display_window3d_framebuffer(window_id);
}

bool AppEngine::core3d_drop_window3d_render_contex(int window_id, bool drop)
{
    return step_on_window(window_id, &Core3D::drop_win3d_ctx, drop);
}

bool AppEngine::core3d_set_server_window3d(int window_id)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->set_server_window3d(window_id);
}

bool AppEngine::core3d_cleanup_server_scene_graph()
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->cleanup_server_scene_graph();
}

// Ties a live window to its description in the scene. It can only succeed once the window has been
// created and the scene holds the node, and the lookups that go from a node to its window find
// nothing before it has run.
bool AppEngine::core3d_connect_window3d_with_scene3d(int window_id, uint64_t window_node_index)
{
    Kernel* kernel = Kernel::get();
    Window3D* window = kernel->core3d_get_window3d(window_id);
    if (!window)
        return false;
    // Window and node are both found before anything changes, so a false answer leaves neither
    // half bound.
    SceneNodeWindow* node = window_node(scene_data_of(kernel->get_core3d()), window_node_index);
    if (!node)
        return false;
    window->attach_node(*node);
    return true;
}

int AppEngine::core3d_get_window3d_id(const char* window_node_name)
{
    // Refused early because strncmp must not get a null pointer, and because an empty name would
    // match a node that has an empty name.
    if (!window_node_name || !window_node_name[0])
        return 0;
    Core3D* core3d = kernel_core();
    SceneData* store = scene_data_of(core3d);
    const uint64_t count = num_window_nodes(store);
    for (uint64_t index = 0; index < count; ++index) {
        const SceneNodeWindow* node = window_node(store, index);
        // At most 127 characters are compared, and strncmp stops sooner at the end of a name:
        // "main" does not match "main2", but two names of 130 characters that first differ at the
        // 128th count as equal.
        if (node && strncmp(node->get_name(), window_node_name, NODE_NAME_COMPARED) == 0) {
            // The first node with the name decides, even when it is unbound. If two nodes are
            // called "main" and only the second has a window, the answer is 0 and the search does
            // not go on to the second.
            Window3D* window = live_window_of(core3d, node);
            return window ? window->getid() : 0;
        }
    }
    return 0;
}

vyk::Renderer* AppEngine::core3d_get_renderer(int window_id)
{
    return Kernel::get()->core3d_get_renderer(window_id);
}

vyk::RenderWindow* AppEngine::core3d_get_render_window(int window_id)
{
    return Kernel::get()->core3d_get_render_window(window_id);
}

vyk::RendererGpu* AppEngine::core3d_get_renderer_gpu(int window_id)
{
    return Kernel::get()->core3d_get_renderer_gpu(window_id);
}

bool AppEngine::core3d_init_scene3d(int window_id)
{
    return Kernel::get()->core3d_init_scene3d(window_id);
}

// A window that is already gone has nothing left to clean, so that counts as success. This is why
// step_on_window is not used: it answers false both for a missing core and for a missing window.
bool AppEngine::core3d_cleanup_scene3d(int window_id)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    Window3D* window = core3d->get_window3d(window_id);
    return !window || core3d->cleanup_scene3d(window);
}

bool AppEngine::core3d_update_window_size(int window_id, int width, int height)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    // The id is handed on unresolved and the call's outcome is not reported, so true means only
    // that there was a core, not that the window exists or was resized.
    core3d->update_window3d_size(window_id, width, height);
    return true;
}

bool AppEngine::core3d_update_window3d_scene_data(int window_id)
{
    return step_on_window(window_id, &Core3D::update_window3d_scene_data);
}

// ---- Frame steps ----

bool AppEngine::core3d_render_frame_v2(int window_id, float elapsed, bool display)
{
    return step_on_window(window_id, &Core3D::render_frame_v2, elapsed, display);
}

bool AppEngine::core3d_render_frame(int window_id, float elapsed)
{
    return Kernel::get()->core3d_render_frame(window_id, elapsed);
}

bool AppEngine::core3d_render_frame_begin(int window_id, float elapsed, bool make_current)
{
    return step_on_window(window_id, &Core3D::render_frame_begin, elapsed, make_current);
}

bool AppEngine::core3d_render_frame_run_scripts_init(int window_id, float elapsed)
{
    return step_on_window(window_id, &Core3D::render_frame_run_scripts_init, elapsed);
}

bool AppEngine::core3d_render_frame_live_coding_update(int window_id)
{
    return step_on_window(window_id, &Core3D::render_frame_live_coding_update);
}

// Runs the commands that core3d_execute_script_command has handed to the core, so a host that
// drives frames step by step has to include this step for them to take effect.
bool AppEngine::core3d_render_frame_run_im_scripts(int window_id)
{
    // Without a window the commands would have no state to run in; they stay queued.
    return step_on_window(window_id, &Core3D::render_frame_execute_im_scripts);
}

bool AppEngine::core3d_render_frame_can_run_scripts_timer(int window_id)
{
    return step_on_window(window_id, &Core3D::render_frame_can_run_scripts_timer);
}

bool AppEngine::core3d_render_frame_run_scripts_timer(int window_id)
{
    return step_on_window(window_id, &Core3D::render_frame_run_scripts_timer);
}

bool AppEngine::core3d_render_frame_run_scripts_size(int window_id, float elapsed)
{
    return step_on_window(window_id, &Core3D::render_frame_run_scripts_size, elapsed);
}

bool AppEngine::core3d_render_frame_run_scripts_frame(int window_id, float elapsed)
{
    return step_on_window(window_id, &Core3D::render_frame_run_scripts_frame, elapsed);
}

bool AppEngine::core3d_render_frame_run_scripts_frame2(int window_id, float elapsed)
{
    return step_on_window(window_id, &Core3D::render_frame_run_scripts_frame2, elapsed);
}

bool AppEngine::core3d_render_frame_end(int window_id, float elapsed)
{
    return step_on_window(window_id, &Core3D::render_frame_end, elapsed);
}

bool AppEngine::core3d_run_scripts_init(int window_id)
{
    // Written out instead of using step_on_window because the context has to be applied between
    // finding the window and running the scripts.
    Core3D* core3d = kernel_core();
    Window3D* window = window_of(core3d, window_id);
    if (!window)
        return false;
    // Must come before the scripts: graphics calls act on whichever context is current on the
    // thread, so without this they would reach another window's context or none.
    window->apply_ctx(true);
    return core3d->render_loading_data_run_scripts_init(window);
}

bool AppEngine::lua_scripts_init_master_state(int window_id)
{
    return step_on_window(window_id, &Core3D::lua_scripts_init_master_state);
}

// Like core3d_cleanup_scene3d, it treats a vanished window as success, so a loop that redraws the
// screen while loading does not fail when the window closes. True is thus no proof that something
// was drawn.
bool AppEngine::core3d_render_wait_screen(int window_id)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    Window3D* window = core3d->get_window3d(window_id);
    return !window || core3d->render_loading_data_draw_scene(window);
}

uint64_t AppEngine::core3d_get_num_active_frame_scripts()
{
    Core3D* core3d = kernel_core();
    const int count = core3d ? core3d->get_num_active_scripts(SCRIPT_RUN_MODE_FRAME) : 0;
    // The core counts in a signed int. Without the test, a count of -1 would turn into
    // 18446744073709551615 in the cast, so negative values are reported as 0.
    return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// ---- Window nodes of the loaded scene ----

uint64_t AppEngine::core3d_get_num_window3d()
{
    // Counts the window nodes the scene declares, not the windows that are open: a scene with two
    // such nodes gives 2 even before a window exists. Valid indices for the getters below run from
    // 0 to this count minus 1.
    return num_window_nodes(scene_data_of(kernel_core()));
}

int AppEngine::core3d_get_window3d_id_by_index(uint64_t index)
{
    // Reads the id kept in the node itself and does not look for a live window, whereas
    // core3d_get_window3d_id asks the bound window for its id. Both use 0 for none.
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.getid(); });
}

const char* AppEngine::core3d_get_window3d_name_by_index(uint64_t index)
{
    // Null stands for a missing node, so test for it before handing the text to a string function.
    return node_setting<const char*>(index, nullptr,
                                     [](const SceneNodeWindow& n) { return n.get_name(); });
}

const char* AppEngine::core3d_get_window3d_title_by_index(uint64_t index)
{
    return node_setting<const char*>(index, nullptr,
                                     [](const SceneNodeWindow& n) { return n.get_caption(); });
}

int AppEngine::core3d_get_window3d_width_by_index(uint64_t index)
{
    // 0 is also the answer when there is no such node, so check the index against
    // core3d_get_num_window3d before using the size to make a window.
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.get_width(); });
}

int AppEngine::core3d_get_window3d_height_by_index(uint64_t index)
{
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.get_height(); });
}

int AppEngine::core3d_get_window3d_x_offset_by_index(uint64_t index)
{
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.x_offset; });
}

int AppEngine::core3d_get_window3d_y_offset_by_index(uint64_t index)
{
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.y_offset; });
}

int AppEngine::core3d_get_window3d_init_delay_by_index(uint64_t index)
{
    return node_setting<int>(index, 0,
                             [](const SceneNodeWindow& n) { return n.get_init_delay(); });
}

bool AppEngine::core3d_get_window3d_build_gl_ext_list_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.get_build_gl_ext_list(); });
}

bool AppEngine::core3d_get_window3d_display_waitscreen_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.display_progress_bar; });
}

bool AppEngine::core3d_get_window3d_resizable_by_index(uint64_t index)
{
    return node_setting<bool>(index, false, [](const SceneNodeWindow& n) { return n.resizable; });
}

bool AppEngine::core3d_get_window3d_menubar_by_index(uint64_t index)
{
    return node_setting<bool>(index, false, [](const SceneNodeWindow& n) { return n.menubar; });
}

int AppEngine::core3d_get_window3d_style_by_index(uint64_t index)
{
    return node_setting<int>(index, 0, [](const SceneNodeWindow& n) { return n.style; });
}

bool AppEngine::core3d_get_window3d_fullscreen_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.get_fullscreen(); });
}

bool AppEngine::core3d_get_window3d_use_desktop_resolution_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.use_desktop_resolution; });
}

bool AppEngine::core3d_get_window3d_update_title_bar_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.update_title_bar; });
}

const char* AppEngine::core3d_get_window3d_shared_win3d_name_by_index(uint64_t index)
{
    return node_setting<const char*>(
        index, nullptr, [](const SceneNodeWindow& n) { return n.get_shared_win3d_name(); });
}

int AppEngine::core3d_get_window3d_gl_version_major_by_index(uint64_t index)
{
    // Together with the minor getter's 1, the fallback reads as OpenGL 2.1. The two numbers are
    // fetched by separate calls, so they must be changed as a pair.
    return node_setting<int>(index, 2,
                             [](const SceneNodeWindow& n) { return n.get_gl_version_major(); });
}

int AppEngine::core3d_get_window3d_gl_version_minor_by_index(uint64_t index)
{
    return node_setting<int>(index, 1,
                             [](const SceneNodeWindow& n) { return n.get_gl_version_minor(); });
}

bool AppEngine::core3d_get_window3d_gl_core_profile_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.gl_core_profile; });
}

bool AppEngine::core3d_get_window3d_gl_debug_profile_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.gl_debug_profile; });
}

bool AppEngine::core3d_get_window3d_sw_renderer_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.sw_renderer; });
}

const char* AppEngine::core3d_get_window3d_msaa_by_index(uint64_t index)
{
    return node_setting<const char*>(index, nullptr,
                                     [](const SceneNodeWindow& n) { return n.get_msaa(); });
}

bool AppEngine::core3d_get_window3d_vsync_by_index(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.get_vsync_state(); });
}

uint64_t AppEngine::core3d_get_window3d_gpu_index_by_index(uint64_t index)
{
    return node_setting<uint64_t>(index, 0, [](const SceneNodeWindow& n) { return n.gpu_index; });
}

float AppEngine::core3d_get_window3d_alpha_by_index(uint64_t index)
{
    // Falls back to 1.0 and not to 0, which as an opacity would mean fully transparent.
    return node_setting<float>(index, 1.0f, [](const SceneNodeWindow& n) { return n.get_alpha(); });
}

int AppEngine::core3d_get_window3d_rpi_alpha_flag_by_index(uint64_t index)
{
    return node_setting<int>(index, 1, [](const SceneNodeWindow& n) { return n.rpi_alpha_flag; });
}

int AppEngine::core3d_get_window3d_render_timer_interval(uint64_t index)
{
    // The fallback is -1, not 0, so a host has to deal with a negative interval before it sets up
    // a timer with it.
    return node_setting<int>(index, -1,
                             [](const SceneNodeWindow& n) { return n.render_timer_interval; });
}

bool AppEngine::core3d_get_window3d_separate_render_thread(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.separate_render_thread; });
}

int AppEngine::core3d_get_window3d_color_bits(uint64_t index)
{
    // The fallbacks here and for the depth are usable sizes, 32 and 24 bits, not 0. They therefore
    // do not reveal that the node was missing.
    return node_setting<int>(index, 32,
                             [](const SceneNodeWindow& n) { return n.get_color_bits(); });
}

int AppEngine::core3d_get_window3d_depth_bits(uint64_t index)
{
    return node_setting<int>(index, 24,
                             [](const SceneNodeWindow& n) { return n.get_depth_bits(); });
}

bool AppEngine::core3d_get_window3d_syphon_enabled_state(uint64_t index)
{
    return node_setting<bool>(index, false,
                              [](const SceneNodeWindow& n) { return n.osx_syphon_enabled; });
}

const char* AppEngine::core3d_get_window3d_renderer_type(uint64_t index)
{
    // The fallback is a string literal, which lives as long as the program, so the caller gets a
    // usable pointer even when there is no node for it to point into.
    return node_setting<const char*>(index, "OpenGL",
                                     [](const SceneNodeWindow& n) { return n.renderer_type; });
}

const char* AppEngine::core3d_get_window3d_vulkan_instance_layers_by_index(uint64_t index)
{
    // c_str() does not give null, so an empty list comes back as "" and null is left to mean that
    // there is no such node. The same holds for the three getters after this one. The pointer is
    // good only until the node's string is changed, so copy the text if it has to last.
    return node_setting<const char*>(
        index, nullptr, [](const SceneNodeWindow& n) { return n.vulkan_instance_layers.c_str(); });
}

const char* AppEngine::core3d_get_window3d_vulkan_instance_extensions_by_index(uint64_t index)
{
    return node_setting<const char*>(index, nullptr, [](const SceneNodeWindow& n) {
        return n.vulkan_instance_extensions.c_str();
    });
}

const char* AppEngine::core3d_get_window3d_vulkan_device_layers_by_index(uint64_t index)
{
    return node_setting<const char*>(
        index, nullptr, [](const SceneNodeWindow& n) { return n.vulkan_device_layers.c_str(); });
}

const char* AppEngine::core3d_get_window3d_vulkan_device_extensions_by_index(uint64_t index)
{
    return node_setting<const char*>(index, nullptr, [](const SceneNodeWindow& n) {
        return n.vulkan_device_extensions.c_str();
    });
}

float AppEngine::core3d_get_window3d_progress_bar_percent_by_index(uint64_t index)
{
    Core3D* core3d = kernel_core();
    // The core is fetched once and serves both the node lookup and the gate in live_window_of, so
    // one call does not mix two cores.
    Window3D* window = live_window_of(core3d, window_node(scene_data_of(core3d), index));
    // The value is loaded atomically because scripts may be changing it on another thread. 0 can
    // mean either a bar at its start or no window; the caption getter's null tells the two apart.
    return window ? window->progress_bar_percent.load() : 0.0f;
}

const char* AppEngine::core3d_get_window3d_progress_bar_caption_by_index(uint64_t index)
{
    // One buffer per thread, shared by all indices: asking for node 1's caption overwrites the
    // text returned earlier for node 0 on the same thread. A caller that needs both must copy the
    // first. It has to be static storage, as a plain local array would be gone on return.
    thread_local char caption[256];
    Core3D* core3d = kernel_core();
    Window3D* window = live_window_of(core3d, window_node(scene_data_of(core3d), index));
    if (!window)
        return nullptr;
    // The window copies its text out instead of lending a pointer, since another thread may
    // rewrite the caption at any time. The size passed is the whole array, 256 bytes, so it
    // follows if the array is resized.
    window->get_progress_bar_caption(caption, sizeof caption);
    return caption;
}

// ---- Scenes, compilation and scene files ----

bool AppEngine::isRequiredVersionSupported()
{
    Core3D* core3d = kernel_core();
    // False means either that the version is not supported or that there is no core to ask, so
    // make sure of the core before telling the user that the scene needs another version.
    return core3d && core3d->is_required_version_supported();
}

int AppEngine::getRequiredVersionMajor()
{
    Core3D* core3d = kernel_core();
    // The fallback is -1 because 0 is a valid component: a scene that asks for version 0.9 has
    // major 0, which must not look like an answer that was not given. The other three getters
    // follow the same rule.
    return core3d ? core3d->get_engine_version_required_major() : -1;
}

int AppEngine::getRequiredVersionMinor()
{
    Core3D* core3d = kernel_core();
    return core3d ? core3d->get_engine_version_required_minor() : -1;
}

int AppEngine::getRequiredVersionPatch()
{
    Core3D* core3d = kernel_core();
    return core3d ? core3d->get_engine_version_required_patch() : -1;
}

int AppEngine::getRequiredVersionBuild()
{
    Core3D* core3d = kernel_core();
    return core3d ? core3d->get_engine_version_required_build() : -1;
}

bool AppEngine::readXmlSceneVersionRequired(const char* filename)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->read_xml_scene_version_required(filename);
}

bool AppEngine::readXmlSceneVersionRequiredFromMemory(const char* text)
{
    Core3D* core3d = kernel_core();
    // No length is passed, so the text must end with a null character, unlike the buffer given to
    // core3d_load_xml_scene_graph_from_memory, which comes with its length.
    return core3d && core3d->read_xml_scene_version_required_from_memory(text);
}

bool AppEngine::core3d_load_xml_scene_graph(const char* filename, int width, int height)
{
    return Kernel::get()->core3d_load_xml_scene_graph(filename, width, height);
}

bool AppEngine::core3d_load_xml_scene_graph_from_memory(const char* text, size_t length,
                                                        int width, int height)
{
    return Kernel::get()->core3d_load_xml_scene_graph_from_memory(text, length, width, height);
}

bool AppEngine::core3d_load_error_xml_scene_graph()
{
    return Kernel::get()->core3d_load_error_xml_scene_graph();
}

bool AppEngine::core3d_compile_scene_window(int window_id)
{
    Core3D* core3d = kernel_core();
    Window3D* window = window_of(core3d, window_id);
    Scene3D* scene = core3d ? core3d->get_scene3d() : nullptr;
    // The scene needs its own test, since a window can exist while the core holds no scene. The
    // core is covered by the window's test, and the order of the && keeps it from being used
    // before that.
    return window && scene && core3d->compile_scene_graph_window(scene, window);
}

bool AppEngine::core3d_import_binary_scene_file(const char* filename, unsigned char* key1,
                                                size_t key1_len, unsigned char* key2,
                                                size_t key2_len)
{
    // The keys are raw bytes with explicit lengths, so a zero byte does not end them. The facade
    // makes no copies: both buffers must stay valid until the call returns.
    return Kernel::get()->core3d_import_binary_scene_file(filename, key1, key1_len, key2,
                                                          key2_len);
}

bool AppEngine::core3d_export_binary_scene_file(const char* filename, unsigned char* key1,
                                                size_t key1_len, unsigned char* key2,
                                                size_t key2_len)
{
    return Kernel::get()->core3d_export_binary_scene_file(filename, key1, key1_len, key2,
                                                          key2_len);
}

bool AppEngine::core3d_is_binary_scene_file(const char* filename)
{
    Core3D* core3d = kernel_core();
    // False does not prove that the file is of another kind, because a missing core gives the same
    // answer. The two XML checks below behave alike.
    return core3d && core3d->check_binary_scene_file(filename);
}

bool AppEngine::core3d_is_xml_scene_graph(const char* filename)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->is_xml_scene_graph(filename);
}

bool AppEngine::core3d_is_xml_valid(const char* filename)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->is_xml_valid(filename);
}

// ---- Syphon texture sharing ----

unsigned int AppEngine::core3d_syphon_get_gl_texture_name(int window_id)
{
    Window3D* window = Kernel::get()->core3d_get_window3d(window_id);
    // OpenGL reserves texture name 0 and does not hand it out for a created texture, so 0 cannot
    // be mistaken for a real one. The width and height getters look the window up again, so a
    // window that closes between the calls gives 0 for the rest.
    return window ? window->syphon_get_texture_name() : 0;
}

int AppEngine::core3d_syphon_get_gl_texture_width(int window_id)
{
    Window3D* window = Kernel::get()->core3d_get_window3d(window_id);
    return window ? window->syphon_get_texture_width() : 0;
}

int AppEngine::core3d_syphon_get_gl_texture_height(int window_id)
{
    Window3D* window = Kernel::get()->core3d_get_window3d(window_id);
    return window ? window->syphon_get_texture_height() : 0;
}

bool AppEngine::core3d_syphon_blit_render_target_color_buffer(int window_id)
{
    Window3D* window = window_of(kernel_core(), window_id);
    return window && window->syphon_blit_render_target_color_buffer();
}

// ---- Signals, input and the keyboard ----

int AppEngine::core3d_get_signal()
{
    Core3D* core3d = kernel_core();
    // 0 is also what a host gets without a core, so polling may begin before the core exists. The
    // per-window forms below do the same for a missing window.
    return core3d ? core3d->get_signal() : 0;
}

bool AppEngine::core3d_post_signal(int signal)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->post_signal(signal);
}

int AppEngine::core3d_peek_signal_win3d(int window_id)
{
    Window3D* window = window_of(kernel_core(), window_id);
    return window ? window->peek_signal() : 0;
}

int AppEngine::core3d_get_signal_win3d(int window_id)
{
    Window3D* window = window_of(kernel_core(), window_id);
    return window ? window->get_signal() : 0;
}

// An event for a window that is gone is dropped, and that is no failure of the host's.
bool AppEngine::core3d_event_mouse_down(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                                        unsigned int flags)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    // The core gets the id as it came and resolves it itself. Its outcome is not passed back, so
    // true says only that a core received the event.
    core3d->event_mouse_down(window_id, button, x, y, flags);
    return true;
}

bool AppEngine::core3d_event_mouse_up(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                                      unsigned int flags)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    core3d->event_mouse_up(window_id, button, x, y, flags);
    return true;
}

bool AppEngine::core3d_event_mouse_move(int window_id, int x, int y, unsigned int flags)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    core3d->event_mouse_move(window_id, x, y, flags);
    return true;
}

bool AppEngine::core3d_event_mouse_wheel(int window_id, int x, int y, int delta,
                                         unsigned int flags)
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    // x, y and delta are all of type int, so the compiler would accept them in the wrong order;
    // keep the wheel's step after the two coordinates.
    core3d->event_mouse_wheel(window_id, x, y, delta, flags);
    return true;
}

bool AppEngine::keyboard_clear_key_buffer_current_wind3d()
{
    // Id 0 picks the current window at the time of the call. When several windows are open, the
    // keys go to whichever is current, not necessarily to the one that had the keyboard when the
    // key was pressed.
    Window3D* window = window_of(kernel_core(), 0);
    if (!window)
        return false;
    window->keyboard_clear_key_buffer();
    return true;
}

bool AppEngine::keyboard_set_virtual_key_state_current_wind3d(int vk, char state)
{
    Window3D* window = window_of(kernel_core(), 0);
    if (!window)
        return false;
    // The call gives no result, so true means that a current window was there to take the key
    // state.
    window->keyboard_set_virtual_key_state(vk, state);
    return true;
}

// ---- Live edits, script commands, dropped files and the next scene ----

bool AppEngine::core3d_is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage,
                                                   const char* source, char* log,
                                                   uint64_t log_size)
{
    Core3D* core3d = kernel_core();
    // The window id is handed to the core unresolved, so false can come from a missing core as
    // well as from the check itself. Only the check could write to the log: without a core the
    // buffer is left untouched, so the caller should set it to an empty text beforehand.
    return core3d && core3d->is_gpu_program_shader_valid(window_id, stage, source, log, log_size);
}

bool AppEngine::core3d_update_gpu_program_shader(int program_id, const char* program_name,
                                                 GPU_SHADER_TYPE stage, const char* source,
                                                 uint64_t length)
{
    Core3D* core3d = kernel_core();
    return core3d &&
           core3d->update_gpu_program_shader(program_id, program_name, stage, source, length);
}

bool AppEngine::core3d_execute_script_command(const char* text, SCRIPT_LANGUAGE language)
{
    Core3D* core3d = kernel_core();
    // The command is handed over and not run here; core3d_render_frame_run_im_scripts runs what is
    // waiting, for a given window. True therefore tells that the core took the text, not that the
    // script worked.
    return core3d && core3d->script_send_im_command(text, language);
}

bool AppEngine::core3d_check_script_command(const char* text, SCRIPT_LANGUAGE language)
{
    Core3D* core3d = kernel_core();
    // Any window will not do: the check goes through the language module of the core's first
    // window, so with no window open the answer is false whatever the text says.
    Window3D* window = core3d ? core3d->get_first_window3d(false) : nullptr;
    if (!window || !text)
        return false;
    // Stays null for a language other than Lua and Python, and when the window has no module for
    // the one asked. Both cases end as false, so false means "not confirmed as valid" and not
    // always a syntax error.
    KmodScript* module = nullptr;
    if (language == SCRIPT_LANGUAGE_LUA)
        module = window->get_lua_module();
    else if (language == SCRIPT_LANGUAGE_PYTHON)
        module = window->get_python_module();
    return module && module->check_script_validity(text, false);
}

// Takes one path per call. A host adds the paths of a drop one after the other and then calls
// core3d_drop_files_notify once, so that the drop is announced with its paths in place.
bool AppEngine::core3d_drop_files_add(const char* path)
{
    Core3D* core3d = kernel_core();
    return core3d && core3d->drop_files_add(path);
}

bool AppEngine::core3d_drop_files_notify()
{
    Core3D* core3d = kernel_core();
    if (!core3d)
        return false;
    core3d->notify_drop_files();
    return true;
}

void AppEngine::load_new_scene_reset_filename()
{
    if (Core3D* core3d = kernel_core())
        core3d->load_new_scene_set_filename(nullptr);
}

const char* AppEngine::load_new_scene_get_filename()
{
    // Static per thread so that the returned pointer outlives the call; c_str() of an ordinary
    // local string would dangle at once. The next call on the same thread assigns to this string
    // and ends the earlier pointer's validity.
    thread_local std::string filename;
    Core3D* core3d = kernel_core();
    filename = core3d ? core3d->load_new_scene_get_filename() : std::string();
    return filename.c_str();
}

uint64_t AppEngine::load_new_scene_get_filename_len()
{
    Core3D* core3d = kernel_core();
    // A separate read of the core, not the length of the copy made by load_new_scene_get_filename.
    // If the name is replaced between the two calls the numbers differ, so measure the copy itself
    // when sizing a buffer for it.
    return core3d ? core3d->load_new_scene_get_filename_len() : 0;
}

}  // namespace qoz
