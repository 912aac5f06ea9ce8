// The scene compiler's driver: what one window compiles of the scene, the layer rule that the
// GPU-program and texture steps share, and the binding of window nodes to live windows.
#include <string>

#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "host/base/utils.h"
#include "host/scene/default_node_creator.h"
#include "host/scene/gpu_program_compiler.h"
#include "host/scene/scene_compiler.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/texture_compiler.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

// Without a current context of at least GL 2.0 on this thread nothing can be compiled. A window
// without a renderer has no context at all.
bool has_rendering_context(vyk::Renderer* renderer)
{
    if (!renderer)
        return false;
    if (renderer->get_api_type() != vyk::VYK_API3D_OPENGL)
        return true;
    return renderer->is_opengl_version_supported(2, 0);
}

}  // namespace

// ---- Driver ----

bool SceneCompiler::compile_scene_graph_window(Scene3D* scene, Window3D* window)
{
    if (!window)
        return false;
    if (!has_rendering_context(window->get_renderer())) {
        const std::string scene_file = host.scene_filename();
        std::string message = scene_file.empty() ? "Scene compiler 00002"
                                                  : "[" + scene_file + "] - Scene compiler 00001";
        message += " - a valid rendering context must be active. Compilation aborted for window ";
        message += window->get_name();
        Utils::tracef_error("%s", message.c_str());
        return false;
    }
    // Every step runs whatever the one before answered: a broken program must not keep the
    // window's textures and scripts from being built.
    int failures = 0;
    if (!compile_gpu_program_nodes(scene, window))
        ++failures;
    if (!compile_texture_nodes(scene, window))
        ++failures;
    if (!host.compile_script_nodes(scene, window))
        ++failures;
    return failures == 0;
}

// ---- Layer rule, shared by the GPU-program and texture steps ----

Window3D* SceneCompiler::compile_target_window(SceneNode* node, Window3D* window,
                                               Window3D* first_window)
{
    if (node->get_layer_id() == window->get_layer_id())
        return window;
    // A node of layer 0 belongs to the first window, and only the first window's own render
    // thread may build it: its renderer and context are current nowhere else.
    if (node->get_layer_id() == 0 && first_window && window == first_window) {
        node->set_layer_id(first_window->get_layer_id());
        return first_window;
    }
    return nullptr;
}

bool SceneCompiler::compile_layer_nodes(Scene3D* scene, Window3D* window, int kind,
                                        const NodeCompiler& compile)
{
    if (!window)
        return false;
    SceneData* store = host.scene_data(scene);
    if (!store)
        return true;
    const SCENE_NODE_TYPE type = static_cast<SCENE_NODE_TYPE>(kind);
    if (store->get_num_nodes(type) == 0)
        return true;
    SceneNodeWindow* first_node =
        static_cast<SceneNodeWindow*>(store->get_node_by_index(SCENE_NODE_TYPE_WINDOW, 0));
    Window3D* first_window = first_node ? first_node->get_win3d() : nullptr;

    vyk::ThreadLockGuard guard(scene_compile_lock);
    // The length is read again at each turn: a node compiled here may add nodes to the list.
    for (size_t index = 0; index < store->get_num_nodes(type); ++index) {
        SceneNode* node = store->get_node_by_index(type, index);
        if (!node || node->is_compiled())
            continue;
        Window3D* target = compile_target_window(node, window, first_window);
        if (!target)
            continue;
        // Kept: the failing node is filed nowhere and the nodes after it wait for a later
        // compilation of the window.
        if (!compile(node, target) && host.stop_at_first_error())
            return false;
        if (SceneData* target_store = target->get_scene_data())
            target_store->add_node(node);
        node->set_owner_win3d_id(target->getid());
    }
    return true;
}

// ---- The steps ----

bool SceneCompiler::compile_gpu_program_nodes(Scene3D* scene, Window3D* window)
{
    return compile_layer_nodes(scene, window, SCENE_NODE_TYPE_GPU_PROGRAM,
                               [this](SceneNode* node, Window3D* target) {
                                   return gpu_programs.compile_gpu_program_node(
                                       static_cast<SceneNodeGpuProgram*>(node), target);
                               });
}

bool SceneCompiler::compile_texture_nodes(Scene3D* scene, Window3D* window)
{
    return compile_layer_nodes(scene, window, SCENE_NODE_TYPE_TEXTURE,
                               [this](SceneNode* node, Window3D* target) {
                                   return textures.compile_texture_node(
                                       static_cast<SceneNodeTexture*>(node), target);
                               });
}

// ---- Window nodes ----

bool SceneCompiler::compile_window_nodes(Scene3D* scene)
{
    SceneData* store = host.scene_data(scene);
    if (!store)
        return true;
    if (store->get_num_nodes(SCENE_NODE_TYPE_WINDOW) == 0)
        DefaultNodeCreator::window(store);
    const size_t count = store->get_num_nodes(SCENE_NODE_TYPE_WINDOW);
    for (size_t index = 0; index < count; ++index) {
        SceneNodeWindow* node =
            static_cast<SceneNodeWindow*>(store->get_node_by_index(SCENE_NODE_TYPE_WINDOW, index));
        compile_window_node(node);
        if (index != 0 || !node)
            continue;
        host.attach_main_window(node);
    }
    return true;
}

bool SceneCompiler::compile_window_node(SceneNodeWindow* node) { return node != nullptr; }

}  // namespace qoz
