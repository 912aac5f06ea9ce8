// The scene object: its engine scene, its elapsed time, the engine-node lookup, and the unload
// that destroys the nodes it owns after emptying the windows' copies of its store.
#include <gtest/gtest.h>

#include "core/foundation/node.h"
#include "core/gpu/object.h"
#include "core/scene/scene.h"
#include "core/scene/scene_mgr.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "tests/host/scene/tracked.h"
#include "tests/support/recording_renderer.h"

namespace scene_3d_test {

namespace {

using qoz::Scene3D;
using qoz::SceneData;

// A non-zero owner id, so that a node filed for a window can sit in the store beside one whose
// owner is 0.
constexpr int WINDOW = 7;

// Adds up the store's lists of all node types. The types run from 1 up to and including
// NUM_SCENE_NODE_TYPES, so the loop starts at 1 and ends with <=.
size_t count_nodes(SceneData& store)
{
    size_t count = 0;
    for (int type = 1; type <= qoz::NUM_SCENE_NODE_TYPES; ++type)
        count += store.get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(type));
    return count;
}

// A mesh node bound to an engine object, both counting their destruction.
qoz::SceneNode* tracked_node(int* nodes_destroyed, int* objects_destroyed, int owner)
{
    // Node and engine object count into separate integers, so a test can tell a node destroyed
    // without its object from one destroyed with it.
    auto* node = new Tracked<qoz::SceneNodeMesh>(nodes_destroyed);
    node->set_VYK_node(nullptr, new Tracked<vyk::Object>(objects_destroyed));
    node->set_owner_win3d_id(owner);
    return node;
}

TEST(Scene3DTest, AFreshSceneHasNoTimeNoEngineSceneAnEmptyStoreAndACountedId)
{
    // Two scenes live at once, because the id check compares them: the later one must get the
    // greater id.
    Scene3D first;
    Scene3D second;
    EXPECT_EQ(first.get_elapsed_time(), 0.0f);
    EXPECT_EQ(first.get_VYK_scene(), nullptr);
    ASSERT_NE(first.get_scene_data(), nullptr);
    EXPECT_EQ(count_nodes(*first.get_scene_data()), 0u);
    EXPECT_GT(first.getid(), 0);
    EXPECT_GT(second.getid(), first.getid());
}

TEST(Scene3DTest, InitTwiceKeepsTheFirstEngineScene)
{
    vyk::RecordingRenderer renderer;
    Scene3D scene;
    // The scene manager is shared by the whole process, so the number of scenes is compared with
    // this starting value and not with a fixed one.
    unsigned listed = vyk::SceneMgr::get()->get_num_scenes();

    EXPECT_TRUE(scene.init(&renderer));
    vyk::Scene* first = scene.get_VYK_scene();
    ASSERT_NE(first, nullptr);
    // The second call still reports success. A replaced scene would change the pointer, and an
    // extra one would bring the count to listed + 2.
    EXPECT_TRUE(scene.init(&renderer));
    EXPECT_EQ(scene.get_VYK_scene(), first);
    EXPECT_EQ(vyk::SceneMgr::get()->get_num_scenes(), listed + 1);

    EXPECT_TRUE(scene.cleanup(&renderer));
    EXPECT_EQ(scene.get_VYK_scene(), nullptr);
    EXPECT_EQ(vyk::SceneMgr::get()->get_num_scenes(), listed);
    // Cleanup is not final: the same object can be initialised again and gets an engine scene once
    // more.
    EXPECT_TRUE(scene.init(&renderer));
    EXPECT_NE(scene.get_VYK_scene(), nullptr);
}

TEST(Scene3DTest, ElapsedTimeAddsUpAndOnlySettingItResetsIt)
{
    Scene3D scene;
    for (int frame = 0; frame < 3; ++frame)
        scene.update_elapsed_time(0.016f);
    // Three steps of 0.016 make 0.048, compared with a tolerance because the float sum is rounded.
    EXPECT_NEAR(scene.get_elapsed_time(), 0.048f, 1e-6f);
    scene.cleanup(nullptr);
    EXPECT_NEAR(scene.get_elapsed_time(), 0.048f, 1e-6f);
    scene.set_elapsed_time(0.0f);
    EXPECT_EQ(scene.get_elapsed_time(), 0.0f);
}

TEST(Scene3DTest, AnEngineNodeMissedIsFoundOnceTheEngineSceneHoldsIt)
{
    Scene3D scene;
    vyk::Node* node = new vyk::Node;
    // The test's own reference keeps the node alive through the scene's cleanup, so its id can
    // still be read afterwards. The release at the end gives it back.
    node->add_ref();
    EXPECT_EQ(scene.get_VYK_node(node->getid()), nullptr);

    scene.init(nullptr);
    // This miss comes before the node is added, so a lookup that remembered the failure would also
    // fail the next check.
    EXPECT_EQ(scene.get_VYK_node(node->getid()), nullptr);
    // Straight into the engine scene, past the map: only a fresh search can find it.
    scene.get_VYK_scene()->add_node(node);
    EXPECT_EQ(scene.get_VYK_node(node->getid()), node);
    EXPECT_EQ(scene.get_VYK_node(node->getid()), node);

    scene.cleanup(nullptr);
    // The node itself still exists here, so null shows that the lookup forgot it together with the
    // engine scene.
    EXPECT_EQ(scene.get_VYK_node(node->getid()), nullptr);
    node->release(nullptr, nullptr);
}

TEST(Scene3DTest, CleanupEmptiesTheWindowsCopiesThenDestroysTheNodesWithTheirObjects)
{
    vyk::RecordingRenderer renderer;
    int nodes_destroyed = 0;
    int objects_destroyed = 0;
    Scene3D scene;
    scene.init(&renderer);
    SceneData* store = scene.get_scene_data();
    store->add_node(tracked_node(&nodes_destroyed, &objects_destroyed, 0));
    // Compiled for a window that is still open when the scene goes.
    store->add_node(tracked_node(&nodes_destroyed, &objects_destroyed, WINDOW));
    // Moves the version on before the copy, so the zeros expected after cleanup have to come from
    // a reset.
    store->inc_data_version();
    SceneData window_store;
    window_store.set_view_mode(true);
    store->copy_all_lists(&window_store);
    ASSERT_EQ(count_nodes(window_store), 2u);

    EXPECT_TRUE(scene.cleanup(&renderer));
    // Two nodes were listed in two stores, yet each is destroyed once: the window's lists only
    // refer to the scene's nodes.
    EXPECT_EQ(nodes_destroyed, 2);
    EXPECT_EQ(objects_destroyed, 2);
    EXPECT_EQ(count_nodes(*store), 0u);
    EXPECT_EQ(store->get_data_version(), 0);
    EXPECT_EQ(count_nodes(window_store), 0u);
    EXPECT_EQ(window_store.get_data_version(), 0);
    EXPECT_EQ(scene.get_VYK_scene(), nullptr);

    // The window's own teardown afterwards finds nothing left to touch.
    EXPECT_TRUE(window_store.cleanup(&renderer, WINDOW));
    EXPECT_EQ(nodes_destroyed, 2);
}

TEST(Scene3DTest, ASceneDestroyedWithoutCleanupGivesItsNodesAndEngineSceneBack)
{
    unsigned listed = vyk::SceneMgr::get()->get_num_scenes();
    int nodes_destroyed = 0;
    int objects_destroyed = 0;
    // Declared outside the block so that it outlives the scene: its lists must be emptied by the
    // scene's destructor, or they would keep pointers to destroyed nodes.
    SceneData window_store;
    window_store.set_view_mode(true);
    {
        Scene3D scene;
        scene.init(nullptr);
        scene.get_scene_data()->add_node(tracked_node(&nodes_destroyed, &objects_destroyed, 0));
        scene.get_scene_data()->add_node(
            tracked_node(&nodes_destroyed, &objects_destroyed, WINDOW));
        scene.get_scene_data()->copy_all_lists(&window_store);
    }
    EXPECT_EQ(nodes_destroyed, 2);
    EXPECT_EQ(objects_destroyed, 2);
    EXPECT_EQ(count_nodes(window_store), 0u);
    // The destructor alone must take the engine scene off the manager's list, since nothing here
    // calls cleanup.
    EXPECT_EQ(vyk::SceneMgr::get()->get_num_scenes(), listed);
}

}  // namespace

}  // namespace scene_3d_test
