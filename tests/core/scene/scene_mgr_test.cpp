// The scene manager: one instance however many threads ask first, the scene list and its
// lookups, what killing a scene releases and in which order (resources through their
// managers), and scenes made, read and killed from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/resource.h"
#include "core/foundation/resource_mgr.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "core/scene/scene_mgr.h"
#include "tests/core/scene/scene_test_util.h"

namespace {

using scene_test::Journal;
using scene_test::Probe;
using scene_test::times_in;
using vyk::Node;
using vyk::Object;
using vyk::Resource;
using vyk::Scene;
using vyk::SceneMgr;

// The count is read again on each pass, so the result is a snapshot in list order only while no
// other thread changes the list. It suits checks that need the exact members and their order, not
// just how many there are.
std::vector<Scene*> listed_scenes()
{
    std::vector<Scene*> scenes;
    for (unsigned long i = 0; i < SceneMgr::get()->get_num_scenes(); ++i)
        scenes.push_back(SceneMgr::get()->get_scene_by_index(i));
    return scenes;
}

TEST(SceneMgrTest, ThreadsAskingFirstTogetherGetOneManager)
{
    // The vector has its full size before a thread starts, because each thread writes straight
    // into its own element and a later growth would move the elements away from under it.
    std::vector<SceneMgr*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The loop variable is itself a reference, so capturing it by reference binds the thread to
    // the vector's element, which is still there after the loop has moved on.
    for (SceneMgr*& slot : seen)
        threads.emplace_back([&slot] { slot = SceneMgr::get(); });
    for (std::thread& t : threads)
        t.join();
    // The joins come first, so the writes of all eight threads are finished and visible before the
    // main thread compares them.
    for (SceneMgr* mgr : seen)
        EXPECT_EQ(mgr, seen[0]);
    EXPECT_EQ(SceneMgr::instance_ptr, seen[0]);
}

// The manager is one instance shared by the tests in this program, so a scene left behind by one
// test shows up in the next. This test compares the exact list and therefore needs it empty at the
// start.
TEST(SceneMgrTest, CreatedScenesAreListedInOrderAndFoundById)
{
    SceneMgr* mgr = SceneMgr::get();
    EXPECT_TRUE(mgr->init(nullptr));
    Scene* first = mgr->create_scene();
    Scene* second = mgr->create_scene();

    EXPECT_EQ(listed_scenes(), (std::vector<Scene*>{first, second}));
    // Two scenes are listed, so 2 is the first index past the end and the lookup answers null for
    // it.
    EXPECT_EQ(mgr->get_scene_by_index(2), nullptr);
    EXPECT_EQ(mgr->get_scene(second->get_id()), second);
    EXPECT_EQ(mgr->get_scene(-1), nullptr);

    // Killing the first scene moves the second from index 1 to index 0, while its id still finds
    // it.
    EXPECT_TRUE(mgr->kill_scene(nullptr, first));
    EXPECT_EQ(listed_scenes(), std::vector<Scene*>{second});
    EXPECT_EQ(mgr->get_scene(second->get_id()), second);
    // The last scene is killed only to leave the shared list empty for the tests that follow.
    mgr->kill_scene(nullptr, second);
}

TEST(SceneMgrTest, KillSceneAnswersFalseForScenesItDoesNotList)
{
    SceneMgr* mgr = SceneMgr::get();
    Journal journal;
    // The count is taken before the test makes anything, so the closing check compares with a
    // baseline and does not depend on what was listed earlier.
    const unsigned listed = mgr->get_num_scenes();
    Scene* scene = mgr->create_scene();
    ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
    // The first kill has already deleted the scene, so the pointer is stale here; it can only be
    // compared with the listed addresses, not followed.
    EXPECT_FALSE(mgr->kill_scene(nullptr, scene)) << "killed twice";
    EXPECT_FALSE(mgr->kill_scene(nullptr, nullptr));

    // This scene lives on the stack and never enters the manager's list. Its destructor releases
    // the probe at the end of the test, which writes to the journal, so the journal has to be
    // declared before the scene.
    Scene unlisted;
    unlisted.add_node(new Probe<Node>(journal, "node"));
    EXPECT_FALSE(mgr->kill_scene(nullptr, &unlisted));
    EXPECT_TRUE(journal.empty()) << "an unknown scene is left alone";
    EXPECT_EQ(unlisted.get_root()->get_num_children(), 1u);
    EXPECT_EQ(mgr->get_num_scenes(), listed);
}

// Children go before their parent; resources go back to their managers, which let go of those
// that nobody else holds. The root's own clean-up gives its material back, which marks the
// moment the root is released.
TEST(SceneMgrTest, KillSceneReleasesTheTreeChildrenFirstAndResourcesThroughTheirManagers)
{
    SceneMgr* mgr = SceneMgr::get();
    vyk::ResourceMgr* textures = vyk::TextureMgr::get();
    vyk::ResourceMgr* materials = vyk::MaterialMgr::get();
    // The resource managers are shared as well, so the test records how many resources they hold
    // and later expects the same numbers, not zero.
    const uint64_t listed_textures = textures->get_num_resources();
    const uint64_t listed_materials = materials->get_num_resources();
    Journal journal;
    Scene* scene = mgr->create_scene();
    auto* texture = new Probe<Resource>(journal, "A texture", vyk::NODE_TYPE_TEXTURE);
    auto* object = new Probe<Object>(journal, "B object");
    auto* material = new Probe<vyk::Material>(journal, "C material");
    textures->add_resource(texture);
    materials->add_resource(material);
    scene->add_node(texture);
    scene->add_node(object);
    // Hanging the material below the object puts a resource two levels under the root, so the
    // release has to find resources deeper in the tree and not only among the root's children.
    object->add_child(material);
    // The cast relies on the scene making its root as an Object; a plain Node has no materials to
    // give back.
    auto* root = static_cast<Object*>(scene->get_root());
    root->add_material(new Probe<vyk::Material>(journal, "root"), nullptr);

    ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
    // The root's children go in the order they were added: first the texture, then the object. The
    // object's child goes before the object itself, which puts C ahead of B, and the root comes
    // last.
    EXPECT_EQ(journal, (Journal{"A texture", "C material", "B object", "root"}));
    EXPECT_EQ(textures->get_num_resources(), listed_textures);
    EXPECT_EQ(materials->get_num_resources(), listed_materials);
}

// The scene gives back the reference that its tree held and nothing more: a resource that
// someone else still holds stays with its manager, without a parent.
TEST(SceneMgrTest, KilledSceneGivesEachResourceKindBackToItsOwnManager)
{
    // The manager is held as a function, so it is asked for inside the loop, and the three manager
    // types all convert to the common base pointer.
    struct Case {
        const char* what;
        vyk::NODE_TYPE type;
        std::function<vyk::ResourceMgr*()> manager;
    };
    const Case cases[] = {
        {"GPU program", vyk::NODE_TYPE_GPU_PROGRAM, [] { return vyk::GpuProgramMgr::get(); }},
        {"texture", vyk::NODE_TYPE_TEXTURE, [] { return vyk::TextureMgr::get(); }},
        {"material", vyk::NODE_TYPE_MATERIAL, [] { return vyk::MaterialMgr::get(); }},
    };
    SceneMgr* mgr = SceneMgr::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::ResourceMgr* owner = c.manager();
        const uint64_t listed = owner->get_num_resources();
        Journal journal;
        Scene* scene = mgr->create_scene();
        auto* alone = new Probe<Resource>(journal, "alone", c.type);
        auto* shared = new Probe<Resource>(journal, "shared", c.type);
        owner->add_resource(alone);
        owner->add_resource(shared);
        // The count of this resource is now 2, one for the manager and one for the other holder.
        // The scene adds a third when the node is added, and the kill takes only that one back,
        // which gives the 2 expected below.
        shared->add_ref();  // another holder
        scene->add_node(alone);
        scene->add_node(shared);

        ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
        EXPECT_EQ(journal, Journal{"alone"});
        // This check stops the test on failure because the next line uses the old count as an
        // index. With the unshared resource gone, the shared one sits right behind those listed
        // before.
        ASSERT_EQ(owner->get_num_resources(), listed + 1);
        EXPECT_EQ(owner->get_resource_by_index(listed), shared);
        EXPECT_EQ(shared->get_ref(), 2);
        EXPECT_EQ(shared->get_parent(), nullptr);

        // The other holder lets go first, which leaves the manager's reference as the last one, so
        // the release that follows really frees the resource and its name reaches the journal.
        shared->remove_ref();
        owner->release_resource(nullptr, shared, nullptr);
        EXPECT_EQ(journal, (Journal{"alone", "shared"}));
    }
}

TEST(SceneMgrTest, NodeHeldElsewhereOutlivesTheSceneWithoutItsChildrenOrParent)
{
    SceneMgr* mgr = SceneMgr::get();
    Journal journal;
    Scene* scene = mgr->create_scene();
    Node* held = new Probe<Node>(journal, "held");
    // The host's reference and the tree's make 2. The kill gives back one, so the node survives
    // with 1.
    held->add_ref();  // the host's own reference
    held->add_child(new Probe<Node>(journal, "child"));
    scene->add_node(held);

    ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
    // The children go even though their parent stays alive, so a host that keeps a node past its
    // scene keeps it without the subtree.
    EXPECT_EQ(journal, Journal{"child"});
    EXPECT_EQ(held->get_ref(), 1);
    EXPECT_EQ(held->get_parent(), nullptr);
    EXPECT_EQ(held->get_num_children(), 0u);

    held->release(nullptr, nullptr);
    EXPECT_EQ(journal, (Journal{"child", "held"}));
}

// The owner of a removed node releases it at once, as the host does; the kill that follows
// releases the rest of the tree and leaves the freed node alone.
TEST(SceneMgrTest, KillSceneLeavesARemovedNodeToItsOwner)
{
    SceneMgr* mgr = SceneMgr::get();
    Journal journal;
    Scene* scene = mgr->create_scene();
    Node* removed = new Probe<Node>(journal, "removed");
    // The owner's reference is taken before the tree's, for a count of 2. Removal brings it to 1,
    // and the owner's release then ends the node while the scene still exists.
    removed->add_ref();
    scene->add_node(removed);
    scene->add_node(new Probe<Node>(journal, "kept"));

    ASSERT_TRUE(scene->remove_node(removed));
    removed->release(nullptr, nullptr);
    ASSERT_TRUE(mgr->kill_scene(nullptr, scene));
    EXPECT_EQ(journal, (Journal{"removed", "kept"}));
}

TEST(SceneMgrTest, KillAllAndCleanupEmptyTheListAndReleaseEveryTree)
{
    using Finish = std::function<bool(SceneMgr*)>;
    // Both ways of emptying the list run through the same body, so they are held to the same
    // release order and the same empty list.
    const std::pair<const char*, Finish> cases[] = {
        {"kill_all_scenes", [](SceneMgr* mgr) { return mgr->kill_all_scenes(nullptr); }},
        {"cleanup", [](SceneMgr* mgr) { return mgr->cleanup(nullptr); }},
    };
    SceneMgr* mgr = SceneMgr::get();
    for (const auto& [what, finish] : cases) {
        SCOPED_TRACE(what);
        Journal journal;
        mgr->create_scene()->add_node(new Probe<Node>(journal, "first"));
        Scene* second = mgr->create_scene();
        second->add_node(new Probe<Node>(journal, "second"));
        // A camera is not placed under the root, so this probe is released only if the scene's own
        // lists are released too, not just its tree.
        second->camera_create()->add_child(new Probe<Node>(journal, "camera of second"));

        EXPECT_TRUE(finish(mgr));
        EXPECT_EQ(journal, (Journal{"first", "second", "camera of second"}));
        // The manager is still asked after cleanup, so cleanup empties the list but must leave the
        // instance usable.
        EXPECT_EQ(mgr->get_num_scenes(), 0u);
    }
}

TEST(SceneMgrTest, CleanupSceneAndReleaseSceneNodeRefuseNull)
{
    SceneMgr* mgr = SceneMgr::get();
    EXPECT_FALSE(mgr->cleanup_scene(nullptr, nullptr));
    EXPECT_FALSE(mgr->release_scene_node(nullptr, nullptr));
}

// Makers and killers change the list while readers walk it; a reader never sees a scene that
// is being deleted, and every scene is killed exactly once.
TEST(SceneMgrTest, ScenesMadeAndKilledWhileOtherThreadsReadTheList)
{
    SceneMgr* mgr = SceneMgr::get();
    const unsigned listed = mgr->get_num_scenes();
    const int rounds = 200;
    // A maker counts itself out only after its last kill, so the readers keep walking the list for
    // as long as it can change.
    std::atomic<int> makers_left{2};
    std::atomic<int> kills{0};
    std::vector<std::thread> threads;
    for (int m = 0; m < 2; ++m)
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                Scene* scene = mgr->create_scene();
                scene->add_node(new Object);
                // The answer counts as 0 or 1, so the total is the number of successful kills: 2
                // makers with 200 rounds each must give 400.
                kills += mgr->kill_scene(nullptr, scene);
            }
            --makers_left;
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            while (makers_left > 0) {
                unsigned count = mgr->get_num_scenes();
                // The loop runs one past the count on purpose. The count may also be out of date
                // by the time an index is used, so an index beyond the end has to be answered, not
                // trusted. The returned pointer is dropped, because a maker may delete that scene
                // at once.
                for (unsigned long i = 0; i <= count; ++i)
                    mgr->get_scene_by_index(i);
                mgr->get_scene(-1);
            }
        });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(kills, 2 * rounds);
    EXPECT_EQ(mgr->get_num_scenes(), listed);
}

TEST(SceneMgrTest, TwoThreadsKillingTheSameScenesKillEachOnce)
{
    SceneMgr* mgr = SceneMgr::get();
    const unsigned listed = mgr->get_num_scenes();
    std::vector<Scene*> scenes;
    for (int i = 0; i < 100; ++i)
        scenes.push_back(mgr->create_scene());
    std::atomic<int> kills{0};
    // Both threads walk the same pointers in the same order, so they often meet on one scene. Of
    // the 200 calls exactly 100 may answer true. No scene is made meanwhile, so a freed address
    // cannot return to the list as a new scene and be counted again.
    auto kill_all = [&] {
        for (Scene* scene : scenes)
            kills += mgr->kill_scene(nullptr, scene);
    };
    std::thread a(kill_all), b(kill_all);
    a.join();
    b.join();

    EXPECT_EQ(kills, 100);
    EXPECT_EQ(mgr->get_num_scenes(), listed);
}

}  // namespace
