// The 3D core: the windows, the one scene, the script hosts, the plug-in slots and every
// queue through which other threads hand work to the render threads. One instance, owned by
// the host kernel. Its operations live in one source file per area: core_3d.cpp holds the
// construction and the scene, core_3d_log_messages.cpp the compile-message lists.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <string>

#include "core/foundation/thread_lock.h"
#include "core/foundation/trackball.h"

namespace vyk {
class Log;
class MegaGeometry;
class Plugin;
class Renderer;
}  // namespace vyk

namespace qoz {

class KmodScript;
class Scene3D;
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
struct Core3D_PhysicsActorArray;
struct Core3D_ScriptSharedVariable;

class Core3D {
public:
    static constexpr int NUM_PLUGIN_SLOTS = 17;

    Core3D();
    ~Core3D();
    Core3D(const Core3D&) = delete;
    Core3D& operator=(const Core3D&) = delete;

    // ---- Scene ----
    // A new empty scene in place of the one there is, which is destroyed with its nodes.
    bool create_scene3d();
    // Destroys the scene with the nodes its store owns; false when there is none. Windows
    // that still list the scene's nodes must be gone first.
    bool kill_scene3d();
    Scene3D* get_scene3d();

    // ---- Default scene nodes ----
    // The store of the scene, or of the core's scene when null; null without either.
    SceneData* _get_scene_data(Scene3D* scene);
    // Each makes a node of its kind with its defaults and, for the kinds that carry one, a fresh
    // engine object bound to it (the node takes the object's id and name), and files it in the
    // store of the scene (null: the core's scene), which owns it from then on. Null, with an
    // error logged, when there is no scene to file it in.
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
    // Writes every non-empty list as a titled section; false without a log.
    bool log_messages_file_write();

private:
    struct Data;
    enum class MessageList { GPU_PROGRAM, LUA, PYTHON };

    void add_log_message(MessageList list, const char* format, va_list args);
    std::deque<std::string>& message_list(MessageList list);
    size_t message_count(MessageList list);
    const char* message_at(MessageList list, size_t index);

    // ---- Plug-ins, shared variables, network messages, resources ----
    vyk::Plugin* plugin_slots[NUM_PLUGIN_SLOTS] = {};
    std::list<Core3D_ScriptSharedVariable*> shared_variables;
    vyk::ThreadLock shared_variables_lock;
    vyk::ThreadLock network_messages_lock;
    std::list<std::string> network_messages;
    std::list<vyk::MegaGeometry*> mega_geometries;
    std::string next_scene_filename;
    std::list<Core3D_PhysicsActorArray*> physics_actor_arrays;

    // ---- Compile messages ----
    vyk::Log* log_messages_log = nullptr;
    std::string log_messages_filename;
    // Deques: appending keeps the texts handed out by the getters where they are.
    std::deque<std::string> log_messages_gpu_program;
    std::deque<std::string> log_messages_lua;
    std::deque<std::string> log_messages_python;
    // Compiling render threads add while the host thread reads and writes the file.
    vyk::ThreadLock log_messages_lock;

    // ---- Script API state, frames, windows ----
    vyk::Trackball trackball;
    float uptime = 0.0f;
    Data* data;
    Window3D* server_window3d = nullptr;
    KmodScript* lua_module = nullptr;
    KmodScript* python_module = nullptr;
    char* python_27_plugin_filename = nullptr;
    bool quit_demo_at_first_error = true;
    int32_t id;
    Window3D* main_window3d = nullptr;
    Scene3D* scene3d = nullptr;
    int32_t engine_version_required[4] = {-1, -1, -1, -1};
    bool check_opengl_errors = false;
    bool render_black_screen = false;
    vyk::ThreadLock gpu_program_update_lock;
    vyk::ThreadLock script_update_lock;
    bool load_plugin_use_search_path = true;
    bool lua_scripts_share_state = false;
    char scripting_lib_prefix[32] = "kq_";
    std::string python_home_dir;
};

}  // namespace qoz
