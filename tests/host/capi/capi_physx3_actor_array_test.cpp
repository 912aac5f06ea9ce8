// The physics actor arrays against the recording physics plug-in and the recording renderer:
// allocation, lookup and freeing, entries past the end, the per-object draw (a pose then a
// draw per flagged entry), the instanced draw (entry i writes instance i, the first n are
// drawn, nothing handed on past the mesh's instances), what every function answers without
// the plug-in, and several threads using the arrays at once.
#include "host/capi/capi_physx3_actor_array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/geometry_core.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/core/core_3d.h"
#include "host/core/physx3_actor_array_list.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/core/recording_window.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_physx3_actor_array_test {

namespace {

using qoz::sPhysX_GRB_Actor_Array;
using vyk::vec4;

// The setter stores the state as a plain int, and a draw leaves out only entries whose state is 0,
// so ON is one of many values that flag an entry.
const int ON = 1;
const int OFF = 0;

// Gives each test a running core with the recording renderer and one quad. The physics plug-in is
// left out on purpose: tests that draw call load_physx first, while the others show what works
// without it.
class Physx3ActorArrays : public capitest::PluginCore {
protected:
    // The base set-up has to come first, because the recording renderer is taken from its window
    // and the quad is made through the core. A fatal failure there leaves this function before
    // either is touched.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        renderer = hosttest::recording_of(win);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &quad, 1, 1), 1);
        // Each draw notes where the quad stood and how many instances it drew.
        renderer->set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) {
            // The quad is looked up and read at the moment of the draw, so the text holds the pose
            // in force for that draw and not the last one set. The cast drops the fraction, so
            // 10.0f is written as x=10.
            const vec4& at = mesh(quad)->get_position();
            events.push_back("draw x=" + std::to_string(static_cast<int>(at.x)) +
                             " instances=" + std::to_string(core->num_instances_to_draw));
        });
    }

    // Loads the fake; it puts the object at x = actor id and writes (actor id, 0, 0) into an
    // instance.
    void load_physx()
    {
        physx = load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                                 [this] { return core->get_plugin_physx(); });
        // A fatal assertion leaves only this helper, not the test that called it, which is why
        // callers wrap load_physx in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(physx, nullptr);
        // Poses go into the same list as the draws, so a test can check how the two interleave and
        // not merely how many there were.
        physx->on_apply_actor_transform_to_object = [this](int actor, vyk::Object* object) {
            object->set_position(static_cast<float>(actor), 0, 0);
            events.push_back("pose " + std::to_string(actor));
        };
        // Unlike the pose above, this adds nothing to events. The instanced tests read these calls
        // from the plug-in's own record, and events then holds draws alone.
        physx->on_set_mesh_instance_from_actor = [](int actor, vyk::Mesh* target, size_t i) {
            target->set_instance_position(i, vec4(static_cast<float>(actor), 0, 0, 1));
        };
    }

    vyk::Mesh* mesh(int id) { return qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH); }

    // An array whose entry i holds actor 10 + i with the given render state.
    int array_of(const std::vector<int>& states)
    {
        // The ids start at 10 so that an actor id can't be mistaken for an entry index: entry 2
        // holds actor 12. The checks are EXPECT because Google Test's ASSERT macros need a
        // function returning void.
        const int id = qoz_physx3_grb_alloc_actors(states.size());
        EXPECT_NE(id, 0);
        for (size_t i = 0; i < states.size(); ++i) {
            EXPECT_EQ(qoz_physx3_grb_set_actor_id(id, i, 10 + static_cast<int>(i)), 1);
            EXPECT_EQ(qoz_physx3_grb_set_actor_render_state(id, i, states[i]), 1);
        }
        return id;
    }

    // Counts the arrays under the list's own lock; the callback hands back a number, so no
    // reference to the list outlives the lock.
    size_t arrays_listed()
    {
        return core->get_physics_actor_arrays().locked(
            [](qoz::Physx3ActorArrayList& arrays) { return arrays.size(); });
    }

    vyk::RecordingRendererBase* renderer = nullptr;
    vyk::RecordingPhysX3* physx = nullptr;
    int quad = 0;
    // Poses and draws in the order they happened. It has no lock of its own: the threaded test
    // appends to it from four threads and relies on the list's lock holding for the whole of each
    // render call.
    std::vector<std::string> events;
};

// ---- Allocation, lookup, freeing ----

TEST_F(Physx3ActorArrays, ArraysTakeIdsFromTheNodeCounterAndStartWithZeroedEntries)
{
    // An object is created between the two allocations, so first < object < second can hold only
    // if arrays and nodes draw their ids from one rising counter.
    const int first = qoz_physx3_grb_alloc_actors(3);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    const int second = qoz_physx3_grb_alloc_actors(5);
    EXPECT_LT(first, object);
    EXPECT_LT(object, second);

    // Both arrays are read after the second allocation, so this also shows that adding an array
    // leaves the first one's id, size and entries as they were.
    for (const auto& [id, count] : {std::pair<int, size_t>{first, 3}, {second, 5}}) {
        const sPhysX_GRB_Actor_Array* array = qoz_physx3_grb_get_actors_array(id);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->id, id);
        ASSERT_EQ(array->num_actors, count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(array->actors[i].actor_id, 0);
            EXPECT_EQ(array->actors[i].render_state, 0);
        }
    }
    // The object's id comes from the same counter, yet it names no array, so the lookup must
    // answer null.
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(object), nullptr);
}

TEST_F(Physx3ActorArrays, FreeingTwiceAnswersZeroTheSecondTimeAndLeavesTheOthers)
{
    // Three arrays of different sizes, with the middle one freed, so that a neighbour on either
    // side would show damage from the removal.
    const int ids[] = {qoz_physx3_grb_alloc_actors(1), qoz_physx3_grb_alloc_actors(2),
                       qoz_physx3_grb_alloc_actors(3)};
    EXPECT_EQ(qoz_physx3_grb_free_actors(ids[1]), 1);
    EXPECT_EQ(qoz_physx3_grb_free_actors(ids[1]), 0);
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(ids[1]), nullptr);
    EXPECT_EQ(qoz_physx3_grb_set_actor_id(ids[1], 0, 7), 0);
    for (int kept : {ids[0], ids[2]}) {
        ASSERT_NE(qoz_physx3_grb_get_actors_array(kept), nullptr);
        EXPECT_EQ(qoz_physx3_grb_get_actors_array(kept)->id, kept);
    }
    EXPECT_EQ(arrays_listed(), 2u);
}

TEST_F(Physx3ActorArrays, SettersReachOnlyEntriesInsideTheArray)
{
    const int id = qoz_physx3_grb_alloc_actors(4);
    // The pointer is taken before the setters run and read after them, which shows that they write
    // into the array's own entries and don't replace it.
    const sPhysX_GRB_Actor_Array* array = qoz_physx3_grb_get_actors_array(id);
    ASSERT_NE(array, nullptr);
    struct Case {
        size_t index;
        int answer;
    };
    // With 4 entries, 3 is the last valid index and 4 the first refused. SIZE_MAX catches a bounds
    // check that adds one to the index, since the sum would wrap to 0 and pass.
    const Case cases[] = {{0, 1}, {3, 1}, {4, 0}, {5, 0}, {SIZE_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(qoz_physx3_grb_set_actor_id(id, c.index, 42), c.answer);
        EXPECT_EQ(qoz_physx3_grb_set_actor_render_state(id, c.index, 5), c.answer);
    }
    EXPECT_EQ(array->actors[0].actor_id, 42);
    EXPECT_EQ(array->actors[3].actor_id, 42);
    EXPECT_EQ(array->actors[3].render_state, 5);
    // Entry 1 was never named by a case, so a refused write that landed inside the array after all
    // could show here.
    EXPECT_EQ(array->actors[1].actor_id, 0);
    EXPECT_EQ(qoz_physx3_grb_set_actor_id(id + 1000, 0, 1), 0);
}

TEST_F(Physx3ActorArrays, ACountPastTheBoundMakesNoArray)
{
    using qoz::Physx3ActorArrayList;
    // A script's -1 arrives as the largest size.
    for (size_t count : {Physx3ActorArrayList::MAX_ACTORS + 1, SIZE_MAX}) {
        SCOPED_TRACE(std::to_string(count));
        EXPECT_EQ(qoz_physx3_grb_alloc_actors(count), 0);
        EXPECT_EQ(arrays_listed(), 0u);
    }
    // The bound itself is still allowed; only counts above it are refused.
    EXPECT_NE(qoz_physx3_grb_alloc_actors(Physx3ActorArrayList::MAX_ACTORS), 0);
}

TEST_F(Physx3ActorArrays, TheCoresStopFreesEveryArray)
{
    const int id = qoz_physx3_grb_alloc_actors(2);
    ASSERT_NE(qoz_physx3_grb_get_actors_array(id), nullptr);
    // The core object outlives its stop, so the two checks below ask an emptied list, not a
    // missing core.
    ASSERT_TRUE(core->stop());
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(id), nullptr);
    EXPECT_EQ(arrays_listed(), 0u);
}

// ---- Without the plug-in, without the core ----

TEST_F(Physx3ActorArrays, WithoutThePluginOnlyTheDrawingFunctionsRefuse)
{
    // Filling the array already proves half the claim: allocation and both setters answer as usual
    // with no plug-in loaded.
    const int id = array_of({ON, ON});
    // The quad gets its instances first, so that the refusal of the instanced draw can't be put
    // down to a mesh without any.
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 2), 1);
    renderer->clear_calls();
    EXPECT_EQ(qoz_physx3_grb_render_all_actors(id, quad), 0);
    EXPECT_EQ(qoz_physx3_grb_render_all_actors_instancing(id, quad), 0);
    EXPECT_EQ(renderer->count("vertex_buffer_gcore_bind"), 0u);
    EXPECT_EQ(renderer->count("vertex_buffer_gcore_draw"), 0u);
    EXPECT_EQ(qoz_physx3_grb_free_actors(id), 1);
}

TEST_F(Physx3ActorArrays, WithoutACoreEveryFunctionAnswersNothing)
{
    // Allocated while the core still exists, so the calls below use an id that was once valid. The
    // lambdas copy it and use nothing of the fixture, whose core is gone after cleanup.
    const int id = qoz_physx3_grb_alloc_actors(2);
    qoz::Kernel::get()->cleanup();
    ASSERT_EQ(qoz::Kernel::get()->get_core3d(), nullptr);
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"alloc", [] { return qoz_physx3_grb_alloc_actors(1) == 0; }},
        {"get", [=] { return qoz_physx3_grb_get_actors_array(id) == nullptr; }},
        {"free", [=] { return qoz_physx3_grb_free_actors(id) == 0; }},
        {"set id", [=] { return qoz_physx3_grb_set_actor_id(id, 0, 1) == 0; }},
        {"set state", [=] { return qoz_physx3_grb_set_actor_render_state(id, 0, 1) == 0; }},
        {"render", [=] { return qoz_physx3_grb_render_all_actors(id, 1) == 0; }},
        {"instancing", [=] { return qoz_physx3_grb_render_all_actors_instancing(id, 1) == 0; }},
    };
    for (const auto& [name, answers_nothing] : cases)
        EXPECT_TRUE(answers_nothing()) << name;
}

// ---- Drawing with one object ----

TEST_F(Physx3ActorArrays, EachFlaggedEntryPosesTheObjectBeforeItsOwnDraw)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    // Any state but 0 draws.
    const int id = array_of({ON, OFF, 5, -1});
    EXPECT_EQ(qoz_physx3_grb_render_all_actors(id, quad), 1);
    // States ON, OFF, 5, -1 flag entries 0, 2 and 3, which hold actors 10, 12 and 13; actor 11 is
    // neither posed nor drawn. Each draw shows the x of the pose just before it, and 0 instances
    // because this path draws the quad plainly.
    const std::vector<std::string> expected = {
        "pose 10", "draw x=10 instances=0", "pose 12", "draw x=12 instances=0",
        "pose 13", "draw x=13 instances=0"};
    EXPECT_EQ(events, expected);
    // The geometry is bound once around all the draws.
    EXPECT_EQ(renderer->count("vertex_buffer_gcore_bind"), 1u);
    EXPECT_EQ(renderer->count("vertex_buffer_gcore_unbind"), 1u);
    // Arguments are recorded as text, so the mesh is cast to the Object pointer type the plug-in
    // is given before the two are compared.
    for (const vyk::PluginCall& call : physx->calls_of("apply_actor_transform_to_object"))
        EXPECT_EQ(call.args.at(1), vyk::plugin_arg_text(static_cast<vyk::Object*>(mesh(quad))));
}

TEST_F(Physx3ActorArrays, NothingFlaggedStillPreparesAndFinishesTheObject)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    // An array of no entries is valid and has an id of its own. The second has three entries, all
    // still at the zero state they start with.
    for (const int id : {qoz_physx3_grb_alloc_actors(0), qoz_physx3_grb_alloc_actors(3)}) {
        SCOPED_TRACE(std::to_string(qoz_physx3_grb_get_actors_array(id)->num_actors));
        renderer->clear_calls();
        EXPECT_EQ(qoz_physx3_grb_render_all_actors(id, quad), 1);
        EXPECT_EQ(renderer->count("vertex_buffer_gcore_bind"), 1u);
        EXPECT_EQ(renderer->count("vertex_buffer_gcore_unbind"), 1u);
        EXPECT_EQ(renderer->count("vertex_buffer_gcore_draw"), 0u);
        EXPECT_TRUE(physx->calls().empty());
    }
}

// ---- Drawing as instances ----

TEST_F(Physx3ActorArrays, EntryIWritesInstanceIAndTheFirstNInstancesAreDrawn)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 4), 1);
    // No actor here has id -7, so finding it later proves that instance 1 was not written.
    mesh(quad)->set_instance_position(1, vec4(-7, 0, 0, 1));
    const int id = array_of({ON, OFF, ON});

    EXPECT_EQ(qoz_physx3_grb_render_all_actors_instancing(id, quad), 1);
    // The instance index is the entry's own index, not a running count of flagged entries: actor
    // 12 goes to instance 2, leaving a gap at 1.
    const std::vector<std::string> written = {
        "set_mesh_instance_from_actor(10, " + vyk::plugin_arg_text(mesh(quad)) + ", 0)",
        "set_mesh_instance_from_actor(12, " + vyk::plugin_arg_text(mesh(quad)) + ", 2)"};
    EXPECT_EQ(physx->call_texts(), written);
    EXPECT_EQ(mesh(quad)->get_instance_position(0).x, 10.0f);
    EXPECT_EQ(mesh(quad)->get_instance_position(1).x, -7.0f) << "an unflagged instance keeps its pose";
    EXPECT_EQ(mesh(quad)->get_instance_position(2).x, 12.0f);
    // Two entries are flagged, so instances 0 and 1 are drawn, though 0 and 2 were written. The
    // quad itself stays at x=0, since this path moves its instances and not the object.
    EXPECT_EQ(events, std::vector<std::string>{"draw x=0 instances=2"});
}

TEST_F(Physx3ActorArrays, EntriesPastTheMeshsInstancesAreCountedButNotHandedOn)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 2), 1);
    // Three different numbers keep the outcomes apart: 1 instance set to be drawn, 2 held by the
    // mesh, 4 entries flagged. A draw of 1 can then only mean that the earlier setting was kept.
    ASSERT_EQ(qoz_mesh_set_num_instances_to_render(0, quad, 1), 1);
    const int id = array_of({ON, ON, ON, ON});

    EXPECT_EQ(qoz_physx3_grb_render_all_actors_instancing(id, quad), 1);
    const auto calls = physx->calls_of("set_mesh_instance_from_actor");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args.at(2), "0");
    EXPECT_EQ(calls[1].args.at(2), "1");
    // Four flagged entries are more than the mesh holds: it draws as many as before.
    EXPECT_EQ(events, std::vector<std::string>{"draw x=0 instances=1"});
}

TEST_F(Physx3ActorArrays, InstancingWithNothingFlaggedAnswersOneAndDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 2), 1);
    for (const int id : {qoz_physx3_grb_alloc_actors(0), array_of({OFF, OFF})}) {
        // Having nothing to draw counts as success, but unlike the per-object path no draw reaches
        // the renderer.
        EXPECT_EQ(qoz_physx3_grb_render_all_actors_instancing(id, quad), 1);
        EXPECT_TRUE(physx->calls().empty());
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(Physx3ActorArrays, AMissingArrayOrObjectDrawsNothingAndReachesNoPlugin)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 2), 1);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    const int id = array_of({ON, ON});
    renderer->clear_calls();
    struct Case {
        const char* name;
        // Both render functions take an array id and an object id and answer an int, so one table
        // can drive either of them.
        int (*draw)(int, int);
        int array;
        int object;
        int answer;
    };
    const Case cases[] = {
        {"each, unknown array", qoz_physx3_grb_render_all_actors, id + 1000, quad, 0},
        {"each, unknown object", qoz_physx3_grb_render_all_actors, id, object + 1000, 0},
        {"each, the array's id as object", qoz_physx3_grb_render_all_actors, id, id, 0},
        {"instances, unknown array", qoz_physx3_grb_render_all_actors_instancing, id + 1000,
         quad, 0},
        {"instances, not a mesh", qoz_physx3_grb_render_all_actors_instancing, id, object, 0},
        {"instances, unknown object", qoz_physx3_grb_render_all_actors_instancing, id,
         object + 1000, 0},
    };
    // The checks run after each case, so a refusal has to come before the plug-in is called and
    // before any geometry is bound.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.draw(c.array, c.object), c.answer);
        EXPECT_TRUE(physx->calls().empty());
        EXPECT_EQ(renderer->count("vertex_buffer_gcore_bind"), 0u);
    }
    // A plain object is drawn with per object.
    EXPECT_EQ(qoz_physx3_grb_render_all_actors(id, object), 1);
    // Both flagged entries posed the plain object. The refused cases above added nothing to this
    // count.
    EXPECT_EQ(physx->count("apply_actor_transform_to_object"), 2u);
}

// ---- Threads ----

// Four render threads allocate, fill, draw both ways and free at once, over one list, one
// plug-in and one mesh: the list's lock serialises each whole call.
TEST_F(Physx3ActorArrays, ConcurrentCallsFromFourThreadsEachGetTheirOwnArrays)
{
    ASSERT_NO_FATAL_FAILURE(load_physx());
    // As many instances as each array has entries, so no flagged entry falls past the mesh's end
    // and the totals below come out exact.
    ASSERT_EQ(QOZ_C_Mesh_InitInstancing(0, quad, 8), 1);
    const int ROUNDS = 25;
    const size_t ENTRIES = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before the test
        // returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                const int id = qoz_physx3_grb_alloc_actors(ENTRIES);
                // Stays 1 only while each answer is 1. The &= does not short-circuit, so a failed
                // step still lets the round go on and free its array.
                int ok = id != 0;
                for (size_t i = 0; i < ENTRIES; ++i) {
                    // The hundreds give each thread its own actor ids: thread 2 puts actor 203 in
                    // entry 3.
                    ok &= qoz_physx3_grb_set_actor_id(id, i, t * 100 + static_cast<int>(i));
                    ok &= qoz_physx3_grb_set_actor_render_state(id, i, ON);
                }
                ok &= qoz_physx3_grb_render_all_actors(id, quad);
                ok &= qoz_physx3_grb_render_all_actors_instancing(id, quad);
                // The entry is read through the pointer outside the call that found it; this
                // thread alone knows the id and frees the array only afterwards.
                const sPhysX_GRB_Actor_Array* array = qoz_physx3_grb_get_actors_array(id);
                ok &= array != nullptr && array->id == id;
                ok &= qoz_physx3_grb_free_actors(id);
                if (!ok)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(arrays_listed(), 0u);
    // 4 threads x 25 rounds x 8 entries = 800. Every entry is flagged, so each render function
    // must reach the plug-in exactly once per entry, and a lost or doubled call would change the
    // total.
    const size_t per_kind = 4 * ROUNDS * ENTRIES;
    EXPECT_EQ(physx->count("apply_actor_transform_to_object"), per_kind);
    EXPECT_EQ(physx->count("set_mesh_instance_from_actor"), per_kind);
}

}  // namespace

}  // namespace capi_physx3_actor_array_test
