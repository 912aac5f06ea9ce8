// The host library's kernel: owns the one 3D core, keeps the host's start-up settings until
// the core starts, mirrors the core's plug-in slots for the script API and forwards the
// global script arrays to the host globals.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/base/thread.h"
#include "core/base/timer.h"
#include "core/gpu/buffer_object_usage.h"

// The interfaces the slots' copies answer.
class AntTweakBarPlugin;
class LeapMotionInterface;

namespace vyk {
class Audio;
class RenderWindow;
class Renderer;
class RendererGpu;
class Camera;
class Font;
class FreeTypeGLPluginInterface;
class GpuMonitor;
class GpuProgram;
class Material;
class Mesh;
class MiniSpline;
class Node;
class Object;
class OpenCLPlugin;
class ParticleSystem;
class Plugin;
class Polyline;
class SimpleVideo;
class Texture;
class VertexPool;
}  // namespace vyk

namespace qoz {

class Core3D;
class Window3D;
struct create_window3d_params;
class SceneData;
class SceneNode;
class SceneNodeCamera;
class SceneNodeFont;
class SceneNodeGpuProgram;
class SceneNodeMesh;
class SceneNodeTexture;

class Kernel {
public:
    // Created by the first call, exactly once even when threads call together.
    static Kernel* get();
    // Destroys the instance; the next get() makes a fresh one with the defaults.
    static bool kill();
    // Null before the first get() and after kill().
    static std::atomic<Kernel*> m_ptr_instance;

    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // ---- Life cycle ----
    // Takes the application directory from the engine kernel and makes the core (not
    // started) when there is none.
    bool init();
    bool init_app_directory();
    // Stops and destroys the core and frees the global script arrays; the kernel lives on
    // without them. False, keeping everything, when the core's stop fails: a script thread
    // still runs on it.
    bool cleanup();
    // Makes the core when there is none, hands it the prefix, starts it, then hands it the
    // application name, the root-element name and the Lua share flag.
    bool start_core3d();
    // False without a core.
    bool stop_core3d();
    Core3D* get_core3d() { return m_core3d; }

    // ---- Scene ----
    // The id of the core's scene; 0 without a core or before the core has a scene.
    int core3d_get_scene3d_id();

    // ---- Settings ----
    // They reach the core only when it starts. Null texts are ignored.
    void set_app_version(int major, int minor, int patch, int build);
    void get_app_version(int* major, int* minor, int* patch, int* build);
    void set_app_name(const char* name);
    const char* get_app_name();
    void set_xml_root_node_name(const char* name);
    const char* get_xml_root_node_name();
    void set_platform_name(const char* name);
    const char* get_platform_name();
    void set_kmod_scripting_module_lib_prefix(const char* prefix);
    const char* get_scripting_library_prefix();
    void set_lua_scripts_share_state(bool state) { m_lua_scripts_share_state = state; }
    void set_command_line(const char* text);
    const char* get_command_line();
    // False for a null text.
    bool set_app_directory(const char* dir);
    const char* get_app_directory();
    bool set_scripting_libs_directory(const char* dir);
    const char* get_scripting_libs_directory();
    void set_hw_platform(const char* name);
    const char* get_hw_platform();

    // ---- Buffer-object usage forced on the renderers of new windows ----
    bool force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE vbo_usage,
                                   vyk::BUFFER_OBJECT_USAGE ibo_usage);
    vyk::BUFFER_OBJECT_USAGE get_forced_vbo_usage();
    vyk::BUFFER_OBJECT_USAGE get_forced_ibo_usage();
    // A usage code of the host's settings; the copy usages and unknown codes give 0.
    static uint8_t convert_buffer_object_usage(unsigned int code);

    // ---- Global script arrays, shared by the scripts of every window ----
    // False, logged, for a size past the arrays' limits (QozGlobals); a count of 0 keeps the
    // array there is.
    bool global_array_int_alloc(size_t count);
    bool global_array_float_alloc(size_t count);
    bool global_array_char_alloc(size_t count, size_t string_size);
    // False when the array is missing or the index is past its count.
    bool global_array_int_set(size_t index, int value);
    bool global_array_int_get(size_t index, int* out);
    bool global_array_float_set(size_t index, float value);
    bool global_array_float_get(size_t index, float* out);
    bool global_array_char_set(size_t index, const char* text);
    // Copies at most out_size - 1 characters into out and terminates them.
    bool global_array_char_get(size_t index, char* out, size_t out_size);

    // ---- Plug-ins ----
    bool initialize_all_plugins();
    bool terminate_all_plugins();
    bool start_all_plugins();
    bool stop_all_plugins();
    bool add_dir_to_plugin_search_path(const char* dir);
    void _reset_plugins_pointers();

    // ---- Plug-in loading ----
    // Each forwards to the core, then refreshes the slot cache. Without a core: 0, 0, false.
    int load_plugin(const char* filename);
    int unload_plugin(int id);
    bool unload_all_plugins();
    // Without a core the setter does nothing and the getter answers false.
    void set_load_plugin_use_seach_path_state(bool state);
    bool get_load_plugin_use_seach_path_state();
    // Copies the core's slots into the cache; without a core, empties it.
    void _sync_plugins_pointers();

    // The cached plug-in slots of the core, one per slot row of the plug-in rows; null when
    // the slot is empty or its plug-in does not implement the slot's interface.
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, copy_type, ...) \
    copy_type* get_plugin_##copy() { return m_plugin_##copy; }
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT

    // ---- Core windows: null, 0 or false without a core ----
    // The windows made here get the forced buffer-object usage on their renderer.
    Window3D* core3d_create_window3d(vyk::Thread thread, void* host_handle, void* host_view,
                                     bool worker_window, int width, int height, int color_bits,
                                     int depth_bits, const char* msaa, Window3D* shared_window,
                                     int gl_major, int gl_minor, bool core_profile,
                                     bool debug_profile, bool sw_renderer);
    Window3D* core3d_create_window3d_v2(const char* renderer_name, vyk::Thread thread,
                                        void* host_handle, void* host_view, bool worker_window,
                                        int width, int height, int color_bits, int depth_bits,
                                        const char* msaa, Window3D* shared_window, int gl_major,
                                        int gl_minor, bool core_profile, bool debug_profile,
                                        bool sw_renderer, bool vsync, unsigned long gpu_index,
                                        create_window3d_params* params);
    Window3D* core3d_create_window3d_osx(vyk::Thread thread, void* nsgl_context);
    Window3D* core3d_create_worker_window3d(int parent_id, vyk::Thread thread);
    bool core3d_kill_window3d(Window3D* window);
    Window3D* core3d_get_window3d(int window_id);
    Window3D* core3d_get_window3d_from_handle(void* handle, void* view);
    bool core3d_apply_window3d_ctx(int window_id, bool make_current);
    bool core3d_display_window3d_framebuffer(int window_id);
    vyk::RenderWindow* core3d_get_render_window(int window_id);
    vyk::Renderer* core3d_get_renderer(int window_id);
    vyk::RendererGpu* core3d_get_renderer_gpu(int window_id);
    // The core scene's init and cleanup with the window's renderer (id 0: the current
    // window). False without a core.
    bool core3d_init_scene3d(int window_id);
    bool core3d_cleanup_scene3d(int window_id);
    bool core3d_cleanup_scene3d(Window3D* window);
    // ---- Frames: false without a core or a window ----
    // The id-0 rule finds the window; the frame is displayed.
    bool core3d_render_frame(int window_id, float dt);
    bool core3d_render_frame(Window3D* window, float dt);
    // ---- Scene loading into the core scene: false without a core or a scene ----
    // An empty file name loads the built-in default scene of the given size.
    bool core3d_load_xml_scene_graph(const char* filename, int width, int height);
    // A length of 0 means the text ends at its NUL.
    bool core3d_load_xml_scene_graph_from_memory(const char* text, size_t length, int width,
                                                 int height);
    bool core3d_load_error_xml_scene_graph();
    // ---- Binary scene files of the core scene: false without a core or a scene ----
    bool core3d_import_binary_scene_file(const char* filename, unsigned char* key1,
                                         size_t key1_len, unsigned char* key2, size_t key2_len);
    bool core3d_export_binary_scene_file(const char* filename, unsigned char* key1,
                                         size_t key1_len, unsigned char* key2, size_t key2_len);

    // ---- Scene nodes and engine-node cache of the core scene ----
    // For a started core; without a core or a scene they find and add nothing.
    SceneNode* find_scene_node(int id);
    SceneNode* find_scene_node(const char* name);
    SceneNode* get_scene_node(int id);
    SceneNode* fetch_scene_node_from_cache(int id);
    SceneNode* fetch_scene_node_from_cache(const char* name);
    // Objects, meshes, models and cameras count as objects.
    SceneNode* get_node_object(int id);
    SceneNodeGpuProgram* get_node_gpu_program(int id);
    SceneNodeTexture* get_node_texture(int id);
    SceneNodeCamera* get_node_camera(int id);
    SceneNodeMesh* get_node_mesh(int id);
    SceneNodeFont* get_node_font(int id);
    bool add_VYK_node_to_cache(vyk::Node* node);
    bool remove_VYK_node_from_cache(vyk::Node* node);
    vyk::Node* fetch_VYK_node_from_cache(int id);
    // The cached node when it is of that kind, else null. Objects and any object kind pass
    // as objects; a mesh must be a plain mesh, not one of the generated kinds.
    vyk::Camera* fetch_VYK_camera(int id);
    vyk::Object* fetch_VYK_object(int id);
    vyk::GpuProgram* fetch_VYK_gpu_program(int id);
    vyk::Material* fetch_VYK_material(int id);
    vyk::Texture* fetch_VYK_texture(int id);
    vyk::Mesh* fetch_VYK_mesh(int id);
    vyk::VertexPool* fetch_VYK_vertex_pool(int id);
    vyk::Font* fetch_VYK_font(int id);
    vyk::ParticleSystem* fetch_VYK_particle_system(int id);
    // Exactly these kinds: a shape built on a polyline or spline is refused.
    vyk::Polyline* fetch_VYK_polyline(int id);
    vyk::MiniSpline* fetch_VYK_spline(int id);

    // ---- Lookups in one window's copy of the scene ----
    // The window by id (0: the current window); null without a core or such a window.
    vyk::Node* fetch_win3d_VYK_node_from_cache(int window_id, int id);
    SceneNode* fetch_win3d_scene_node_from_cache(int window_id, int id);
    SceneNode* fetch_win3d_scene_node_from_cache(int window_id, const char* name);
    vyk::Object* fetch_win3d_VYK_object(int window_id, int id);
    vyk::Texture* fetch_win3d_VYK_texture(int window_id, int id);
    vyk::VertexPool* fetch_win3d_VYK_vertex_pool(int window_id, int id);
    vyk::Font* fetch_win3d_VYK_font(int window_id, int id);

private:
    Kernel();
    // The store of the core scene; null without a core or a scene.
    SceneData* core_scene_data();
    // The store of a window's copy of the scene; null without a core or such a window.
    SceneData* win3d_scene_data(int window_id);

    // Applies the forced buffer-object usage to a new window's renderer.
    Window3D* with_forced_usage(Window3D* window);

    struct Data;
    Data* m_data;
    Core3D* m_core3d = nullptr;

    // Mirror of the core's plug-in slots, refreshed by the host thread while render threads
    // and the script API read it.
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, copy_type, ...) \
    std::atomic<copy_type*> m_plugin_##copy{nullptr};
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT

    bool m_lua_scripts_share_state = false;
    vyk::Timer m_timer;
};

}  // namespace qoz
