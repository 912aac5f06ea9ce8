// Scenes: identity, the nodes under the root (removal hands a node back to its owner), lookups
// through the tree, the camera and model lists, the vertex allocation parameters that models
// get, and what a scene releases when it is cleaned up or deleted.
#include <gtest/gtest.h>

#include <string>

#include "core/base/utils.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "core/scene/scene_mgr.h"
#include "tests/core/scene/scene_test_util.h"

namespace {

using scene_test::Journal;
using scene_test::Probe;
using scene_test::times_in;
using vyk::Camera;
using vyk::Model;
using vyk::Node;
using vyk::Object;
using vyk::Scene;

// The two lists of a scene, behind one face so that each test runs on both.
struct CameraList {
    using Item = Camera;
    static constexpr vyk::NODE_TYPE TYPE = vyk::NODE_TYPE_CAMERA;
    static Camera* create(Scene& scene) { return scene.camera_create(); }
    static bool kill(Scene& scene, Camera* camera) { return scene.camera_kill(nullptr, camera); }
    static bool remove(Scene& scene, Camera* camera) { return scene.camera_remove(camera); }
    static unsigned num(const Scene& scene) { return scene.camera_get_num(); }
    static Camera* by_index(const Scene& scene, unsigned long i) { return scene.camera_get_by_index(i); }
    static Camera* by_id(const Scene& scene, int32_t id) { return scene.camera_get(id); }
};

// The member names must match those of the camera list, because the shared tests call them by name
// through a template parameter. An operation added to one list for those tests has to be added to
// the other as well.
struct ModelList {
    using Item = Model;
    static constexpr vyk::NODE_TYPE TYPE = vyk::NODE_TYPE_MODEL;
    static Model* create(Scene& scene) { return scene.model_create(); }
    static bool kill(Scene& scene, Model* model) { return scene.model_kill(nullptr, model); }
    static bool remove(Scene& scene, Model* model) { return scene.model_remove(model); }
    static unsigned num(const Scene& scene) { return scene.model_get_num(); }
    static Model* by_index(const Scene& scene, unsigned long i) { return scene.model_get_by_index(i); }
    static Model* by_id(const Scene& scene, int32_t id) { return scene.model_get(id); }
};

// A release takes the node's children with it, so a probe below a camera or a model shows
// that it was released.
template <class List>
typename List::Item* create_with_probe(Scene& scene, Journal& journal, const char* name)
{
    typename List::Item* item = List::create(scene);
    // The probe hangs below the item and not in the scene's tree. The returned item still belongs
    // to the scene's list until it is killed or removed.
    item->add_child(new Probe<Node>(journal, name));
    return item;
}

Camera* camera_with_probe(Scene& scene, Journal& journal, const char* name)
{
    return create_with_probe<CameraList>(scene, journal, name);
}

Model* model_with_probe(Scene& scene, Journal& journal, const char* name)
{
    return create_with_probe<ModelList>(scene, journal, name);
}

TEST(SceneTest, NewSceneTakesTheNextIdAndIsNamedAfterIt)
{
    // Asking for an id uses it up, so the scene gets the one after it: if the call answers 7, the
    // scene has id 8 and is named scene_8. This holds only while the scene draws its own id before
    // its root or anything else draws one.
    const int32_t before = vyk::utils::gen_id();
    Scene scene;
    EXPECT_EQ(scene.get_id(), before + 1);
    EXPECT_EQ(scene.get_name(), "scene_" + std::to_string(before + 1));
    ASSERT_NE(scene.get_root(), nullptr);
    EXPECT_EQ(scene.get_root()->get_type(), vyk::NODE_TYPE_OBJECT);
    EXPECT_EQ(scene.get_root()->get_num_children(), 0u);
    EXPECT_EQ(scene.camera_get_num(), 0u);
    EXPECT_EQ(scene.model_get_num(), 0u);
    EXPECT_TRUE(scene.init(nullptr));

    scene.set_name("stage");
    // A null name is ignored and the earlier name stays.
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
    // A new node starts with no references, so the one counted here is the tree's. The scene is
    // then its only holder and releases it when it is deleted, which is why the test does not.
    EXPECT_EQ(node->get_ref(), 1);
}

// The owner of a removed node releases it at once; the scene must not release it again later.
TEST(SceneTest, RemovedNodeLeavesTheTreeAndBelongsToItsOwnerAgain)
{
    Journal journal;
    Scene scene;
    Node* kept = new Probe<Node>(journal, "kept");
    Node* removed = new Probe<Node>(journal, "removed");
    // The count goes from 0 to 1 here, to 2 when the scene adds the node, and back to 1 on
    // removal, so the node is still alive for the checks below.
    removed->add_ref();  // the owner's own reference
    scene.add_node(kept);
    scene.add_node(removed);

    ASSERT_TRUE(scene.remove_node(removed));
    EXPECT_EQ(scene.get_root()->get_num_children(), 1u);
    EXPECT_EQ(scene.get_root()->get_child(0), kept);
    EXPECT_EQ(removed->get_parent(), nullptr);
    EXPECT_EQ(removed->get_ref(), 1);
    // The search goes through the tree, so a node that has left it is no longer found by its id,
    // although the node itself still exists.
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
    // Having a parent is not enough: the parent must belong to this scene's tree. Otherwise the
    // call would pull a node out of a tree that the scene does not own.
    EXPECT_FALSE(scene.remove_node(under_other));
    EXPECT_EQ(under_other->get_parent(), other_parent) << "a node of another tree keeps its parent";
    EXPECT_EQ(under_other->get_ref(), 1);

    scene.add_node(outside);
    ASSERT_TRUE(scene.remove_node(outside));
    // Nobody took a reference for this node, so the removal brought its count back to 0. It still
    // exists, because removal lowers the count without freeing the node.
    EXPECT_FALSE(scene.remove_node(outside)) << "a node is removed once";

    outside->release(nullptr, nullptr);
    // Releasing the parent takes its child along, so the child needs no release of its own.
    other_parent->release(nullptr, nullptr);
}

TEST(SceneTest, NodeAddedBelowAnotherSceneNodeIsRemovedFromItsParent)
{
    Scene scene;
    Node* parent = new Node;
    Node* child = new Node;
    scene.add_node(parent);
    parent->add_child(child);

    // The node is taken out of the parent it actually has, not out of the root's children, and the
    // parent stays in the scene.
    ASSERT_TRUE(scene.remove_node(child));
    EXPECT_EQ(parent->get_num_children(), 0u);
    EXPECT_EQ(child->get_parent(), nullptr);
    child->release(nullptr, nullptr);
}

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
    // A null start means the root. The tree is root to a, a to its child and on to the grandchild,
    // with b beside a. So b is found from the root but not from a, and a is not found from itself,
    // since the search begins with the children of the start node.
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

// The fixture is empty; it only gives the typed tests a name, and each of them runs once for
// cameras and once for models.
template <class List>
class SceneListTest : public ::testing::Test {};

using SceneLists = ::testing::Types<CameraList, ModelList>;
TYPED_TEST_SUITE(SceneListTest, SceneLists);

TYPED_TEST(SceneListTest, ListKeepsOrderAndFindsByIndexAndId)
{
    using List = TypeParam;
    Scene scene;
    auto* first = List::create(scene);
    auto* second = List::create(scene);
    auto* third = List::create(scene);

    EXPECT_EQ(first->get_type(), List::TYPE);
    EXPECT_EQ(scene.get_root()->get_num_children(), 0u) << "listed nodes are not placed under the root";
    EXPECT_EQ(List::num(scene), 3u);
    EXPECT_EQ(List::by_index(scene, 0), first);
    EXPECT_EQ(List::by_index(scene, 2), third);
    // Three items are listed, so index 3 is the first one past the end and gives null.
    EXPECT_EQ(List::by_index(scene, 3), nullptr);
    EXPECT_EQ(List::by_id(scene, second->get_id()), second);
    EXPECT_EQ(List::by_id(scene, -1), nullptr);

    // The middle item is killed because that shows both rules at once: the first keeps index 0,
    // and the third moves from 2 to 1 without changing the order.
    ASSERT_TRUE(List::kill(scene, second));
    EXPECT_EQ(List::num(scene), 2u);
    EXPECT_EQ(List::by_index(scene, 0), first);
    EXPECT_EQ(List::by_index(scene, 1), third);
}

TYPED_TEST(SceneListTest, KillReleasesButRemoveHandsTheNodeOver)
{
    using List = TypeParam;
    Journal journal;
    Scene scene;
    auto* killed = create_with_probe<List>(scene, journal, "killed");
    auto* removed = create_with_probe<List>(scene, journal, "removed");

    // The kill releases the item at once, not when the scene goes, so the probe is in the journal
    // straight away.
    EXPECT_TRUE(List::kill(scene, killed));
    EXPECT_EQ(journal, Journal{"killed"});

    EXPECT_TRUE(List::remove(scene, removed));
    EXPECT_EQ(List::num(scene), 0u);
    EXPECT_FALSE(List::remove(scene, removed));
    EXPECT_FALSE(List::kill(scene, removed)) << "a removed node is no longer the scene's";
    // The journal has not changed, so neither the removal nor the refused calls released the item.
    // It still belongs to the test.
    EXPECT_EQ(journal, Journal{"killed"});

    EXPECT_FALSE(List::kill(scene, nullptr));
    EXPECT_FALSE(List::remove(scene, nullptr));

    // The test now owns the removed item and has to release it, since the scene no longer lists it
    // and will not do so.
    removed->release(nullptr, nullptr);
    EXPECT_EQ(times_in(journal, "removed"), 1);
}

TEST(SceneTest, ModelsGetTheParametersInForceWhenTheyAreMade)
{
    Scene scene;
    // This model is made before the parameters are set and must keep the defaults, so a later
    // change does not reach models that already exist.
    Model* before = scene.model_create();
    vyk::MeshDataVertexAttribsAllocParams params;
    params.use_separate_arrays = true;
    params.vertex_alignment = 16;
    scene.set_mesh_vertex_alloc_params(params);
    Model* after = scene.model_create();

    EXPECT_FALSE(before->get_separate_vertex_arrays_state());
    EXPECT_EQ(before->get_vertex_alignment(), 0);
    EXPECT_TRUE(after->get_separate_vertex_arrays_state());
    EXPECT_EQ(after->get_vertex_alignment(), 16);

    // The parameters reach the meshes that a loader makes through the model.
    params.use_separate_arrays = false;
    // The scene's setting is switched back before the mesh is made. The mesh still gets separate
    // arrays, so the model uses the values it took when it was created and does not ask the scene
    // again.
    scene.set_mesh_vertex_alloc_params(params);
    vyk::Mesh* mesh = after->create_mesh();
    EXPECT_TRUE(mesh->get_vertex_alloc_params().use_separate_arrays);
    // The mesh is released by the test, separately from the model that made it.
    mesh->release(nullptr, nullptr);
}

TEST(SceneTest, CleanupKillsTheCamerasAndLeavesTheModelsAndTheNodes)
{
    Journal journal;
    Scene scene;
    camera_with_probe(scene, journal, "camera 1");
    Model* model = model_with_probe(scene, journal, "model");
    // The second camera is made after the model, so the cleanup has to pass over the model's turn
    // and still release the cameras in their own order.
    camera_with_probe(scene, journal, "camera 2");
    scene.add_node(new Probe<Node>(journal, "node"));

    EXPECT_TRUE(scene.cleanup(nullptr));
    EXPECT_EQ(journal, (Journal{"camera 1", "camera 2"}));
    EXPECT_EQ(scene.camera_get_num(), 0u);
    EXPECT_EQ(scene.model_get_num(), 1u);
    EXPECT_EQ(scene.model_get_by_index(0), model);
    // The model and the node remain for the scene's destructor, which writes their names after
    // these checks. The journal is declared before the scene so that it still exists then.
    EXPECT_EQ(scene.get_root()->get_num_children(), 1u);
}

// What the lists still hold when the scene goes would otherwise never be released: nothing
// else reaches it.
TEST(SceneTest, DeletedSceneReleasesItsCamerasModelsAndTree)
{
    Journal journal;
    Scene* scene = new Scene;
    model_with_probe(*scene, journal, "model");
    camera_with_probe(*scene, journal, "camera");
    Model* handed_over = model_with_probe(*scene, journal, "handed over");
    // Removal takes this model off the list before the scene is deleted, which is what keeps the
    // destructor from releasing it.
    ASSERT_TRUE(scene->model_remove(handed_over));
    Node* parent = new Probe<Object>(journal, "parent");
    parent->add_child(new Probe<Node>(journal, "child"));
    scene->add_node(parent);

    delete scene;
    // The destructor releases by kind and not by age: cameras first, although the model was made
    // earlier, then models, then the tree with the child before its parent.
    EXPECT_EQ(journal, (Journal{"camera", "model", "child", "parent"}));
    handed_over->release(nullptr, nullptr);
    EXPECT_EQ(times_in(journal, "handed over"), 1);
}

TEST(SceneTest, KilledSceneReleasesItsListedModelsOnce)
{
    Journal journal;
    vyk::SceneMgr* mgr = vyk::SceneMgr::get();
    Scene* scene = mgr->create_scene();
    model_with_probe(*scene, journal, "model");
    scene->add_node(new Probe<Node>(journal, "node"));

    ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
    // Here the tree goes before the model, the reverse of a plain delete, because the manager
    // releases the tree first and only then deletes the scene, whose destructor releases the
    // lists.
    EXPECT_EQ(journal, (Journal{"node", "model"}));
}

TEST(SceneTest, DeletedSceneDoesNotReleaseATreeTheManagerReleased)
{
    Journal journal;
    Scene* scene = new Scene;
    scene->add_node(new Probe<Node>(journal, "node"));

    // This call releases the tree without deleting the scene, and it works for a scene that the
    // manager never listed.
    ASSERT_TRUE(vyk::SceneMgr::get()->cleanup_scene(nullptr, scene));
    EXPECT_EQ(journal, Journal{"node"});
    // The root must be null from here on: it tells the destructor and later calls that there is no
    // tree left. A stale pointer would lead to a second release.
    EXPECT_EQ(scene->get_root(), nullptr);
    Node* late = new Node;
    EXPECT_FALSE(scene->add_node(late)) << "nothing to add to";
    // A refused node was not taken over, so the caller still has to release it.
    late->release(nullptr, nullptr);
    // Cleaning up a scene that has already lost its tree counts as success, unlike a null scene,
    // which is answered with false.
    EXPECT_TRUE(vyk::SceneMgr::get()->cleanup_scene(nullptr, scene));

    delete scene;
    EXPECT_EQ(journal, Journal{"node"});
}

}  // namespace
