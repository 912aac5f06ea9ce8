// Tearing the store down: the release steps per kind through the recording renderer and the
// real managers, owner and view-mode stores, and the simpler clearing operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_system.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "tests/host/scene/tracked.h"
#include "tests/support/recording_renderer.h"

namespace {

using qoz::SceneData;
using qoz::SceneNode;

// Id of the window whose teardown is run. No window with this id is created, since ownership is
// decided by comparing ids; 3 serves as another window's id.
constexpr int WINDOW = 7;

// Makes a scene node that holds one reference to engine_node and belongs to the window with id
// owner. The caller gets a raw pointer: a store that owns its nodes destroys it, a view-mode store
// doesn't.
template <class Kind>
Kind* bound_node(vyk::Node* engine_node, int owner)
{
    Kind* node = new Kind;
    node->set_VYK_node(nullptr, engine_node);
    node->set_owner_win3d_id(owner);
    return node;
}

TEST(TeardownTest, AGpuProgramHeldByManagerAndNodeIsReleasedOnce)
{
    vyk::RecordingRenderer renderer;
    int destroyed = 0;
    auto* program = new Tracked<vyk::GpuProgram>(&destroyed);
    vyk::GpuProgramMgr::get()->add_gpu_program(program);
    SceneData store;
    store.add_node(bound_node<qoz::SceneNodeGpuProgram>(program, WINDOW));
    // One reference for the manager and one for the node; cleanup has to give back both, or the
    // program would survive.
    ASSERT_EQ(program->get_ref(), 2);

    EXPECT_TRUE(store.cleanup(&renderer, WINDOW));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(vyk::GpuProgramMgr::get()->has_resource(program));
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), 0u);
    EXPECT_EQ(store.get_data_version(), 0);
}

TEST(TeardownTest, ATextureAnotherHolderKeepsStaysWithTheTextureManager)
{
    vyk::RecordingRenderer renderer;
    int destroyed = 0;
    auto* texture = new Tracked<vyk::Texture>(&destroyed);
    vyk::TextureMgr* manager = vyk::TextureMgr::get();
    manager->add_texture(texture);
    texture->add_ref();  // another holder
    {
        SceneData store;
        store.add_node(bound_node<qoz::SceneNodeTexture>(texture, WINDOW));
        // The count goes from 3 (manager, other holder, node) to 2. Leaving the scope also runs
        // the store's destructor, which must not release again.
        EXPECT_TRUE(store.cleanup(&renderer, WINDOW));
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(texture->get_ref(), 2);
    EXPECT_TRUE(manager->has_resource(texture));

    texture->release(nullptr, nullptr);
    manager->release_texture(nullptr, texture, nullptr);
    EXPECT_EQ(destroyed, 1);
}

// A material that objects use without the manager knowing it: a manager's release would take
// one of their references.
TEST(TeardownTest, AMaterialNoManagerListsKeepsItsOtherHoldersReference)
{
    int destroyed = 0;
    auto* material = new Tracked<vyk::Material>(&destroyed);
    material->add_ref();
    {
        SceneData store;
        store.add_node(bound_node<qoz::SceneNodeMaterial>(material, WINDOW));
        // Two references at this point, the added one and the node's. Giving back the node's
        // leaves 1; a manager's release on top of it would bring the count to 0 and destroy a
        // material still in use.
        store.kill_all_nodes(nullptr, WINDOW);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(material->get_ref(), 1);
    material->release(nullptr, nullptr);
    EXPECT_EQ(destroyed, 1);
}

// The manager's own release destroys the texture when its last listed reference is the one
// the node meant to give back: the surviving view-mode node must not keep the pointer.
TEST(TeardownTest, AResourceTheManagerDestroysLeavesTheNodeUnbound)
{
    int destroyed = 0;
    auto* texture = new Tracked<vyk::Texture>(&destroyed);
    vyk::TextureMgr::get()->add_texture(texture);
    qoz::SceneNodeTexture node;
    node.set_VYK_node(nullptr, texture);
    node.set_owner_win3d_id(WINDOW);
    // The count drops from 2 to 1 while the manager still lists the texture, so the manager's
    // release during cleanup reaches 0 and destroys it.
    texture->remove_ref();  // the manager's reference was given up elsewhere
    {
        SceneData view;
        // The node lives on the stack, so the store must not delete it; view mode leaves it alone.
        view.set_view_mode(true);
        view.add_node(&node);
        view.cleanup(nullptr, WINDOW);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(node.get_VYK_node(), nullptr);
    node.set_VYK_node(nullptr, nullptr);
}

TEST(TeardownTest, AParticleSystemsEmittersAndActionsLeaveTheEngineNodeMap)
{
    vyk::RecordingRenderer renderer;
    auto* system = new vyk::ParticleSystem;
    ASSERT_TRUE(system->initialize(8));
    std::vector<vyk::Node*> parts = {system->create_emitter(), system->create_emitter(),
                                     system->create_action()};
    SceneData store;
    store.add_node(bound_node<qoz::SceneNodeParticleSystem>(system, WINDOW));
    for (vyk::Node* part : parts)
        store.add_VYK_node(part);
    // Ids are copied beforehand, because after the teardown the parts may be gone and can't be
    // asked.
    std::vector<int> ids;
    for (vyk::Node* part : parts)
        ids.push_back(part->getid());
    const int id = system->getid();
    const int before = store.get_data_version();

    EXPECT_TRUE(store.kill_all_nodes(&renderer, WINDOW));
    // The rise of 3 matches the two emitters and one action removed from the map.
    EXPECT_EQ(store.get_data_version() - before, 3);
    for (int part : ids)
        EXPECT_EQ(store.get_VYK_node(part), nullptr);
    EXPECT_EQ(store.get_node(id), nullptr);
    EXPECT_EQ(store.get_VYK_node(id), nullptr);  // released with the node

    // Cleaning up after the nodes are already killed must work on empty lists; unlike
    // kill_all_nodes(), it also sets the version back to 0.
    EXPECT_TRUE(store.cleanup(&renderer, WINDOW));
    EXPECT_EQ(store.get_data_version(), 0);
    EXPECT_EQ(store.get_VYK_node(id), nullptr);
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_PARTICLE_SYSTEM), 0u);
}

TEST(TeardownTest, TheRendererWaitsForItsGpuFirst)
{
    vyk::RecordingRenderer renderer;
    SceneData store;
    // The store is empty, so the wait doesn't depend on there being nodes. It comes first because
    // the GPU may still be using resources that later steps release.
    store.cleanup(&renderer, WINDOW);
    std::vector<std::string> names;
    for (const vyk::RendererCall& call : renderer.calls())
        names.push_back(call.name);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "renderer_gpu_get_current");
    EXPECT_EQ(names[1], "wait_for_gpu_completion");
}

// A window's store in view mode: what the window owns is unbound, nothing is destroyed, and
// the scene's store still owns every node afterwards.
TEST(TeardownTest, AViewModeStoreReleasesWhatTheWindowOwnsAndDestroysNoNode)
{
    vyk::RecordingRenderer renderer;
    int destroyed = 0;
    auto* owned = bound_node<qoz::SceneNodeMesh>(new Tracked<vyk::Object>(&destroyed), WINDOW);
    auto* foreign = bound_node<qoz::SceneNodeMesh>(new Tracked<vyk::Object>(&destroyed), 3);
    auto* script = bound_node<qoz::SceneNodeScript>(new Tracked<vyk::Object>(&destroyed), WINDOW);
    auto* window = bound_node<qoz::SceneNodeWindow>(new Tracked<vyk::Object>(&destroyed), WINDOW);
    SceneData scene;
    for (SceneNode* node : std::vector<SceneNode*>{owned, foreign, script, window})
        scene.add_node(node);
    {
        SceneData view;
        view.set_view_mode(true);
        scene.copy_all_lists(&view);
        EXPECT_TRUE(view.cleanup(&renderer, WINDOW));
        EXPECT_EQ(view.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
        EXPECT_EQ(view.get_node(owned->getid()), nullptr);
    }
    // Just the owned mesh's engine node is released. The foreign mesh keeps its own because its
    // owner is 3, the script and the window node because of their kind, although window 7 owns
    // them.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owned->get_VYK_node(), nullptr);
    EXPECT_NE(foreign->get_VYK_node(), nullptr);
    EXPECT_NE(script->get_VYK_node(), nullptr);
    EXPECT_NE(window->get_VYK_node(), nullptr);
    EXPECT_EQ(scene.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 2u);
    EXPECT_EQ(scene.get_node(script->getid()), script);
    // Destroying a scene node doesn't give its reference back, so the three left are unbound by
    // hand; 1 plus 3 makes 4.
    for (SceneNode* node : std::vector<SceneNode*>{foreign, script, window})
        node->set_VYK_node(nullptr, nullptr);
    EXPECT_EQ(destroyed, 4);
}

TEST(TeardownTest, KillingANodeUnbindsItOnlyForItsOwnerAndDestroysItOnlyInAnOwnerStore)
{
    struct Case {
        const char* name;
        bool view_mode;
        int owner;
        bool unbound;
    };
    const Case cases[] = {
        {"view mode, owned", true, WINDOW, true},
        {"view mode, another window's", true, 3, false},
        {"owner store, owned", false, WINDOW, true},
        {"owner store, another window's", false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        auto* engine_node = new Tracked<vyk::Object>(&destroyed);
        // Keeps the engine node alive through the kill, so that its count can be read afterwards;
        // with the scene node's reference it starts at 2.
        engine_node->add_ref();  // the test's own reference
        auto* node = bound_node<qoz::SceneNodeMesh>(engine_node, c.owner);
        const int id = node->getid();
        SceneData store;
        store.set_view_mode(c.view_mode);
        store.add_node(node);
        EXPECT_TRUE(store.kill_node(node, nullptr, WINDOW));
        EXPECT_EQ(store.get_node(id), nullptr);
        EXPECT_EQ(store.get_VYK_node(id), nullptr);
        EXPECT_EQ(engine_node->get_ref(), c.unbound ? 1 : 2);
        // In view mode the node survives, so its binding can still be checked, and the test has to
        // unbind and delete it.
        if (c.view_mode) {
            EXPECT_EQ(node->get_VYK_node(), c.unbound ? nullptr : engine_node);
            node->set_VYK_node(nullptr, nullptr);
            delete node;
        } else if (!c.unbound) {
            engine_node->release(nullptr, nullptr);  // the destroyed node's reference
        }
        // Every path has come down to the test's own reference, so this release reaches 0 and
        // destroys the engine node.
        EXPECT_EQ(engine_node->release(nullptr, nullptr), 0);
        EXPECT_EQ(destroyed, 1);
    }
    SceneData store;
    EXPECT_FALSE(store.kill_node(nullptr, nullptr, 0));
}

TEST(TeardownTest, ANodeListedTwiceIsDestroyedOnce)
{
    SceneData store;
    auto* twice = new qoz::SceneNodeScript;
    store.add_node(twice);
    store.add_node(twice);
    // No counter is needed: a second delete of the same node would be a double free. This covers
    // the whole-store path, kill_node() below the single-node path.
    EXPECT_TRUE(store.cleanup(nullptr, 0));
    auto* again = new qoz::SceneNodeMesh;
    store.add_node(again);
    store.add_node(again);
    // One call has to remove both listings; a leftover entry would point to a deleted node.
    EXPECT_TRUE(store.kill_node(again, nullptr, 0));
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
}

TEST(TeardownTest, ClearingKeepsTheNodesAndCleaningUpDestroysThemUnreleased)
{
    int destroyed = 0;
    auto* engine_node = new Tracked<vyk::Object>(&destroyed);
    engine_node->add_ref();  // the test's own reference
    auto* node = bound_node<qoz::SceneNodeMesh>(engine_node, 0);
    const int id = node->getid();
    SceneData store;
    store.add_node(node);
    // Clearing empties the lists and leaves the node to the caller, who must add it again for the
    // store to destroy it.
    EXPECT_TRUE(store._clear_all_lists());
    EXPECT_EQ(store.get_node(id), nullptr);
    EXPECT_EQ(node->get_VYK_node(), engine_node);

    store.add_node(node);
    EXPECT_TRUE(store._cleanup_all_nodes(nullptr));
    EXPECT_EQ(store.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
    EXPECT_EQ(engine_node->get_ref(), 2);  // the destroyed node never gave its reference back
    // Gives back the reference the destroyed node kept, 2 to 1; the release after it takes the
    // test's own and destroys the engine node.
    engine_node->remove_ref();
    engine_node->release(nullptr, nullptr);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
