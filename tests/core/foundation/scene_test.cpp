// Scenes: identity, the nodes under the root (removal hands a node back to its owner), lookups
// through the tree, the camera list, and what a scene releases when it is deleted.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/object.h"
#include "core/foundation/scene.h"
#include "core/foundation/scene_mgr.h"
#include "core/foundation/utils.h"
#include "core/scene/camera.h"
#include "tests/core/foundation/scene_test_util.h"

namespace {

using scene_test::Journal;
using scene_test::Probe;
using scene_test::times_in;
using vyk::Camera;
using vyk::Node;
using vyk::Object;
using vyk::Scene;

// A camera's release takes its children with it, so a probe below a camera shows that the
// camera was released.
Camera* camera_with_probe(Scene& scene, Journal& journal, const char* name)
{
    Camera* camera = scene.camera_create();
    camera->add_child(new Probe<Node>(journal, name));
    return camera;
}

TEST(SceneTest, NewSceneTakesTheNextIdAndIsNamedAfterIt)
{
    // Draws the ids 2 to 11, so the scene below gets 12. This holds only if nothing earlier in the
    // process has drawn these ids; otherwise the assertion stops the test here.
    for (int32_t expected = 2; expected <= 11; ++expected)
        ASSERT_EQ(vyk::utils::gen_id(), expected);

    Scene scene;
    EXPECT_EQ(scene.get_id(), 12);
    EXPECT_STREQ(scene.get_name(), "scene_12");
    ASSERT_NE(scene.get_root(), nullptr);
    EXPECT_EQ(scene.get_root()->get_type(), vyk::NODE_TYPE_OBJECT);
    EXPECT_EQ(scene.get_root()->get_num_children(), 0u);
    EXPECT_EQ(scene.camera_get_num(), 0u);
    EXPECT_TRUE(scene.init(nullptr));

    scene.set_name("stage");
    // A null name is ignored and "stage" stays, unlike a renderer's API name, which null empties.
    scene.set_name(nullptr);
    EXPECT_STREQ(scene.get_name(), "stage");
}

TEST(SceneTest, AddedNodeHangsUnderTheRootWithOneReference)
{
    Scene scene;
    Node* node = new Node;
    EXPECT_FALSE(scene.add_node(nullptr));
    ASSERT_TRUE(scene.add_node(node));

    EXPECT_EQ(scene.get_root()->get_child(0), node);
    EXPECT_EQ(node->get_parent(), scene.get_root());
    // A new node has no references; the one counted here is the tree's, so the caller has nothing
    // to release.
    EXPECT_EQ(node->get_ref(), 1);
}

// The owner of a removed node releases it at once; the scene must not release it again later.
TEST(SceneTest, RemovedNodeLeavesTheTreeAndBelongsToItsOwnerAgain)
{
    // Declared before the scene on purpose. Locals are destroyed in reverse order, and the scene's
    // end releases `kept`, whose probe still writes to the journal.
    Journal journal;
    Scene scene;
    Node* kept = new Probe<Node>(journal, "kept");
    Node* removed = new Probe<Node>(journal, "removed");
    removed->add_ref();  // the owner's own reference
    scene.add_node(kept);
    scene.add_node(removed);

    ASSERT_TRUE(scene.remove_node(removed));
    EXPECT_EQ(scene.get_root()->get_num_children(), 1u);
    EXPECT_EQ(scene.get_root()->get_child(0), kept);
    EXPECT_EQ(removed->get_parent(), nullptr);
    // Two references before, the owner's and the tree's; removal gives back only the tree's.
    EXPECT_EQ(removed->get_ref(), 1);
    EXPECT_EQ(scene.get_node(removed->get_id(), nullptr), nullptr);

    removed->release(nullptr, nullptr);
    EXPECT_EQ(journal, Journal{"removed"});
}

TEST(SceneTest, RemoveNodeRefusesNodesOutsideTheTree)
{
    Scene scene;
    Node* outside = new Node;
    Node* other_parent = new Node;
    Node* under_other = new Node;
    other_parent->add_child(under_other);

    EXPECT_FALSE(scene.remove_node(nullptr));
    EXPECT_FALSE(scene.remove_node(outside));
    // Having a parent is not enough: the node must hang somewhere below this scene's root.
    EXPECT_FALSE(scene.remove_node(under_other));
    EXPECT_EQ(under_other->get_parent(), other_parent) << "a node of another tree keeps its parent";
    EXPECT_EQ(under_other->get_ref(), 1);

    scene.add_node(outside);
    // No extra reference was taken this time, yet the node is used again below. Removal must
    // therefore hand the node over and never destroy it, even when the tree was its only holder.
    ASSERT_TRUE(scene.remove_node(outside));
    EXPECT_FALSE(scene.remove_node(outside)) << "a node is removed once";

    outside->release(nullptr, nullptr);
    other_parent->release(nullptr, nullptr);
}

TEST(SceneTest, NodeAddedBelowAnotherSceneNodeIsRemovedFromItsParent)
{
    Scene scene;
    Node* parent = new Node;
    Node* child = new Node;
    scene.add_node(parent);
    parent->add_child(child);

    // The node has to be detached from its actual parent, as the root does not list it directly.
    ASSERT_TRUE(scene.remove_node(child));
    EXPECT_EQ(parent->get_num_children(), 0u);
    EXPECT_EQ(child->get_parent(), nullptr);
    child->release(nullptr, nullptr);
}

// A null start means the root. The start node is not part of its own search, so asking for the id
// of `a` from `a` gives null. The deepest node lies three levels below the root, by way of `a` and
// `a_child`, so a search that looked only at children and grandchildren would miss it.
TEST(SceneTest, GetNodeSearchesTheWholeTreeBelowTheStartNode)
{
    Scene scene;
    Node* a = new Node;
    Node* b = new Node;
    Node* a_child = new Node;
    Node* a_grandchild = new Node;
    scene.add_node(a);
    scene.add_node(b);
    a->add_child(a_child);
    a_child->add_child(a_grandchild);

    struct Case {
        const char* what;
        int32_t id;
        Node* start;
        Node* expected;
    };
    const Case cases[] = {
        {"direct child from the root", b->get_id(), nullptr, b},
        {"grandchild of a grandchild from the root", a_grandchild->get_id(), nullptr, a_grandchild},
        {"grandchild from its grandparent", a_grandchild->get_id(), a, a_grandchild},
        {"node outside the start node's subtree", b->get_id(), a, nullptr},
        {"the start node itself", a->get_id(), a, nullptr},
        {"unknown id", -5, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scene.get_node(c.id, c.start), c.expected);
    }
}

TEST(SceneTest, CameraListKeepsOrderAndFindsByIndexAndId)
{
    Scene scene;
    Camera* first = scene.camera_create();
    Camera* second = scene.camera_create();
    Camera* third = scene.camera_create();

    EXPECT_EQ(first->get_type(), vyk::NODE_TYPE_CAMERA);
    EXPECT_EQ(scene.get_root()->get_num_children(), 0u) << "cameras are not placed under the root";
    EXPECT_EQ(scene.camera_get_num(), 3u);
    EXPECT_EQ(scene.camera_get_by_index(0), first);
    EXPECT_EQ(scene.camera_get_by_index(2), third);
    EXPECT_EQ(scene.camera_get_by_index(3), nullptr);
    EXPECT_EQ(scene.camera_get(second->get_id()), second);
    EXPECT_EQ(scene.camera_get(-1), nullptr);

    // Takes the middle camera out, and `third` moves from index 2 to 1. An index is therefore good
    // only until the next removal, while an id keeps naming the same camera.
    ASSERT_TRUE(scene.camera_kill(nullptr, second));
    EXPECT_EQ(scene.camera_get_num(), 2u);
    EXPECT_EQ(scene.camera_get_by_index(0), first);
    EXPECT_EQ(scene.camera_get_by_index(1), third);
}

TEST(SceneTest, CameraKillReleasesButRemoveHandsTheCameraOver)
{
    Journal journal;
    Scene scene;
    Camera* killed = camera_with_probe(scene, journal, "killed");
    Camera* removed = camera_with_probe(scene, journal, "removed");

    EXPECT_TRUE(scene.camera_kill(nullptr, killed));
    EXPECT_EQ(journal, Journal{"killed"});

    // Unlists the camera without releasing it: the journal gains nothing until the release at the
    // end, which is now the caller's duty.
    EXPECT_TRUE(scene.camera_remove(removed));
    EXPECT_EQ(scene.camera_get_num(), 0u);
    EXPECT_FALSE(scene.camera_remove(removed));
    EXPECT_FALSE(scene.camera_kill(nullptr, removed)) << "a removed camera is no longer the scene's";
    EXPECT_EQ(journal, Journal{"killed"});

    EXPECT_FALSE(scene.camera_kill(nullptr, nullptr));
    EXPECT_FALSE(scene.camera_remove(nullptr));

    removed->release(nullptr, nullptr);
    EXPECT_EQ(times_in(journal, "removed"), 1);
}

TEST(SceneTest, CleanupKillsTheCamerasAndLeavesTheNodes)
{
    Journal journal;
    Scene scene;
    camera_with_probe(scene, journal, "camera 1");
    camera_with_probe(scene, journal, "camera 2");
    scene.add_node(new Probe<Node>(journal, "node"));

    // Cameras are ended in the order they were created. The node is not in the journal, as the
    // tree keeps it until the scene itself goes.
    EXPECT_TRUE(scene.cleanup(nullptr));
    EXPECT_EQ(journal, (Journal{"camera 1", "camera 2"}));
    EXPECT_EQ(scene.camera_get_num(), 0u);
    EXPECT_EQ(scene.get_root()->get_num_children(), 1u);
}

TEST(SceneTest, DeletedSceneReleasesItsCamerasAndItsTree)
{
    Journal journal;
    // Created with new so that the test can end the scene at a chosen moment and still read the
    // journal.
    Scene* scene = new Scene;
    camera_with_probe(*scene, journal, "camera");
    Node* parent = new Probe<Object>(journal, "parent");
    parent->add_child(new Probe<Node>(journal, "child"));
    scene->add_node(parent);

    delete scene;
    // The order is part of the check: cameras go first, then the tree, with a child recorded ahead
    // of its parent.
    EXPECT_EQ(journal, (Journal{"camera", "child", "parent"}));
}

TEST(SceneTest, DeletedSceneDoesNotReleaseATreeTheManagerReleased)
{
    Journal journal;
    Scene* scene = new Scene;
    scene->add_node(new Probe<Node>(journal, "node"));

    // Releases the whole tree but leaves the scene object alive with a null root, so every later
    // use of the scene has to cope with a missing tree.
    ASSERT_TRUE(vyk::SceneMgr::get()->cleanup_scene(nullptr, scene));
    EXPECT_EQ(journal, Journal{"node"});
    EXPECT_EQ(scene->get_root(), nullptr);
    Node* late = new Node;
    EXPECT_FALSE(scene->add_node(late)) << "nothing to add to";
    // The refused node was never taken over by the scene, so the test still has to release it.
    late->release(nullptr, nullptr);
    // Repeating the cleanup on a scene without a tree succeeds as well.
    EXPECT_TRUE(vyk::SceneMgr::get()->cleanup_scene(nullptr, scene));

    delete scene;
    // Still one entry: had the scene kept its old root pointer, deleting it would have released
    // the tree a second time.
    EXPECT_EQ(journal, Journal{"node"});
}

}  // namespace
