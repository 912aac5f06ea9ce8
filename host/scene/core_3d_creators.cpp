// The 3D core's default scene nodes: every scene node that the scene readers, the compiler and
// the scripts make comes from here, with a fresh engine object where its kind carries one.
#include <type_traits>

#include "core/foundation/object.h"
#include "core/gpu/font.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/grid.h"
#include "core/scene/light.h"
#include "core/scene/mad_led_bar.h"
#include "core/scene/material.h"
#include "core/scene/mini_spline.h"
#include "core/scene/particle_system.h"
#include "core/scene/polyline.h"
#include "core/scene/skybox.h"
#include "host/core/core_3d.h"
#include "host/core/utils.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/scene_node_window.h"

namespace qoz {

namespace {

// The engine class of the kinds that carry none: the window and script nodes.
struct NoEngineObject {};

// The engine object is made without a renderer, so any thread may create nodes; the node takes
// the object's one reference. Without a store the node would belong to no one: nothing is made.
template <class Kind, class Engine>
Kind* file_default_node(SceneData* store, const char* kind)
{
    // Tested before anything is allocated, so this early return has nothing to free. The kind text
    // serves this message alone and has no influence on the node.
    if (!store) {
        Utils::tracef_error("Default %s node not created: there is no scene to hold it", kind);
        return nullptr;
    }
    Kind* node = new Kind;
    // Decided at compile time: for NoEngineObject the branch is not instantiated, so that empty
    // struct needs no init method, and the window and script nodes need no set_VYK_node that would
    // accept one.
    if constexpr (!std::is_same_v<Engine, NoEngineObject>) {
        Engine* object = new Engine;
        // init runs before the node is given the object, so the node is never handed one that has
        // not been through init.
        object->init(nullptr, nullptr);
        node->set_VYK_node(nullptr, object);
    }
    // Filed last, so whatever finds the node through the store finds its engine object already
    // attached. The store holds the node from here on: the pointer returned below is for filling
    // the node in, not for deleting it.
    store->add_node(node);
    return node;
}

}  // namespace

// Settles the scene argument for the creators below: a given scene wins, and null stands for the
// core's own scene3d. When both are null the result is null too, which file_default_node logs and
// answers with a null node, so the creators carry no test of their own.
SceneData* Core3D::_get_scene_data(Scene3D* scene)
{
    if (!scene)
        scene = scene3d;
    return scene ? scene->get_scene_data() : nullptr;
}

// With both scene and scene3d null, the log reads "Default window node not created: there is no
// scene to hold it" and the caller gets null, so the result needs a test before use.
SceneNodeWindow* Core3D::_scene_graph_create_default_node_window(Scene3D* scene)
{
    return file_default_node<SceneNodeWindow, NoEngineObject>(_get_scene_data(scene), "window");
}

SceneNodeScript* Core3D::_scene_graph_create_default_node_script(Scene3D* scene)
{
    // NoEngineObject skips the engine step, so the script node is filed just as its constructor
    // left it.
    return file_default_node<SceneNodeScript, NoEngineObject>(_get_scene_data(scene), "script");
}

// The first template argument fixes the node type returned, the second the engine class built for
// it. A new kind needs a node class whose set_VYK_node takes that engine class.
SceneNodeObject* Core3D::_scene_graph_create_default_node_object(Scene3D* scene)
{
    return file_default_node<SceneNodeObject, vyk::Object>(_get_scene_data(scene), "object");
}

SceneNodeCamera* Core3D::_scene_graph_create_default_node_camera(Scene3D* scene)
{
    return file_default_node<SceneNodeCamera, vyk::Camera>(_get_scene_data(scene), "camera");
}

// No shader text passes through here: the program has only been through init with two nulls, and
// its stages are left to the caller.
SceneNodeGpuProgram* Core3D::_scene_graph_create_default_node_gpu_program(Scene3D* scene)
{
    return file_default_node<SceneNodeGpuProgram, vyk::GpuProgram>(_get_scene_data(scene),
                                                                   "GPU program");
}

SceneNodeTexture* Core3D::_scene_graph_create_default_node_texture(Scene3D* scene)
{
    return file_default_node<SceneNodeTexture, vyk::Texture>(_get_scene_data(scene), "texture");
}

SceneNodeMaterial* Core3D::_scene_graph_create_default_node_material(Scene3D* scene)
{
    return file_default_node<SceneNodeMaterial, vyk::Material>(_get_scene_data(scene),
                                                               "material");
}

// The unnamed int has no effect: calls with 0 and with 7 build the same node with a fresh
// vyk::Mesh. It makes scene the second argument here, where the other creators take it first.
SceneNodeMesh* Core3D::_scene_graph_create_default_node_mesh(int, Scene3D* scene)
{
    return file_default_node<SceneNodeMesh, vyk::Mesh>(_get_scene_data(scene), "mesh");
}

SceneNodeModel* Core3D::_scene_graph_create_default_node_model(Scene3D* scene)
{
    return file_default_node<SceneNodeModel, vyk::Model>(_get_scene_data(scene), "model");
}

SceneNodeFont* Core3D::_scene_graph_create_default_node_font(Scene3D* scene)
{
    return file_default_node<SceneNodeFont, vyk::Font>(_get_scene_data(scene), "font");
}

SceneNodeVertexPool* Core3D::_scene_graph_create_default_node_vertex_pool(Scene3D* scene)
{
    return file_default_node<SceneNodeVertexPool, vyk::VertexPool>(_get_scene_data(scene),
                                                                   "vertex pool");
}

SceneNodePolyline* Core3D::_scene_graph_create_default_node_polyline(Scene3D* scene)
{
    return file_default_node<SceneNodePolyline, vyk::Polyline>(_get_scene_data(scene),
                                                               "polyline");
}

// The engine class behind a spline node is vyk::MiniSpline; its name does not follow the node's.
SceneNodeSpline* Core3D::_scene_graph_create_default_node_spline(Scene3D* scene)
{
    return file_default_node<SceneNodeSpline, vyk::MiniSpline>(_get_scene_data(scene), "spline");
}

SceneNodeSkybox* Core3D::_scene_graph_create_default_node_skybox(Scene3D* scene)
{
    return file_default_node<SceneNodeSkybox, vyk::Skybox>(_get_scene_data(scene), "skybox");
}

// No search for an existing node is made: two calls file two nodes, each with its own engine
// object.
SceneNodeParticleSystem* Core3D::_scene_graph_create_default_node_particle_system(Scene3D* scene)
{
    return file_default_node<SceneNodeParticleSystem, vyk::ParticleSystem>(
        _get_scene_data(scene), "particle system");
}

SceneNodeLight* Core3D::_scene_graph_create_default_node_light(Scene3D* scene)
{
    return file_default_node<SceneNodeLight, vyk::Light>(_get_scene_data(scene), "light");
}

// The engine object here is a vyk::MadLedBar, while the log calls the kind "LED bar".
SceneNodeLedBar* Core3D::_scene_graph_create_default_node_led_bar(Scene3D* scene)
{
    return file_default_node<SceneNodeLedBar, vyk::MadLedBar>(_get_scene_data(scene), "LED bar");
}

SceneNodeGrid* Core3D::_scene_graph_create_default_node_grid(Scene3D* scene)
{
    return file_default_node<SceneNodeGrid, vyk::Grid>(_get_scene_data(scene), "grid");
}

SceneNodeGpuBuffer* Core3D::_scene_graph_create_default_node_gpu_buffer(Scene3D* scene)
{
    return file_default_node<SceneNodeGpuBuffer, vyk::GpuBuffer>(_get_scene_data(scene),
                                                                 "GPU buffer");
}

// Unlike the creators, this does not fall back to scene3d: a null scene gives false and no nodes
// are killed, so the core's own scene has to be passed explicitly.
bool Core3D::scene3d_cleanup_nodes(vyk::Renderer* renderer, Scene3D* scene)
{
    if (!scene)
        return false;
    // True means only that kill_nodes was called; the renderer is handed on untested.
    scene->kill_nodes(renderer);
    return true;
}

}  // namespace qoz
