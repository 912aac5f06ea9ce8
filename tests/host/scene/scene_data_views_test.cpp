// A store that copies another's lists becomes its view: the owner empties its views before it
// destroys nodes, so that a window's copy never lists a destroyed node.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/gpu/object.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "tests/host/scene/tracked.h"

namespace {

using qoz::SceneData;

// Held by a pointer so that a test can choose the moment the view is destroyed.
std::unique_ptr<SceneData> view_store()
{
    auto store = std::make_unique<SceneData>();
    store->set_view_mode(true);
    return store;
}

// The caller takes over the node and passes it to an owning store. Being bound, the node shares
// the id of its engine object.
qoz::SceneNodeMesh* bound_mesh()
{
    auto* node = new qoz::SceneNodeMesh;
    node->set_VYK_node(nullptr, new vyk::Object);
    return node;
}

// The number of views is how an owner knows whom to empty. A view counted twice, or one still
// linked to a former owner, would be reached at the wrong time.
TEST(SceneDataViewsTest, ACopyLinksTheViewOnceAndACopyOfAnotherStoreMovesIt)
{
    SceneData first;
    SceneData second;
    auto view = view_store();
    first.copy_all_lists(view.get());
    first.copy_all_lists(view.get());
    // Copying a single list concerns the same view, so three copies still make one link.
    first.copy_scripts_list(view.get());
    EXPECT_EQ(first.get_num_views(), 1u);

    second.copy_all_lists(view.get());
    EXPECT_EQ(first.get_num_views(), 0u);
    EXPECT_EQ(second.get_num_views(), 1u);

    // A view that is destroyed leaves its owner's records by itself; otherwise the owner would
    // later try to empty a store that is gone.
    view.reset();
    EXPECT_EQ(second.get_num_views(), 0u);
}

TEST(SceneDataViewsTest, EveryOwnerTeardownEmptiesTheViewsFirst)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and get the owner as
        // an argument.
        void (*tear_down)(SceneData& owner);
    };
    const Case cases[] = {
        {"kill_all_nodes", [](SceneData& owner) { owner.kill_all_nodes(nullptr, 0); }},
        {"cleanup", [](SceneData& owner) { owner.cleanup(nullptr, 0); }},
        {"_cleanup_all_nodes", [](SceneData& owner) { owner._cleanup_all_nodes(nullptr); }},
        {"empty_views", [](SceneData& owner) { owner.empty_views(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneData owner;
        // Unbound: _cleanup_all_nodes destroys nodes without giving their objects back.
        owner.add_node(new qoz::SceneNodeMesh);
        owner.add_node(new qoz::SceneNodeScript);
        // Makes sure the view copies a version that has moved, so that the 0 expected after the
        // teardown is a real reset.
        owner.inc_data_version();
        auto view = view_store();
        owner.copy_all_lists(view.get());
        // Without this check an empty copy would let the expectations after the teardown pass for
        // the wrong reason.
        ASSERT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 1u);

        c.tear_down(owner);
        EXPECT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
        EXPECT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_SCRIPT), 0u);
        EXPECT_EQ(view->get_data_version(), 0);
        // Clears whatever a case left in the owner. Where the nodes are already destroyed, this
        // second teardown must find none to destroy again.
        owner.kill_all_nodes(nullptr, 0);
    }
}

TEST(SceneDataViewsTest, KillingOneNodeTakesJustThatNodeOutOfTheViews)
{
    SceneData owner;
    qoz::SceneNodeMesh* doomed = bound_mesh();
    qoz::SceneNodeMesh* kept = bound_mesh();
    // Both ids are read now because the node cannot be asked after the kill.
    int doomed_id = doomed->getid();
    int doomed_object_id = doomed->get_VYK_node()->getid();
    owner.add_node(doomed);
    owner.add_node(kept);
    auto view = view_store();
    owner.copy_all_lists(view.get());

    owner.kill_node(doomed, nullptr, 0);
    EXPECT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 1u);
    // The kept mesh was second and moves up to index 0, so the list closes the gap instead of
    // leaving a hole.
    EXPECT_EQ(view->get_node_by_index(qoz::SCENE_NODE_TYPE_MESH, 0), kept);
    EXPECT_EQ(view->get_node(doomed_id), nullptr);
    EXPECT_EQ(view->get_VYK_node(doomed_object_id), nullptr);
    EXPECT_EQ(view->get_node(kept->getid()), kept);
}

TEST(SceneDataViewsTest, AViewDestroysNothingWhenItIsTornDown)
{
    // Declared before the owner, so the counter still exists when the owner finally destroys the
    // node.
    int destroyed = 0;
    SceneData owner;
    owner.add_node(new Tracked<qoz::SceneNodeMesh>(&destroyed));
    auto view = view_store();
    auto other_view = view_store();
    owner.copy_all_lists(view.get());
    owner.copy_all_lists(other_view.get());

    // The same call that destroys nodes in an owner only empties a view. The owner and the other
    // view keep their entry, so emptying one view does not spread.
    view->kill_all_nodes(nullptr, 0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(other_view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 1u);
    EXPECT_EQ(owner.get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 1u);
}

TEST(SceneDataViewsTest, AViewOutlivingItsOwnerIsEmptyAndLinkedToNothing)
{
    auto view = view_store();
    {
        SceneData owner;
        owner.add_node(bound_mesh());
        owner.copy_all_lists(view.get());
    }
    EXPECT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
    // Destroying it now must not reach for the owner that is gone.
    view.reset();
}

// Under the address sanitizer this shows that the window's lookups, which visit every node its
// copy lists, never reach a node the owner has destroyed.
TEST(SceneDataViewsTest, AWindowRefreshingItsCopyWhileTheOwnerKillsNodesNeverListsADeadOne)
{
    constexpr int NODES = 150;
    SceneData owner;
    std::vector<qoz::SceneNode*> nodes;
    // Collected up front, since the window thread cannot ask a node for its id while the owner may
    // be destroying it.
    std::vector<int> ids;
    for (int i = 0; i < NODES; ++i) {
        nodes.push_back(bound_mesh());
        ids.push_back(nodes.back()->getid());
        owner.add_node(nodes.back());
    }
    std::atomic<bool> killed{false};
    std::thread window([&] {
        auto view = view_store();
        // Copies and kills overlap here, so a lookup may or may not find its node and the result
        // is not checked. What counts is that the view lists no node that is already destroyed.
        while (!killed.load()) {
            owner.copy_all_lists(view.get());
            for (int id : ids)
                view->get_node(id);
        }
        // The flag is set after the last kill, so this copy is taken from an owner without meshes
        // and must be empty however the threads were timed.
        owner.copy_all_lists(view.get());
        EXPECT_EQ(view->get_num_nodes(qoz::SCENE_NODE_TYPE_MESH), 0u);
    });
    for (qoz::SceneNode* node : nodes)
        owner.kill_node(node, nullptr, 0);
    killed = true;
    // The thread uses the owner and the ids by reference, so it has to end before they go out of
    // scope.
    window.join();
}

}  // namespace
