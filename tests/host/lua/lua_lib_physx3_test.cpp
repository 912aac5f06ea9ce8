// The physics library in a script state: what every row pushes with the physics slot empty,
// the host's rigid-body batches made, filled and freed without any plug-in, and what the rows
// hand the recording physics plug-in: argument order, ids read by truncation or by Lua's
// integer rule, numbers gathered into the plug-in's vectors, and the numbers a row adds itself.
#include "host/lua/lua_lib_physx3.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/object.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/core/core_3d.h"
#include "host/core/physx3_actor_array_list.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_physx3_test {

namespace {

using luatest::Pushes;

// Stands for a batch id in an expectation: a whole number above 0.
const char* const NEW_ID = "<new id>";

// One row called twice with the slot empty: with no arguments and with typical ones.
struct SweepCase {
    // The row's name without the `kq_physx3.` in front, which the sweep adds.
    const char* row;
    // Pasted as Lua source between the parentheses, so a text argument carries its own Lua quotes,
    // as in 'sm_70'. An empty string makes the second call the same as the first.
    const char* arguments;
    // Holds for both calls. An empty list means the row pushes no value at all, which is different
    // from {"#0"}, one number that is zero.
    Pushes pushed;
};

// Written from what a script gets without the physics plug-in: creators 0, getters their
// zeros, success values 0, the GPU name "CPU", setters and actions nothing; the batches
// are the host's, so allocating one gives a new id.
const std::vector<SweepCase> WITHOUT_THE_PLUGIN = {
    {"actor_add_force", "1, 0, 10, 0", {}},
    {"actor_add_force_at_position", "1, 0, 10, 0, 1, 1, 1", {}},
    {"actor_apply_transform", "1, 2", {}},
    {"actor_get_position", "1", {"#0", "#0", "#0"}},
    {"actor_get_orientation", "1", {"#0", "#0", "#0", "#0"}},
    {"actor_get_sleep_threshold", "1", {"#0"}},
    {"actor_is_sleeping", "1", {"#0"}},
    {"actor_kill", "1", {}},
    {"actor_put_to_sleep", "1", {}},
    {"actor_set_angular_damping", "1, 0.5", {}},
    {"actor_set_angular_velocity", "1, 0, 1, 0", {}},
    {"actor_set_euler_angles", "1, 0, 90, 0", {}},
    {"actor_set_gravity_state", "1, 1", {}},
    {"actor_set_kinematic_state", "1, 1", {}},
    {"actor_set_kinematic_target", "1, 1, 2, 3, 4, 5, 6", {}},
    {"actor_set_kinematic_target_v2", "1, 1, 2, 3, 4, 5, 6, 7", {}},
    {"actor_set_linear_damping", "1, 0.5", {}},
    {"actor_set_linear_velocity", "1, 1, 0, 0", {}},
    {"actor_set_orientation", "1, 0, 0, 0, 1", {}},
    {"actor_set_position", "1, 1, 2, 3", {}},
    {"actor_set_sleep_threshold", "1, 0.01", {}},
    {"actor_wake_up", "1, 0.4", {}},
    {"cloth_add_collision_plane", "1, 0, 1, 0, 0", {}},
    {"cloth_create_from_mesh", "1, 2, 1, 0, 1, 0, 0, 0, 0, 0, -1, 0", {"#0"}},
    {"cloth_is_running_on_gpu", "1", {"#0"}},
    {"cloth_set_collision_sphere", "1, 0, 0, 0, 0.5", {}},
    {"cloth_set_damping_coefficient", "1, 0.2", {}},
    {"cloth_set_drag_coefficient", "1, 0.2", {}},
    {"cloth_set_external_acceleration", "1, 0, -9.8, 0", {}},
    {"cloth_set_friction_coefficient", "1, 0.2", {}},
    {"cloth_set_gpu_state", "1, 1", {}},
    {"cloth_set_solver_frequency", "1, 60", {}},
    {"cloth_set_stiffness", "1, 0.8", {}},
    {"cloth_update_mesh_vertex_data", "1, 2, 1, 1", {}},
    {"cloth_update_particles_from_mesh_particles", "1, 2", {}},
    {"create_actor_box", "1, 1, 1, 1, 0, 5, 0, 10, 1", {"#0"}},
    {"create_actor_mesh", "1, 2, 0, 0, 0, 10, 1", {"#0"}},
    {"create_actor_mesh_v2", "1, 2, 0, 0, 0, 10, 1, 1", {"#0"}},
    {"create_actor_plane", "1, 0, 1, 0, 0, 0", {"#0"}},
    {"create_actor_sphere", "1, 0, 5, 0, 1, 10, 1", {"#0"}},
    {"create_actor_capsule", "1, 0, 5, 0, 1, 2, 10, 1", {"#0"}},
    {"create_material", "0.5, 0.5, 0.1", {"#0"}},
    {"create_scene", "1, 0.016", {"#0"}},
    {"gpu_get_clock_frequency_khz", "", {"#0"}},
    {"gpu_get_name", "", {"CPU"}},
    {"gpu_get_num_multiprocessors", "", {"#0"}},
    {"gpu_get_total_memory_size_mb", "", {"#0"}},
    {"gpu_is_supported", "", {"#0"}},
    {"joint_create", "1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0", {"#0"}},
    {"joint_distance_set_distances", "1, 0.5, 2", {}},
    {"joint_distance_set_spring", "1, 10, 0.5", {}},
    {"joint_kill", "1", {}},
    {"joint_prismatic_set_limits", "1, -1, 1, 0.1", {}},
    {"joint_revolute_set_rotational_limits", "1, -1, 1, 0.1", {}},
    {"joint_revolute_set_angular_limits", "1, -1, 1, 0.1, 1, 2, 3, 4", {}},
    {"joint_set_break_force", "1, 100, 100", {}},
    {"joint_set_motor_params", "1, 10, 100, 1, 0", {}},
    {"joint_spherical_set_limit_cone", "1, 0.5, 0.5, 0.1", {}},
    {"particle_system_create", "1, 1000, 1, 0", {"#0"}},
    {"particle_system_create_fluid", "1, 1000, 0.1, 0.2, 0.3, 1, 0", {"#0"}},
    {"particle_system_from_vyk_ps", "1, 2", {}},
    {"particle_system_position_from_vertex_pool", "1, 2", {}},
    {"particle_system_position_to_vertex_pool", "1, 2", {}},
    {"particle_system_to_vyk_ps", "1, 2", {}},
    {"run_simulation", "1, 0.016, 1", {"#0"}},
    {"set_gpu_mem_size_factor", "2", {}},
    {"set_simulation_scales", "1, 1000, 10", {}},
    {"set_scene_gravity", "1, 0, -9.8, 0", {}},
    {"start", "", {"#0"}},
    {"stop", "", {"#0"}},
    {"_stop_dump_", "", {}},
    {"actor_set_kinematic_target_transform", "2, 1", {}},
    {"actor_set_transform", "1, 1, 2, 3, 0, 0, 0, 1", {}},
    {"apply_actor_transform_with_scale", "1, 2, 2, 2, 2", {}},
    {"create_actor_box_v2", "1, 1, 1, 1, 0, 5, 0, 10, 1, 0, 0, 0", {"#0"}},
    {"particle_system_create_fluid_v2", "1, 1000, 0.1, 0.2, 0.3, 1, 0, 0.2, 0.2, 0.5, 0.5",
     {"#0"}},
    {"particle_system_to_qoz3d_ps", "1, 2", {}},
    {"particle_system_from_qoz3d_ps", "1, 2", {}},
    {"fetch_results", "1", {"#0"}},
    {"check_results", "1", {"#0"}},
    {"get_physx_version", "", {"#0"}},
    {"gpu_is_arch_sm_supported", "'sm_70'", {"#0"}},
    {"gpu_is_dedicated", "", {"#0"}},
    {"particle_system_set_gpu_state", "1, 1", {}},
    {"run_simulation_step", "1, 0.016", {"#0"}},
    {"set_solver_iteration_counts", "4, 1", {}},
    {"set_max_depenetration_velocity", "3", {}},
    {"set_contact_rest_offset", "0.02, 0.01", {}},
    {"pvd_connect", "'127.0.0.1', 5425", {"#0"}},
    {"pvd_disconnect", "", {}},
    {"rb_alloc_actors", "4", {NEW_ID}},
    {"rb_free_actors", "1", {}},
    {"rb_set_actor_id", "1, 0, 5", {}},
    {"rb_set_actor_render_state", "1, 0, 1", {}},
    {"rb_render_all_actors", "1, 2", {}},
    {"rb_render_all_actors_instancing", "1, 2", {}},
};

// Base of the tests that run with the physics slot empty, and of the plug-in fixture below. Its
// helpers turn what a piece of Lua pushes into texts or a number, and count the batches the core
// keeps.
class LuaLibPhysX3 : public luatest::LuaPluginLibTest {
protected:
    // What `code` pushed, a whole number above 0 shown as NEW_ID.
    Pushes pushes_with_ids(const std::string& code)
    {
        // Ids depend on what was allocated earlier, so an expectation cannot name one. Replacing
        // them by a fixed text lets the sweep compare whole lists with ==.
        Pushes pushed = pushes_of(code);
        for (std::string& value : pushed) {
            double number = 0;
            // "#7" passes and becomes NEW_ID. "CPU" has no '#', "#0" is below 1, and "#2.5" turns
            // into 2 when cast and no longer equals itself, so these three stay as they are.
            if (value.size() > 1 && value[0] == '#' &&
                sscanf(value.c_str() + 1, "%lf", &number) == 1 && number >= 1 &&
                number == static_cast<double>(static_cast<long long>(number)))
                value = NEW_ID;
        }
        return pushed;
    }

    // The number the last value of `code` is, 0 when it is none.
    double number_of(const std::string& code)
    {
        // Runs the code once per call, so passing an allocating row makes a new batch each time. A
        // value without the leading '#' is not a number and gives 0, which no batch id is expected
        // to be.
        const Pushes pushed = pushes_of(code);
        if (pushed.empty() || pushed.back()[0] != '#')
            return 0;
        return std::stod(pushed.back().substr(1));
    }

    // The tests compare this with a count taken at their start instead of with a fixed number, so
    // batches that already exist do not matter.
    size_t batch_count()
    {
        // The list is read inside the callback handed to `locked`, and only the size, a plain
        // copy, leaves it.
        return core->get_physics_actor_arrays().locked(
            [](qoz::Physx3ActorArrayList& arrays) { return arrays.size(); });
    }

    // Publishes the number as the Lua global `name`.
    void publish(const char* name, int value)
    {
        // Pushed as a Lua integer, so both the rows that truncate and the rows that want an exact
        // integer read the same id. lua_setglobal pops the value, which leaves the stack as it
        // was.
        lua_pushinteger(state, value);
        lua_setglobal(state, name);
    }
};

// With the recording plug-in in the physics slot and an object and a mesh in the window,
// published to scripts as `object` and `mesh`.
class LuaLibPhysX3Plugin : public LuaLibPhysX3 {
protected:
    // The base fixture comes first because the steps after it use its core and Lua state. A
    // failure in any step stops the setup, so no test body runs with a null `fake` or an id that
    // is 0.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibPhysX3::SetUp());
        // The lambda names the slot to look in: the physics slot of the core, from which the
        // recorder is taken as its concrete type so that tests can set its hooks and read its
        // calls.
        fake = load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                               [this] { return core->get_plugin_physx(); });
        ASSERT_NE(fake, nullptr);
        ASSERT_EQ(qoz_object_create(&object_id), 1);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh_id, 2, 2), 1);
        publish("object", object_id);
        publish("mesh", mesh_id);
        // The plug-in receives a mesh pointer, not an id, and the address differs from run to run.
        // Looking the mesh up by id and formatting it with the recorder's own function gives the
        // text that will stand in the recorded call.
        mesh_text = vyk::plugin_arg_text(static_cast<const void*>(
            qoz::capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH)));
    }

    // The calls that running `code` made, in order; a Lua error fails the test.
    std::vector<vyk::PluginCall> calls_made_by(const std::string& code)
    {
        // Dropping the earlier calls first makes the result belong to this code alone, so cases
        // can run one after another on the same recorder.
        fake->clear_calls();
        EXPECT_TRUE(lua_runs(state, code)) << code;
        return fake->calls();
    }
    // The same as "name(arg, arg)" texts.
    std::vector<std::string> calls_of(const std::string& code)
    {
        // Used where the full argument list can be written down as text. Tests that need one
        // argument or the name alone take calls_made_by instead.
        std::vector<std::string> texts;
        for (const vyk::PluginCall& call : calls_made_by(code))
            texts.push_back(call.text());
        return texts;
    }

    // One piece of Lua and the plug-in calls it must cause, in order.
    struct CallCase {
        std::string code;
        // An empty list is a claim of its own: the row must stop before it reaches the plug-in.
        std::vector<std::string> calls;
    };
    void expect_calls(const std::vector<CallCase>& cases)
    {
        // A failing case does not stop the loop. The code is printed with the failure, since all
        // cases share this one line.
        for (const CallCase& c : cases)
            EXPECT_EQ(calls_of(c.code), c.calls) << c.code;
    }

    // The recorder sitting in the physics slot, held as a plain pointer that this fixture does not
    // delete. Its `on_...` members decide what a call answers, and the call is recorded whether or
    // not such a hook is set.
    vyk::RecordingPhysX3* fake = nullptr;
    // Ids of the object and the mesh made in SetUp, the same numbers scripts see as `object` and
    // `mesh`.
    int object_id = 0;
    int mesh_id = 0;
    // The mesh pointer as it appears in a recorded call, to be spliced into expected texts.
    std::string mesh_text;
};

}  // namespace

// ---- Without the plug-in ----

TEST_F(LuaLibPhysX3, WithoutThePluginEveryRowPushesItsZerosAndLogsNothing)
{
    // Pins the size of the table, so a row dropped from it by accident fails here instead of going
    // untested. Adding a row to the table means raising this number.
    ASSERT_EQ(WITHOUT_THE_PLUGIN.size(), 96u);
    // Opened before the loop so that it covers both calls of all the rows. An empty slot is a
    // normal state for a script and must not fill the log.
    LogCapture log;
    for (const SweepCase& c : WITHOUT_THE_PLUGIN) {
        const std::string row = std::string("kq_physx3.") + c.row;
        // Missing arguments must give the same pushes as typical ones. For `rb_alloc_actors` this
        // means a count of 0, which is accepted: the row still pushes a new id.
        EXPECT_EQ(pushes_with_ids(row + "()"), c.pushed) << row << "()";
        // For example "create_scene" with "1, 0.016" runs as kq_physx3.create_scene(1, 0.016) and
        // must push a single 0.
        EXPECT_EQ(pushes_with_ids(row + "(" + c.arguments + ")"), c.pushed)
            << row << "(" << c.arguments << ")";
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The expectation texts do not show the number's subtype: the integer 1 and the float 1.0 both
// read "#1". math.type tells them apart, and it gives "float" for neither an integer nor a
// boolean.
TEST_F(LuaLibPhysX3, NumbersComeBackAsLuaFloatsAndNothingAsABoolean)
{
    // The third batch of arguments shows that a table, a boolean and a non-numeric text are all
    // accepted in place of numbers, so a mistyped script call yields zeros and does not raise an
    // error.
    expect_pushes({
        {"math.type(kq_physx3.create_scene(1, 0))", {"float"}},
        {"math.type(kq_physx3.start())", {"float"}},
        {"math.type(kq_physx3.gpu_get_num_multiprocessors())", {"float"}},
        {"math.type(kq_physx3.rb_alloc_actors(1))", {"float"}},
        // Arguments of the wrong Lua type read as 0 or null and raise nothing.
        {"kq_physx3.actor_get_position({}, true, 'x')", {"#0", "#0", "#0"}},
        {"kq_physx3.gpu_is_arch_sm_supported({})", {"#0"}},
    });
}

// ---- Rigid-body batches, which need no plug-in ----

TEST_F(LuaLibPhysX3, ABatchGetsAnIdThatNoNodeBears)
{
    // One object is made before the batch and one after it. The batch id must differ from both, so
    // it neither repeats an id already given out nor is given out again to the next node.
    int before = 0;
    ASSERT_EQ(qoz_object_create(&before), 1);
    const double batch = number_of("kq_physx3.rb_alloc_actors(4)");
    int after = 0;
    ASSERT_EQ(qoz_object_create(&after), 1);

    // number_of gives 0 when nothing numeric was pushed, so this stops the test before the value
    // is used as an id.
    ASSERT_GE(batch, 1);
    const int id = static_cast<int>(batch);
    // Casting to int and back must change nothing, which shows the pushed float is a whole number
    // that fits an int.
    EXPECT_EQ(static_cast<double>(id), batch);
    EXPECT_NE(id, before);
    EXPECT_NE(id, after);
    // The id must not resolve through the node lookup, even though it comes back as a number like
    // any node id.
    EXPECT_EQ(qoz::capi::node(0, id, vyk::NODE_TYPE_OBJECT), nullptr);
    // The batch is looked up through the C interface, so the test sees the host's own record and
    // not what Lua reports about it.
    const qoz::sPhysX_GRB_Actor_Array* record = qoz_physx3_grb_get_actors_array(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->num_actors, 4u);
    // A fresh batch starts with its entries zeroed: no actor id and not flagged for drawing.
    // Rendering it before a script flags an entry therefore finds nothing to draw.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(record->actors[i].actor_id, 0);
        EXPECT_EQ(record->actors[i].render_state, 0);
    }
    // A second batch is a batch of its own.
    EXPECT_NE(number_of("kq_physx3.rb_alloc_actors(4)"), batch);
}

// Counts the batches after each step: start + 2 after two allocations, start + 1 after the first
// free, and still start + 1 after the same id is freed again. A second free that took another
// batch along would show as start.
TEST_F(LuaLibPhysX3, FreeingABatchTwiceFreesItOnceAndLeavesTheOthers)
{
    const size_t start = batch_count();
    ASSERT_TRUE(lua_runs(state, "first = kq_physx3.rb_alloc_actors(4)\n"
                                "second = kq_physx3.rb_alloc_actors(2)"));
    EXPECT_EQ(batch_count(), start + 2);
    expect_pushes({{"kq_physx3.rb_free_actors(first)", {}}});
    EXPECT_EQ(batch_count(), start + 1);
    expect_pushes({{"kq_physx3.rb_free_actors(first)", {}}});
    EXPECT_EQ(batch_count(), start + 1);

    // The ids live in Lua globals, so each is fetched on to the stack and read from the top. One
    // pop of 2 then clears both.
    lua_getglobal(state, "first");
    const int first = static_cast<int>(lua_tonumber(state, -1));
    lua_getglobal(state, "second");
    const int second = static_cast<int>(lua_tonumber(state, -1));
    lua_pop(state, 2);
    // The count alone cannot tell which batch went. Looking both ids up shows that the freed one
    // is gone and that the other kept its 2 entries.
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(first), nullptr);
    ASSERT_NE(qoz_physx3_grb_get_actors_array(second), nullptr);
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(second)->num_actors, 2u);
}

// The index is a size: -1 reads as the largest, and neither it nor the count itself names an
// entry, so both setters leave the batch as it was.
TEST_F(LuaLibPhysX3, OnlyIndexesBelowTheCountWriteAnEntry)
{
    ASSERT_TRUE(lua_runs(state, "batch = kq_physx3.rb_alloc_actors(4)"));
    lua_getglobal(state, "batch");
    const int batch = static_cast<int>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    // The record is const, but its entries are reached through a pointer member and stay writable,
    // which the reset in the loop below relies on.
    const qoz::sPhysX_GRB_Actor_Array* record = qoz_physx3_grb_get_actors_array(batch);
    ASSERT_NE(record, nullptr);

    struct Case {
        const char* index;
        // Because the checking loop counts from 0, -1 matches no entry and so expects all four to
        // stay zero.
        int written;  // the entry that takes the values, -1 for none
    };
    // 4 is the first index past a batch of four. 2^32 + 2 would hit entry 2 if it were cut to 32
    // bits, and must not. 3.9 is truncated to 3, and the text '0' is converted to the number 0 as
    // Lua does.
    for (const Case& c : {Case{"4", -1}, Case{"5", -1}, Case{"-1", -1}, Case{"2^32 + 2", -1},
                          Case{"3.9", 3}, Case{"'0'", 0}}) {
        SCOPED_TRACE(c.index);
        const std::string index = c.index;
        // Clears what the previous case wrote, otherwise a value left in entry 3 would be mistaken
        // for a write by the next case.
        for (size_t i = 0; i < 4; ++i)
            record->actors[i] = {0, 0};
        // Both setters push nothing whether or not the index is in range, so a script gets no sign
        // of a refused write. The entries have to be read to see it.
        expect_pushes({{"kq_physx3.rb_set_actor_id(batch, " + index + ", 9)", {}},
                       {"kq_physx3.rb_set_actor_render_state(batch, " + index + ", 1)", {}}});
        // All four entries are checked and not just the expected one, so a write that lands in the
        // wrong place fails too. For "3.9" that means 9 and 1 in entry 3 and zeros in entries 0 to
        // 2.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(record->actors[i].actor_id, i == c.written ? 9 : 0) << i;
            EXPECT_EQ(record->actors[i].render_state, i == c.written ? 1 : 0) << i;
        }
    }
}

// Covers counts that are refused, and then what the other batch rows do with ids that name no
// batch.
TEST_F(LuaLibPhysX3, ACountTheHostRefusesGivesZeroAndKeepsNoBatch)
{
    const size_t start = batch_count();
    // 2^20 + 1 is 1048577. 2^32 has its low 32 bits all zero, so cutting it to 32 bits would ask
    // for an empty batch, which is accepted and gets an id. The expected 0 shows the full size is
    // looked at.
    expect_pushes({
        // -1 asks for the largest size.
        {"kq_physx3.rb_alloc_actors(-1)", {"#0"}},
        {"kq_physx3.rb_alloc_actors(-2.5)", {"#0"}},
        {"kq_physx3.rb_alloc_actors(2^20 + 1)", {"#0"}},
        {"kq_physx3.rb_alloc_actors(2^32)", {"#0"}},
    });
    // A pushed 0 could still hide a batch that was stored and never handed out, so the list itself
    // must be as long as before.
    EXPECT_EQ(batch_count(), start);
    // The setters and the drawing rows take an unknown batch quietly.
    LogCapture log;
    // 0, -1 and 123456 stand for an id never set, a negative one and one that is merely unknown.
    // None may add or remove a batch, push a value or write to the log.
    expect_pushes({
        {"kq_physx3.rb_set_actor_id(0, 0, 1)", {}},
        {"kq_physx3.rb_set_actor_render_state(-1, 0, 1)", {}},
        {"kq_physx3.rb_free_actors(123456)", {}},
        {"kq_physx3.rb_render_all_actors(123456, 1)", {}},
        {"kq_physx3.rb_render_all_actors_instancing(123456, 1)", {}},
    });
    EXPECT_EQ(batch_count(), start);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// ---- With the recording plug-in ----

TEST_F(LuaLibPhysX3Plugin, CreatorsHandOnTheirNumbersInOrderAndPushTheNewId)
{
    // The hooks answer with fixed numbers that differ between box, mesh and scene, so a pushed
    // value shows which plug-in call it came from. Both box rows end in the same call and both
    // give 21.
    fake->on_create_actor_box = [](int, int, float, float, float, float, float, float, float,
                                   float, float, float) { return 21; };
    fake->on_create_actor_mesh = [](int, bool, vyk::Mesh*, int, float, float, float, float) {
        return 22;
    };
    fake->on_create_scene = [](bool, float) { return 5; };
    // First what comes back to the script, then, in the cases after it, what goes out to the
    // plug-in for the same rows.
    expect_pushes({
        {"kq_physx3.create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)", {"#21"}},
        {"kq_physx3.create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", {"#21"}},
        {"kq_physx3.create_actor_mesh(3, mesh, 1, 2, 3, 4, 5)", {"#22"}},
        {"kq_physx3.create_actor_mesh_v2(3, mesh, 1, 2, 3, 4, 5, 1)", {"#22"}},
        {"kq_physx3.create_scene(1, 0.5)", {"#5"}},
    });
    const std::string mesh = mesh_text;
    // The arguments are nearly all different so that a swap shows. In create_actor_box(3, 1, ...,
    // 8) the 3 stays first, the last argument 8 moves to second place and 1 to 7 follow in order.
    // The plane row moves its 6 and the capsule row its 7 in the same way. The capsule row
    // truncates 3.9 to 3, while the v2 mesh row reads 3.5 as 0.
    expect_calls({
        // The short box row hands on 0, 0, 0 after its seven numbers and the kind.
        {"kq_physx3.create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"}},
        {"kq_physx3.create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"}},
        {"kq_physx3.create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11)"}},
        // The mesh rows: the flag is 0, or argument 8, and goes before the numbers.
        {"kq_physx3.create_actor_mesh(3, mesh, 1, 2, 3, 4, 5)",
         {"create_actor_mesh(3, false, " + mesh + ", 5, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_mesh_v2(3, mesh, 1, 2, 3, 4, 5, 1)",
         {"create_actor_mesh(3, true, " + mesh + ", 5, 1, 2, 3, 4)"}},
        // Ids and the kind are read as integers: 3.5 reads 0.
        {"kq_physx3.create_actor_mesh_v2(3.5, mesh, 1, 2, 3, 4, 5.5, 1)",
         {"create_actor_mesh(0, true, " + mesh + ", 0, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_plane(3, 1, 2, 3, 4, 6)",
         {"create_actor_plane(3, 6, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_capsule(3.9, 1, 2, 3, 4, 5, 6, 7)",
         {"create_actor_capsule(3, 7, 1, 2, 3, 4, 5, 6)"}},
        {"kq_physx3.create_material(0.5, 0.25, 0.125)", {"create_material(0.5, 0.25, 0.125)"}},
        {"kq_physx3.create_scene(2, 0.5)", {"create_scene(true, 0.5)"}},
    });
    // A scene the plug-in refuses comes back as the code it gave, which the export writes.
    fake->on_create_scene = [](bool, float) { return -1; };
    // Unlike the missing plug-in, which gives 0, a refusal passes through with its sign, so a
    // script that tests for 0 alone would take -1 for an id.
    expect_pushes({{"kq_physx3.create_scene(0, 0.5)", {"#-1"}}});
}

// Two ways of reading an id stand side by side and must not be mixed up when a row is changed.
// Lua's integer rule takes a number only if it is whole, so 2.5 reads 0, though the text '7' reads
// 7. Truncation cuts towards zero, so 2.5 reads 2 and -2.5 reads -2.
TEST_F(LuaLibPhysX3Plugin, ActorIdsAreTruncatedUnlessTheRowReadsThemAsIntegers)
{
    // Positions reach the plug-in as four components with 1 as the last, so 1, 2, 3 arrives as (1,
    // 2, 3, 1). In the pvd_connect case the number 5 is turned into the text "5", while the port
    // 5425.5 is not whole and becomes 0. A missing text arrives as null, not as an empty string.
    expect_calls({
        {"kq_physx3.actor_kill(2.5)", {"kill_actor(0)"}},
        {"kq_physx3.actor_kill('7')", {"kill_actor(7)"}},
        {"kq_physx3.actor_set_position(2.5, 1, 2, 3)", {"set_actor_position(0, (1, 2, 3, 1))"}},
        {"kq_physx3.actor_put_to_sleep(2.5)", {"actor_put_to_sleep(2)"}},
        {"kq_physx3.actor_put_to_sleep(-2.5)", {"actor_put_to_sleep(-2)"}},
        {"kq_physx3.actor_add_force_at_position(9.9, 1, 2, 3, 4, 5, 6)",
         {"actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6)"}},
        {"kq_physx3.actor_set_transform(9, 1, 2, 3, 0, 0, 0, 1)",
         {"set_actor_transform(9, (1, 2, 3, 1), (0, 0, 0, 1))"}},
        {"kq_physx3.actor_set_orientation(9, 0.5, 0.5, 0.5, 0.5)",
         {"set_actor_orientation(9, (0.5, 0.5, 0.5, 0.5))"}},
        {"kq_physx3.actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7)",
         {"actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7)"}},
        // A flag is anything but 0; true is no number and reads 0.
        {"kq_physx3.actor_set_gravity_state(9, -1)", {"actor_set_gravity_state(9, true)"}},
        {"kq_physx3.actor_set_kinematic_state(9, true)", {"actor_set_kinematic_state(9, false)"}},
        {"kq_physx3.joint_set_motor_params(2.5, 1, 2, 2, 0)",
         {"joint_set_motor_params(0, 1, 2, true, false)"}},
        {"kq_physx3.set_solver_iteration_counts(4.7, -1.5)",
         {"set_solver_iteration_counts(4, -1)"}},
        {"kq_physx3.pvd_connect('localhost', 5425)", {"pvd_connect(\"localhost\", 5425)"}},
        {"kq_physx3.pvd_connect(5, 5425.5)", {"pvd_connect(\"5\", 0)"}},
        {"kq_physx3.gpu_is_arch_sm_supported()", {"gpu_is_arch_sm_supported(null)"}},
    });
}

// The target row takes the object first; the two rows that pose an object take the actor
// first. Ids the wrong way round name no object, and nothing reaches the plug-in.
TEST_F(LuaLibPhysX3Plugin, KinematicTargetsTakeTheObjectFirstAndPosesTheActorFirst)
{
    // The hook lets the plug-in report success. The argument check below rests on the recorded
    // call, not on this answer.
    fake->on_actor_set_kinematic_target_pose = [](int, const vyk::vec4&, const vyk::quat&) {
        return true;
    };
    // The position is set on the engine object itself, so the 4, 5, 6 in the recorded pose can
    // only have been read from that object; the script passes no coordinates.
    qoz::capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT)->set_position(4, 5, 6);
    // An actor id that differs from the object's id and names no object in the window, so swapping
    // the two arguments cannot work by chance.
    publish("actor", 4242);
    expect_calls({
        {"kq_physx3.actor_set_kinematic_target_transform(object, actor)",
         {"actor_set_kinematic_target_pose(4242, (4, 5, 6, 1), (0, 0, 0, 1))"}},
        {"kq_physx3.actor_set_kinematic_target_transform(actor, object)", {}},
        {"kq_physx3.apply_actor_transform_with_scale(object, actor, 2, 2, 2)", {}},
        {"kq_physx3.actor_apply_transform(object, actor)", {}},
    });
    const std::string actor = "4242";
    const std::vector<vyk::PluginCall> scaled =
        calls_made_by("kq_physx3.apply_actor_transform_with_scale(actor, object, 2, 2, 2)");
    // The scaling row asks for position and orientation in two calls, position first, while
    // actor_apply_transform below gets both in one. Only the leading actor id is compared, since
    // the other arguments are places for the plug-in to write to.
    ASSERT_EQ(scaled.size(), 2u);
    EXPECT_EQ(scaled[0].name, "get_actor_position");
    EXPECT_EQ(scaled[0].args.front(), actor);
    EXPECT_EQ(scaled[1].name, "get_actor_orientation");
    EXPECT_EQ(scaled[1].args.front(), actor);
    const std::vector<vyk::PluginCall> applied =
        calls_made_by("kq_physx3.actor_apply_transform(actor, object)");
    // A count of one also rules out that the row falls back on the two separate getters.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].name, "get_actor_transform");
    EXPECT_EQ(applied[0].args.front(), actor);
}

TEST_F(LuaLibPhysX3Plugin, ClothAndJointNumbersBecomeThePluginsVectors)
{
    // The plug-in gets this vector as a bare float pointer, so the hook copies the three numbers
    // out during the call and the test compares the copy afterwards.
    float acceleration[3] = {0, 0, 0};
    fake->on_cloth_set_external_acceleration = [&acceleration](int, float* values) {
        if (values)
            std::memcpy(acceleration, values, sizeof acceleration);
    };
    const std::string mesh = mesh_text;
    const std::string identity = "(0, 0, 0, 1)";
    // In joint_create the 9 is dropped, 2.5 reads 0 and 6 stays. Then 1, 2, 3 become a point
    // ending in 1, and the angles 0, 0, 0 the identity rotation. The second half, 7 and 4, 5, 6
    // with its angles, goes the same way. For cloth_create_from_mesh the flag moves to the front,
    // and its last vector ends in 0 where the position ends in 1.
    expect_calls({
        {"kq_physx3.cloth_add_collision_plane(4, 1, 2, 3, 4)",
         {"cloth_add_collision_plane(4, (1, 2, 3, 4))"}},
        {"kq_physx3.cloth_set_collision_sphere(4.5, 1, 2, 3, 0.5)",
         {"cloth_set_collision_sphere(0, (1, 2, 3, 0.5), 1)"}},
        // Missing numbers of an array read 0.
        {"kq_physx3.cloth_add_collision_plane(4, 1)",
         {"cloth_add_collision_plane(4, (1, 0, 0, 0))"}},
        {"kq_physx3.cloth_create_from_mesh(3, mesh, 1, 1, 2, 3, 0, 0, 0, 4, 5, 6)",
         {"cloth_create_from_mesh(true, 3, " + mesh + ", (1, 2, 3, 1), " + identity +
          ", (4, 5, 6, 0))"}},
        {"kq_physx3.cloth_update_mesh_vertex_data(4, mesh, 1, 0)",
         {"cloth_update_mesh_vertex_data(4, " + mesh + ", true, false)"}},
        {"kq_physx3.cloth_update_particles_from_mesh_particles(4, mesh)",
         {"cloth_update_particles_from_mesh_particles(4, " + mesh + ")"}},
        {"kq_physx3.cloth_set_gpu_state(4, 2.5)", {"cloth_set_gpu_state(4, false)"}},
        // k1 reads 0 from 2.5; the scene id is not the plug-in's business.
        {"kq_physx3.joint_create(9, 2.5, 6, 1, 2, 3, 0, 0, 0, 7, 4, 5, 6, 0, 0, 0)",
         {"joint_create(0, 6, (1, 2, 3, 1), " + identity + ", 7, (4, 5, 6, 1), " + identity +
          ")"}},
        {"kq_physx3.joint_revolute_set_angular_limits(3, 1, 2, 3, 4, 5, 6, 7)",
         {"joint_revolute_set_angular_limits(3, 1, 2, 3, 4, 5, 6, 7)"}},
    });
    ASSERT_EQ(calls_of("kq_physx3.cloth_set_external_acceleration(4, 1, -9.5, 3)").size(), 1u);
    // Exact comparison is fine here because 1, -9.5 and 3 are all represented exactly as floats.
    EXPECT_EQ(acceleration[0], 1.0f);
    EXPECT_EQ(acceleration[1], -9.5f);
    EXPECT_EQ(acceleration[2], 3.0f);

    // A 90 degree turn about y gives the plug-in that rotation.
    const std::vector<vyk::PluginCall> turned =
        calls_made_by("kq_physx3.cloth_create_from_mesh(3, mesh, 0, 0, 0, 0, 0, 90, 0, 0, 0, 0)");
    // Makes sure there is a first call before its arguments are indexed below.
    ASSERT_EQ(turned.size(), 1u);
    vyk::quat q;
    q.from_euler(0, 90, 0);
    // Argument 4, counted from 0, is the rotation, after the flag, the scene, the mesh and the
    // position. The expected text comes from the same Euler conversion and the same formatting, so
    // rounding cannot make the two differ.
    EXPECT_EQ(turned[0].args[4], vyk::plugin_arg_text(q));
}

// A negative count is not refused here. It is read as a signed integer and then widened to the
// 64-bit size, so -1 becomes 2^64 - 1 and -2 becomes 2^64 - 2. Widening it as an unsigned 32-bit
// value would give 4294967295 instead.
TEST_F(LuaLibPhysX3Plugin, ParticleCountsAreIntegersWidenedWithTheirSign)
{
    // The two flags sit last in the short fluid row's arguments but go to the plug-in straight
    // after the count: 3, 100, 1, 2, 3, 1, 0 arrives as 3, 100, true, false, 1, 2, 3 and then the
    // four fixed numbers.
    expect_calls({
        {"kq_physx3.particle_system_create(3, 1000, 1, 0)",
         {"particle_system_create(3, 1000, true, false)"}},
        {"kq_physx3.particle_system_create(3, -1, 0, 2)",
         {"particle_system_create(3, 18446744073709551615, false, true)"}},
        // Read as an integer: 1000.5 is none and reads 0.
        {"kq_physx3.particle_system_create(3, 1000.5, 1, 1)",
         {"particle_system_create(3, 0, true, true)"}},
        // The short fluid row hands on 0.2, 0.2, 0.5, 0.5 behind the flags.
        {"kq_physx3.particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)",
         {"particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"}},
        {"kq_physx3.particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, 0, 0.2, 0.2, 0.5, 0.5)",
         {"particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"}},
        {"kq_physx3.particle_system_create_fluid_v2(3, -2, 1, 2, 3, 0, 1, 4, 5, 6, 7)",
         {"particle_system_create_fluid(3, 18446744073709551614, false, true, 1, 2, 3, 4, 5, 6, "
          "7)"}},
        {"kq_physx3.particle_system_set_gpu_state(6, 1)",
         {"particle_system_set_gpu_state(6, true)"}},
    });
    // The two fluid rows give the plug-in the very same fixed numbers.
    std::vector<float> fixed[2];
    // Picks the slot for the next call. There are two slots, so no more than two fluid systems may
    // be created while the hook below is set.
    int call = 0;
    fake->on_particle_system_create_fluid = [&](int, size_t, bool, bool, float, float, float,
                                                float f, float g, float h, float i) {
        // Keeps the last four arguments as floats. The recorded texts print 0.2f as a short "0.2",
        // which could hide a small difference between the two rows.
        fixed[call++] = {f, g, h, i};
        return 0;
    };
    ASSERT_TRUE(lua_runs(state,
                         "kq_physx3.particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)\n"
                         "kq_physx3.particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, 0, "
                         "0.2, 0.2, 0.5, 0.5)"));
    // Both slots must have been filled before they are compared, as two empty vectors would also
    // be equal.
    ASSERT_EQ(call, 2);
    EXPECT_EQ(fixed[0], fixed[1]);
    // Equal to each other is not enough, so the values themselves are pinned as float literals,
    // matching the type the plug-in receives.
    EXPECT_EQ(fixed[0], (std::vector<float>{0.2f, 0.2f, 0.5f, 0.5f}));
}

// Lua compares functions by identity, so == holds only if both names lead to the same function,
// not to two that behave alike.
TEST_F(LuaLibPhysX3Plugin, EngineParticleRowsAreOneFunctionUnderTwoNames)
{
    // The "and 1 or 0" turns the boolean into a number that the expectations can show. The last
    // case guards the first two: if the names were missing, nil == nil would be true there, but it
    // would be true here as well, where 0 is expected.
    expect_pushes({
        {"kq_physx3.particle_system_to_qoz3d_ps == kq_physx3.particle_system_to_vyk_ps and 1 "
         "or 0",
         {"#1"}},
        {"kq_physx3.particle_system_from_qoz3d_ps == kq_physx3.particle_system_from_vyk_ps and "
         "1 or 0",
         {"#1"}},
        {"kq_physx3.particle_system_to_vyk_ps == kq_physx3.particle_system_from_vyk_ps and 1 "
         "or 0",
         {"#0"}},
    });
    // The ids name no engine particle system or vertex pool: nothing reaches the plug-in.
    expect_calls({
        {"kq_physx3.particle_system_to_qoz3d_ps(1, 987654)", {}},
        {"kq_physx3.particle_system_position_to_vertex_pool(1, 987654)", {}},
    });
}

TEST_F(LuaLibPhysX3Plugin, GettersPushWhatThePluginWrites)
{
    // The position hook fills four components and the row pushes three, so the 1 at the end must
    // not reach the script. The orientation row pushes all four of its numbers.
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2.5f, -3, 1); };
    fake->on_get_actor_orientation = [](int, vyk::quat& q) {
        q = vyk::quat(0.5f, 0.5f, 0.5f, 0.5f);
    };
    // Writes through the pointer and also reports success. 0.25 is exact in a float, so it comes
    // back as "#0.25" with no rounding digits.
    fake->on_actor_get_sleep_threshold = [](int, float* t) {
        *t = 0.25f;
        return true;
    };
    // 3 is used instead of 1 to show that the row passes on the number the plug-in wrote and does
    // not reduce it to 0 or 1.
    fake->on_actor_is_sleeping = [](int, int* s) {
        *s = 3;
        return true;
    };
    fake->on_cloth_is_running_on_gpu = [](int) { return true; };
    // The plug-in answers in kilobytes and the row pushes megabytes, dropping the remainder: 8191
    // / 1024 is just under 8 and gives 7.
    fake->on_gpu_get_total_memory_size_kb = [] { return size_t(8191); };
    fake->on_gpu_get_clock_frequency_khz = [] { return size_t(1500000); };
    fake->on_gpu_get_num_multiprocessors = [] { return size_t(40); };
    // In decimal 0x03040100 is 50331648 + 262144 + 256 = 50594048. The row pushes the packed
    // number as it is and leaves splitting it to the script.
    fake->on_get_physx_version = [] { return 0x03040100u; };
    fake->on_is_gpu_supported = [] { return true; };
    // Answers for run_simulation alone. run_simulation_step is expected to push 0 in the same
    // list, so the two rows do not share this answer.
    fake->on_run_simulation = [](int, float, float) { return true; };
    // Lives in the test body because the hook below returns a pointer into it, which has to stay
    // valid after the hook returns. Its 200 characters are more than the row hands on.
    const std::string long_name(200, 'g');
    fake->on_gpu_get_name = [&long_name] { return long_name.c_str(); };
    expect_pushes({
        {"kq_physx3.actor_get_position(9)", {"#1", "#2.5", "#-3"}},
        {"kq_physx3.actor_get_orientation(9)", {"#0.5", "#0.5", "#0.5", "#0.5"}},
        {"kq_physx3.actor_get_sleep_threshold(9)", {"#0.25"}},
        {"kq_physx3.actor_is_sleeping(9)", {"#3"}},
        {"kq_physx3.cloth_is_running_on_gpu(4)", {"#1"}},
        {"kq_physx3.gpu_get_total_memory_size_mb()", {"#7"}},
        {"kq_physx3.gpu_get_clock_frequency_khz()", {"#1500000"}},
        {"kq_physx3.gpu_get_num_multiprocessors()", {"#40"}},
        {"kq_physx3.get_physx_version()", {"#50594048"}},
        {"kq_physx3.gpu_is_supported()", {"#1"}},
        {"kq_physx3.run_simulation(1, 0.016, 1)", {"#1"}},
        {"kq_physx3.run_simulation_step(1, 0.016)", {"#0"}},
        // At most 127 characters of the plug-in's name.
        {"kq_physx3.gpu_get_name()", {std::string(127, 'g')}},
    });
    // A plug-in without a name leaves the "CPU" of the export.
    fake->on_gpu_get_name = [] { return static_cast<const char*>(nullptr); };
    // A null name gives the same result as an empty slot, so a script gets a text in both cases
    // and never has to handle nil.
    expect_pushes({{"kq_physx3.gpu_get_name()", {"CPU"}}});
}

}  // namespace lua_lib_physx3_test
