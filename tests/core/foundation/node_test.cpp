// Scene-graph nodes: identity and type chain, walk order of the recursive operations, render
// flags, children, reference counts and the end of a node's life.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/thread.h"
#include "core/foundation/node.h"
#include "core/foundation/resource.h"

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it runs and its own destruction into a journal that outlives it.
class ProbeNode : public vyk::Node {
public:
    // The name is set here because note() builds each entry from get_name(); without it the
    // entries would carry the default name made from the id, which differs from run to run.
    ProbeNode(Journal& journal, const char* name) : journal_(journal) { set_name(name); }
    // The Node base is destroyed only after this body has run, so the name can still be read for
    // the last entry.
    ~ProbeNode() override { note("dtor"); }

    bool _init(vyk::Renderer*) override { return note("init"); }
    bool _cleanup(vyk::Renderer*) override { return note("cleanup"); }
    bool _update(float) override { return note("update"); }
    bool _build() override { return note("build"); }
    void _render(vyk::Renderer*) override { note("render"); }
    // The entry is written before the call goes on to Node::_kill, and no member is touched once
    // that call returns. The other hooks do not hand over to the base.
    bool _kill(vyk::Renderer* renderer) override
    {
        note("kill");
        return vyk::Node::_kill(renderer);
    }

private:
    // Returns true in every case, so that a hook can return it directly and report success to the
    // walk that called it.
    bool note(const char* what)
    {
        journal_.push_back(std::string(what) + ":" + get_name());
        return true;
    }

    // Borrowed, not owned. The destructor writes through it, so the journal has to live until the
    // last node that names it is gone.
    Journal& journal_;
};

// root { a { a1 }, b }
struct Tree {
    // Declared ahead of the nodes because members are initialised in declaration order and each
    // node binds to this journal. Tree has no destructor that ends its nodes: each test must do
    // so, usually by killing root, which takes the rest along.
    Journal journal;
    ProbeNode* root = new ProbeNode(journal, "root");
    ProbeNode* a = new ProbeNode(journal, "a");
    ProbeNode* a1 = new ProbeNode(journal, "a1");
    ProbeNode* b = new ProbeNode(journal, "b");

    Tree()
    {
        // Each add_child takes one reference, so a, a1 and b stand at 1 while root stays at 0.
        // Adding a before b fixes the sibling order that the expected journals rely on.
        root->add_child(a);
        a->add_child(a1);
        root->add_child(b);
    }
};

// ---- Identity and type ----

TEST(NodeTest, NewNodeIsNamedAfterItsIdAndStartsNeutral)
{
    vyk::Node* first = new vyk::Node;
    vyk::Node* second = new vyk::Node;
    // Both nodes are alive at this point, so their ids have to differ.
    EXPECT_NE(first->getid(), second->getid());
    EXPECT_EQ(first->get_id(), first->getid());
    EXPECT_EQ(std::string(first->get_name()), "node_" + std::to_string(first->getid()));
    // A new node starts at 0, not 1: whoever creates it holds no counted reference until add_ref
    // or add_child is called.
    EXPECT_EQ(first->get_ref(), 0);
    EXPECT_EQ(first->get_parent(), nullptr);
    EXPECT_EQ(first->get_num_children(), 0u);
    EXPECT_EQ(first->get_layer(), 0);
    EXPECT_EQ(first->get_renderer_id(), 0);
    EXPECT_EQ(first->get_user_data_ptr(), nullptr);
    EXPECT_TRUE(first->get_render_state());
    EXPECT_TRUE(first->get_children_render_state());

    first->set_name("renamed");
    // A null name is ignored and the earlier one stays.
    first->set_name(nullptr);
    EXPECT_STREQ(first->get_name(), "renamed");
    first->kill(nullptr, nullptr);
    second->kill(nullptr, nullptr);
}

// These three types copy the way a class chain builds its type. Base constructors run first, so
// SphereLike sets OBJECT, then MESH, then MESH_SPHERE; the last code set is the one get_type()
// gives, and is_type_of() still answers for the earlier ones.
struct ObjectLike : vyk::Node {
    ObjectLike() { set_type(vyk::NODE_TYPE_OBJECT); }
};
struct MeshLike : ObjectLike {
    MeshLike() { set_type(vyk::NODE_TYPE_MESH); }
};
struct SphereLike : MeshLike {
    SphereLike() { set_type(vyk::NODE_TYPE_MESH_SPHERE); }
};

TEST(NodeTest, TypeIsTheMostDerivedCodeAndTheChainHoldsEveryBase)
{
    vyk::Node* plain = new vyk::Node;
    EXPECT_EQ(plain->get_type(), vyk::NODE_TYPE_NODE);
    EXPECT_FALSE(plain->is_type_of(vyk::NODE_TYPE_OBJECT));

    vyk::Node* sphere = new SphereLike;
    // The bare number pins the value of NODE_TYPE_MESH_SPHERE: renumbering the enumeration fails
    // here, although the checks by name would still pass.
    EXPECT_EQ(sphere->get_type(), 10);
    for (vyk::NODE_TYPE code : {vyk::NODE_TYPE_NODE, vyk::NODE_TYPE_OBJECT, vyk::NODE_TYPE_MESH,
                                vyk::NODE_TYPE_MESH_SPHERE})
        EXPECT_TRUE(sphere->is_type_of(code)) << code;
    // A code that no constructor of the chain has set must be denied; otherwise an is_type_of()
    // that accepts everything would pass the loop above.
    EXPECT_FALSE(sphere->is_type_of(vyk::NODE_TYPE_RESOURCE));

    vyk::Node* resource = new vyk::Resource;
    EXPECT_EQ(resource->get_type(), vyk::NODE_TYPE_RESOURCE);
    EXPECT_TRUE(resource->is_type_of(vyk::NODE_TYPE_NODE));

    // The braced list needs a single element type, which is why sphere and resource are declared
    // as plain Node pointers above.
    for (vyk::Node* node : {plain, sphere, resource})
        node->kill(nullptr, nullptr);
}

// ---- Walk order ----

struct WalkCase {
    const char* what;
    std::function<void(vyk::Node*)> run;
    // True when run ends the whole tree itself, so that the loop does not kill a root that is
    // already gone.
    bool destroys;
    Journal expected;
};

// Two orders are pinned. init, update, build and render visit a node before its children; cleanup,
// kill and release finish the children first, so a node's hook still runs while its parent is
// alive.
TEST(NodeTest, RecursiveOperationsRunHooksInTheirOrder)
{
    // Kill alone runs no cleanup hook, while release runs cleanup and then kill on each node it
    // destroys. In the release case a1 drops from 1 to 0 and goes through cleanup, kill and
    // destructor before a is touched; root, already at 0, goes last.
    const WalkCase cases[] = {
        {"init", [](vyk::Node* n) { EXPECT_TRUE(n->init(nullptr, nullptr)); }, false,
         {"init:root", "init:a", "init:a1", "init:b"}},
        {"update", [](vyk::Node* n) { EXPECT_TRUE(n->update(0.5f, nullptr)); }, false,
         {"update:root", "update:a", "update:a1", "update:b"}},
        {"build", [](vyk::Node* n) { EXPECT_TRUE(n->build(nullptr)); }, false,
         {"build:root", "build:a", "build:a1", "build:b"}},
        {"render", [](vyk::Node* n) { n->render(nullptr, nullptr); }, false,
         {"render:root", "render:a", "render:a1", "render:b"}},
        {"cleanup", [](vyk::Node* n) { EXPECT_TRUE(n->cleanup(nullptr, nullptr)); }, false,
         {"cleanup:a1", "cleanup:a", "cleanup:b", "cleanup:root"}},
        {"kill", [](vyk::Node* n) { EXPECT_TRUE(n->kill(nullptr, nullptr)); }, true,
         {"kill:a1", "dtor:a1", "kill:a", "dtor:a", "kill:b", "dtor:b", "kill:root", "dtor:root"}},
        {"release at 0", [](vyk::Node* n) { EXPECT_EQ(n->release(nullptr, nullptr), 0); }, true,
         {"cleanup:a1", "kill:a1", "dtor:a1", "cleanup:a", "kill:a", "dtor:a", "cleanup:b", "kill:b",
          "dtor:b", "cleanup:root", "kill:root", "dtor:root"}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh tree, because some cases destroy it and all of them write to its
        // journal.
        Tree tree;
        c.run(tree.root);
        // The journal belongs to the Tree object and not to the nodes, so it can be read after
        // root has been destroyed.
        EXPECT_EQ(tree.journal, c.expected);
        if (!c.destroys)
            tree.root->kill(nullptr, nullptr);
    }
}

TEST(NodeTest, TrailingNodeChoosesTheChildrenButNotTheHook)
{
    Tree tree;
    Journal other_journal;
    ProbeNode* other = new ProbeNode(other_journal, "other");
    // The stranger writes to the tree's journal although it hangs under other, so its entry shows
    // up next to root's and proves whose children were walked.
    other->add_child(new ProbeNode(tree.journal, "stranger"));

    // Root's own hook runs, but the children come from other: a, a1 and b are passed over.
    tree.root->init(nullptr, other);
    EXPECT_EQ(tree.journal, (Journal{"init:root", "init:stranger"}));

    tree.journal.clear();
    // Cleanup takes the children first, so a1, the only child of a, comes before root. Neither a
    // itself nor b gets a call.
    tree.root->cleanup(nullptr, tree.a);
    EXPECT_EQ(tree.journal, (Journal{"cleanup:a1", "cleanup:root"}));

    // The stranger's end is written to the tree's journal, so other has to go while the tree
    // object still exists.
    other->kill(nullptr, nullptr);
    tree.root->kill(nullptr, nullptr);
}

// ---- Render flags ----

struct RenderCase {
    const char* what;
    std::function<void(Tree&)> setup;
    Journal drawn;
};

TEST(NodeTest, RenderFlagsSkipTheNodeOrItsChildren)
{
    // The two flags work independently. Hiding a node skips only its own hook and the walk still
    // goes on to its children; hiding its children draws the node and stops there. The null second
    // argument keeps each setter to the one node.
    const RenderCase cases[] = {
        {"child hidden, grandchild still drawn", [](Tree& t) { t.a->set_render_state(false, nullptr); },
         {"render:root", "render:a1", "render:b"}},
        {"child's children hidden", [](Tree& t) { t.a->set_children_render_state(false, nullptr); },
         {"render:root", "render:a", "render:b"}},
        {"root hidden, children drawn", [](Tree& t) { t.root->set_render_state(false, nullptr); },
         {"render:a", "render:a1", "render:b"}},
        {"root's children hidden", [](Tree& t) { t.root->set_children_render_state(false, nullptr); },
         {"render:root"}},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        c.setup(tree);
        tree.root->render(nullptr, nullptr);
        EXPECT_EQ(tree.journal, c.drawn);
        // The kill comes after the comparison because it writes its own entries to the same
        // journal.
        tree.root->kill(nullptr, nullptr);
    }
}

TEST(NodeTest, RenderStateSettersReachTheSubtreeOnlyWhenANodeIsGiven)
{
    using Setter = void (vyk::Node::*)(bool, vyk::Node*);
    using Getter = bool (vyk::Node::*)() const;
    // Each setter is paired with its getter as member pointers, so both flags go through the same
    // checks.
    const std::pair<Setter, Getter> flags[] = {
        {&vyk::Node::set_render_state, &vyk::Node::get_render_state},
        {&vyk::Node::set_children_render_state, &vyk::Node::get_children_render_state},
    };
    for (const auto& [set, get] : flags) {
        Tree tree;
        (tree.root->*set)(false, nullptr);
        // The inner parentheses are required, since a function call binds tighter than the member
        // pointer operator.
        EXPECT_FALSE((tree.root->*get)());
        EXPECT_TRUE((tree.a->*get)());
        EXPECT_TRUE((tree.a1->*get)());

        (tree.root->*set)(false, tree.root);
        // Root was already false from the first call, so only the nodes below can show a change.
        // a1 is among them to prove that the setter goes deeper than the direct children.
        for (vyk::Node* node : {tree.a, tree.a1, tree.b})
            EXPECT_FALSE((node->*get)()) << node->get_name();
        tree.root->kill(nullptr, nullptr);
    }
}

// ---- Children ----

TEST(NodeTest, AddChildTakesAReferenceAndAllowsDuplicates)
{
    Tree tree;
    EXPECT_EQ(tree.a->get_ref(), 1);
    EXPECT_EQ(tree.a->get_parent(), tree.root);
    EXPECT_EQ(tree.root->get_child(0), tree.a);
    // An index equal to the number of children is one past the end and answers null.
    EXPECT_EQ(tree.root->get_child(tree.root->get_num_children()), nullptr);

    // A null child is ignored: the 3 children counted below are a, b and a again.
    tree.root->add_child(nullptr);
    tree.root->add_child(tree.a);
    EXPECT_EQ(tree.root->get_num_children(), 3u);
    // There is one reference for each entry in the list, not one for each parent.
    EXPECT_EQ(tree.a->get_ref(), 2);

    tree.root->clear_children_list();
    EXPECT_EQ(tree.root->get_num_children(), 0u);
    EXPECT_EQ(tree.a->get_ref(), 2) << "clearing the list leaves the counts alone";
    EXPECT_EQ(tree.a->get_parent(), tree.root);

    // Root no longer lists a or b, so its kill does not reach them and each has to be ended by
    // itself. a still lists a1 and takes it along.
    tree.root->kill(nullptr, nullptr);
    tree.a->kill(nullptr, nullptr);
    tree.b->kill(nullptr, nullptr);
}

TEST(NodeTest, RemoveChildDropsAReferenceWithoutDestroying)
{
    Tree tree;
    // The result is the number of references the child has left: a1 had 1, so 0 means found and
    // removed, and -1 is kept for not found. At 0 the node is still alive and now belongs to the
    // test.
    EXPECT_EQ(tree.root->remove_child(tree.a1), 0) << "a grandchild is found below the direct children";
    EXPECT_EQ(tree.a1->get_parent(), nullptr);
    EXPECT_EQ(tree.a->get_num_children(), 0u);
    EXPECT_EQ(tree.journal, Journal{}) << "nothing is destroyed";

    EXPECT_EQ(tree.root->remove_child(tree.a1), -1) << "no longer in the subtree";
    EXPECT_EQ(tree.root->remove_child(nullptr), -1);

    // Only the first of two entries goes; the other stays in its place.
    tree.root->add_child(tree.a1);
    tree.root->add_child(tree.a1);
    // The two add_child calls took a1 from 0 to 2, so removing one entry leaves 1 reference for
    // the entry that stays.
    EXPECT_EQ(tree.root->remove_child(tree.a1), 1);
    ASSERT_EQ(tree.root->get_num_children(), 3u);
    EXPECT_EQ(tree.root->get_child(0), tree.a);
    EXPECT_EQ(tree.root->get_child(1), tree.b);
    EXPECT_EQ(tree.root->get_child(2), tree.a1);

    tree.root->kill(nullptr, nullptr);
}

TEST(NodeTest, FindChildComparesEachLevelBeforeGoingDeeper)
{
    // root { p { q { t }, twin }, r { t }, twin }
    Journal journal;
    auto make = [&journal](const char* name) { return new ProbeNode(journal, name); };
    ProbeNode* root = make("root");
    ProbeNode* p = make("p");
    ProbeNode* q = make("q");
    ProbeNode* deep = make("t");
    ProbeNode* r = make("r");
    ProbeNode* shallow = make("t");
    ProbeNode* twin_direct = make("twin");
    ProbeNode* twin_deep = make("twin");
    // The order of these calls matters. p is added before r, so the search for "t" goes down p and
    // q to the deep one before it looks under r. twin_direct is added last, so a search that went
    // straight down each branch would meet twin_deep first.
    root->add_child(p);
    p->add_child(q);
    q->add_child(deep);
    root->add_child(r);
    r->add_child(shallow);
    p->add_child(twin_deep);
    root->add_child(twin_direct);

    struct Case {
        const char* name;
        vyk::Node* from;
        vyk::Node* expected;
    };
    const Case cases[] = {
        {"twin", root, twin_direct},  // a direct child wins over a deeper namesake
        {"t", root, deep},            // branches are searched one after another
        {"t", nullptr, nullptr},      // without a node only direct children count
        {"q", nullptr, nullptr},
        {"q", root, q},
        {"tw", root, nullptr},        // exact names only
        {nullptr, root, nullptr},
    };
    // One case has a null name, so the message puts a text of its own in its place.
    for (const Case& c : cases)
        EXPECT_EQ(root->find_child(c.name, c.from), c.expected) << (c.name ? c.name : "(null)");

    // The lookup by id follows the same rule as the one by name: shallow lies under r and needs a
    // node to be given, while r is a direct child and is found without one.
    EXPECT_EQ(root->find_child(shallow->getid(), root), shallow);
    EXPECT_EQ(root->find_child(shallow->getid(), nullptr), nullptr);
    EXPECT_EQ(root->find_child(r->getid(), nullptr), r);
    EXPECT_EQ(root->find_child(root->getid(), root), nullptr) << "the node itself is not its child";

    root->kill(nullptr, nullptr);
}

// ---- References and end of life ----

TEST(NodeTest, ReferenceCountingByHand)
{
    vyk::Node* node = new vyk::Node;
    // add_ref and remove_ref both return the count after the change.
    EXPECT_EQ(node->add_ref(), 1);
    EXPECT_EQ(node->add_ref(), 2);
    EXPECT_EQ(node->remove_ref(), 1);
    EXPECT_EQ(node->remove_ref(), 0);
    EXPECT_EQ(node->remove_ref(), -1) << "remove_ref never frees";
    // The count stood at -1 after the unmatched remove_ref; the reset brings it back to 0, from
    // which the release below destroys the node.
    node->reset_ref();
    EXPECT_EQ(node->get_ref(), 0);
    EXPECT_EQ(node->release(nullptr, nullptr), 0);
}

TEST(NodeTest, ReleaseOfAHeldNodeStillReleasesItsChildren)
{
    Tree tree;
    tree.root->add_ref();
    tree.root->add_ref();
    // Two references less one leaves 1, so root survives, but its children are released all the
    // same: a held node comes out of this call with an empty list.
    EXPECT_EQ(tree.root->release(nullptr, nullptr), 1);
    EXPECT_EQ(tree.root->get_num_children(), 0u);
    EXPECT_EQ(tree.journal, (Journal{"cleanup:a1", "kill:a1", "dtor:a1", "cleanup:a", "kill:a", "dtor:a",
                                     "cleanup:b", "kill:b", "dtor:b"}));
    EXPECT_EQ(tree.root->release(nullptr, nullptr), 0);
    EXPECT_EQ(tree.journal.back(), "dtor:root");
}

TEST(NodeTest, ChildOfTwoParentsSurvivesOneButLosesItsChildren)
{
    Journal journal;
    ProbeNode* first = new ProbeNode(journal, "first");
    ProbeNode* second = new ProbeNode(journal, "second");
    ProbeNode* shared = new ProbeNode(journal, "shared");
    ProbeNode* below = new ProbeNode(journal, "below");
    first->add_child(shared);
    second->add_child(shared);
    shared->add_child(below);
    EXPECT_EQ(shared->get_ref(), 2);

    // shared drops from 2 to 1 and writes no entry, yet the release still passes through it to
    // below, which drops from 1 to 0 and is destroyed.
    EXPECT_EQ(first->release(nullptr, nullptr), 0);
    EXPECT_EQ(journal, (Journal{"cleanup:below", "kill:below", "dtor:below", "cleanup:first", "kill:first",
                                "dtor:first"}));
    EXPECT_EQ(shared->get_ref(), 1);
    EXPECT_EQ(shared->get_num_children(), 0u);

    journal.clear();
    EXPECT_EQ(second->release(nullptr, nullptr), 0);
    EXPECT_EQ(journal, (Journal{"cleanup:shared", "kill:shared", "dtor:shared", "cleanup:second", "kill:second",
                                "dtor:second"}));
}

// A parent's release lets go of a child that someone else holds; whether the parent dies or
// lives on, the child no longer lists under it and so no longer names it as its parent.
TEST(NodeTest, ChildHeldElsewhereOutlivesItsParentsReleaseWithoutAParent)
{
    const struct {
        const char* what;
        // The number of add_ref calls made on the parent. With 0 the release destroys it and
        // returns 0; with 2 it returns 1 and the parent lives on.
        int parent_holders;
        int32_t parent_left;
    } cases[] = {
        {"the parent is destroyed", 0, 0},
        {"the parent is held too", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        ProbeNode* parent = new ProbeNode(journal, "parent");
        ProbeNode* child = new ProbeNode(journal, "child");
        parent->add_child(child);
        child->add_child(new ProbeNode(journal, "below"));
        // The child now stands at 2, one for the parent's list and one for the test, so the
        // parent's release leaves it at 1.
        child->add_ref();
        for (int i = 0; i < c.parent_holders; ++i)
            parent->add_ref();

        EXPECT_EQ(parent->release(nullptr, nullptr), c.parent_left);
        EXPECT_EQ(child->get_parent(), nullptr);
        EXPECT_EQ(child->get_ref(), 1);

        // Walking the survivor reaches only what is alive.
        journal.clear();
        child->update(0.0f, nullptr);
        child->render(nullptr, nullptr);
        EXPECT_EQ(journal, (Journal{"update:child", "render:child"}));
        EXPECT_EQ(child->release(nullptr, nullptr), 0);
        // With nothing left the parent is already destroyed and its pointer must not be used.
        if (c.parent_left > 0) {
            EXPECT_EQ(parent->get_num_children(), 0u);
            parent->kill(nullptr, nullptr);
        }
    }
}

// Whatever ends a listed node's life, kill or a release that drops its last reference, it
// leaves its parent's list: walking the parent afterwards meets only live children.
TEST(NodeTest, ADestroyedChildLeavesItsParentsList)
{
    const struct {
        const char* what;
        std::function<void(vyk::Node*)> end;
    } cases[] = {
        {"kill", [](vyk::Node* n) { EXPECT_TRUE(n->kill(nullptr, nullptr)); }},
        {"release of the last reference",
         [](vyk::Node* n) {
             // Listed twice, a stands at 2. remove_ref takes it to 1 and leaves the parent's list
             // alone, so the release drops the last reference while both entries are still listed.
             n->remove_ref();
             EXPECT_EQ(n->release(nullptr, nullptr), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.root->add_child(tree.a);  // listed twice: both entries go
        c.end(tree.a);
        ASSERT_EQ(tree.root->get_num_children(), 1u);
        EXPECT_EQ(tree.root->get_child(0), tree.b);

        tree.journal.clear();
        tree.root->render(nullptr, nullptr);
        EXPECT_EQ(tree.journal, (Journal{"render:root", "render:b"}));
        tree.root->kill(nullptr, nullptr);
    }
}

TEST(NodeTest, KillIgnoresCountsAndDestroysAChildListedTwiceOnce)
{
    Journal journal;
    ProbeNode* parent = new ProbeNode(journal, "parent");
    ProbeNode* child = new ProbeNode(journal, "child");
    parent->add_child(child);
    parent->add_child(child);
    child->add_child(new ProbeNode(journal, "grandchild"));
    child->add_ref();
    parent->add_ref();
    EXPECT_EQ(child->get_ref(), 3);

    // Neither the child's 3 references nor the parent's 1 holds anything back. The child's second
    // entry must be gone before the walk gets to it, or the kill would reach a destroyed node.
    EXPECT_TRUE(parent->kill(nullptr, nullptr));
    EXPECT_EQ(journal, (Journal{"kill:grandchild", "dtor:grandchild", "kill:child", "dtor:child", "kill:parent",
                                "dtor:parent"}));
}

// ---- Owning thread ----

TEST(NodeTest, OwningThreadIsTheCreatorUntilUpdated)
{
    vyk::Node* node = new vyk::Node;
    EXPECT_TRUE(node->check_thread());
    EXPECT_EQ(&node->get_thread(), node->get_thread_ptr());
    // A default-made Thread compares equal to the owner when made on the owning thread, so it
    // stands for the calling thread.
    EXPECT_TRUE(node->get_thread() == vyk::Thread());

    // Both flags start at the opposite of what is expected, so a thread body that failed to set
    // them would be noticed. join() orders its writes before the reads below, so plain bools are
    // enough.
    bool owned_elsewhere = true;
    bool owned_after_update = false;
    std::thread([&] {
        owned_elsewhere = node->check_thread();
        node->update_thread();
        owned_after_update = node->check_thread();
    }).join();
    EXPECT_FALSE(owned_elsewhere);
    EXPECT_TRUE(owned_after_update);
    // Ownership has moved and is not shared: the creating thread has lost it.
    EXPECT_FALSE(node->check_thread());
    EXPECT_TRUE(node->get_thread() != vyk::Thread());
    node->kill(nullptr, nullptr);
}

TEST(NodeLiveness, OnlyNodesBetweenTheirConstructorAndDestructorAreLive)
{
    EXPECT_FALSE(vyk::Node::is_live(nullptr));
    int not_a_node = 0;
    // The address of an int is a fair question here, as is that of a deleted node below, so the
    // answer has to come from the address alone and not from reading what lies there.
    EXPECT_FALSE(vyk::Node::is_live(&not_a_node));

    vyk::Node* node = new vyk::Node;
    EXPECT_TRUE(vyk::Node::is_live(node));
    const void* gone = node;
    delete node;
    EXPECT_FALSE(vyk::Node::is_live(gone));
}

TEST(NodeLiveness, NodesMadeAndDestroyedOnManyThreadsAreTrackedExactly)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each one writes only its own slot and the vector
    // never reallocates under them.
    std::vector<vyk::Node*> kept(4, nullptr);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([t, &kept] {
            // Four threads make and delete 200 nodes each, 800 in all, while the 4 kept ones must
            // stay known as live.
            for (int i = 0; i < 200; ++i)
                delete new vyk::Node;
            kept[t] = new vyk::Node;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (vyk::Node* node : kept) {
        EXPECT_TRUE(vyk::Node::is_live(node));
        delete node;
        EXPECT_FALSE(vyk::Node::is_live(node));
    }
}

}  // namespace
