// The scene-node base: default names, binding and releasing engine objects, and the defaults
// and owned fields of the simpler kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "tests/host/scene/tracked.h"
#include "tests/support/recording_renderer.h"

namespace {

using qoz::SceneNode;
using qoz::SceneNodeObject;

// Checks who owns an engine object while scene nodes bind it, and what each kind of node holds
// before anything is set. Tracked objects raise a counter when they are destroyed, so a test can
// follow reference counts and destruction through set_VYK_node and cleanup. New engine objects
// start with no reference, which makes the first binding's count 1. The resource managers are
// reached through get() and outlive a single test, so a resource listed there has to be released
// before the test ends. The last tests cover the defaults and the arrays or bytes that some nodes
// own.
TEST(SceneNodeTest, AFreshNodeIsNamedAfterItsId)
{
    SceneNodeObject node;
    EXPECT_EQ(std::string(node.get_name()), "node_" + std::to_string(node.getid()));
    EXPECT_EQ(node.get_type(), qoz::SCENE_NODE_TYPE_OBJECT);
    EXPECT_TRUE(node.get_active_state());
    EXPECT_FALSE(node.is_compiled());

    node.make_default_name("node_window");
    EXPECT_EQ(std::string(node.get_name()), "node_window_" + std::to_string(node.getid()));
    // A default name is bounded: 200 letters plus the id suffix come back as 127 characters.
    node.make_default_name(std::string(200, 'p').c_str());
    EXPECT_EQ(std::string(node.get_name()).size(), 127u);
}

TEST(SceneNodeTest, BindingTakesTheEngineObjectsIdNameAndOneReference)
{
    int destroyed = 0;
    auto* object = new Tracked<vyk::Object>(&destroyed);
    // Named before binding, because the node copies its name from the object at that moment.
    object->set_name("teapot");
    SceneNodeObject node;
    // The first argument is the renderer; null is accepted when nothing needs one to be released.
    node.set_VYK_node(nullptr, object);
    EXPECT_EQ(node.get_VYK_node(), object);
    EXPECT_EQ(node.getid(), object->getid());
    EXPECT_STREQ(node.get_name(), "teapot");
    // The object had no reference after new, so this single one belongs to the node.
    EXPECT_EQ(object->get_ref(), 1);

    // A null name is ignored; neither the node nor the object loses the one it has.
    node.set_name(nullptr);
    EXPECT_STREQ(node.get_name(), "teapot");
    // From here on the node writes through: a new name or layer also lands on the bound object.
    node.set_name("kettle");
    EXPECT_STREQ(object->get_name(), "kettle");
    node.set_layer_id(3);
    EXPECT_EQ(object->get_layer(), 3);

    // Binding null is how a node lets go. Its reference was the last one, so the object is
    // destroyed here.
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(node.get_VYK_node(), nullptr);
    EXPECT_EQ(destroyed, 1);
    // With nothing bound, a second release must do nothing; a dangling pointer would show up here
    // as a second destruction or a crash.
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(SceneNodeTest, BindingAnotherObjectReleasesTheFirstWithTheRenderer)
{
    vyk::RecordingRenderer renderer;
    int destroyed_first = 0;
    int destroyed_second = 0;
    auto* first = new Tracked<vyk::Object>(&destroyed_first);
    auto* second = new Tracked<vyk::Object>(&destroyed_second);
    first->add_ref();  // a second holder keeps the first alive
    SceneNodeObject node;
    node.set_VYK_node(nullptr, first);
    // The first object's count runs 1 by hand, 2 with the binding, and back to 1 as the second
    // object takes its place. The node also switches to the second object's id.
    node.set_VYK_node(&renderer, second);
    EXPECT_EQ(first->get_ref(), 1);
    EXPECT_EQ(node.getid(), second->getid());
    // The test acts as the other holder and gives up the last reference itself, which shows that
    // the node gave back exactly one.
    first->release(nullptr, nullptr);
    EXPECT_EQ(destroyed_first, 1);
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed_second, 1);
}

// The new object may be the bound one itself, or a child that the bound one's release takes
// with it: its reference must exist before the old binding goes.
TEST(SceneNodeTest, RebindingKeepsTheNewObjectAliveThroughTheOldOnesRelease)
{
    int destroyed = 0;
    auto* object = new Tracked<vyk::Object>(&destroyed);
    SceneNodeObject node;
    node.set_VYK_node(nullptr, object);
    // The count has to go 1, 2, 1. Releasing first would take it to 0 and destroy the object that
    // is about to be bound again.
    node.set_VYK_node(nullptr, object);
    EXPECT_EQ(object->get_ref(), 1);
    EXPECT_EQ(destroyed, 0);

    int destroyed_child = 0;
    auto* child = new Tracked<vyk::Object>(&destroyed_child);
    object->add_child(child);
    // The node held the parent's only reference, so the parent is destroyed in this call. The
    // child loses its parent but keeps the reference the node has just taken, which is why its
    // count is 1 and not 0.
    node.set_VYK_node(nullptr, child);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(destroyed_child, 0);
    EXPECT_EQ(child->get_ref(), 1);
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed_child, 1);
}

TEST(SceneNodeTest, CleanupForgetsTheObjectAndLeavesItsReference)
{
    vyk::Object* object = new vyk::Object;
    SceneNodeObject node;
    node.set_VYK_node(nullptr, object);
    // Unlike binding null, cleanup only drops the pointer. The count stays at 1, so whoever calls
    // it must still release the object.
    EXPECT_TRUE(node.cleanup());
    EXPECT_EQ(node.get_VYK_node(), nullptr);
    EXPECT_EQ(object->get_ref(), 1);
    // The node no longer knows the object, so the test gives back the reference the node had
    // taken; otherwise the object would leak.
    object->release(nullptr, nullptr);
}

// ---- Handing resources back to their managers ----

TEST(SceneNodeReleaseTest, AResourceHeldOnlyByNodeAndManagerIsDestroyedThroughTheManager)
{
    // One kind of resource with the manager that lists it.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the counter as an argument.
        vyk::Resource* (*make)(int* destroyed);
        // Held as the common base, so that the loop can ask has_resource without knowing the kind.
        vyk::ResourceMgr* manager;
    };
    // Each factory adds its resource to the manager before returning it, so the resource arrives
    // with the manager's reference already counted.
    const Case cases[] = {
        {"texture",
         [](int* d) -> vyk::Resource* {
             auto* t = new Tracked<vyk::Texture>(d);
             vyk::TextureMgr::get()->add_texture(t);
             return t;
         },
         vyk::TextureMgr::get()},
        {"GPU program",
         [](int* d) -> vyk::Resource* {
             auto* p = new Tracked<vyk::GpuProgram>(d);
             vyk::GpuProgramMgr::get()->add_gpu_program(p);
             return p;
         },
         vyk::GpuProgramMgr::get()},
        {"material",
         [](int* d) -> vyk::Resource* {
             auto* m = new Tracked<vyk::Material>(d);
             vyk::MaterialMgr::get()->add_resource(m);
             return m;
         },
         vyk::MaterialMgr::get()},
    };
    vyk::RecordingRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        vyk::Resource* resource = c.make(&destroyed);
        SceneNodeObject node;
        node.set_VYK_node(nullptr, resource);
        // One reference is the manager's and one the node's; the release below depends on exactly
        // this state.
        ASSERT_EQ(resource->get_ref(), 2);
        // Once the node lets go, only the manager would be left holding the resource. The node
        // therefore has the manager release it, which destroys it and takes it off the manager's
        // list.
        node.set_VYK_node(&renderer, nullptr);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(c.manager->has_resource(resource));
    }
}

TEST(SceneNodeReleaseTest, AResourceAnotherHolderKeepsStaysWithItsManager)
{
    int destroyed = 0;
    auto* texture = new Tracked<vyk::Texture>(&destroyed);
    vyk::TextureMgr* manager = vyk::TextureMgr::get();
    manager->add_texture(texture);
    texture->add_ref();  // another holder
    SceneNodeObject node;
    node.set_VYK_node(nullptr, texture);
    // The count was 3: manager, other holder and node. Only the node's share goes, leaving 2, and
    // the manager keeps listing the texture.
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(texture->get_ref(), 2);
    EXPECT_TRUE(manager->has_resource(texture));

    texture->release(nullptr, nullptr);
    // With the other holder gone the manager has the last reference, and its release answers with
    // the 0 that remain. This also keeps the shared manager free of the test's texture.
    EXPECT_EQ(manager->release_texture(nullptr, texture, nullptr), 0);
    EXPECT_EQ(destroyed, 1);
}

// A manager asked to release a resource it does not list would release it again, taking the
// other holder's reference.
TEST(SceneNodeReleaseTest, AResourceNoManagerListsKeepsItsOtherHoldersReference)
{
    int destroyed = 0;
    auto* material = new Tracked<vyk::Material>(&destroyed);
    material->add_ref();  // an object that uses the material
    SceneNodeObject node;
    node.set_VYK_node(nullptr, material);
    // The count goes from 2 to 1. A second release through a manager would reach 0 and destroy the
    // material under its other holder.
    node.set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(material->get_ref(), 1);
    material->release(nullptr, nullptr);
    EXPECT_EQ(destroyed, 1);
}

// ---- Kinds ----

// The kinds that add nothing but their code: each class's own code, a fresh id and the default
// name from it.
template <class Kind>
std::unique_ptr<SceneNode> make_kind()
{
    // Stops the build with a readable message when a class outside the node hierarchy is put in
    // the table.
    static_assert(std::is_base_of<SceneNode, Kind>::value, "a scene node");
    // The pointer converts to the base, so the node is later deleted as a SceneNode, which needs a
    // virtual destructor there.
    return std::make_unique<Kind>();
}

TEST(SceneNodeKindsTest, EachPlainKindCarriesItsCodeAFreshIdAndItsDefaultName)
{
    // The code is written out next to the class's own TYPE, so that a class carrying its
    // neighbour's code is caught.
    const struct {
        qoz::SCENE_NODE_TYPE code;
        qoz::SCENE_NODE_TYPE class_code;
        std::unique_ptr<SceneNode> (*make)();
    } kinds[] = {
        {qoz::SCENE_NODE_TYPE_OBJECT, qoz::SceneNodeObject::TYPE, make_kind<qoz::SceneNodeObject>},
        {qoz::SCENE_NODE_TYPE_MATERIAL, qoz::SceneNodeMaterial::TYPE, make_kind<qoz::SceneNodeMaterial>},
        {qoz::SCENE_NODE_TYPE_MESH, qoz::SceneNodeMesh::TYPE, make_kind<qoz::SceneNodeMesh>},
        {qoz::SCENE_NODE_TYPE_MODEL, qoz::SceneNodeModel::TYPE, make_kind<qoz::SceneNodeModel>},
        {qoz::SCENE_NODE_TYPE_FONT, qoz::SceneNodeFont::TYPE, make_kind<qoz::SceneNodeFont>},
        {qoz::SCENE_NODE_TYPE_POLYLINE, qoz::SceneNodePolyline::TYPE, make_kind<qoz::SceneNodePolyline>},
        {qoz::SCENE_NODE_TYPE_SPLINE, qoz::SceneNodeSpline::TYPE, make_kind<qoz::SceneNodeSpline>},
        {qoz::SCENE_NODE_TYPE_SKYBOX, qoz::SceneNodeSkybox::TYPE, make_kind<qoz::SceneNodeSkybox>},
        {qoz::SCENE_NODE_TYPE_PARTICLE_SYSTEM, qoz::SceneNodeParticleSystem::TYPE,
         make_kind<qoz::SceneNodeParticleSystem>},
        {qoz::SCENE_NODE_TYPE_LIGHT, qoz::SceneNodeLight::TYPE, make_kind<qoz::SceneNodeLight>},
        {qoz::SCENE_NODE_TYPE_LED_BAR, qoz::SceneNodeLedBar::TYPE, make_kind<qoz::SceneNodeLedBar>},
        {qoz::SCENE_NODE_TYPE_GRID, qoz::SceneNodeGrid::TYPE, make_kind<qoz::SceneNodeGrid>},
        {qoz::SCENE_NODE_TYPE_GPU_BUFFER, qoz::SceneNodeGpuBuffer::TYPE, make_kind<qoz::SceneNodeGpuBuffer>},
    };
    // Starting at 0 makes the first id prove that ids are positive; after that, each must be
    // greater than the one before. Gaps are allowed.
    int last_id = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.code);
        EXPECT_EQ(kind.class_code, kind.code);
        std::unique_ptr<SceneNode> node = kind.make();
        EXPECT_EQ(node->get_type(), kind.code);
        EXPECT_GT(node->getid(), last_id);
        last_id = node->getid();
        EXPECT_EQ(std::string(node->get_name()), "node_" + std::to_string(node->getid()));
        // A plain kind comes without an engine object until one is bound.
        EXPECT_EQ(node->get_VYK_node(), nullptr);
    }
}

TEST(SceneNodeKindsTest, CameraAndTextureDefaults)
{
    qoz::SceneNodeCamera camera;
    EXPECT_EQ(camera.get_type(), qoz::SCENE_NODE_TYPE_CAMERA);
    EXPECT_EQ(camera.get_navigation_mode(), qoz::CAMERA_NAV_MODE_NONE);
    EXPECT_FLOAT_EQ(camera.get_fov_x(), 60.0f);
    EXPECT_FLOAT_EQ(camera.get_fov_y(), 60.0f);
    vyk::vec4 position = camera.get_position();
    vyk::vec4 lookat = camera.get_lookat();
    // Compared as vectors, so that a failure prints all three coordinates; w is left out.
    EXPECT_EQ((std::vector<float>{position.x, position.y, position.z}),
              (std::vector<float>{0.0f, 10.0f, 20.0f}));
    EXPECT_EQ((std::vector<float>{lookat.x, lookat.y, lookat.z}),
              (std::vector<float>{0.0f, 0.0f, 0.0f}));

    qoz::SceneNodeTexture texture;
    EXPECT_EQ(texture.get_type(), qoz::SCENE_NODE_TYPE_TEXTURE);
    // Texture paths count as absolute until told otherwise.
    EXPECT_TRUE(texture.absolute_path);
    EXPECT_EQ(texture.pixel_format, vyk::PIXEL_FORMAT_RGB_U8);
}

TEST(SceneNodeKindsTest, TextureCleanupFreesTheImageBytesAndMayRepeat)
{
    qoz::SceneNodeTexture texture;
    // The node takes over these bytes: cleanup frees them, so the test must not.
    texture.file_data = new unsigned char[16]();
    texture.file_data_size = 16;
    EXPECT_TRUE(texture.cleanup());
    EXPECT_EQ(texture.file_data, nullptr);
    EXPECT_EQ(texture.file_data_size, 0u);
    // The first call left a null pointer and a size of 0, so the second finds nothing to free and
    // still succeeds.
    EXPECT_TRUE(texture.cleanup());
}

TEST(SceneNodeKindsTest, NBodyArraysStartAtRestWithZeroMassAndDamping)
{
    qoz::SceneNodeVertexPool pool;
    EXPECT_EQ(pool.nbody_positions, nullptr);
    ASSERT_TRUE(pool.nbody_alloc(3));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Positions, velocities and forces share one start value: x, y and z are 0 and w is 1.
        for (const vyk::vec4* array : {pool.nbody_positions, pool.nbody_velocities, pool.nbody_forces}) {
            EXPECT_EQ((std::vector<float>{array[i].x, array[i].y, array[i].z, array[i].w}),
                      (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
        }
        EXPECT_EQ(pool.nbody_masses[i], 0.0f);
        EXPECT_EQ(pool.nbody_vel_damping[i], 0.0f);
    }
    EXPECT_EQ(pool.nbody_size(), 3u);
    ASSERT_TRUE(pool.nbody_alloc(2));  // replaces the arrays
    EXPECT_EQ(pool.nbody_size(), 2u);
    // Freeing resets the pointers and the size together, so nbody_size never reports elements that
    // are gone.
    pool.nbody_free();
    EXPECT_EQ(pool.nbody_masses, nullptr);
    EXPECT_EQ(pool.nbody_size(), 0u);
}

}  // namespace
