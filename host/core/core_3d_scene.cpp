// The core's scene work: each operation hands its work to the class of host/scene/ that holds
// it, with what that class needs of the core.
#include "host/base/qoz_globals.h"
#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/core/core_3d_scene_work.h"
#include "host/scene/builtin_scenes.h"
#include "host/scene/default_node_creator.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_file_checks.h"

namespace qoz {

// ---- Default scene nodes ----

SceneData* Core3D::_get_scene_data(Scene3D* scene)
{
    // A null scene stands for the core's own scene3d, which is why update_script and
    // execute_script pass null to reach it.
    if (!scene)
        scene = scene3d;
    // Null comes back when no scene was passed and the core has none either;
    // compile_script_nodes_for and execute_script test for that before they read any nodes.
    return scene ? scene->get_scene_data() : nullptr;
}

// The creators from here down to the GPU buffer share one path: _get_scene_data picks the store,
// falling back to the core's own scene, and DefaultNodeCreator works on it. With no scene at all
// the store handed over is null, and whatever the creator answers is returned as it is.
SceneNodeWindow* Core3D::_scene_graph_create_default_node_window(Scene3D* scene)
{
    return DefaultNodeCreator::window(_get_scene_data(scene));
}

SceneNodeScript* Core3D::_scene_graph_create_default_node_script(Scene3D* scene)
{
    return DefaultNodeCreator::script(_get_scene_data(scene));
}

SceneNodeObject* Core3D::_scene_graph_create_default_node_object(Scene3D* scene)
{
    return DefaultNodeCreator::object(_get_scene_data(scene));
}

SceneNodeCamera* Core3D::_scene_graph_create_default_node_camera(Scene3D* scene)
{
    return DefaultNodeCreator::camera(_get_scene_data(scene));
}

SceneNodeGpuProgram* Core3D::_scene_graph_create_default_node_gpu_program(Scene3D* scene)
{
    return DefaultNodeCreator::gpu_program(_get_scene_data(scene));
}

SceneNodeTexture* Core3D::_scene_graph_create_default_node_texture(Scene3D* scene)
{
    return DefaultNodeCreator::texture(_get_scene_data(scene));
}

SceneNodeMaterial* Core3D::_scene_graph_create_default_node_material(Scene3D* scene)
{
    return DefaultNodeCreator::material(_get_scene_data(scene));
}

// The first argument is unnamed and has no effect: 0 and 5 lead to the same call.
SceneNodeMesh* Core3D::_scene_graph_create_default_node_mesh(int, Scene3D* scene)
{
    return DefaultNodeCreator::mesh(_get_scene_data(scene));
}

SceneNodeModel* Core3D::_scene_graph_create_default_node_model(Scene3D* scene)
{
    return DefaultNodeCreator::model(_get_scene_data(scene));
}

SceneNodeFont* Core3D::_scene_graph_create_default_node_font(Scene3D* scene)
{
    return DefaultNodeCreator::font(_get_scene_data(scene));
}

SceneNodeVertexPool* Core3D::_scene_graph_create_default_node_vertex_pool(Scene3D* scene)
{
    return DefaultNodeCreator::vertex_pool(_get_scene_data(scene));
}

SceneNodePolyline* Core3D::_scene_graph_create_default_node_polyline(Scene3D* scene)
{
    return DefaultNodeCreator::polyline(_get_scene_data(scene));
}

SceneNodeSpline* Core3D::_scene_graph_create_default_node_spline(Scene3D* scene)
{
    return DefaultNodeCreator::spline(_get_scene_data(scene));
}

SceneNodeSkybox* Core3D::_scene_graph_create_default_node_skybox(Scene3D* scene)
{
    return DefaultNodeCreator::skybox(_get_scene_data(scene));
}

SceneNodeParticleSystem* Core3D::_scene_graph_create_default_node_particle_system(Scene3D* scene)
{
    return DefaultNodeCreator::particle_system(_get_scene_data(scene));
}

SceneNodeLight* Core3D::_scene_graph_create_default_node_light(Scene3D* scene)
{
    return DefaultNodeCreator::light(_get_scene_data(scene));
}

SceneNodeLedBar* Core3D::_scene_graph_create_default_node_led_bar(Scene3D* scene)
{
    return DefaultNodeCreator::led_bar(_get_scene_data(scene));
}

SceneNodeGrid* Core3D::_scene_graph_create_default_node_grid(Scene3D* scene)
{
    return DefaultNodeCreator::grid(_get_scene_data(scene));
}

SceneNodeGpuBuffer* Core3D::_scene_graph_create_default_node_gpu_buffer(Scene3D* scene)
{
    return DefaultNodeCreator::gpu_buffer(_get_scene_data(scene));
}

// Unlike the node creators, this does not fall back to the core's own scene: a null scene answers
// false and kills nothing, so a missing argument cannot empty the scene the core holds.
bool Core3D::scene3d_cleanup_nodes(vyk::Renderer* renderer, Scene3D* scene)
{
    if (!scene)
        return false;
    // The scripts go first because release_scene_scripts finds them through the script nodes in
    // the scene's store and hands them to the host of their language; after kill_nodes it could no
    // longer count on those nodes being there.
    release_scene_scripts(scene);
    scene->kill_nodes(renderer);
    return true;
}

// ---- Scene reading ----

bool Core3D::load_xml_scene_graph(const char* filename, Scene3D* scene, int width, int height)
{
    // The scene is passed on as given, with no fallback to scene3d at this point. The reader was
    // built with the core's scene host, through which it can reach core services such as script
    // loading and the record of the scene's file name.
    return data->scene_work->xml_reader.load_xml_scene_graph(filename, scene, width, height);
}

bool Core3D::load_xml_scene_graph_from_memory(const char* text, Scene3D* scene, int width,
                                              int height)
{
    return data->scene_work->xml_reader.load_xml_scene_graph_from_memory(text, scene, width,
                                                                         height);
}

bool Core3D::load_xml_scene_graph_from_memory_v2(const char* text, uint64_t length,
                                                 Scene3D* scene, int width, int height)
{
    // The text travels with its length here, while the call above passes the pointer alone.
    return data->scene_work->xml_reader.load_xml_scene_graph_from_memory_v2(text, length, scene,
                                                                            width, height);
}

bool Core3D::load_default_xml_scene_graph(Scene3D* scene, int width, int height)
{
    // No text is passed in: the scene host offers it through default_scene_text, which leads back
    // to default_xml_scene_text with a width and a height.
    return data->scene_work->xml_reader.load_default_xml_scene_graph(scene, width, height);
}

bool Core3D::load_default_error_xml_scene_graph(Scene3D* scene)
{
    // Takes no size, just as default_error_xml_scene_text builds its text without one.
    return data->scene_work->xml_reader.load_default_error_xml_scene_graph(scene);
}

// ---- Scene compilation ----

bool Core3D::compile_scene_graph_window(Scene3D* scene, Window3D* window)
{
    // The scene compiler was built with the GPU program and texture compilers of the same
    // Core3DSceneWork, so the calls of this group all go through one set of objects that lives as
    // long as the core's data.
    return data->scene_work->scene_compiler.compile_scene_graph_window(scene, window);
}

bool Core3D::compile_window_nodes(Scene3D* scene)
{
    return data->scene_work->scene_compiler.compile_window_nodes(scene);
}

bool Core3D::compile_window_node(SceneNodeWindow* node)
{
    // Works from one node, so the caller names neither a scene nor a window.
    return data->scene_work->scene_compiler.compile_window_node(node);
}

bool Core3D::compile_gpu_program_nodes(Scene3D* scene, Window3D* window)
{
    return data->scene_work->scene_compiler.compile_gpu_program_nodes(scene, window);
}

bool Core3D::compile_texture_nodes(Scene3D* scene, Window3D* window)
{
    return data->scene_work->scene_compiler.compile_texture_nodes(scene, window);
}

// ---- GPU-program live coding ----

bool Core3D::update_all_gpu_programs_from_file(float window_time)
{
    // This live_coding object was also handed to the GPU program compiler when Core3DSceneWork was
    // built, so its construction has to come before that compiler's.
    return data->scene_work->live_coding.update_all_gpu_programs_from_file(window_time);
}

bool Core3D::update_gpu_program_from_file(SceneNodeGpuProgram* node, GPU_SHADER_TYPE stage,
                                          float window_time)
{
    return data->scene_work->live_coding.update_gpu_program_from_file(node, stage, window_time);
}

bool Core3D::is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage, const char* source,
                                         char* log, uint64_t log_size)
{
    return data->scene_work->live_coding.is_gpu_program_shader_valid(window_id, stage, source,
                                                                     log, log_size);
}

bool Core3D::is_gpu_program_shader_valid_v2(int window_id, bool make_current,
                                            GPU_SHADER_TYPE stage, const char* source,
                                            char* log, uint64_t log_size)
{
    // The make_current flag, placed after the window id, is the one addition to the call above;
    // the other arguments pass through in the same order.
    return data->scene_work->live_coding.is_gpu_program_shader_valid_v2(
        window_id, make_current, stage, source, log, log_size);
}

bool Core3D::update_gpu_program_shader(int program_id, const char* program_name,
                                       GPU_SHADER_TYPE stage, const char* source,
                                       uint64_t source_len)
{
    // The program is given by id and name here, while update_gpu_program_from_file takes the node
    // itself.
    return data->scene_work->live_coding.update_gpu_program_shader(program_id, program_name,
                                                                   stage, source, source_len);
}

void Core3D::render_scene_update_gpu_programs(Window3D* window, Scene3D* scene)
{
    // The one call of this group without an answer: a caller learns nothing here about whether a
    // program changed.
    data->scene_work->live_coding.render_scene_update_gpu_programs(window, scene);
}

bool Core3D::cleanup_gpu_program_messages_list()
{
    return data->scene_work->live_coding.cleanup_gpu_program_messages_list();
}

// ---- Binary scene files ----

bool Core3D::export_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                               unsigned long key1_len, unsigned char* key2,
                               unsigned long key2_len)
{
    // Each key is a pointer followed by its own length. Both pairs have the same types, so
    // swapping key1 and key2 would still compile; keep the order when changing this call.
    return data->scene_work->binary_scene_file.export_scene_file(filename, scene, key1, key1_len,
                                                                 key2, key2_len);
}

bool Core3D::import_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                               unsigned long key1_len, unsigned char* key2,
                               unsigned long key2_len)
{
    // Takes its arguments in the same order as export_scene_file, so that a key pair keeps its
    // position on both sides.
    return data->scene_work->binary_scene_file.import_scene_file(filename, scene, key1, key1_len,
                                                                 key2, key2_len);
}

bool Core3D::check_binary_scene_file(const char* filename)
{
    return data->scene_work->binary_scene_file.check_binary_scene_file(filename);
}

// ---- Built-in scenes ----

const char* const Core3D::ERROR_SCENE_TITLE = BuiltinScenes::ERROR_SCENE_TITLE;

// Serves Core3DSceneHost::default_scene_text as well, so the text has a single source for the core
// and the scene folder.
std::string Core3D::default_xml_scene_text(int width, int height)
{
    // The names and the library prefix are asked of the core at each call and not kept, so the
    // text follows their values at that moment.
    return BuiltinScenes::default_scene_text(get_app_name(false), get_app_name(true),
                                             get_scripting_lib_prefix(), width, height);
}

std::string Core3D::default_error_xml_scene_text()
{
    return BuiltinScenes::error_scene_text(get_scripting_lib_prefix());
}

// ---- Scene file checks ----

bool Core3D::is_required_version_supported()
{
    // The running version is copied part by part, indices 0 to 3, because the check takes it as
    // one array of four beside the required one.
    const int actual[4] = {G.get_qoz_version(0), G.get_qoz_version(1), G.get_qoz_version(2),
                           G.get_qoz_version(3)};
    // No scene file is read here: the answer depends on the requirement stored beforehand, so the
    // version of a scene has to be read before this is asked about it.
    return SceneFileChecks::is_required_version_supported(engine_version_required, actual);
}

// Nothing of the core goes into this check, unlike is_xml_scene_graph, which also needs the root
// name.
bool Core3D::is_xml_valid(const char* filename) { return SceneFileChecks::is_xml_valid(filename); }

bool Core3D::is_xml_valid_from_memory(const char* text)
{
    return SceneFileChecks::is_xml_valid_from_memory(text);
}

bool Core3D::is_xml_scene_graph(const char* filename)
{
    // The root name comes from the same core call that Core3DSceneHost::xml_scene_root_name uses,
    // so this check and the scene folder's classes go by one name.
    return SceneFileChecks::is_xml_scene_graph(filename, _get_xml_scene_root_name());
}

bool Core3D::is_xml_scene_graph_from_memory(const char* text)
{
    return SceneFileChecks::is_xml_scene_graph_from_memory(text, _get_xml_scene_root_name());
}

// Stored only for a scene text: anything else leaves the stored version as it was.
bool Core3D::read_xml_scene_version_required(const char* filename)
{
    // Left without initial values: the four numbers are read only after the call below has
    // answered true.
    int version[4];
    if (!SceneFileChecks::read_version_required(filename, _get_xml_scene_root_name(), version))
        return false;
    // The array is spread in index order, so {1, 2, 3, 4} is stored by the call (1, 2, 3, 4).
    set_engine_version_required(version[0], version[1], version[2], version[3]);
    return true;
}

bool Core3D::read_xml_scene_version_required_from_memory(const char* text)
{
    int version[4];
    // A false answer returns before the setter, which keeps the uninitialised numbers out of the
    // core.
    if (!SceneFileChecks::read_version_required_from_memory(text, _get_xml_scene_root_name(),
                                                            version))
        return false;
    set_engine_version_required(version[0], version[1], version[2], version[3]);
    return true;
}

}  // namespace qoz
