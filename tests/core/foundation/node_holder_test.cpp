// Who keeps what: a node's death tells the holders registered on it, whichever road it took, so
// that a kept pointer or list entry never outlives the node; a holder that lets go first, or
// dies first, is told nothing. Run under the address checker, a holder left pointing at a dead
// node is a report.
#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/held_node.h"
#include "core/foundation/held_nodes.h"
#include "core/foundation/node.h"
#include "core/foundation/node_holder.h"
#include "core/foundation/resource.h"
#include "core/foundation/resource_mgr.h"

namespace node_holder_test {

using vyk::HeldNode;
using vyk::HeldNodes;
using vyk::Node;

// Counts the notices it gets.
class CountingHolder : public vyk::NodeHolder {
public:
    void forget(Node* dead) override { told.push_back(dead); }
    std::vector<Node*> told;
};

// The roads by which a kept node dies.
const struct {
    const char* road;
    void (*end)(Node* node);
} DEATHS[] = {
    {"a release of its last reference", [](Node* node) { node->release(nullptr, nullptr); }},
    {"a kill", [](Node* node) { node->kill(nullptr, nullptr); }},
    {"its parent's kill",
     [](Node* node) {
         Node* parent = new Node;
         parent->add_child(node);
         node->remove_ref();  // the parent's reference is the only one
         parent->kill(nullptr, nullptr);
     }},
    {"a plain delete", [](Node* node) { delete node; }},
};

TEST(NodeHolderTest, EveryRoadToANodesDeathClearsWhatHeldIt)
{
    for (const auto& death : DEATHS) {
        SCOPED_TRACE(death.road);
        Node* kept = new Node;
        HeldNode<Node> one;
        HeldNodes<Node> list;
        one.set(kept);
        list.push_back(kept);
        list.push_back(kept);
        Node* other = new Node;
        list.push_back(other);

        death.end(kept);

        EXPECT_EQ(one.get(), nullptr);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], other);
        other->release(nullptr, nullptr);
        EXPECT_TRUE(list.empty());
    }
}

TEST(NodeHolderTest, AHolderToldOncePerRegistrationAndNotAfterLettingGo)
{
    Node* node = new Node;
    CountingHolder twice;
    CountingHolder let_go;
    node->add_holder(&twice);
    node->add_holder(&twice);
    node->add_holder(&let_go);
    node->remove_holder(&let_go);
    node->release(nullptr, nullptr);
    EXPECT_EQ(twice.told, (std::vector<Node*>{node, node}));
    EXPECT_TRUE(let_go.told.empty());
}

// A holder that ends before its node unregisters: the node's later death reaches no freed
// holder (the address checker would report it).
TEST(NodeHolderTest, AHolderThatEndsFirstIsNotToldOfTheLaterDeath)
{
    Node* node = new Node;
    {
        HeldNode<Node> one;
        HeldNodes<Node> list;
        one.set(node);
        list.push_back(node);
    }
    node->release(nullptr, nullptr);
}

TEST(NodeHolderTest, TakingAndReplacingLetGoOfTheNodeKeptBefore)
{
    Node* first = new Node;
    Node* second = new Node;
    HeldNode<Node> one;
    one.set(first);
    one.set(second);
    first->release(nullptr, nullptr);
    EXPECT_EQ(one.get(), second);
    EXPECT_EQ(one.take(), second);
    second->release(nullptr, nullptr);
    EXPECT_EQ(one.get(), nullptr);

    HeldNodes<Node> list;
    Node* a = new Node;
    Node* b = new Node;
    list.push_back(a);
    list.push_back(b);
    EXPECT_TRUE(list.remove(a));
    EXPECT_FALSE(list.remove(a));
    EXPECT_EQ(list.take_all(), (std::vector<Node*>{b}));
    a->release(nullptr, nullptr);
    b->release(nullptr, nullptr);
    EXPECT_TRUE(list.empty());
}

// A resource killed past its manager (a script's kill ends a node that others hold) leaves the
// manager's list: the manager's later release of everything touches only live resources.
TEST(NodeHolderTest, AManagerForgetsAResourceThatDiedPastIt)
{
    vyk::ResourceMgr manager;
    auto* killed = new vyk::Resource;
    auto* kept = new vyk::Resource;
    manager.add_resource(killed);
    manager.add_resource(kept);
    killed->reset_ref();
    killed->release(nullptr, nullptr);
    EXPECT_FALSE(manager.has_resource(killed));
    EXPECT_EQ(manager.get_num_resources(), 1u);
    EXPECT_EQ(manager.get_resource_by_index(0), kept);
    manager.release_all_resources(nullptr, nullptr);
    EXPECT_EQ(manager.get_num_resources(), 0u);
}

}  // namespace node_holder_test
