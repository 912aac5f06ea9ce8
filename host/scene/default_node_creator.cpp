// The default scene nodes: every scene node that the scene readers, the compiler and the
// scripts make comes from here, with a fresh engine object where its kind carries one.
#include <type_traits>

#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "core/scene/grid.h"
#include "core/scene/light.h"
#include "core/scene/mad_led_bar.h"
#include "core/scene/mini_spline.h"
#include "core/scene/particle_system.h"
#include "core/scene/polyline.h"
#include "core/scene/skybox.h"
#include "host/base/utils.h"
#include "host/scene/default_node_creator.h"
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
    // The creators below pass their store on untested, so this is the one place where a null store
    // is caught. It comes before both allocations, and nothing has to be undone.
    if (!store) {
        Utils::tracef_error("Default %s node not created: there is no scene to hold it", kind);
        return nullptr;
    }
    Kind* node = new Kind;
    // The comparison is made at compile time, and for NoEngineObject the block is left out of the
    // instantiation. An ordinary if would not compile there, because the empty struct has no init.
    if constexpr (!std::is_same_v<Engine, NoEngineObject>) {
        Engine* object = new Engine;
        // The object goes through init first and reaches the node second; swapping the two would
        // give the node an object not yet initialised.
        object->init(nullptr, nullptr);
        node->set_VYK_node(nullptr, object);
    }
    // The node enters the store only when complete. Moving this line up would let a reader of the
    // store meet a node whose engine object is still missing.
    store->add_node(node);
    return node;
}

}  // namespace

// Works on the store it is given, with no scene to fall back on: a null store gives a logged error
// and a null result, here and in the creators below.
SceneNodeWindow* DefaultNodeCreator::window(SceneData* store)
{
    return file_default_node<SceneNodeWindow, NoEngineObject>(store, "window");
}

SceneNodeScript* DefaultNodeCreator::script(SceneData* store)
{
    // As for the window, no engine object is built, so code walking the store cannot expect one on
    // a script node.
    return file_default_node<SceneNodeScript, NoEngineObject>(store, "script");
}

// Node class and engine class are paired by hand in these calls. The pair must match, since
// set_VYK_node of the first is called with a pointer to the second.
SceneNodeObject* DefaultNodeCreator::object(SceneData* store)
{
    return file_default_node<SceneNodeObject, vyk::Object>(store, "object");
}

SceneNodeCamera* DefaultNodeCreator::camera(SceneData* store)
{
    return file_default_node<SceneNodeCamera, vyk::Camera>(store, "camera");
}

// The program comes without shader sources; the caller receives the node already filed and fills
// it in afterwards.
SceneNodeGpuProgram* DefaultNodeCreator::gpu_program(SceneData* store)
{
    return file_default_node<SceneNodeGpuProgram, vyk::GpuProgram>(store,
                                                                   "GPU program");
}

SceneNodeTexture* DefaultNodeCreator::texture(SceneData* store)
{
    return file_default_node<SceneNodeTexture, vyk::Texture>(store, "texture");
}

SceneNodeMaterial* DefaultNodeCreator::material(SceneData* store)
{
    return file_default_node<SceneNodeMaterial, vyk::Material>(store,
                                                               "material");
}

// Takes only the store, so nothing about the mesh can be chosen here; its contents are set through
// the returned node.
SceneNodeMesh* DefaultNodeCreator::mesh(SceneData* store)
{
    return file_default_node<SceneNodeMesh, vyk::Mesh>(store, "mesh");
}

SceneNodeModel* DefaultNodeCreator::model(SceneData* store)
{
    return file_default_node<SceneNodeModel, vyk::Model>(store, "model");
}

SceneNodeFont* DefaultNodeCreator::font(SceneData* store)
{
    return file_default_node<SceneNodeFont, vyk::Font>(store, "font");
}

// The text "vertex pool" appears only in the error for a null store; changing it alters the log
// and nothing else.
SceneNodeVertexPool* DefaultNodeCreator::vertex_pool(SceneData* store)
{
    return file_default_node<SceneNodeVertexPool, vyk::VertexPool>(store,
                                                                   "vertex pool");
}

SceneNodePolyline* DefaultNodeCreator::polyline(SceneData* store)
{
    return file_default_node<SceneNodePolyline, vyk::Polyline>(store,
                                                               "polyline");
}

// A spline node carries a vyk::MiniSpline, so that is the type to expect behind it.
SceneNodeSpline* DefaultNodeCreator::spline(SceneData* store)
{
    return file_default_node<SceneNodeSpline, vyk::MiniSpline>(store, "spline");
}

SceneNodeSkybox* DefaultNodeCreator::skybox(SceneData* store)
{
    return file_default_node<SceneNodeSkybox, vyk::Skybox>(store, "skybox");
}

// Each call makes a fresh pair of node and engine object; calling twice with one store files two
// separate nodes.
SceneNodeParticleSystem* DefaultNodeCreator::particle_system(SceneData* store)
{
    return file_default_node<SceneNodeParticleSystem, vyk::ParticleSystem>(
        store, "particle system");
}

SceneNodeLight* DefaultNodeCreator::light(SceneData* store)
{
    return file_default_node<SceneNodeLight, vyk::Light>(store, "light");
}

// The node type says SceneNodeLedBar, the engine object is a vyk::MadLedBar.
SceneNodeLedBar* DefaultNodeCreator::led_bar(SceneData* store)
{
    return file_default_node<SceneNodeLedBar, vyk::MadLedBar>(store, "LED bar");
}

SceneNodeGrid* DefaultNodeCreator::grid(SceneData* store)
{
    return file_default_node<SceneNodeGrid, vyk::Grid>(store, "grid");
}

// Follows the same path as the others: store test, node, engine object, init, attachment, filing.
SceneNodeGpuBuffer* DefaultNodeCreator::gpu_buffer(SceneData* store)
{
    return file_default_node<SceneNodeGpuBuffer, vyk::GpuBuffer>(store,
                                                                 "GPU buffer");
}

}  // namespace qoz
