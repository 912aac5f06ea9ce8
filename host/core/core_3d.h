// The 3D core: the windows, the one scene, the script hosts, the plug-in slots and every
// queue through which other threads hand work to the render threads. One instance, owned by
// the host kernel.
//
// Where each concern lives:
//   host/core/core_3d.cpp                 construction, start, shutdown, the scene, settings
//   host/core/core_3d_windows.cpp         the window registry and the GL-context handshake
//   host/core/core_3d_log_messages.cpp    the compile-message lists and their file
//   host/core/core_3d_plugins.cpp         the plug-in slots and the script hosts
//   host/core/core_3d_signals.cpp         signals, named messages, input events and the
//                                         trackball
//   host/core/core_3d_resources.cpp       models, allocation parameters, mega geometries,
//                                         lookups in the core scene
//   host/core/core_3d_shared_variables.cpp  shared script variables and dropped files
//   host/core/core_3d_network_messages.cpp  the network-message queue
//   host/core/physx3_actor_array_list.h   the physics actor arrays (a class of its own)
//   host/core/core_3d_scripts.cpp         script updates, immediate commands, script runs
//   host/core/core_3d_frame.cpp           the frame pipeline and the wait screen
//   host/core/core_3d_data.h              the private record (Core3D::Data)
//   host/core/core_3d_scene.cpp           the forwards to the scene work of host/scene/
//                                         (host/core/core_3d_scene_work.h), which reaches
//                                         the core through SceneHost
//                                         (host/core/core_3d_scene_host.h):
//     scene_xml_reader.h      reading scene texts      scene_compiler.h   compiling a scene
//     gpu_program_compiler.h  its GPU-program step     texture_compiler.h its texture step
//     gpu_program_live_coding.h  watched shader files, queued shader updates, test compiles
//     binary_scene_file.h     binary scene files       scene_file_checks.h  scene-file checks
//     builtin_scenes.h        the built-in scenes      default_node_creator.h  default nodes
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/base/thread.h"
#include "core/base/thread_lock.h"
#include "core/base/trackball.h"
#include "core/mesh/mesh_alloc_params.h"
#include "host/core/core_3d_message.h"
#include "host/core/input_mouse_button.h"
#include "host/plugin_api/script_language.h"
#include "host/scene/gpu_shader_type.h"
#include "host/scene/script_run_mode.h"

namespace vyk {
class Log;
class MegaGeometry;
class Model;
class Node;
class Plugin;
class Scene;
class Renderer;
}  // namespace vyk

namespace qoz {

class KmodScript;
class Physx3ActorArrayList;
class Scene3D;
class SceneNode;
class SceneData;
class SceneNodeCamera;
class SceneNodeFont;
class SceneNodeGpuBuffer;
class SceneNodeGpuProgram;
class SceneNodeGrid;
class SceneNodeLedBar;
class SceneNodeLight;
class SceneNodeMaterial;
class SceneNodeMesh;
class SceneNodeModel;
class SceneNodeObject;
class SceneNodeParticleSystem;
class SceneNodePolyline;
class SceneNodeScript;
class SceneNodeSkybox;
class SceneNodeSpline;
class SceneNodeTexture;
class SceneNodeVertexPool;
class SceneNodeWindow;
class Window3D;
struct create_window3d_params;
struct Core3D_ScriptSharedVariable;
struct Core3D_ScriptThreadParams;
struct Core3D_Thread_Data;
struct Core3DData;

// Entries of the threads that Core3D::execute_script starts, each handed a
// Core3D_ScriptThreadParams that it deletes: the first runs the script with a worker window
// sharing the window's GL context, the second in the window's own script hosts without a
// context.
void execute_script_thread(void* params);
void execute_script_thread_v2(void* params);

class Core3D {
public:
    // One slot per slot row of the plug-in rows.
#define VYK_PLUGIN_SLOT(key, ...) +1
    static constexpr int NUM_PLUGIN_SLOTS = 0
#include "host/plugin_api/plugin_rows.def"
        ;
#undef VYK_PLUGIN_SLOT

    Core3D();
    ~Core3D();
    Core3D(const Core3D&) = delete;
    Core3D& operator=(const Core3D&) = delete;

    // ---- Life cycle ----
    // Makes the scene and the Lua host, starts the plug-ins and resets the mesh allocation
    // parameters; true.
    bool start();
    // Releases what start and the running core made: the script threads end first
    // (end_script_threads, unless the run's end has ended them already), then the windows
    // (their clean-up still reads the scene's nodes), the scene with its nodes, the managers'
    // resources, the plug-ins' run (the Python interpreter ends there), the Lua host and every
    // queue. True; a second run finds nothing. A script thread that does not end within
    // SCRIPT_THREAD_JOIN_TIMEOUT_MS (blocked in C, where it cannot be told) is logged and the
    // answer is false with nothing released; the thread then touches nothing of the core
    // any more, and a later stop, once it has ended, releases everything.
    bool stop();
    // The first step of the end of a run, before any window goes, from the thread that ends
    // the run: no script thread starts any more and the scripts' threads of both languages
    // are told to end (the core's script threads, and those a script host's scripts start
    // themselves, which call nothing of the engine from then on), then waited for within their
    // graces. False when one of the core's did not end: it keeps everything it may use.
    // Once per run: later calls answer at once, until the stop ends.
    bool end_script_threads();
    // Whether end_script_threads has run for this run, and whether it left a thread running.
    bool script_threads_ended() const;
    bool script_threads_left_running() const;
    // The Lua host's plug-in id, made when there is none; 0 when it cannot be made.
    int load_lua_core_plugin();
    // False without a Lua host; else the release's result.
    bool unload_lua_core_plugin();

    // ---- Clean-ups that stop runs, each callable alone ----
    void mega_geometry_killall();
    // Tells every script thread to end (their Lua scripts meet an error), waits for them at
    // most SCRIPT_THREAD_JOIN_TIMEOUT_MS, serving the video thread's tasks meanwhile, and
    // joins them. False, the threads still running logged and kept, when one would not end.
    // No script thread starts from then until the stop ends.
    bool cleanup_aux_threads();
    bool cleanup_script_im_commands();
    bool shared_variable_killall();
    bool cleanup_gpu_program_messages_list();

    // ---- Settings ----
    void set_state_quit_demo_at_first_error(bool state);
    void abort_scene_compile_at_first_error(bool state);
    bool get_state_quit_demo_at_first_error();
    void set_engine_version_required(int major, int minor, int patch, int build);
    // -1 until set.
    int get_engine_version_required_major();
    int get_engine_version_required_minor();
    int get_engine_version_required_patch();
    int get_engine_version_required_build();
    // Null texts are ignored.
    void set_xml_scene_root_name(const char* name);
    const char* _get_xml_scene_root_name();
    void _set_scenegraph_filename(const char* filename);
    const char* _get_scenegraph_filename();
    // False for null, which keeps the directory.
    bool _set_scenegraph_directory(const char* dir);
    const char* get_scenegraph_directory();
    int getid() { return id; }
    // -1 clears the server window; another id names a registered window (0: the current
    // one). False, keeping the server window, when none is found.
    bool set_server_window3d(int window_id);
    Window3D* get_server_window3d();
    // Cleans the scene up with the server window's renderer, or with none when there is no
    // server window; false without a scene.
    bool cleanup_server_scene_graph();

    // ---- Window registry ----
    // At most WINDOWS_CAPACITY windows, dense and in registration order. The registry owns
    // them: a window leaves it only to be destroyed. Changes hold windows_lock; the lookups by
    // id and by thread read the registry's published directory without it
    // (window_directory.h), the others hold the lock.
    static constexpr size_t WINDOWS_CAPACITY = 16;
    bool add_win3d(Window3D* window);
    bool remove_win3d(Window3D* window);
    // Id 0 is the current window: with exactly one window registered the main window, else
    // the window whose render thread is the caller. Null when nothing matches.
    Window3D* get_win3d(int window_id);
    Window3D* get_window3d(int window_id) { return get_win3d(window_id); }
    Window3D* get_win3d_from_cur_thread();
    Window3D* get_window3d_in_current_thread() { return get_win3d_from_cur_thread(); }
    Window3D* get_first_win3d(bool worker);
    Window3D* get_first_window3d(bool worker) { return get_first_win3d(worker); }
    // The handle is not used: views identify windows.
    Window3D* get_win3d_from_handle(void* handle, void* view);
    Window3D* get_window3d_from_handle(void* handle, void* view)
    {
        return get_win3d_from_handle(handle, view);
    }
    // The window that draws with the renderer at that address; null when no window does.
    Window3D* get_win3d_from_renderer(const void* renderer);

    // Each makes, registers and returns a window, null when it cannot: a window that fails
    // its initialisation or finds the registry full is cleaned up and destroyed.
    Window3D* create_window3d_v2(const char* renderer_name, vyk::Thread thread,
                                 void* host_handle, void* host_view, bool worker_window,
                                 int width, int height, int color_bits, int depth_bits,
                                 const char* msaa, Window3D* shared_window, int gl_major,
                                 int gl_minor, bool core_profile, bool debug_profile,
                                 bool sw_renderer, bool vsync, unsigned long gpu_index,
                                 create_window3d_params* params);
    Window3D* create_window3d(vyk::Thread thread, void* host_handle, void* host_view,
                              bool worker_window, int width, int height, int color_bits,
                              int depth_bits, const char* msaa, Window3D* shared_window,
                              int gl_major, int gl_minor, bool core_profile, bool debug_profile,
                              bool sw_renderer);
    Window3D* create_window3d_osx(vyk::Thread thread, void* nsgl_context);
    // A hidden 4 by 4 window sharing the parent's context objects, for a script thread. It
    // never becomes the main window.
    Window3D* create_worker_window3d(Window3D* parent, vyk::Thread thread);

    // The window stays registered.
    bool cleanup_window3d(Window3D* window);
    bool cleanup_window3d(int window_id);
    bool kill_window3d(Window3D* window);
    bool kill_window3d(int window_id);
    bool kill_all_window3d();

    // ---- Per-window forwarders: false for a window that is not found ----
    bool window3d_apply_ctx(int window_id, bool make_current);
    bool window3d_display_framebuffer(int window_id);
    bool update_window3d_scene_data(Window3D* window);
    // The scene's init with the window's renderer; false without a scene or a window.
    bool init_scene3d(Window3D* window);
    // The scene's cleanup with the window's renderer; false without a scene, true and nothing
    // done without a window.
    bool cleanup_scene3d(Window3D* window);
    void set_check_opengl_errors_state(int window_id, bool state);
    // The name of the scene's first window node; these three need a started core.
    const char* get_name();
    bool set_name(const char* name);
    void inc_scene_data_version();

    // ---- GL-context handshake ----
    // With drop: asks the window's render thread to let go of its context and waits at most
    // DROP_CTX_TIMEOUT_MS for it; on timeout the request is withdrawn and the answer is
    // false. The window's own thread has nothing to wait for: true. Without drop: lets the
    // render thread take its context back; true.
    static constexpr int DROP_CTX_TIMEOUT_MS = 2000;
    bool drop_win3d_ctx(Window3D* window, bool drop);

    // ---- Scene ----
    // A new empty scene in place of the one there is, which is destroyed with its nodes.
    bool create_scene3d();
    // Destroys the scene with the nodes its store owns; false when there is none. Windows
    // that still list the scene's nodes must be gone first.
    bool kill_scene3d();
    Scene3D* get_scene3d();
    // The physics actor arrays, shared by every window and kept across scenes; the stop
    // frees them.
    Physx3ActorArrayList& get_physics_actor_arrays();

    // ---- Signals, named messages and input events ----
    // Integer signals and named float messages shared by the scripts of every window and the
    // host, each first in, first out; any thread may post and take.
    // 0 is refused, so that a take of 0 always means that nothing was queued.
    bool post_signal(int signal);
    // Takes the oldest signal; 0 when none is queued.
    int get_signal();
    // The name is kept to 127 characters.
    bool post_message(const char* name, float value);
    // The list takes ownership of the message; false for null.
    bool _post_message(Core3D_Message* message);
    // Takes the oldest message whole: its name into a zero-filled buffer of 128 bytes and its
    // value, each only when its pointer is not null. False, the outputs untouched, when the
    // list is empty.
    bool get_message(char* name, float* value);

    // Null changes nothing. The lower-case copy keeps 127 characters.
    void set_app_name(const char* name);
    const char* get_app_name(bool lower_case);

    // The window by id, 0 being the current window; false when there is none. The host's
    // event handling calls these while the window's render thread reads the values.
    bool update_window3d_size(int id, int width, int height);
    // Buttons other than left and right move the pointer but change no button state.
    bool event_mouse_down(int id, INPUT_MOUSE_BUTTON button, int x, int y, unsigned int flags);
    bool event_mouse_up(int id, INPUT_MOUSE_BUTTON button, int x, int y, unsigned int flags);
    bool event_mouse_move(int id, int x, int y, unsigned int flags);
    bool event_mouse_wheel(int id, int x, int y, int delta, unsigned int flags);

    // The one virtual trackball that the scripts of every window share. Each call holds the
    // trackball's lock, so a script never reads a size half set by another window's script.
    void trackball_set(float radius, int width, int height);
    // The rotation that turns the trackball direction of (x2, y2) into that of (x1, y1).
    vyk::quat trackball_get_rotation(int x1, int y1, int x2, int y2);

    // Active script nodes of that run mode in the core scene, of every window and layer.
    int get_num_active_scripts(SCRIPT_RUN_MODE mode);
    void set_render_black_screen_state(bool state);

    // ---- Network messages ----
    // Texts that the live-update server receives for the scripts, taken first in, first out or
    // by position, from any thread. At most NETWORK_MESSAGES_CAPACITY wait, each of at most
    // NETWORK_MESSAGE_TEXT_LIMIT bytes: a client that floods the queue while no script takes
    // from it must not exhaust the memory.
    static constexpr size_t NETWORK_MESSAGES_CAPACITY = 1024;
    // A script takes at most the first 255 bytes of a text (kq_utils.network_message_pop reads
    // into 256 bytes): the rest is never kept.
    static constexpr size_t NETWORK_MESSAGE_TEXT_LIMIT = 255;
    // Appends a copy of the text's first NETWORK_MESSAGE_TEXT_LIMIT bytes. False for null, and,
    // logged, when the queue is full.
    bool network_messages_push(const char* text);
    // Takes the text at that position (0: the oldest) out of the queue; false, the text
    // untouched, at or past the end.
    bool network_messages_take(size_t index, std::string* text);
    size_t network_messages_get_num();
    void network_messages_clear();

    // ---- Resources ----
    // Models are loaded with the core's vertex-allocation parameters; the caller owns the
    // model. Null for a null file name or when no loader reads the file.
    vyk::Model* load_model3d(const char* filename, const char* model_dir,
                             const char* resource_dir);
    vyk::Model* load_model3d_3ds(const char* filename, const char* model_dir,
                                 const char* resource_dir);
    vyk::Model* load_model3d_obj(const char* filename, const char* model_dir,
                                 const char* resource_dir);
    vyk::Model* load_model3d_fbx(const char* filename, const char* model_dir,
                                 const char* resource_dir);
    vyk::Model* load_model3d_fbx_v2(const char* filename, const char* model_dir,
                                    const char* resource_dir, const char* options);
    vyk::Model* load_model3d_stl(const char* filename, const char* model_dir,
                                 const char* resource_dir);
    vyk::Model* load_model3d_assimp(const char* filename, const char* model_dir,
                                    const char* resource_dir);
    vyk::Model* load_model3d_assimp_v2(const char* filename, const char* model_dir,
                                       const char* resource_dir, const char* options);
    // The engine scene's new meshes take the core's vertex-allocation parameters. False for a
    // null scene or file name.
    bool load_scene_3ds(vyk::Scene* scene, const char* filename, const char* model_dir,
                        const char* resource_dir);
    bool load_scene_fbx(vyk::Scene* scene, const char* filename, const char* model_dir,
                        const char* resource_dir);

    // Every mesh the core or a script makes starts from a copy: a change never reaches meshes
    // already made.
    vyk::MeshDataVertexAttribsAllocParams get_mesh_vertex_alloc_params();
    void reset_mesh_vertex_alloc_params();
    void set_mesh_vertex_alloc_params_use_std_attribs(bool state);
    void set_mesh_vertex_alloc_params_use_separate_arrays(bool state);
    void set_mesh_vertex_alloc_params_force_face_u32(bool state);
    void set_mesh_vertex_alloc_params_alignment(int alignment);
    // An index of 16 or more changes nothing.
    void set_mesh_vertex_alloc_params_set_vertex_attrib_dim(unsigned long index, int dim);
    void set_mesh_vertex_alloc_params_num_vertices(unsigned long count);
    void set_mesh_vertex_alloc_params_num_user_attribs(unsigned long count);
    void set_mesh_vertex_alloc_params_use_vertex_particles(bool state);

    // The list owns its mega geometries; false for null.
    bool mega_geometry_add(vyk::MegaGeometry* geometry);
    vyk::MegaGeometry* mega_geometry_get(int id);
    // Frees the slabs, the GPU buffers with the current window's renderer when there is a
    // current window, and the mega geometry itself; false for an id that none has.
    bool mega_geometry_kill(int id);

    // A scene that a script asks the host to load next. A null or empty name clears the
    // request. The getter answers a copy: the host never sees a name half written.
    void load_new_scene_set_filename(const char* name);
    std::string load_new_scene_get_filename();
    size_t load_new_scene_get_filename_len();

    // The scene directory becomes the folder of the scene file with a trailing "/" ("./" for
    // a bare file name). False for null, the directory unchanged.
    bool init_script_directory(const char* scene_path);

    // Lookups in the core scene's store; null or false without a scene.
    SceneNode* get_node(int id);
    // False when the core scene has no engine scene.
    bool VYK_add_node_to_scene_graph(vyk::Node* node);
    bool add_vyk_node_to_scene_data_cache(vyk::Node* node);
    bool remove_vyk_node_from_scene_data_cache(vyk::Node* node);
    vyk::Node* fetch_vyk_node_from_scene_data_cache(int id);
    // Makes the textures and materials a loader created reachable by id from scripts, in the
    // current window and in the core scene. False without a current window.
    bool update_scenegraph_material_texture_nodes();
    // ---- Default scene nodes (host/scene/default_node_creator.h) ----
    // The store of the scene, or of the core's scene when null; null without either.
    SceneData* _get_scene_data(Scene3D* scene);
    // Each files a new node of its kind in the store of the scene (null: the core's scene).
    SceneNodeWindow* _scene_graph_create_default_node_window(Scene3D* scene);
    SceneNodeScript* _scene_graph_create_default_node_script(Scene3D* scene);
    SceneNodeObject* _scene_graph_create_default_node_object(Scene3D* scene);
    SceneNodeCamera* _scene_graph_create_default_node_camera(Scene3D* scene);
    SceneNodeGpuProgram* _scene_graph_create_default_node_gpu_program(Scene3D* scene);
    SceneNodeTexture* _scene_graph_create_default_node_texture(Scene3D* scene);
    SceneNodeMaterial* _scene_graph_create_default_node_material(Scene3D* scene);
    // The integer changes nothing: every mesh starts as a plain engine mesh.
    SceneNodeMesh* _scene_graph_create_default_node_mesh(int mesh_type, Scene3D* scene);
    SceneNodeModel* _scene_graph_create_default_node_model(Scene3D* scene);
    SceneNodeFont* _scene_graph_create_default_node_font(Scene3D* scene);
    SceneNodeVertexPool* _scene_graph_create_default_node_vertex_pool(Scene3D* scene);
    SceneNodePolyline* _scene_graph_create_default_node_polyline(Scene3D* scene);
    SceneNodeSpline* _scene_graph_create_default_node_spline(Scene3D* scene);
    SceneNodeSkybox* _scene_graph_create_default_node_skybox(Scene3D* scene);
    SceneNodeParticleSystem* _scene_graph_create_default_node_particle_system(Scene3D* scene);
    SceneNodeLight* _scene_graph_create_default_node_light(Scene3D* scene);
    SceneNodeLedBar* _scene_graph_create_default_node_led_bar(Scene3D* scene);
    SceneNodeGrid* _scene_graph_create_default_node_grid(Scene3D* scene);
    SceneNodeGpuBuffer* _scene_graph_create_default_node_gpu_buffer(Scene3D* scene);
    // Destroys every node of the scene's store as Scene3D::kill_nodes does: the windows' copies
    // are emptied first, the engine objects of the nodes that no window owns are released with
    // the renderer. False for a null scene.
    bool scene3d_cleanup_nodes(vyk::Renderer* renderer, Scene3D* scene);

    // ---- Compile messages ----
    // Messages of the GPU-program compiler and of Lua and Python script compilation, in
    // three lists. A format of 64,000 characters or more adds nothing; a formatted text is
    // cut at 65,535 characters. GPU-program and Python messages also reach the main log.
    void log_message_gpu_program(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void log_message_script_lua(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void log_message_script_python(const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    size_t log_message_gpu_program_get_num();
    size_t log_message_script_lua_get_num();
    size_t log_message_script_python_get_num();
    // The stored text, valid until the lists are cleared; null for an index past the count.
    const char* log_message_gpu_program_get(size_t index);
    const char* log_message_script_lua_get(size_t index);
    const char* log_message_script_python_get(size_t index);
    void log_message_clear_all();

    // ---- The log-messages file ----
    // Creates the file's log once: a second call keeps the first log and its file name.
    // False for a null file name, which would otherwise reach the main log.
    bool log_messages_file_init(const char* filename, bool enabled);
    // Empties the lists and destroys the log.
    bool log_messages_file_free();
    // Empties the file. The log's result; false without a log.
    bool log_messages_file_open();
    bool log_messages_file_close();
    // A scene's start begins: its lists start empty, and the file of a failed start lists the
    // main log's errors from here. A scene loaded after another (a reload, a script's next
    // scene) names none of the earlier scene's messages.
    void log_messages_mark_start();
    // Writes every non-empty list as a titled section, then the error lines the main log got
    // since the core's start, whatever they came from (a file that does not open, a script's
    // error at its first run): what failed a start is named even when no compiler saw it.
    // False without a log.
    bool log_messages_file_write();

    // ---- Plug-in slots ----
    // The first plug-in of each kind the core knows, by type and name; null while empty.
    // Loaded plug-ins belong to the engine's plug-in manager, the slots only point at them.
    // get_plugin_<getter>() of each slot row of the plug-in rows.
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, ...) vyk::Plugin* get_plugin_##getter();
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
    void set_load_plugin_use_seach_path_state(bool state);
    bool get_load_plugin_use_seach_path_state();
    // Loads, files and initialises one plug-in file; its id, 0 when nothing was loaded. A
    // file named like the Python host becomes the Python host instead.
    int load_plugin(const char* file_name);
    // -1 for an id that names no plug-in; else the references left.
    int unload_plugin(int id);
    // Starts every listed plug-in except the physics one.
    bool start_plugins();
    bool stop_plugins();
    // Unloads the plug-ins in the slots and the script hosts. Plug-ins without a slot are
    // left to their loader.
    bool unload_all_plugins();

    // ---- Scripting plug-ins ----
    KmodScript* get_lua_module();
    void set_lua_module(KmodScript* module);
    KmodScript* get_python_module();
    void set_python_module(KmodScript* module);
    // A new started Lua host listed with the plug-in manager; returned even when its start
    // failed (logged).
    KmodScript* create_lua_scripting_core_plugin(const char* prefix);
    int load_lua_core_plugin_win3d(Window3D* window);
    int unload_lua_core_plugin_win3d(Window3D* window);
    // Hands the core's script hosts to a new window, making a Lua host when the core has none.
    bool init_window3d_scripting_plugins(Window3D* window);
    // Forgets the window's hosts without releasing them.
    bool cleanup_window3d_scripting_plugins(Window3D* window);
    bool cleanup_window3d_lua_plugin(Window3D* window);
    bool cleanup_window3d_python_plugin(Window3D* window);
    // Stops, terminates and unloads a script host; the references left, -1 for none.
    int release_scripting_plugin(KmodScript* module);
    int release_scripting_plugin(int id);
    // A started scripting plug-in (type 9) from a file, or null; anything else is unloaded.
    KmodScript* load_scripting_plugin(const char* file_name);
    bool set_python_27_plugin_filename(const char* name);
    bool check_python27_install();
    KmodScript* load_python27_plugin(const char* file_name);
    // The Python host's id; one held already answers its own id.
    int load_python_27_plugin(const char* file_name);
    int unload_python_27_plugin();
    bool python_27_init(const char* file_name);
    bool python_27_cleanup();
    // Reaches only scripting plug-ins loaded afterwards.
    bool python_set_home_dir(const char* dir);
    void set_lua_scripts_share_state(bool state);
    // Null keeps the prefix; at most 31 characters are kept.
    void set_scripting_lib_prefix(const char* prefix);
    const char* get_scripting_lib_prefix();
    // Registers the libraries under the prefix in both hosts again; an empty prefix does
    // nothing.
    bool init_scripting_plugins_lib_prefix();

    // ---- Binary scene files (host/scene/binary_scene_file.h) ----
    bool export_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                           unsigned long key1_len, unsigned char* key2, unsigned long key2_len);
    bool import_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                           unsigned long key1_len, unsigned char* key2, unsigned long key2_len);
    bool check_binary_scene_file(const char* filename);

    // ---- Built-in scenes (host/scene/builtin_scenes.h) ----
    static const char* const ERROR_SCENE_TITLE;
    // With the application name and the script-library prefix in force.
    std::string default_xml_scene_text(int width, int height);
    std::string default_error_xml_scene_text();

    // ---- Scene file checks (host/scene/scene_file_checks.h) ----
    // Against the running application's version and the configured root name; the readers of
    // the required version store it only for a scene text.
    bool is_required_version_supported();
    bool is_xml_valid(const char* filename);
    bool is_xml_valid_from_memory(const char* text);
    bool is_xml_scene_graph(const char* filename);
    bool is_xml_scene_graph_from_memory(const char* text);
    bool read_xml_scene_version_required(const char* filename);
    bool read_xml_scene_version_required_from_memory(const char* text);

    // ---- Shared variables and dropped files ----
    // Named values shared by the scripts of every window and thread. The list owns them; every
    // access holds shared_variables_lock for the whole lookup and operation. Names need not be
    // unique: a lookup takes the first variable of the name in creation order.
    using SharedVariableAction = std::function<void(Core3D_ScriptSharedVariable&)>;
    // Appends a complete variable, so that no lookup sees one half made; false for null.
    bool shared_variable_add(Core3D_ScriptSharedVariable* variable);
    // Runs the action on the first variable of the name under the lock. False for a null name
    // or when no variable has it.
    bool shared_variable_apply(const char* name, const SharedVariableAction& action);
    // Removes and destroys the first variable of the name; false for null or none.
    bool shared_variable_kill(const char* name);

    // Paths of files dropped on a window, added by the host thread and read and emptied by the
    // DRAG_N_DROP run of a render thread. The list and its notice share one lock.
    static constexpr size_t DROP_FILE_PATH_SIZE = 1024;
    // False for null.
    bool drop_files_add(const char* path);
    size_t drop_files_get_num_files();
    // Copies at most DROP_FILE_PATH_SIZE - 1 characters of the path into a buffer of
    // DROP_FILE_PATH_SIZE bytes, zero-filled after the copy. False, the buffer untouched, for a
    // null buffer or an index at or past the count.
    bool drop_files_get_file_by_index(unsigned long index, char* buffer);
    // Empties the list and clears the notice; true.
    bool drop_files_cleanup();
    // Takes off the first count paths, those a DRAG_N_DROP run was given; paths dropped during
    // the run stay listed, and the notice stays with them. The notice goes with an empty list.
    bool drop_files_remove_first(size_t count);
    void notify_drop_files();
    // The notice that the next frame runs the DRAG_N_DROP scripts.
    bool drop_files_is_notified();
    void drop_files_clear_notified();

    // ---- Scene reading (host/scene/scene_xml_reader.h) ----
    bool load_xml_scene_graph(const char* filename, Scene3D* scene, int width, int height);
    bool load_xml_scene_graph_from_memory(const char* text, Scene3D* scene, int width,
                                          int height);
    bool load_xml_scene_graph_from_memory_v2(const char* text, uint64_t length, Scene3D* scene,
                                             int width, int height);
    bool load_default_xml_scene_graph(Scene3D* scene, int width, int height);
    bool load_default_error_xml_scene_graph(Scene3D* scene);

    // ---- Scene compilation (host/scene/scene_compiler.h) ----
    bool compile_scene_graph_window(Scene3D* scene, Window3D* window);
    bool compile_window_nodes(Scene3D* scene);
    bool compile_window_node(SceneNodeWindow* node);
    bool compile_gpu_program_nodes(Scene3D* scene, Window3D* window);
    bool compile_texture_nodes(Scene3D* scene, Window3D* window);

    // ---- GPU-program live coding (host/scene/gpu_program_live_coding.h) ----
    bool update_all_gpu_programs_from_file(float window_time);
    bool update_gpu_program_from_file(SceneNodeGpuProgram* node, GPU_SHADER_TYPE stage,
                                      float window_time);
    bool is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage, const char* source,
                                     char* log, uint64_t log_size);
    bool is_gpu_program_shader_valid_v2(int window_id, bool make_current, GPU_SHADER_TYPE stage,
                                        const char* source, char* log, uint64_t log_size);
    bool update_gpu_program_shader(int program_id, const char* program_name,
                                   GPU_SHADER_TYPE stage,
                                   const char* source, uint64_t source_len);
    void render_scene_update_gpu_programs(Window3D* window, Scene3D* scene);

    // ---- Script updates, immediate commands and script execution ----
    // How long the stop waits for the script threads before it gives up on them.
    static constexpr int SCRIPT_THREAD_JOIN_TIMEOUT_MS = 3000;
    // Compiles the text in the core's host of the language without running it.
    bool is_script_valid(SCRIPT_LANGUAGE language, const char* text);
    // Queues a new source for the script node of that id, from any thread; a second update
    // for the same id replaces the first one's text in its place. An existing node's
    // language, run mode and layer win over the arguments. False for a null source.
    bool update_script(int id, const char* source, SCRIPT_LANGUAGE language,
                       SCRIPT_RUN_MODE run_mode);
    // On a render thread: the queued sources go into the scene's nodes of their ids, which
    // compile anew at their next run; an id no node has becomes a new node of the scene.
    void render_scene_update_scripts(Scene3D* scene);
    // Drops every queued update; true.
    bool cleanup_script_messages_list();
    // Reads the file (relative to the scene directory unless absolute) into the node's source
    // behind a CR LF; a node that already has source keeps it.
    bool load_script_file(SceneNodeScript* node, const char* filename, bool absolute_path);
    // Queues a text to run once, from any thread; false for null.
    bool script_send_im_command(const char* text, SCRIPT_LANGUAGE language);
    // On the window's render thread: runs every queued command in queue order, Lua commands in
    // the window's master state (the one its scripts share), and empties the queue. Commands
    // of a language the window has no host for are dropped. False without a window.
    bool render_frame_execute_im_scripts(Window3D* window);
    // Makes the window's master Lua state once and gives it to every script of the window's
    // scene data.
    bool lua_scripts_init_master_state(Window3D* window);
    // On the window's render thread: compiles the scene's script nodes of the window's layer,
    // and, for the scene's first window only, those of layer 0, which join its layer. Each
    // compiled node joins the window's scene data. True when none failed; a scene without
    // script nodes is true.
    bool compile_script_nodes(Scene3D* scene, Window3D* window);
    // The same with the stop rules: the first failure ends the step with false while the
    // stop-at-first-error flag is set; a failed INIT script deactivates its language's
    // scripts; with no active script left the window shows red.
    bool compile_script_nodes_v1(Scene3D* scene, Window3D* window);
    // A failure adds "script <name>: <error>" to the message list of the script's language.
    bool compile_script_node(SceneNodeScript* node, KmodScript* module);
    // Hands every script node of the scene's store to the core's host of its language
    // (cleanup_script) before the scene destroys its nodes: a window releases only the scripts
    // it lists, and one made outside any window would keep its compiled code with its host.
    void release_scene_scripts(Scene3D* scene);
    // Runs the first script node of the name, with `window`'s master Lua state when a window
    // is given: inline in the current window's host, or on a thread of its own (with a worker
    // window sharing `window`'s context when asked). A run in a Lua state of its own, inline or
    // on its thread, closes that state when it ends and gives the script back the state it had.
    // False for an unknown name, when no thread could start (the core stopping), or for an
    // inline run that would lie deeper inside other runs than ScriptRunNesting::LIMIT: its
    // reason goes to `refusal` when given (the calling script's error), else to the log.
    bool execute_script(const char* name, Window3D* window, bool on_thread, bool worker_window,
                        unsigned int unused, std::string* refusal = nullptr);
    // On a render thread: runs the node's script in the module. The first run of a text that a
    // live edit brought (its watched file read again, an update from outside) tells how the
    // edit went: a failure writes one line on standard error, naming the file or the script
    // and the error, a success one line in the log.
    static bool run_script_node(KmodScript* module, SceneNodeScript* node);
    // On a render thread, for a script passed over because its text did not compile: a watched
    // script still reads its file when its delay has passed at window time t, and a new text
    // there makes it compile again. True when the file brought one.
    static bool retake_watched_file(SceneNodeScript* node, float t);

    // ---- Frame pipeline ----
    bool render_frame_v2(Window3D* window, float dt, bool display);
    bool render_frame(Window3D* window, float dt);
    void update_uptime(float dt);
    float get_uptime();
    bool render_frame_begin(Window3D* window, float dt, bool make_current);
    bool render_frame_run_scripts_init(Window3D* window, float dt);
    bool render_frame_live_coding_update(Window3D* window);
    bool render_frame_run_scripts_size(Window3D* window, float dt);
    bool render_frame_run_scripts_drag_n_drop(Window3D* window, float dt);
    bool render_frame_run_scripts_timer(Window3D* window);
    bool render_frame_run_scripts_frame(Window3D* window, float dt);
    bool render_frame_run_scripts_frame2(Window3D* window, float dt);
    bool render_frame_end_v2(Window3D* window, float dt, bool display);
    bool render_frame_end(Window3D* window, float dt);
    bool render_frame_can_run_scripts_timer(Window3D* window);
    bool render_frame_test(Window3D* window, float dt);
    bool run_scripts_init(Window3D* window);
    bool run_scripts_frame(Window3D* window);
    bool run_scripts_frame2(Window3D* window);
    bool run_scripts_size(Window3D* window);
    bool run_scripts_timer(Window3D* window);
    bool run_scripts_drag_n_drop(Window3D* window);
    bool run_scripts_terminate(Window3D* window);
    bool render_loading_data_draw_scene(Window3D* window);
    bool render_loading_data_begin(Window3D* window, bool make_current);
    bool render_loading_data_draw_progress_bar(Window3D* window);
    bool render_loading_data_end(Window3D* window);
    bool render_loading_data_run_scripts_init(Window3D* window);

private:
    using Data = Core3DData;
    // The scene folder's view of the core reads the registry, the stop flag and the GPU-program
    // message list.
    friend class Core3DSceneHost;
    enum class MessageList { GPU_PROGRAM, LUA, PYTHON };

    // The GPU-program and Python messages reach the main log too, unless `to_main_log` is
    // false; the Lua messages never do.
    void add_log_message(MessageList list, bool to_main_log, const char* format, va_list args);
    std::deque<std::string>& message_list(MessageList list);

    // ---- Window registry ----
    // Callers hold windows_lock.
    bool _optimize_window3d_array();
    Window3D* find_win3d_locked(int window_id);
    // What the lock-free lookups read: the answer for window 0 with one window, and the
    // directory. After every change of the array or of the main window.
    void publish_registry_locked();
    // Destroys a window that never joined the registry, after its clean-up.
    void discard_window3d(Window3D* window);
    // Registers a window whose init succeeded; false (the window discarded) when full.
    bool register_window3d(Window3D* window, bool may_become_main);
    // Window nodes of the core scene that were bound to the window forget it, so that nothing
    // reaches the window through its node once it is gone.
    void unbind_window_nodes(Window3D* window);
    size_t message_count(MessageList list);
    const char* message_at(MessageList list, size_t index);

    // ---- Plug-in slots ----
    vyk::Plugin* get_plugin_slot(int slot);
    void set_plugin_slot(int slot, vyk::Plugin* plugin);
    // Empties the first slot that holds the plug-in, in the slots' release order.
    void clear_plugin_slot_of(vyk::Plugin* plugin);
    // Render threads and the script API read the slots while the host thread fills them.
    vyk::ThreadLock plugin_slots_lock;
    // Windows created together on their render threads make one Lua host between them.
    vyk::ThreadLock lua_module_create_lock;
    // ---- Signals, named messages and input events ----
    // The stop empties both queues.
    void clear_signals();
    void clear_messages();
    std::deque<int32_t> signals;
    vyk::ThreadLock signals_lock;
    std::deque<std::unique_ptr<Core3D_Message>> messages;
    vyk::ThreadLock messages_lock;
    std::string app_name = "Zorvane";
    std::string app_name_lower = "zorvane";

    // ---- Resources ----
    vyk::MeshDataVertexAttribsAllocParams mesh_vertex_alloc_params;
    // Scripts of several windows change the parameters and copy them.
    vyk::ThreadLock mesh_vertex_alloc_params_lock;
    // Scripts of several windows create and kill mega geometries; the stop kills the rest.
    vyk::ThreadLock mega_geometries_lock;
    // A script's render thread writes the request, the host thread reads and clears it.
    vyk::ThreadLock next_scene_filename_lock;

    // ---- Plug-ins, shared variables, network messages, resources ----
    vyk::Plugin* plugin_slots[NUM_PLUGIN_SLOTS] = {};
    std::list<Core3D_ScriptSharedVariable*> shared_variables;
    vyk::ThreadLock shared_variables_lock;
    vyk::ThreadLock network_messages_lock;
    std::list<std::string> network_messages;
    std::list<vyk::MegaGeometry*> mega_geometries;
    std::string next_scene_filename;
    // Apart from this header, so that the many files that include it need not see the list.
    std::unique_ptr<Physx3ActorArrayList> physics_actor_arrays;

    // ---- Compile messages ----
    vyk::Log* log_messages_log = nullptr;
    std::string log_messages_filename;
    // Deques: appending keeps the texts handed out by the getters where they are.
    std::deque<std::string> log_messages_gpu_program;
    std::deque<std::string> log_messages_lua;
    std::deque<std::string> log_messages_python;
    // Compiling render threads add while the host thread reads and writes the file.
    vyk::ThreadLock log_messages_lock;
    // The main log's count of error lines when the scene's start began (the core's start): the
    // file lists those after it. Set on the host thread, read on a render thread.
    std::atomic<size_t> start_error_mark{0};
    // The error lines of the main log since the mark, as many as the log still keeps, and how
    // many earlier ones it no longer keeps.
    std::vector<std::string> errors_since_start(size_t* not_kept);

    // ---- Script API state, frames, windows ----
    vyk::Trackball trackball;
    vyk::ThreadLock trackball_lock;
    // The render threads of every window add their frame times.
    std::atomic<float> uptime{0.0f};
    Data* data;
    Window3D* server_window3d = nullptr;
    KmodScript* lua_module = nullptr;
    KmodScript* python_module = nullptr;
    char* python_27_plugin_filename = nullptr;
    // The host thread switches it while render threads read it.
    std::atomic<bool> quit_demo_at_first_error{true};
    int32_t id;
    Window3D* main_window3d = nullptr;
    Scene3D* scene3d = nullptr;
    int32_t engine_version_required[4] = {-1, -1, -1, -1};
    bool check_opengl_errors = false;
    // The host thread switches it while render threads read it.
    std::atomic<bool> render_black_screen{false};
    vyk::ThreadLock script_update_lock;
    bool load_plugin_use_search_path = true;
    bool lua_scripts_share_state = false;
    char scripting_lib_prefix[32] = "kq_";
    std::string python_home_dir;

    // ---- Script updates, immediate commands and script execution ----
    friend void execute_script_thread(void* params);
    friend void execute_script_thread_v2(void* params);
    // Lists a started thread; the caller holds aux_threads_lock. True.
    bool _add_aux_thread_data(Core3D_Thread_Data* record);
    // Joins and forgets the threads that have ended; the caller holds aux_threads_lock.
    void reap_finished_script_threads();
    bool start_script_thread(SceneNodeScript* node, Window3D* window, bool worker_window);
    // Runs the node's script at once in the module; a Lua script that asks for a state of its
    // own gets a new one for this run only.
    void run_script_inline(SceneNodeScript* node, KmodScript* module);
    void run_script_thread(Core3D_ScriptThreadParams* params, bool worker_window);
    bool compile_script_nodes_for(Scene3D* scene, Window3D* window, bool stop_rules);
    // Script threads may start again: the stop has ended.
    void accept_script_threads();
    // cleanup_aux_threads in two steps: no script thread starts from now on and every running
    // one is told to end; then they are waited for and joined, false when one did not end.
    std::vector<Core3D_Thread_Data*> tell_script_threads_to_end();
    bool join_script_threads(const std::vector<Core3D_Thread_Data*>& threads);
    // ---- Frame pipeline ----
    // Set while one window runs the DRAG_N_DROP scripts of a drop: the others pass it by.
    std::atomic<bool> drop_files_run_claimed{false};
};

}  // namespace qoz
