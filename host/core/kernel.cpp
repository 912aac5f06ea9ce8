/*
 * Gives the host one shared object through which it reaches the 3D core, the core engine's kernel
 * and the global store G. get() makes the object on first use, while init() or start_core3d()
 * makes the Core3D it owns; until then, calls that need the core return null, 0 or false. Scene
 * lookups walk from the core to its scene and its data, or from a window to that window's own
 * data, and the typed engine-node fetches check the type before they cast. Loading or unloading a
 * plug-in goes through the core and then refreshes a local cache of slot pointers. cleanup() has
 * to stop the core before anything is freed, and leaves everything in place when that fails.
 */
#include "host/core/kernel.h"

#include <mutex>
#include <string>

#include "core/engine/kernel.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/plugin_api/audio.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/plugin_api/opencl_plugin.h"
#include "core/plugin_api/simple_video.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "core/scene/mini_spline.h"
#include "core/scene/particle_system.h"
#include "core/scene/polyline.h"
#include "host/base/lookup_epoch.h"
#include "host/base/qoz_globals.h"
#include "host/core/core_3d.h"
#include "host/plugin_api/ant_tweak_bar_plugin.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/plugin_api/leap_motion_interface.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// Taken only while the instance is made or destroyed; later calls read the published
// pointer alone.
std::mutex g_instance_lock;

// A null text keeps the value already stored, so a setting can be replaced but not unset; an empty
// text is stored like any other.
void store_setting(std::string& field, const char* text)
{
    if (text)
        field = text;
}

// A slot's plug-in as the interface its callers use; null when it does not implement it, so
// that a plug-in that only carries the slot's name is never called through that interface.
template <class Interface>
Interface* slot_as(vyk::Plugin* plugin)
{
    // A dynamic_cast of a null pointer is null, so an empty slot needs no test of its own.
    return dynamic_cast<Interface*>(plugin);
}

}  // namespace

// The settings kept by the kernel itself, with the values that hold until a setter is called.
// start_core3d copies the library prefix, the application name and the XML root name into the
// core, so a change made after that reaches the core only at the next start.
struct Kernel::Data {
    std::string scripting_library_prefix = "kq_";
    std::string xml_root_node_name = "quill_scope";
    std::string app_name = "QuillScope";
    std::string platform_name;
    // The two forced usages are not handed to the core: with_forced_usage applies them to the
    // renderer of a newly created window.
    vyk::BUFFER_OBJECT_USAGE forced_vbo_usage = vyk::BUFFER_OBJECT_USAGE_DEFAULT;
    vyk::BUFFER_OBJECT_USAGE forced_ibo_usage = vyk::BUFFER_OBJECT_USAGE_DEFAULT;
};

// Atomic, so that get() can read it without the lock once the instance exists. It is null before
// the first get() and again after kill().
std::atomic<Kernel*> Kernel::m_ptr_instance{nullptr};

// The usual path is a single atomic load. Only a caller that finds no instance takes the lock, and
// then looks again before making one.
Kernel* Kernel::get()
{
    Kernel* instance = m_ptr_instance.load(std::memory_order_acquire);
    if (instance)
        return instance;
    std::lock_guard<std::mutex> guard(g_instance_lock);
    // Another thread may have made the instance between the first load and the lock; without this
    // second look there would be two. The lock already orders the access, so a relaxed load is
    // enough.
    instance = m_ptr_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new Kernel;
        // The release store pairs with the acquire load above: a thread that sees the pointer also
        // sees the finished object behind it.
        m_ptr_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

// Destroys the instance; with none there, the delete does nothing. Pointers obtained from get()
// earlier are dead afterwards, and the next get() makes a new kernel with the default settings.
bool Kernel::kill()
{
    std::lock_guard<std::mutex> guard(g_instance_lock);
    // The pointer stays published while the kernel is destroyed: the core's shutdown may ask
    // for the kernel again, and an empty pointer would send it to this held lock.
    delete m_ptr_instance.load(std::memory_order_acquire);
    m_ptr_instance.store(nullptr, std::memory_order_release);
    // Advanced once the pointer is empty, so that whoever reacts to the new epoch no longer finds
    // the destroyed kernel.
    LookupEpoch::advance();
    return true;
}

Kernel::Kernel() : m_data(new Data) {}

// The result of cleanup() cannot be passed on from here. When the core would not stop, it stays
// allocated for the script thread still running on it, while the kernel's own settings are freed.
Kernel::~Kernel()
{
    cleanup();
    delete m_data;
}

// ---- Life cycle ----

bool Kernel::init()
{
    // The timer restarts with each init(), also when the core already exists.
    m_timer.reset();
    init_app_directory();
    // A repeated init() keeps the existing core. The core is only made here; start_core3d() is
    // what starts it.
    if (!m_core3d)
        m_core3d = new Core3D;
    return true;
}

// Takes over the directory that the core engine's kernel reports. A null path is ignored by
// set_app_directory, and the result here is true all the same.
bool Kernel::init_app_directory()
{
    set_app_directory(vyk::Kernel::get()->app_directory_get());
    return true;
}

// Can be called again, or with no core at all: the stop is then skipped, because stop_core3d()
// answers false for a missing core and would look like a failed stop.
bool Kernel::cleanup()
{
    // A script thread that would not end still runs on the core, its windows, its scene and
    // its script states: all of it stays, and the caller learns that the stop failed.
    if (m_core3d && !stop_core3d())
        return false;
    // Reached only when the core has stopped or was never made; deleting a null pointer does
    // nothing.
    delete m_core3d;
    m_core3d = nullptr;
    LookupEpoch::advance();
    // The cache mirrors a core that is gone: it must not outlive the slots it copied.
    _reset_plugins_pointers();
    // The scripts that shared the arrays are gone too: a later start begins without them.
    G.kill_script_array_int();
    G.kill_script_array_float();
    G.kill_script_array_char();
    return true;
}

// Works without an earlier init(), since it makes the core when none is there. The remaining
// settings are passed on every call.
bool Kernel::start_core3d()
{
    if (!m_core3d)
        m_core3d = new Core3D;
    // The prefix is set before start(), so it is already in place while the core starts; the other
    // settings follow afterwards.
    m_core3d->set_scripting_lib_prefix(m_data->scripting_library_prefix.c_str());
    m_core3d->start();
    m_core3d->set_app_name(m_data->app_name.c_str());
    m_core3d->set_xml_scene_root_name(m_data->xml_root_node_name.c_str());
    m_core3d->set_lua_scripts_share_state(m_lua_scripts_share_state);
    return true;
}

// Only stops the core. The object stays allocated, so that start_core3d() can start it again or
// cleanup() can delete it.
bool Kernel::stop_core3d()
{
    if (!m_core3d)
        return false;
    return m_core3d->stop();
}

// ---- Settings ----

void Kernel::set_app_version(int major, int minor, int patch, int build)
{
    G.set_qoz_version(major, minor, patch, build);
}

void Kernel::get_app_version(int* major, int* minor, int* patch, int* build)
{
    // The order of this list matches the index that G expects: 0 is major, 1 minor, 2 patch and 3
    // build. A caller may pass null for the parts it does not want.
    int* const outs[] = {major, minor, patch, build};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = G.get_qoz_version(i);
}

void Kernel::set_app_name(const char* name) { store_setting(m_data->app_name, name); }
// Points into the stored string, so the text is valid only until the next set_app_name() or until
// the kernel is destroyed. The other getters that read m_data strings work the same way.
const char* Kernel::get_app_name() { return m_data->app_name.c_str(); }

void Kernel::set_xml_root_node_name(const char* name)
{
    store_setting(m_data->xml_root_node_name, name);
}

const char* Kernel::get_xml_root_node_name() { return m_data->xml_root_node_name.c_str(); }
void Kernel::set_platform_name(const char* name) { store_setting(m_data->platform_name, name); }
const char* Kernel::get_platform_name() { return m_data->platform_name.c_str(); }

void Kernel::set_kmod_scripting_module_lib_prefix(const char* prefix)
{
    store_setting(m_data->scripting_library_prefix, prefix);
}

const char* Kernel::get_scripting_library_prefix()
{
    return m_data->scripting_library_prefix.c_str();
}

void Kernel::set_command_line(const char* text) { G.set_command_line(text); }
const char* Kernel::get_command_line() { return G.get_command_line(); }

bool Kernel::set_app_directory(const char* dir)
{
    // A null directory is refused with false, whereas the name setters above skip a null without
    // telling the caller.
    if (!dir)
        return false;
    G.set_app_directory(dir);
    return true;
}

const char* Kernel::get_app_directory() { return G.get_app_directory(); }

bool Kernel::set_scripting_libs_directory(const char* dir)
{
    if (!dir)
        return false;
    G.set_scripting_libs_directory(dir);
    return true;
}

const char* Kernel::get_scripting_libs_directory() { return G.get_scripting_libs_directory(); }
void Kernel::set_hw_platform(const char* name) { G.set_hw_platform(name); }
const char* Kernel::get_hw_platform() { return G.get_hw_platform(); }

// ---- Buffer-object usage ----

bool Kernel::force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE vbo_usage,
                                       vyk::BUFFER_OBJECT_USAGE ibo_usage)
{
    // Only remembered here. Windows created afterwards get these values; renderers that already
    // exist are not touched.
    m_data->forced_vbo_usage = vbo_usage;
    m_data->forced_ibo_usage = ibo_usage;
    return true;
}

vyk::BUFFER_OBJECT_USAGE Kernel::get_forced_vbo_usage() { return m_data->forced_vbo_usage; }
vyk::BUFFER_OBJECT_USAGE Kernel::get_forced_ibo_usage() { return m_data->forced_ibo_usage; }

// Turns a number from the settings into a usage code that is certain to be one of the accepted
// values.
uint8_t Kernel::convert_buffer_object_usage(unsigned int code)
{
    // Kept: the settings offer no copy usage, so those codes fall back to the default.
    static const vyk::BUFFER_OBJECT_USAGE ACCEPTED[] = {
        vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,  vyk::BUFFER_OBJECT_USAGE_STATIC_READ,
        vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_READ,
        vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,  vyk::BUFFER_OBJECT_USAGE_STREAM_READ,
    };
    // Compares with each accepted value instead of casting the number first, so an unknown code is
    // never turned into a usage.
    for (vyk::BUFFER_OBJECT_USAGE usage : ACCEPTED)
        if (code == static_cast<unsigned int>(usage))
            return static_cast<uint8_t>(usage);
    return vyk::BUFFER_OBJECT_USAGE_DEFAULT;
}

// ---- Global script arrays ----

bool Kernel::global_array_int_alloc(size_t count) { return G.alloc_script_array_int(count); }

// The int, float and char arrays live in G and not in this object. cleanup() drops all three after
// the core is gone, so they have to be allocated again after a restart.
bool Kernel::global_array_float_alloc(size_t count)
{
    return G.alloc_script_array_float(count);
}

bool Kernel::global_array_char_alloc(size_t count, size_t string_size)
{
    return G.alloc_script_array_char(count, string_size);
}

bool Kernel::global_array_int_set(size_t index, int value)
{
    return G.script_array_int_set(index, value);
}

bool Kernel::global_array_int_get(size_t index, int* out)
{
    return G.script_array_int_get(index, out);
}

bool Kernel::global_array_float_set(size_t index, float value)
{
    return G.script_array_float_set(index, value);
}

bool Kernel::global_array_float_get(size_t index, float* out)
{
    return G.script_array_float_get(index, out);
}

bool Kernel::global_array_char_set(size_t index, const char* text)
{
    return G.script_array_char_set(index, text);
}

bool Kernel::global_array_char_get(size_t index, char* out, size_t out_size)
{
    return G.script_array_char_get(index, out, out_size);
}

// ---- Plug-ins ----

bool Kernel::initialize_all_plugins() { return vyk::Kernel::get()->initialize_all_plugins(); }
// Like its three neighbours this goes straight to the core engine's kernel, so it needs no Core3D
// and does not refresh the cached plug-in pointers.
bool Kernel::terminate_all_plugins() { return vyk::Kernel::get()->terminate_all_plugins(); }
bool Kernel::start_all_plugins() { return vyk::Kernel::get()->start_all_plugins(); }
bool Kernel::stop_all_plugins() { return vyk::Kernel::get()->stop_all_plugins(); }

bool Kernel::add_dir_to_plugin_search_path(const char* dir)
{
    return vyk::Kernel::get()->plugin_search_path_add_dir(dir);
}

// Forgets the cached pointers without touching the plug-ins themselves, which belong to the core.
void Kernel::_reset_plugins_pointers()
{
// The included list expands this macro once per row, giving one assignment for each cached
// pointer. The trailing dots swallow the columns not needed here. A new row is therefore covered
// here and in _sync_plugins_pointers without further edits.
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, ...) m_plugin_##copy = nullptr;
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
}

// ---- Plug-in loading ----

int Kernel::load_plugin(const char* filename)
{
    // Plug-ins live in the core's slots, so nothing can be loaded before init() or start_core3d()
    // has made the core; 0 is returned then.
    if (!m_core3d)
        return 0;
    const int id = m_core3d->load_plugin(filename);
    // Refreshed whatever the load returned: the cache is copied from the slots again and does not
    // depend on the returned id.
    _sync_plugins_pointers();
    return id;
}

int Kernel::unload_plugin(int id)
{
    if (!m_core3d)
        return 0;
    const int result = m_core3d->unload_plugin(id);
    // Needed before anyone uses the cache again, since the plug-in just unloaded may be one whose
    // pointer was copied.
    _sync_plugins_pointers();
    return result;
}

bool Kernel::unload_all_plugins()
{
    if (!m_core3d)
        return false;
    m_core3d->unload_all_plugins();
    _sync_plugins_pointers();
    return true;
}

void Kernel::set_load_plugin_use_seach_path_state(bool state)
{
    if (m_core3d)
        m_core3d->set_load_plugin_use_seach_path_state(state);
}

bool Kernel::get_load_plugin_use_seach_path_state()
{
    return m_core3d && m_core3d->get_load_plugin_use_seach_path_state();
}

// Makes the cache match the core's slots, and has to follow every call that can change them. With
// no core, all the pointers become null.
void Kernel::_sync_plugins_pointers()
{
    if (!m_core3d) {
        _reset_plugins_pointers();
        return;
    }
    Core3D* core = m_core3d;
// Each row reads one slot through the core getter whose name is pasted together here, then stores
// it as the row's interface type. An occupied slot whose plug-in does not implement that interface
// gives null.
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, copy_type, ...) \
    m_plugin_##copy = slot_as<copy_type>(core->get_plugin_##getter());
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
}

// ---- Core windows ----

Window3D* Kernel::with_forced_usage(Window3D* window)
{
    // Accepts null and passes it on, so a creation call can be wrapped directly even when it
    // fails. A window without a renderer is returned unchanged.
    if (window && window->get_renderer())
        window->get_renderer()->force_buffer_object_usage(m_data->forced_vbo_usage,
                                                          m_data->forced_ibo_usage);
    return window;
}

Window3D* Kernel::core3d_create_window3d(vyk::Thread thread, void* host_handle,
                                         void* host_view, bool worker_window, int width,
                                         int height, int color_bits, int depth_bits,
                                         const char* msaa, Window3D* shared_window,
                                         int gl_major, int gl_minor, bool core_profile,
                                         bool debug_profile, bool sw_renderer)
{
    // The short form of the call below: no renderer name, vertical sync off, GPU index 0 and no
    // extra parameters.
    return core3d_create_window3d_v2(nullptr, thread, host_handle, host_view, worker_window,
                                     width, height, color_bits, depth_bits, msaa, shared_window,
                                     gl_major, gl_minor, core_profile, debug_profile, sw_renderer,
                                     false, 0, nullptr);
}

Window3D* Kernel::core3d_create_window3d_v2(const char* renderer_name, vyk::Thread thread,
                                            void* host_handle, void* host_view,
                                            bool worker_window, int width, int height,
                                            int color_bits, int depth_bits, const char* msaa,
                                            Window3D* shared_window, int gl_major, int gl_minor,
                                            bool core_profile, bool debug_profile,
                                            bool sw_renderer, bool vsync,
                                            unsigned long gpu_index,
                                            create_window3d_params* params)
{
    if (!m_core3d)
        return nullptr;
    // The usages are applied before the caller receives the window, so buffers the caller makes
    // afterwards already follow them.
    return with_forced_usage(m_core3d->create_window3d_v2(
        renderer_name, thread, host_handle, host_view, worker_window, width, height, color_bits,
        depth_bits, msaa, shared_window, gl_major, gl_minor, core_profile, debug_profile,
        sw_renderer, vsync, gpu_index, params));
}

Window3D* Kernel::core3d_create_window3d_osx(vyk::Thread thread, void* nsgl_context)
{
    return m_core3d ? m_core3d->create_window3d_osx(thread, nsgl_context) : nullptr;
}

Window3D* Kernel::core3d_create_worker_window3d(int parent_id, vyk::Thread thread)
{
    if (!m_core3d)
        return nullptr;
    // An unknown parent needs no test here: the core returns null for a null parent, and
    // with_forced_usage passes that through.
    return with_forced_usage(
        m_core3d->create_worker_window3d(m_core3d->get_window3d(parent_id), thread));
}

bool Kernel::core3d_kill_window3d(Window3D* window)
{
    if (!m_core3d || !window)
        return false;
    // The pointer is read for its id, so the window must still be alive when this is called; the
    // core then finds the window again by that id.
    return m_core3d->kill_window3d(window->getid());
}

Window3D* Kernel::core3d_get_window3d(int window_id)
{
    return m_core3d ? m_core3d->get_window3d(window_id) : nullptr;
}

Window3D* Kernel::core3d_get_window3d_from_handle(void* handle, void* view)
{
    return m_core3d ? m_core3d->get_window3d_from_handle(handle, view) : nullptr;
}

bool Kernel::core3d_apply_window3d_ctx(int window_id, bool make_current)
{
    return m_core3d && m_core3d->window3d_apply_ctx(window_id, make_current);
}

bool Kernel::core3d_display_window3d_framebuffer(int window_id)
{
    return m_core3d && m_core3d->window3d_display_framebuffer(window_id);
}

vyk::RenderWindow* Kernel::core3d_get_render_window(int window_id)
{
    // Without a core the lookup gives null, so this one test covers both a missing core and an
    // unknown window. The renderer lookups below rely on the same thing.
    Window3D* window = core3d_get_window3d(window_id);
    return window ? window->get_render_window() : nullptr;
}

vyk::Renderer* Kernel::core3d_get_renderer(int window_id)
{
    Window3D* window = core3d_get_window3d(window_id);
    return window ? window->get_renderer() : nullptr;
}

vyk::RendererGpu* Kernel::core3d_get_renderer_gpu(int window_id)
{
    Window3D* window = core3d_get_window3d(window_id);
    return window ? window->get_renderer_gpu() : nullptr;
}

bool Kernel::core3d_init_scene3d(int window_id)
{
    // A window that is not found arrives as null, and the core answers false to that.
    return m_core3d && m_core3d->init_scene3d(m_core3d->get_window3d(window_id));
}

bool Kernel::core3d_cleanup_scene3d(int window_id)
{
    // Here a window that is not found is no failure: the core returns true for a null window as
    // long as it has a scene.
    return m_core3d && m_core3d->cleanup_scene3d(m_core3d->get_window3d(window_id));
}

bool Kernel::core3d_cleanup_scene3d(Window3D* window)
{
    return m_core3d && m_core3d->cleanup_scene3d(window);
}

// ---- Frames ----

bool Kernel::core3d_render_frame(int window_id, float dt)
{
    // Looks the window up on each frame. A caller that already holds the window can use the
    // overload below and save the lookup.
    return core3d_render_frame(core3d_get_window3d(window_id), dt);
}

bool Kernel::core3d_render_frame(Window3D* window, float dt)
{
    return m_core3d && window && m_core3d->render_frame(window, dt);
}

// ---- Scene loading into the core scene ----

bool Kernel::core3d_load_xml_scene_graph(const char* filename, int width, int height)
{
    // The file goes into the scene the core already has; no scene is made here, so without one the
    // call is false and the file is not touched.
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene && m_core3d->load_xml_scene_graph(filename, scene, width, height);
}

bool Kernel::core3d_load_xml_scene_graph_from_memory(const char* text, size_t length,
                                                     int width, int height)
{
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene &&
           m_core3d->load_xml_scene_graph_from_memory_v2(text, length, scene, width, height);
}

bool Kernel::core3d_load_error_xml_scene_graph()
{
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene && m_core3d->load_default_error_xml_scene_graph(scene);
}

// ---- Binary scene files of the core scene ----

bool Kernel::core3d_import_binary_scene_file(const char* filename, unsigned char* key1,
                                             size_t key1_len, unsigned char* key2,
                                             size_t key2_len)
{
    // Both keys go to the core as they stand, each with its own length. The export below takes
    // them in the same order.
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene && m_core3d->import_scene_file(filename, scene, key1, key1_len, key2, key2_len);
}

bool Kernel::core3d_export_binary_scene_file(const char* filename, unsigned char* key1,
                                             size_t key1_len, unsigned char* key2,
                                             size_t key2_len)
{
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene && m_core3d->export_scene_file(filename, scene, key1, key1_len, key2, key2_len);
}

// ---- Scene nodes and engine-node cache of the core scene ----

SceneData* Kernel::core_scene_data()
{
    // Each stage can be missing, the core as well as its scene. The scene-node lookups below start
    // here, so they need to test only this one result.
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    return scene ? scene->get_scene_data() : nullptr;
}

SceneNode* Kernel::find_scene_node(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_node(id) : nullptr;
}

SceneNode* Kernel::find_scene_node(const char* name)
{
    SceneData* data = core_scene_data();
    return data ? data->get_node(name) : nullptr;
}

SceneNode* Kernel::get_scene_node(int id) { return find_scene_node(id); }
// The name speaks of a cache, but this and the lookup by name run the same search of the scene
// data as get_scene_node.
SceneNode* Kernel::fetch_scene_node_from_cache(int id) { return find_scene_node(id); }
SceneNode* Kernel::fetch_scene_node_from_cache(const char* name) { return find_scene_node(name); }

// Returns the node as the base SceneNode, unlike the lookups that follow, which return the type of
// the node they are named for.
SceneNode* Kernel::get_node_object(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_object(id) : nullptr;
}

SceneNodeGpuProgram* Kernel::get_node_gpu_program(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_gpu_program(id) : nullptr;
}

SceneNodeTexture* Kernel::get_node_texture(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_texture(id) : nullptr;
}

SceneNodeCamera* Kernel::get_node_camera(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_camera(id) : nullptr;
}

SceneNodeMesh* Kernel::get_node_mesh(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_mesh(id) : nullptr;
}

SceneNodeFont* Kernel::get_node_font(int id)
{
    SceneData* data = core_scene_data();
    return data ? data->get_font(id) : nullptr;
}

// These engine-node calls use the cache in the core's scene data; the win3d variants further down
// read the data of one window instead.
bool Kernel::add_VYK_node_to_cache(vyk::Node* node)
{
    return m_core3d && m_core3d->add_vyk_node_to_scene_data_cache(node);
}

bool Kernel::remove_VYK_node_from_cache(vyk::Node* node)
{
    return m_core3d && m_core3d->remove_vyk_node_from_scene_data_cache(node);
}

vyk::Node* Kernel::fetch_VYK_node_from_cache(int id)
{
    return m_core3d ? m_core3d->fetch_vyk_node_from_scene_data_cache(id) : nullptr;
}

namespace {

// EXACT wants the node's own type code to equal the requested one. CHAIN leaves the decision to
// is_type_of, so a node of a more specific kind can pass as well.
enum class TypeTest { EXACT, CHAIN };

// The cast is sound only because the node's type code says what it is.
template <class Kind>
Kind* of_kind(vyk::Node* node, vyk::NODE_TYPE type, TypeTest test)
{
    if (!node)
        return nullptr;
    // A node of the wrong type gives null, just as a missing id does, so callers cannot tell the
    // two apart.
    const bool passes = test == TypeTest::EXACT ? node->get_type() == type : node->is_type_of(type);
    // static_cast checks nothing at run time, so every caller must pass the type code that belongs
    // to Kind.
    return passes ? static_cast<Kind*>(node) : nullptr;
}

}  // namespace

vyk::Camera* Kernel::fetch_VYK_camera(int id)
{
    return of_kind<vyk::Camera>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_CAMERA,
                                TypeTest::EXACT);
}

// Objects are the one kind tested along the chain, here and in the per-window variant; the other
// kinds must match exactly.
vyk::Object* Kernel::fetch_VYK_object(int id)
{
    return of_kind<vyk::Object>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_OBJECT,
                                TypeTest::CHAIN);
}

vyk::GpuProgram* Kernel::fetch_VYK_gpu_program(int id)
{
    return of_kind<vyk::GpuProgram>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_GPU_PROGRAM,
                                    TypeTest::EXACT);
}

vyk::Material* Kernel::fetch_VYK_material(int id)
{
    return of_kind<vyk::Material>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_MATERIAL,
                                  TypeTest::EXACT);
}

vyk::Texture* Kernel::fetch_VYK_texture(int id)
{
    return of_kind<vyk::Texture>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_TEXTURE,
                                 TypeTest::EXACT);
}

vyk::Mesh* Kernel::fetch_VYK_mesh(int id)
{
    return of_kind<vyk::Mesh>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_MESH,
                              TypeTest::EXACT);
}

vyk::VertexPool* Kernel::fetch_VYK_vertex_pool(int id)
{
    return of_kind<vyk::VertexPool>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_VERTEX_POOL,
                                    TypeTest::EXACT);
}

vyk::Font* Kernel::fetch_VYK_font(int id)
{
    return of_kind<vyk::Font>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_FONT,
                              TypeTest::EXACT);
}

vyk::ParticleSystem* Kernel::fetch_VYK_particle_system(int id)
{
    return of_kind<vyk::ParticleSystem>(fetch_VYK_node_from_cache(id),
                                        vyk::NODE_TYPE_PARTICLE_SYSTEM, TypeTest::EXACT);
}

vyk::Polyline* Kernel::fetch_VYK_polyline(int id)
{
    return of_kind<vyk::Polyline>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_POLYLINE,
                                  TypeTest::EXACT);
}

vyk::MiniSpline* Kernel::fetch_VYK_spline(int id)
{
    return of_kind<vyk::MiniSpline>(fetch_VYK_node_from_cache(id), vyk::NODE_TYPE_MINI_SPLINE,
                                    TypeTest::EXACT);
}

// ---- Lookups in one window's copy of the scene ----

SceneData* Kernel::win3d_scene_data(int window_id)
{
    // This is the window's own scene data and not the core's. The result is null when the window
    // is unknown.
    Window3D* window = core3d_get_window3d(window_id);
    return window ? window->get_scene_data() : nullptr;
}

// Looks the id up in that window's data only, so the engine node found can be a different object
// from the one fetch_VYK_node_from_cache returns for the same id.
vyk::Node* Kernel::fetch_win3d_VYK_node_from_cache(int window_id, int id)
{
    SceneData* data = win3d_scene_data(window_id);
    return data ? data->get_VYK_node(id) : nullptr;
}

SceneNode* Kernel::fetch_win3d_scene_node_from_cache(int window_id, int id)
{
    SceneData* data = win3d_scene_data(window_id);
    return data ? data->get_node(id) : nullptr;
}

SceneNode* Kernel::fetch_win3d_scene_node_from_cache(int window_id, const char* name)
{
    SceneData* data = win3d_scene_data(window_id);
    return data ? data->get_node(name) : nullptr;
}

vyk::Object* Kernel::fetch_win3d_VYK_object(int window_id, int id)
{
    // Uses the same chain test as fetch_VYK_object, so an id is judged by the same rule in a
    // window's data and in the core's.
    return of_kind<vyk::Object>(fetch_win3d_VYK_node_from_cache(window_id, id),
                                vyk::NODE_TYPE_OBJECT, TypeTest::CHAIN);
}

vyk::Texture* Kernel::fetch_win3d_VYK_texture(int window_id, int id)
{
    return of_kind<vyk::Texture>(fetch_win3d_VYK_node_from_cache(window_id, id),
                                 vyk::NODE_TYPE_TEXTURE, TypeTest::EXACT);
}

vyk::VertexPool* Kernel::fetch_win3d_VYK_vertex_pool(int window_id, int id)
{
    return of_kind<vyk::VertexPool>(fetch_win3d_VYK_node_from_cache(window_id, id),
                                    vyk::NODE_TYPE_VERTEX_POOL, TypeTest::EXACT);
}

vyk::Font* Kernel::fetch_win3d_VYK_font(int window_id, int id)
{
    return of_kind<vyk::Font>(fetch_win3d_VYK_node_from_cache(window_id, id),
                              vyk::NODE_TYPE_FONT, TypeTest::EXACT);
}

// ---- Scene ----

int Kernel::core3d_get_scene3d_id()
{
    Scene3D* scene = m_core3d ? m_core3d->get_scene3d() : nullptr;
    // 0 stands for having no scene, whether the core or only its scene is missing.
    return scene ? scene->getid() : 0;
}

}  // namespace qoz
