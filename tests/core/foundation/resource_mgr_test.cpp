// Resource managers: which renderer owns a resource, when a release through the manager
// destroys it, stopping and killing, lookups, and use from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/null_renderer.h"
#include "core/foundation/resource.h"
#include "core/foundation/resource_mgr.h"

namespace {

// Exercises the list a resource manager keeps and the reference it holds on each entry. The
// resources are probes whose destructor clears a flag owned by the test and adds to this counter,
// so a test can tell destroyed from merely unlisted without touching a dead object. The fixture
// supplies one manager and two null renderers, whose ids say which renderer a probe belongs to.
// Most tests run one thread; the last two let several threads add, look up and release on one
// manager, which is why the counter is atomic.
std::atomic<int> destroyed_count{0};

// Knows whether it still exists through a flag owned by the test, and may run a callback
// while its life ends, to show what a resource sees of its manager at that moment.
class ProbeResource : public vyk::Resource {
public:
    // Renderer id 0 ties the probe to no renderer. `alive` may be null, as in the threaded test,
    // which counts destructions instead. A flag that is given must outlive the probe, because the
    // destructor writes to it.
    explicit ProbeResource(int32_t renderer_id = 0, bool* alive = nullptr) : alive_(alive)
    {
        set_renderer_id(renderer_id);
        if (alive_)
            *alive_ = true;
    }
    ~ProbeResource() override
    {
        if (alive_)
            *alive_ = false;
        // Counts probes without a flag too. The total runs on from test to test, so a test notes
        // it beforehand and compares the difference.
        destroyed_count.fetch_add(1);
    }

    // Runs while the probe is still whole, so the callback may ask the manager about it. Without a
    // callback it does nothing and reports success.
    bool _cleanup(vyk::Renderer*) override
    {
        if (on_cleanup)
            on_cleanup(this);
        return true;
    }

    std::function<void(ProbeResource*)> on_cleanup;

private:
    // Not owned; null when the test gave no flag.
    bool* alive_;
};

class ResourceMgrTest : public ::testing::Test {
protected:
    // Copies the list in index order, for comparison with an expected vector. The count and each
    // entry are fetched by separate calls, so this suits only tests in which no other thread
    // changes the list.
    std::vector<vyk::Resource*> listed()
    {
        std::vector<vyk::Resource*> out;
        for (unsigned long i = 0; i < mgr.get_num_resources(); ++i)
            out.push_back(mgr.get_resource_by_index(i));
        return out;
    }

    vyk::ResourceMgr mgr;
    // A resource names its renderer by the renderer's plug-in id.
    vyk::NullRenderer renderer_a;
    vyk::NullRenderer renderer_b;
};

TEST_F(ResourceMgrTest, AddingTwiceListsOnceWithOneReference)
{
    bool alive;
    ProbeResource* x = new ProbeResource(0, &alive);
    EXPECT_TRUE(mgr.add_resource(x));
    // A new probe has no references and the first add takes one. The second add also answers true
    // but takes none, so the count stays at 1.
    EXPECT_TRUE(mgr.add_resource(x));
    EXPECT_FALSE(mgr.add_resource(nullptr));
    EXPECT_EQ(mgr.get_num_resources(), 1u);
    EXPECT_EQ(x->get_ref(), 1);
    EXPECT_TRUE(mgr.has_resource(x));
    EXPECT_TRUE(mgr.has_resource(x->getid()));
    EXPECT_FALSE(mgr.has_resource(nullptr));
    EXPECT_TRUE(mgr.start(&renderer_a));
    // This destroys the probe only because its count is 1. Had the second add taken a reference,
    // stop would have kept the probe as shared.
    EXPECT_TRUE(mgr.stop(nullptr));
    EXPECT_FALSE(alive);
}

// Whose renderer id a resource carries, seen from the renderer that asks.
enum Tie { TIED_TO_ASKING, TIED_TO_OTHER, TIED_TO_NONE, TIED_NEGATIVE };

// One row of the release table: how the resource is set up, who asks, and what must hold
// afterwards.
struct ReleaseCase {
    const char* what;
    Tie resource_renderer;
    bool asking;  // false: a null renderer asks
    int other_holders;          // references besides the manager's
    // Whether the manager lists the resource beforehand and so holds one reference of its own.
    bool listed;
    // The references left, or 0. Zero has two meanings, destroyed or refused because of ownership,
    // and `destroyed` tells them apart.
    int32_t result;
    bool destroyed;
    bool listed_after;
};

// Ownership is decided first: a renderer asking for another's resource gets 0 and changes nothing.
// A listed resource goes only when the manager's reference is the last one; with one other holder
// the count is 2, the answer is 2 and the manager keeps its reference. An unlisted resource simply
// loses one reference: held twice it goes from 2 to 1 and lives, held once it goes from 1 to 0 and
// is destroyed.
TEST_F(ResourceMgrTest, ReleaseResourceFollowsOwnershipAndHolders)
{
    const ReleaseCase cases[] = {
        {"another renderer's resource is left alone", TIED_TO_OTHER, true, 0, true, 0, false, true},
        {"a null renderer owns everything", TIED_TO_OTHER, false, 0, true, 0, true, false},
        {"the renderer's own resource", TIED_TO_ASKING, true, 0, true, 0, true, false},
        {"no renderer id belongs to every renderer", TIED_TO_NONE, true, 0, true, 0, true, false},
        {"a negative renderer id too", TIED_NEGATIVE, true, 0, true, 0, true, false},
        {"still held by someone else", TIED_TO_ASKING, true, 1, true, 2, false, true},
        {"held by two others", TIED_TO_ASKING, true, 2, true, 3, false, true},
        {"unlisted is released directly", TIED_TO_NONE, true, 2, false, 1, false, false},
        {"unlisted and held once is destroyed", TIED_TO_NONE, true, 1, false, 0, true, false},
        {"unlisted of another renderer is left alone", TIED_TO_OTHER, true, 1, false, 0, false, false},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::ResourceMgr manager;
        // Indexed by Tie, so the order must follow its enumerators: asking renderer, other
        // renderer, none, negative.
        const int32_t tie_ids[] = {renderer_a.getid(), renderer_b.getid(), 0, -1};
        bool alive;
        ProbeResource* x = new ProbeResource(tie_ids[c.resource_renderer], &alive);
        if (c.listed)
            manager.add_resource(x);
        for (int i = 0; i < c.other_holders; ++i)
            x->add_ref();
        // Read before the release, because afterwards the resource may no longer exist.
        const int32_t count_before = x->get_ref();

        vyk::Renderer* renderer = c.asking ? &renderer_a : nullptr;
        EXPECT_EQ(manager.release_resource(renderer, x, nullptr), c.result);
        EXPECT_EQ(!alive, c.destroyed);
        EXPECT_EQ(manager.get_num_resources(), c.listed_after ? 1u : 0u);
        if (alive) {
            // An answer above 0 is the present count itself. An answer of 0 for a living resource
            // means it was refused, so the count must be what it was before.
            EXPECT_EQ(x->get_ref(), c.result > 0 ? c.result : count_before);
            // Killing with a null renderer ends the survivor whatever its holders or owner, before
            // `alive` goes out of scope.
            manager.kill_resource(nullptr, x, nullptr);
        }
    }
    EXPECT_EQ(mgr.release_resource(nullptr, nullptr, nullptr), 0);
}

TEST_F(ResourceMgrTest, StopKeepsSharedAndForeignResourcesInOrder)
{
    bool shared_alive, own_alive, foreign_alive, unbound_alive;
    ProbeResource* shared = new ProbeResource(renderer_a.getid(), &shared_alive);
    ProbeResource* own = new ProbeResource(renderer_a.getid(), &own_alive);
    ProbeResource* foreign = new ProbeResource(renderer_b.getid(), &foreign_alive);
    ProbeResource* unbound = new ProbeResource(0, &unbound_alive);
    for (vyk::Resource* x : std::initializer_list<vyk::Resource*>{shared, own, foreign, unbound})
        mgr.add_resource(x);
    // Brings the count to 2, which is what makes stop keep this one although it belongs to the
    // renderer being stopped.
    shared->add_ref();

    EXPECT_TRUE(mgr.stop(&renderer_a));
    EXPECT_EQ(listed(), (std::vector<vyk::Resource*>{shared, foreign}));
    EXPECT_TRUE(shared_alive);
    EXPECT_TRUE(foreign_alive);
    EXPECT_FALSE(own_alive);
    EXPECT_FALSE(unbound_alive);
    // Stop does not even give up the manager's own reference on a resource it keeps: 2 before, 2
    // after.
    EXPECT_EQ(shared->get_ref(), 2);

    // Killing takes everything, shared or not and of any renderer.
    EXPECT_TRUE(mgr.kill_all_resources(&renderer_a, nullptr));
    EXPECT_EQ(mgr.get_num_resources(), 0u);
    EXPECT_FALSE(shared_alive);
    EXPECT_FALSE(foreign_alive);
}

TEST_F(ResourceMgrTest, KillAllReleasesResourcesThatHoldEachOtherOneAtATime)
{
    // A listed resource that is also the child of an earlier listed one: the parent's end
    // releases it once, and its own turn destroys it once.
    bool parent_alive, child_alive;
    ProbeResource* parent = new ProbeResource(0, &parent_alive);
    ProbeResource* child = new ProbeResource(0, &child_alive);
    mgr.add_resource(parent);
    mgr.add_resource(child);
    // The child is now held twice, by the list and by its parent. If the parent's end destroyed it
    // outright, the manager would go on to a dead object at the child's turn.
    parent->add_child(child);

    const int before = destroyed_count.load();
    EXPECT_TRUE(mgr.kill_all_resources(nullptr, nullptr));
    EXPECT_FALSE(parent_alive);
    EXPECT_FALSE(child_alive);
    EXPECT_EQ(destroyed_count.load() - before, 2);
}

TEST_F(ResourceMgrTest, KillResourceIgnoresHoldersButNotOwnership)
{
    bool alive;
    ProbeResource* x = new ProbeResource(renderer_b.getid(), &alive);
    mgr.add_resource(x);
    x->add_ref();
    x->add_ref();

    EXPECT_FALSE(mgr.kill_resource(&renderer_a, nullptr, nullptr));
    // The refusal has to come before any change: the probe stays listed with its count at 3, one
    // reference from the manager and two from the calls above.
    EXPECT_FALSE(mgr.kill_resource(&renderer_a, x, nullptr));
    EXPECT_TRUE(alive);
    EXPECT_EQ(x->get_ref(), 3);
    EXPECT_TRUE(mgr.has_resource(x));

    EXPECT_TRUE(mgr.kill_resource(&renderer_b, x, nullptr));
    EXPECT_FALSE(alive);
    EXPECT_EQ(mgr.get_num_resources(), 0u);

    // The constructor sets the same flag back to true. This probe never enters the list, and kill
    // ends it all the same.
    ProbeResource* unlisted = new ProbeResource(0, &alive);
    unlisted->add_ref();
    EXPECT_TRUE(mgr.kill_resource(nullptr, unlisted, nullptr));
    EXPECT_FALSE(alive);
}

TEST_F(ResourceMgrTest, RemoveResourceUnlistsAndReleasesOnlyItsRenderersOwn)
{
    bool own_alive, foreign_alive;
    ProbeResource* own = new ProbeResource(renderer_a.getid(), &own_alive);
    ProbeResource* foreign = new ProbeResource(renderer_b.getid(), &foreign_alive);
    mgr.add_resource(own);
    mgr.add_resource(foreign);
    own->add_ref();

    EXPECT_FALSE(mgr.remove_resource(&renderer_a, nullptr));
    EXPECT_TRUE(mgr.remove_resource(&renderer_a, own));
    // The count falls from 2 to 1: the manager's reference is gone and the one taken above
    // remains.
    EXPECT_EQ(own->get_ref(), 1);
    // True means unlisted, not released. The reference the manager held on a foreign resource
    // stays behind, so someone has to end that resource by hand, as the kill further down does.
    EXPECT_TRUE(mgr.remove_resource(&renderer_a, foreign));
    EXPECT_EQ(foreign->get_ref(), 1) << "unlisted but not released";
    EXPECT_EQ(mgr.get_num_resources(), 0u);

    EXPECT_TRUE(mgr.remove_resource(&renderer_a, own)) << "unlisted: released all the same";
    EXPECT_FALSE(own_alive);
    foreign->kill(nullptr, nullptr);
    EXPECT_FALSE(foreign_alive);
}

TEST_F(ResourceMgrTest, LookupsMatchExactlyAndAnswerNullWhenNothingMatches)
{
    ProbeResource* brick = new ProbeResource;
    ProbeResource* bricks = new ProbeResource;
    brick->set_name("brick");
    bricks->set_name("brick_wall");
    // The longer name goes in first, so a lookup that compared only the first letters of "brick"
    // would meet "brick_wall" and return the wrong resource.
    mgr.add_resource(bricks);
    mgr.add_resource(brick);

    EXPECT_EQ(mgr.get_resource("brick"), brick);
    EXPECT_EQ(mgr.get_resource("brick_wall"), bricks);
    EXPECT_EQ(mgr.get_resource("bri"), nullptr);
    EXPECT_EQ(mgr.get_resource(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(mgr.get_resource(brick->getid()), brick);
    EXPECT_EQ(mgr.get_resource(-1), nullptr);
    EXPECT_FALSE(mgr.has_resource(-1));
    EXPECT_EQ(mgr.get_resource_by_index(0), bricks);
    EXPECT_EQ(mgr.get_resource_by_index(1), brick);
    EXPECT_EQ(mgr.get_resource_by_index(2), nullptr);
    // The largest unsigned long: a bounds check that added 1 to the index would wrap to 0 and let
    // it through.
    EXPECT_EQ(mgr.get_resource_by_index(~0ul), nullptr);
    // Needed because a manager that is destroyed does not release what it lists.
    mgr.kill_all_resources(nullptr, nullptr);
}

TEST_F(ResourceMgrTest, DestroyingTheManagerLeavesItsResourcesAlone)
{
    bool alive;
    ProbeResource* x = new ProbeResource(0, &alive);
    {
        vyk::ResourceMgr shortlived;
        shortlived.add_resource(x);
    }
    EXPECT_TRUE(alive);
    // The reference the manager took outlives it, so the test must release the probe itself.
    EXPECT_EQ(x->get_ref(), 1);
    x->release(nullptr, nullptr);
    EXPECT_FALSE(alive);
}

// Every operation that ends a resource's life lets the resource use the manager meanwhile,
// and by then the resource is no longer listed.
TEST_F(ResourceMgrTest, ResourceHooksMayUseTheManagerWhileTheyEnd)
{
    struct Case {
        const char* what;
        // Gets both the manager and the resource; the operations that work on the whole list leave
        // the second one unused.
        std::function<void(vyk::ResourceMgr&, vyk::Resource*)> end;
    };
    const Case cases[] = {
        {"release_resource", [](vyk::ResourceMgr& m, vyk::Resource* x) { m.release_resource(nullptr, x, nullptr); }},
        {"release_all_resources", [](vyk::ResourceMgr& m, vyk::Resource*) { m.release_all_resources(nullptr, nullptr); }},
        {"stop", [](vyk::ResourceMgr& m, vyk::Resource*) { m.stop(nullptr); }},
        {"kill_resource", [](vyk::ResourceMgr& m, vyk::Resource* x) { m.kill_resource(nullptr, x, nullptr); }},
        {"kill_all_resources", [](vyk::ResourceMgr& m, vyk::Resource*) { m.kill_all_resources(nullptr, nullptr); }},
        {"remove_resource", [](vyk::ResourceMgr& m, vyk::Resource* x) { m.remove_resource(nullptr, x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::ResourceMgr manager;
        bool alive;
        // Starts as true so that the test also fails when the cleanup hook is never called.
        bool seen_listed = true;
        ProbeResource* x = new ProbeResource(0, &alive);
        x->on_cleanup = [&manager, &seen_listed](ProbeResource* self) {
            // Calls back into the manager from inside its own operation. If the manager still held
            // a non-recursive lock at this point, the call would never return.
            seen_listed = manager.has_resource(self) || manager.get_resource(self->getid()) != nullptr;
        };
        manager.add_resource(x);
        c.end(manager, x);
        EXPECT_FALSE(alive);
        EXPECT_FALSE(seen_listed);
    }
}

// ---- Several threads ----

TEST_F(ResourceMgrTest, ConcurrentAddsOfOneResourceListItOnce)
{
    bool alive;
    ProbeResource* shared = new ProbeResource(0, &alive);
    std::vector<std::thread> threads;
    // Four threads make 2000 adds in all. The search for an existing entry and the insertion must
    // be one step, or two threads could both miss the probe and list it twice.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, shared] {
            for (int i = 0; i < 500; ++i)
                mgr.add_resource(shared);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mgr.get_num_resources(), 1u);
    EXPECT_EQ(shared->get_ref(), 1);
    mgr.stop(nullptr);
    EXPECT_FALSE(alive);
}

// Each worker plays one window: it adds, finds and releases its own resources and stops its own
// renderer, while a reader walks the shared list.
TEST_F(ResourceMgrTest, ConcurrentWindowsKeepTheListConsistent)
{
    constexpr int WORKERS = 4;
    constexpr int ROUNDS = 300;
    std::atomic<int> created{0};
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    const int destroyed_before = destroyed_count.load();

    auto worker = [&](int index) {
        // A renderer of its own gives each worker its own id, which keeps stop(&own) away from the
        // other workers' resources.
        vyk::NullRenderer own;
        const std::string prefix = "w" + std::to_string(index) + "_";
        for (int round = 0; round < ROUNDS; ++round) {
            // Three fates per round: `single` is destroyed by its release, `held` survives its
            // release because of a second holder, and `left` is never released and waits for stop.
            ProbeResource* single = new ProbeResource(own.getid());
            ProbeResource* held = new ProbeResource(own.getid());
            ProbeResource* left = new ProbeResource(own.getid());
            single->set_name((prefix + std::to_string(round)).c_str());
            // The ids are copied now because later checks ask about probes that may already be
            // destroyed and cannot be read.
            const int32_t single_id = single->getid();
            const int32_t held_id = held->getid();
            const int32_t left_id = left->getid();
            created += 3;
            for (vyk::Resource* x : std::initializer_list<vyk::Resource*>{single, held, left})
                mgr.add_resource(x);
            held->add_ref();

            if (mgr.get_resource(single_id) != single || mgr.get_resource(single->get_name()) != single ||
                !mgr.has_resource(held))
                ++failures;
            if (mgr.release_resource(&own, single, nullptr) != 0 || mgr.has_resource(single_id))
                ++failures;
            if (mgr.release_resource(&own, held, nullptr) != 2)
                ++failures;
            // Back from 2 references to 1; otherwise stop would keep the probe as shared.
            held->remove_ref();
            mgr.stop(&own);  // takes `held` and `left`, no one else's
            if (mgr.has_resource(held_id) || mgr.has_resource(left_id))
                ++failures;
        }
    };
    auto reader = [&] {
        while (!done.load()) {
            // The count may be out of date at once, and the loop also goes two past it, so the
            // manager has to check the index on each call. The returned pointers are dropped
            // unused, since a worker may destroy the resource at any moment.
            uint64_t n = mgr.get_num_resources();
            for (unsigned long i = 0; i < n + 2; ++i)
                mgr.get_resource_by_index(i);
            mgr.get_resource("nobody");
        }
    };

    std::thread reading(reader);
    std::vector<std::thread> workers;
    for (int w = 0; w < WORKERS; ++w)
        workers.emplace_back(worker, w);
    for (auto& thread : workers)
        thread.join();
    // Set only after every worker has finished, so the reader runs alongside all of them. Without
    // it the reader's loop, and so the join below, would never end.
    done = true;
    reading.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mgr.get_num_resources(), 0u);
    // Four workers times 300 rounds times 3 probes makes 3600, each destroyed exactly once.
    EXPECT_EQ(destroyed_count.load() - destroyed_before, created.load());
}

}  // namespace
