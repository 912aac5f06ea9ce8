// kq_physx3 in both languages over a started core: what every function gives with the physics
// slot empty, the host's rigid-body batches made, filled, drawn and freed without any plug-in,
// and what the functions hand the recording physics plug-in in the core's slot: argument order,
// ids read by truncation or as integers, numbers gathered into the plug-in's vectors, the
// numbers a function adds itself, and what the plug-in's answers become. Python's parser
// refuses what Lua reads as 0 or leaves aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/core/core_3d.h"
#include "host/core/physx3_actor_array_list.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/core/recording_window.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/plugins/python27/python_test_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace physx3_test {

using script_languages::Case;
using script_languages::In;
using script_languages::NOTHING;
using script_languages::Outcome;
using script_languages::ZERO;

// A function called with typical arguments; `then` follows the call (a comparison where the
// answer is a new id).
struct Row {
    In in;
    const char* function;
    const char* arguments;
    Outcome outcome;
    const char* then = "";
};

std::string call_of(const Row& row, const std::string& arguments)
{
    return std::string("kq_physx3.") + row.function + "(" + arguments + ")" + row.then;
}

const Outcome A_NEW_ID = {"true", "True"};

// Written from what a script gets without the physics plug-in: creators 0, results 0, getters
// their zeros, the GPU name "CPU", setters and actions nothing; the batches are the host's, so
// allocating one gives a new id.
const std::vector<Row> WITHOUT_THE_PLUGIN = {
    {In::Both, "actor_add_force", "1, 0, 10, 0", NOTHING},
    {In::Both, "actor_add_force_at_position", "1, 0, 10, 0, 1, 1, 1", NOTHING},
    {In::Both, "actor_apply_transform", "1, 2", NOTHING},
    {In::Both, "actor_get_position", "1", "0.0, 0.0, 0.0"},
    {In::Both, "actor_get_orientation", "1", "0.0, 0.0, 0.0, 0.0"},
    {In::Both, "actor_get_sleep_threshold", "1", "0.0"},
    {In::Both, "actor_is_sleeping", "1", ZERO},
    {In::Both, "actor_kill", "1", NOTHING},
    {In::Both, "actor_put_to_sleep", "1", NOTHING},
    {In::Both, "actor_set_angular_damping", "1, 0.5", NOTHING},
    {In::Both, "actor_set_angular_velocity", "1, 0, 1, 0", NOTHING},
    {In::Both, "actor_set_euler_angles", "1, 0, 90, 0", NOTHING},
    {In::Both, "actor_set_gravity_state", "1, 1", NOTHING},
    {In::Both, "actor_set_kinematic_state", "1, 1", NOTHING},
    {In::Both, "actor_set_kinematic_target", "1, 1, 2, 3, 4, 5, 6", NOTHING},
    {In::Both, "actor_set_kinematic_target_v2", "1, 1, 2, 3, 4, 5, 6, 7", NOTHING},
    {In::Both, "actor_set_linear_damping", "1, 0.5", NOTHING},
    {In::Both, "actor_set_linear_velocity", "1, 1, 0, 0", NOTHING},
    {In::Both, "actor_set_orientation", "1, 0, 0, 0, 1", NOTHING},
    {In::Both, "actor_set_position", "1, 1, 2, 3", NOTHING},
    {In::Both, "actor_set_sleep_threshold", "1, 0.01", NOTHING},
    {In::Both, "actor_wake_up", "1, 0.4", NOTHING},
    {In::Both, "cloth_add_collision_plane", "1, 0, 1, 0, 0", NOTHING},
    {In::Both, "cloth_create_from_mesh", "1, 2, 1, 0, 1, 0, 0, 0, 0, 0, -1, 0", ZERO},
    {In::Both, "cloth_is_running_on_gpu", "1", ZERO},
    {In::Both, "cloth_set_collision_sphere", "1, 0, 0, 0, 0.5", NOTHING},
    {In::Both, "cloth_set_damping_coefficient", "1, 0.2", NOTHING},
    {In::Both, "cloth_set_drag_coefficient", "1, 0.2", NOTHING},
    {In::Both, "cloth_set_external_acceleration", "1, 0, -9.8, 0", NOTHING},
    {In::Both, "cloth_set_friction_coefficient", "1, 0.2", NOTHING},
    {In::Both, "cloth_set_gpu_state", "1, 1", NOTHING},
    {In::Both, "cloth_set_solver_frequency", "1, 60", NOTHING},
    {In::Both, "cloth_set_stiffness", "1, 0.8", NOTHING},
    {In::Both, "cloth_update_mesh_vertex_data", "1, 2, 1, 1", NOTHING},
    {In::Both, "cloth_update_particles_from_mesh_particles", "1, 2", NOTHING},
    {In::Both, "create_actor_box", "1, 1, 1, 1, 0, 5, 0, 10, 1", ZERO},
    {In::Both, "create_actor_box_v2", "1, 1, 1, 1, 0, 5, 0, 10, 1, 0, 0, 0", ZERO},
    {In::Both, "create_actor_mesh", "1, 2, 0, 0, 0, 10, 1", ZERO},
    {In::Both, "create_actor_mesh_v2", "1, 2, 0, 0, 0, 10, 1, 1", ZERO},
    {In::Both, "create_actor_plane", "1, 0, 1, 0, 0, 0", ZERO},
    {In::Both, "create_actor_sphere", "1, 0, 5, 0, 1, 10, 1", ZERO},
    {In::Both, "create_actor_capsule", "1, 0, 5, 0, 1, 2, 10, 1", ZERO},
    {In::Both, "create_material", "0.5, 0.5, 0.1", ZERO},
    {In::Both, "create_scene", "1, 0.016", ZERO},
    {In::Both, "create_scene", "0, 9.81", ZERO},
    {In::Both, "fetch_results", "1", ZERO},
    {In::Both, "check_results", "1", ZERO},
    {In::Both, "get_physx_version", "", ZERO},
    {In::Both, "get_physx_version", "1, 2, 3", ZERO},
    {In::Both, "gpu_get_clock_frequency_khz", "", ZERO},
    {In::Both, "gpu_get_name", "", "CPU"},
    {In::Both, "gpu_get_num_multiprocessors", "", ZERO},
    {In::Both, "gpu_get_total_memory_size_mb", "", ZERO},
    {In::Both, "gpu_is_arch_sm_supported", "'sm_70'", ZERO},
    {In::Both, "gpu_is_dedicated", "", ZERO},
    {In::Both, "gpu_is_supported", "", ZERO},
    {In::Both, "joint_create", "1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0", ZERO},
    {In::Both, "joint_distance_set_distances", "1, 0.5, 2", NOTHING},
    {In::Both, "joint_distance_set_spring", "1, 10, 0.5", NOTHING},
    {In::Both, "joint_kill", "1", NOTHING},
    {In::Both, "joint_prismatic_set_limits", "1, -1, 1, 0.1", NOTHING},
    {In::Both, "joint_revolute_set_rotational_limits", "1, -1, 1, 0.1", NOTHING},
    {In::LuaOnly, "joint_revolute_set_angular_limits", "1, -1, 1, 0.1, 1, 2, 3, 4", NOTHING},
    {In::Both, "joint_set_break_force", "1, 100, 100", NOTHING},
    {In::Both, "joint_set_motor_params", "1, 10, 100, 1, 0", NOTHING},
    {In::Both, "joint_spherical_set_limit_cone", "1, 0.5, 0.5, 0.1", NOTHING},
    {In::Both, "particle_system_create", "1, 1000, 1, 0", ZERO},
    {In::Both, "particle_system_create_fluid", "1, 1000, 0.1, 0.2, 0.3, 1, 0", ZERO},
    {In::Both, "particle_system_create_fluid_v2",
     "1, 1000, 0.1, 0.2, 0.3, 1, 0, 0.2, 0.2, 0.5, 0.5", ZERO},
    {In::Both, "particle_system_from_vyk_ps", "1, 2", NOTHING},
    {In::Both, "particle_system_position_from_vertex_pool", "1, 2", NOTHING},
    {In::Both, "particle_system_position_to_vertex_pool", "1, 2", NOTHING},
    {In::Both, "particle_system_to_vyk_ps", "1, 2", NOTHING},
    {In::LuaOnly, "particle_system_to_qoz3d_ps", "1, 2", NOTHING},
    {In::LuaOnly, "particle_system_from_qoz3d_ps", "1, 2", NOTHING},
    {In::Both, "particle_system_set_gpu_state", "1, 1", NOTHING},
    {In::Both, "pvd_connect", "'127.0.0.1', 5425", ZERO},
    {In::Both, "pvd_disconnect", "", NOTHING},
    {In::Both, "run_simulation", "1, 0.016, 1", ZERO},
    {In::Both, "run_simulation_step", "1, 0.016", ZERO},
    {In::Both, "set_gpu_mem_size_factor", "2", NOTHING},
    {In::Both, "set_simulation_scales", "1, 1000, 10", NOTHING},
    {In::Both, "set_scene_gravity", "1, 0, -9.8, 0", NOTHING},
    {In::Both, "set_solver_iteration_counts", "4, 1", NOTHING},
    {In::Both, "set_max_depenetration_velocity", "3", NOTHING},
    {In::Both, "set_contact_rest_offset", "0.02, 0.01", NOTHING},
    {In::Both, "start", "", ZERO},
    {In::Both, "stop", "", ZERO},
    {In::LuaOnly, "_stop_dump_", "", NOTHING},
    {In::LuaOnly, "actor_set_kinematic_target_transform", "2, 1", NOTHING},
    {In::LuaOnly, "actor_set_transform", "1, 1, 2, 3, 0, 0, 0, 1", NOTHING},
    {In::LuaOnly, "apply_actor_transform_with_scale", "1, 2, 2, 2, 2", NOTHING},
    {In::Both, "rb_alloc_actors", "4", A_NEW_ID, " > 0"},
    {In::Both, "rb_free_actors", "123456", NOTHING},
    {In::Both, "rb_set_actor_id", "123456, 0, 5", NOTHING},
    {In::Both, "rb_set_actor_render_state", "123456, 0, 1", NOTHING},
    {In::Both, "rb_render_all_actors", "123456, 2", NOTHING},
    {In::Both, "rb_render_all_actors_instancing", "123456, 2", NOTHING},
};

class Physx3Test : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_physx3"; }

    void expect_outcomes(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            if (!runs_here(c.in))
                continue;
            const std::string call = "kq_physx3." + expected(c.call);
            EXPECT_EQ(outcome(call), expected(c.outcome)) << call;
        }
    }

    // 2^n in this language.
    std::string power_of_two(int n) const
    {
        return (lua() ? "2^" : "2**") + std::to_string(n);
    }

    size_t batch_count()
    {
        return core->get_physics_actor_arrays().locked(
            [](qoz::Physx3ActorArrayList& arrays) { return arrays.size(); });
    }

    // The batch whose id the script global `name` holds after `code` ran.
    qoz::sPhysX_GRB_Actor_Array* batch_made_by(const std::string& code, const char* name)
    {
        EXPECT_TRUE(run(code));
        return qoz_physx3_grb_get_actors_array(whole_number(name));
    }
};

// With the recording plug-in in the physics slot and an object and a mesh in the window,
// published to scripts as `object` and `mesh`.
class Physx3PluginTest : public Physx3Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Physx3Test::SetUp());
        fake = load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                               [this] { return core->get_plugin_physx(); });
        ASSERT_NE(fake, nullptr);
        ASSERT_EQ(qoz_object_create(&object_id), 1);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh_id, 2, 2), 1);
        ASSERT_TRUE(run("object = " + std::to_string(object_id) + "\nmesh = " +
                        std::to_string(mesh_id)));
        mesh_text = vyk::plugin_arg_text(static_cast<const void*>(
            qoz::capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH)));
    }

    // The plug-in's calls that `call` made, "name(arg, arg)" joined by "; ", behind the error
    // where the call raised; the mesh the plug-in is handed shows as "<mesh>", any other
    // address (where the plug-in writes an answer) as "<address>".
    std::string calls_of(const std::string& call)
    {
        fake->clear_calls();
        const std::string shown = outcome(call);
        std::string texts = raised(shown) ? shown : "";
        for (const vyk::PluginCall& made : fake->calls())
            texts += (texts.empty() ? "" : "; ") + made.text();
        for (size_t at; (at = texts.find(mesh_text)) != std::string::npos;)
            texts.replace(at, mesh_text.size(), "<mesh>");
        return std::regex_replace(texts, std::regex("0x[0-9a-f]+"), "<address>");
    }

    // Lua's errors read "error: ...", Python's "<type>Error: ...".
    static bool raised(const std::string& shown)
    {
        const size_t colon = shown.find(": ");
        if (colon == std::string::npos || colon < 5 || shown.find(' ') < colon)
            return false;
        return shown.compare(colon - 5, 5, "Error") == 0 || shown.compare(0, colon, "error") == 0;
    }

    // Each case's call made the plug-in calls of its outcome.
    void expect_calls(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            if (!runs_here(c.in))
                continue;
            const std::string call = "kq_physx3." + expected(c.call);
            EXPECT_EQ(calls_of(call), expected(c.outcome)) << call;
        }
    }

    vyk::RecordingPhysX3* fake = nullptr;
    int object_id = 0;
    int mesh_id = 0;
    std::string mesh_text;
};

// ---- Without the plug-in ----

// Lua also takes each call without arguments, which gives the same.
TEST_P(Physx3Test, WithoutThePluginEveryFunctionGivesItsZerosAndLogsNothing)
{
    ASSERT_EQ(WITHOUT_THE_PLUGIN.size(), 98u);  // 89 of both, 7 of Lua's alone, two called twice
    LogCapture log;
    for (const Row& row : WITHOUT_THE_PLUGIN) {
        if (!runs_here(row.in))
            continue;
        const std::string call = call_of(row, row.arguments);
        EXPECT_EQ(outcome(call), expected(row.outcome)) << call;
        if (lua()) {
            EXPECT_EQ(outcome(call_of(row, "")), expected(row.outcome)) << call_of(row, "");
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// Numbers come back as Lua floats; other Lua values read as 0 or null and raise nothing, where
// Python's parser refuses other kinds and counts of arguments: all but get_physx_version, which
// reads none.
TEST_P(Physx3Test, WhatEachLanguageMakesOfOtherArguments)
{
    if (lua()) {
        for (const char* call : {"create_scene(1, 0)", "start()", "gpu_get_num_multiprocessors()",
                                 "rb_alloc_actors(1)"}) {
            EXPECT_EQ(outcome(std::string("math.type(kq_physx3.") + call + ")"), "float") << call;
        }
    }
    expect_outcomes({
        {In::LuaOnly, "actor_get_position({}, true, 'x')",
         "error: bad argument #1 to 'actor_get_position' (actor_id: number expected, got table)"},
        {In::LuaOnly, "gpu_is_arch_sm_supported({})", "0.0"},
        {In::PythonOnly, "get_physx_version('x', None, [1])", "0"},
        // Keywords are the interpreter's to refuse: no function takes them.
        {In::PythonOnly, "get_physx_version(k=2)",
         "TypeError: get_physx_version() takes no keyword arguments"},
        {In::Both, "start(1)", {"0.0", "TypeError: function takes exactly 0 arguments (1 given)"}},
        {In::Both, "gpu_get_name(1)",
         {"CPU", "TypeError: function takes exactly 0 arguments (1 given)"}},
        {In::Both, "create_actor_box(1, 1, 1, 1, 0, 5, 0, 10, 1, 0)",
         {"0.0", "TypeError: function takes exactly 9 arguments (10 given)"}},
        {In::Both, "create_actor_mesh_v2(1, 2, 0, 0, 0, 10, 1)",
         {"0.0", "TypeError: function takes exactly 8 arguments (7 given)"}},
        {In::Both, "rb_set_actor_id(1, 0, 5, 6)",
         {"", "TypeError: function takes exactly 3 arguments (4 given)"}},
    });
}

// The function that takes any arguments borrows an empty tuple for its reading; its calls, with
// and without arguments, and the shapes of the other functions' answers keep nothing behind.
TEST_P(Physx3Test, NoReferenceIsLeftBehindByTheModulesShapes)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (kq_physx3.get_physx_version,), (kq_physx3.get_physx_version, 1, 'x', [2]),\n"
        "    (kq_physx3.gpu_get_name,), (kq_physx3.actor_get_position, 1),\n"
        "    (kq_physx3.create_actor_box, 1, 1, 1, 1, 0, 5, 0, 10, 1),\n"
        "    (kq_physx3.create_actor_mesh_v2, 1, 2, 0, 0, 0, 10, 'x', 1),\n"
        "    (kq_physx3.pvd_connect, 'host', 1), (kq_physx3.start, 1),\n")));
    EXPECT_LE(std::abs(std::stoi(python_test::global_repr("block_growth"))), 8);
    EXPECT_LE(std::abs(std::stoi(python_test::global_repr("none_growth"))), 2);
}

// ---- Rigid-body batches, which need no plug-in ----

TEST_P(Physx3Test, ABatchGetsAnIdThatNoNodeBears)
{
    int before = 0;
    ASSERT_EQ(qoz_object_create(&before), 1);
    ASSERT_TRUE(run("batch = kq_physx3.rb_alloc_actors(4)"));
    int after = 0;
    ASSERT_EQ(qoz_object_create(&after), 1);

    // A whole number in both languages.
    const int batch = whole_number("batch");
    ASSERT_GE(batch, 1);
    EXPECT_NE(batch, before);
    EXPECT_NE(batch, after);
    EXPECT_EQ(qoz::capi::node(0, batch, vyk::NODE_TYPE_OBJECT), nullptr);
    const qoz::sPhysX_GRB_Actor_Array* record = qoz_physx3_grb_get_actors_array(batch);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->num_actors, 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(record->actors[i].actor_id, 0);
        EXPECT_EQ(record->actors[i].render_state, 0);
    }
    // A second batch is a batch of its own.
    EXPECT_NE(whole_number("kq_physx3.rb_alloc_actors(4)"), batch);
}

TEST_P(Physx3Test, FreeingABatchTwiceFreesItOnceAndLeavesTheOthers)
{
    const size_t start = batch_count();
    ASSERT_TRUE(run("first = kq_physx3.rb_alloc_actors(4)\n"
                    "second = kq_physx3.rb_alloc_actors(2)"));
    EXPECT_EQ(batch_count(), start + 2);
    EXPECT_EQ(outcome("kq_physx3.rb_free_actors(first)"), "");
    EXPECT_EQ(batch_count(), start + 1);
    EXPECT_EQ(outcome("kq_physx3.rb_free_actors(first)"), "");
    EXPECT_EQ(batch_count(), start + 1);
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(whole_number("first")), nullptr);
    const qoz::sPhysX_GRB_Actor_Array* second =
        qoz_physx3_grb_get_actors_array(whole_number("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->num_actors, 2u);
}

// The index is a size in Lua, where -1 reads as the largest, and an unsigned 32-bit int in
// Python, where it wraps; only indexes below the count write an entry, and the count itself
// and past it leave the batch as it was.
TEST_P(Physx3Test, OnlyIndexesBelowTheCountWriteAnEntry)
{
    qoz::sPhysX_GRB_Actor_Array* record =
        batch_made_by("batch = kq_physx3.rb_alloc_actors(16)", "batch");
    ASSERT_NE(record, nullptr);

    struct Written {
        Written(int both) : lua(both), python(both) {}
        Written(int lua_entry, int python_entry) : lua(lua_entry), python(python_entry) {}
        int lua;
        int python;  // the entry that takes the values, -1 for none
    };
    struct IndexCase {
        In in;
        std::string index;
        Written written;
        Outcome outcome;
    };
    const IndexCase cases[] = {
        {In::Both, "16", -1, NOTHING},
        {In::Both, "17", -1, NOTHING},
        {In::Both, "-1", -1, NOTHING},
        {In::Both, power_of_two(32) + " - 1", -1, NOTHING},
        {In::Both, "15", 15, NOTHING},
        {In::Both, "0", 0, NOTHING},
        {In::Both, "3.9", 3, NOTHING},
        {In::LuaOnly, "'0'", 0, NOTHING},
    };
    for (const IndexCase& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.index);
        for (size_t i = 0; i < 16; ++i)
            record->actors[i] = {0, 0};
        EXPECT_EQ(outcome("kq_physx3.rb_set_actor_id(batch, " + c.index + ", 9)"),
                  expected(c.outcome));
        EXPECT_EQ(outcome("kq_physx3.rb_set_actor_render_state(batch, " + c.index + ", 1)"),
                  expected(c.outcome));
        const int written = lua() ? c.written.lua : c.written.python;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(record->actors[i].actor_id, i == written ? 9 : 0) << i;
            EXPECT_EQ(record->actors[i].render_state, i == written ? 1 : 0) << i;
        }
    }
}

TEST_P(Physx3Test, ACountTheHostRefusesGivesZeroAndKeepsNoBatch)
{
    const size_t start = batch_count();
    expect_outcomes({
        // -1 asks for the largest size in Lua and wraps to 2^32 - 1 in Python: past the largest
        // batch in both.
        {In::Both, "rb_alloc_actors(-1)", ZERO},
        {In::Both, "rb_alloc_actors(-2.5)", ZERO},
        {In::Both, {"rb_alloc_actors(2^20 + 1)", "rb_alloc_actors(2**20 + 1)"}, ZERO},
        {In::LuaOnly, "rb_alloc_actors(2^32)", ZERO},
        {In::PythonOnly, "rb_alloc_actors('4')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
    });
    EXPECT_EQ(batch_count(), start);
    // The setters and the drawing functions take an unknown batch quietly.
    LogCapture log;
    expect_outcomes({
        {In::Both, "rb_set_actor_id(0, 0, 1)", NOTHING},
        {In::Both, "rb_set_actor_render_state(-1, 0, 1)", NOTHING},
        {In::Both, "rb_free_actors(123456)", NOTHING},
        {In::Both, "rb_render_all_actors(123456, 1)", NOTHING},
        {In::Both, "rb_render_all_actors_instancing(123456, 1)", NOTHING},
    });
    EXPECT_EQ(batch_count(), start);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_P(Physx3Test, WithoutThePluginTheDrawingFunctionsDrawNothing)
{
    int mesh = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh, 2, 2), 1);
    ASSERT_TRUE(run("mesh = " + std::to_string(mesh) + "\n" +
                    "batch = kq_physx3.rb_alloc_actors(3)\n"
                    "kq_physx3.rb_set_actor_id(batch, 0, 1)\n"
                    "kq_physx3.rb_set_actor_id(batch, 1, 2)\n"
                    "kq_physx3.rb_set_actor_id(batch, 2, 3)\n"
                    "kq_physx3.rb_set_actor_render_state(batch, 0, 1)\n"
                    "kq_physx3.rb_set_actor_render_state(batch, 1, 1)\n"
                    "kq_physx3.rb_set_actor_render_state(batch, 2, 1)\n"));
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(win);
    renderer->clear_calls();
    expect_outcomes({
        {In::Both, "rb_render_all_actors(batch, mesh)", NOTHING},
        {In::Both, "rb_render_all_actors_instancing(batch, mesh)", NOTHING},
    });
    EXPECT_EQ(renderer->call_texts(), std::vector<std::string>{});

    // The same functions reach the renderer once the plug-in is in the slot.
    ASSERT_NE(load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                              [this] { return core->get_plugin_physx(); }),
              nullptr);
    ASSERT_TRUE(run("kq_physx3.rb_render_all_actors(batch, mesh)"));
    EXPECT_NE(renderer->call_texts(), std::vector<std::string>{});
}

// ---- With the recording plug-in ----

TEST_P(Physx3PluginTest, CreatorsHandOnTheirNumbersAndTheOnesTheyAddInOrder)
{
    expect_calls({
        // The short box function hands on 0, 0, 0 after its seven numbers and the kind.
        {In::Both, "create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)",
         "create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"},
        {In::Both, "create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 0.0, 0.0, 0.0)",
         "create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"},
        {In::Both, "create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)",
         "create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11)"},
        // One argument more: Lua leaves it aside, Python's parser refuses the call.
        {In::Both, "create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)",
          "TypeError: function takes exactly 9 arguments (10 given)"}},
        // The mesh functions: the flag is 0, or the last argument, and goes before the numbers.
        {In::Both, "create_actor_mesh(3, mesh, 1, 2, 3, 4, 5)",
         "create_actor_mesh(3, false, <mesh>, 5, 1, 2, 3, 4)"},
        {In::Both, "create_actor_mesh_v2(3, mesh, 1, 2, 3, 4, 5, 1)",
         "create_actor_mesh(3, true, <mesh>, 5, 1, 2, 3, 4)"},
        // Lua reads the ids and the kind as integers, where 3.5 is refused; Python truncates.
        {In::Both, "create_actor_mesh_v2(3.5, mesh, 1, 2, 3, 4, 5.5, 1)",
         {"error: bad argument #1 to 'create_actor_mesh_v2' (scene_id: number has no integer representation)", "create_actor_mesh(3, true, <mesh>, 5, 1, 2, 3, 4)"}},
        {In::Both, "create_actor_plane(3, 1, 2, 3, 4, 6)", "create_actor_plane(3, 6, 1, 2, 3, 4)"},
        {In::Both, "create_actor_sphere(3, 1, 2, 3, 4, 5, 6)",
         "create_actor_sphere(3, 6, 1, 2, 3, 4, 5)"},
        // Both truncate the capsule's ids.
        {In::Both, "create_actor_capsule(3.9, 1, 2, 3, 4, 5, 6, 7)",
         "create_actor_capsule(3, 7, 1, 2, 3, 4, 5, 6)"},
        {In::Both, "create_material(0.5, 0.25, 0.125)", "create_material(0.5, 0.25, 0.125)"},
        {In::Both, "create_scene(2, 0.5)", "create_scene(true, 0.5)"},
        // The scene id is not the plug-in's business.
        {In::Both, "joint_create(9, 5, 6, 1, 2, 3, 0, 0, 0, 7, 4, 5, 6, 0, 0, 0)",
         "joint_create(5, 6, (1, 2, 3, 1), (0, 0, 0, 1), 7, (4, 5, 6, 1), (0, 0, 0, 1))"},
        {In::Both, "cloth_create_from_mesh(3, mesh, 1, 1, 2, 3, 0, 0, 0, 4, 5, 6)",
         "cloth_create_from_mesh(true, 3, <mesh>, (1, 2, 3, 1), (0, 0, 0, 1), (4, 5, 6, 0))"},
    });
}

TEST_P(Physx3PluginTest, CreatorsGiveBackThePluginsIds)
{
    fake->on_create_actor_box = [](int, int, float, float, float, float, float, float, float,
                                   float, float, float) { return 21; };
    fake->on_create_actor_mesh = [](int, bool, vyk::Mesh*, int, float, float, float, float) {
        return 22;
    };
    fake->on_particle_system_create_fluid = [](int, size_t, bool, bool, float, float, float,
                                               float, float, float, float) { return 31; };
    fake->on_create_scene = [](bool, float) { return 5; };
    expect_outcomes({
        {In::Both, "create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)", Outcome::whole("21")},
        {In::Both, "create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)",
         Outcome::whole("21")},
        {In::Both, "create_actor_mesh(3, mesh, 1, 2, 3, 4, 5)", Outcome::whole("22")},
        {In::Both, "create_actor_mesh_v2(3, mesh, 1, 2, 3, 4, 5, 1)", Outcome::whole("22")},
        {In::Both, "particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)", Outcome::whole("31")},
        {In::Both, "create_scene(1, 0.5)", Outcome::whole("5")},
    });
    // The id the export writes comes back whatever it answered: a refused scene's code too.
    fake->on_create_scene = [](bool, float) { return -1; };
    expect_outcomes({{In::Both, "create_scene(0, 0.5)", {"-1.0", "-1"}}});
}

// Lua reads most ids by truncation and some as integers, where a fraction is refused; Python
// truncates them all. A flag is anything but 0.
TEST_P(Physx3PluginTest, SettersHandOnTheirArgumentsReadAsEachLanguageReadsThem)
{
    expect_calls({
        {In::Both, "actor_kill(2.5)", {"error: bad argument #1 to 'actor_kill' (actor_id: number has no integer representation)", "kill_actor(2)"}},
        {In::Both, "actor_kill('7')",
         {"kill_actor(7)", "TypeError: 'str' object cannot be interpreted as an integer"}},
        {In::Both, "actor_set_position(9, 1, 2, 3)", "set_actor_position(9, (1, 2, 3, 1))"},
        {In::Both, "actor_set_position(2.5, 1, 2, 3)",
         {"error: bad argument #1 to 'actor_set_position' (actor_id: number has no integer representation)", "set_actor_position(2, (1, 2, 3, 1))"}},
        {In::Both, "actor_set_position(9, 'x', 2, 3)",
         {"error: bad argument #2 to 'actor_set_position' (x: number expected, got string)",
          "TypeError: must be real number, not str"}},
        {In::Both, "actor_put_to_sleep(2.5)", "actor_put_to_sleep(2)"},
        {In::Both, "actor_put_to_sleep(-2.5)", "actor_put_to_sleep(-2)"},
        {In::Both, "actor_add_force_at_position(9.9, 1, 2, 3, 4, 5, 6)",
         "actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6)"},
        {In::LuaOnly, "actor_set_transform(9, 1, 2, 3, 0, 0, 0, 1)",
         "set_actor_transform(9, (1, 2, 3, 1), (0, 0, 0, 1))"},
        {In::Both, "actor_set_orientation(9, 0.5, 0.5, 0.5, 0.5)",
         "set_actor_orientation(9, (0.5, 0.5, 0.5, 0.5))"},
        {In::Both, "actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7)",
         "actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7)"},
        {In::Both, "actor_set_gravity_state(9, -1)", "actor_set_gravity_state(9, true)"},
        {In::Both, "actor_set_kinematic_state(9, 0)", "actor_set_kinematic_state(9, false)"},
        // true is no number to Lua; Python's True is the integer 1.
        {In::LuaOnly, "actor_set_kinematic_state(9, true)",
         "error: bad argument #2 to 'actor_set_kinematic_state' (state: number expected, got "
         "boolean)"},
        {In::PythonOnly, "actor_set_kinematic_state(9, True)", "actor_set_kinematic_state(9, true)"},
        {In::Both, "joint_set_motor_params(4, 1, 2, 2, 0)",
         "joint_set_motor_params(4, 1, 2, true, false)"},
        {In::Both, "joint_set_motor_params(2.5, 1, 2, 2, 0)",
         {"error: bad argument #1 to 'joint_set_motor_params' (joint_id: number has no integer representation)", "joint_set_motor_params(2, 1, 2, true, false)"}},
        {In::Both, "set_solver_iteration_counts(4, -1)", "set_solver_iteration_counts(4, -1)"},
        {In::Both, "set_solver_iteration_counts(4.7, -1.5)", "set_solver_iteration_counts(4, -1)"},
        {In::Both, "pvd_connect('localhost', 5425)", "pvd_connect(\"localhost\", 5425)"},
        {In::Both, "pvd_connect(5, 5425)",
         {"pvd_connect(\"5\", 5425)", "TypeError: argument 1 must be str, not int"}},
        {In::LuaOnly, "pvd_connect('localhost', 5425.5)", "error: bad argument #2 to 'pvd_connect' (port: number has no integer representation)"},
        {In::LuaOnly, "gpu_is_arch_sm_supported()", "gpu_is_arch_sm_supported(null)"},
        {In::PythonOnly, "gpu_is_arch_sm_supported(b'sm_70')",
         "TypeError: argument 1 must be str, not bytes"},
        {In::Both, "get_physx_version(1, 2, 3)", "get_physx_version()"},
    });
}

// The target function takes the object first; the two that pose an object take the actor
// first. Ids the wrong way round name no object, and nothing reaches the plug-in.
TEST_P(Physx3PluginTest, KinematicTargetsTakeTheObjectFirstAndPosesTheActorFirst)
{
    fake->on_actor_set_kinematic_target_pose = [](int, const vyk::vec4&, const vyk::quat&) {
        return true;
    };
    qoz::capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT)->set_position(4, 5, 6);
    ASSERT_TRUE(run("actor = 4242"));
    expect_calls({
        {In::LuaOnly, "actor_set_kinematic_target_transform(object, actor)",
         "actor_set_kinematic_target_pose(4242, (4, 5, 6, 1), (0, 0, 0, 1))"},
        {In::LuaOnly, "actor_set_kinematic_target_transform(actor, object)", ""},
        {In::LuaOnly, "apply_actor_transform_with_scale(object, actor, 2, 2, 2)", ""},
        // The pose values are where the plug-in writes, shown as they are before it writes.
        {In::LuaOnly, "apply_actor_transform_with_scale(actor, object, 2, 2, 2)",
         "get_actor_position(4242, (0, 0, 0, 1)); get_actor_orientation(4242, (0, 0, 0, 1))"},
        {In::Both, "actor_apply_transform(object, actor)", ""},
        // Lua takes the actor's matrix, Python its position and orientation.
        {In::Both, "actor_apply_transform(actor, object)",
         {"get_actor_transform(4242, <address>)",
          "get_actor_position(4242, (0, 0, 0, 1)); get_actor_orientation(4242, (0, 0, 0, 1))"}},
    });
}

TEST_P(Physx3PluginTest, ClothAndJointNumbersBecomeThePluginsVectors)
{
    float acceleration[3] = {0, 0, 0};
    fake->on_cloth_set_external_acceleration = [&acceleration](int, float* values) {
        if (values)
            std::memcpy(acceleration, values, sizeof acceleration);
    };
    expect_calls({
        {In::Both, "cloth_add_collision_plane(4, 1, 2, 3, 4)",
         "cloth_add_collision_plane(4, (1, 2, 3, 4))"},
        {In::Both, "cloth_set_collision_sphere(4.5, 1, 2, 3, 0.5)",
         {"error: bad argument #1 to 'cloth_set_collision_sphere' (cloth_id: number has no integer representation)",
          "cloth_set_collision_sphere(4, (1, 2, 3, 0.5), 1)"}},
        // Missing numbers of an array read 0 in Lua.
        {In::Both, "cloth_add_collision_plane(4, 1)",
         {"cloth_add_collision_plane(4, (1, 0, 0, 0))",
          "TypeError: function takes exactly 5 arguments (2 given)"}},
        {In::Both, "cloth_update_mesh_vertex_data(4, mesh, 1, 0)",
         "cloth_update_mesh_vertex_data(4, <mesh>, true, false)"},
        {In::Both, "cloth_update_particles_from_mesh_particles(4, mesh)",
         "cloth_update_particles_from_mesh_particles(4, <mesh>)"},
        {In::Both, "cloth_set_gpu_state(4, 2.5)",
         {"error: bad argument #2 to 'cloth_set_gpu_state' (state: number has no integer representation)",
          "cloth_set_gpu_state(4, true)"}},
        // Lua refuses 2.5 for the first actor, Python truncates it; the scene id is not the
        // plug-in's business.
        {In::Both, "joint_create(9, 2.5, 6, 1, 2, 3, 0, 0, 0, 7, 4, 5, 6, 0, 0, 0)",
         {"error: bad argument #2 to 'joint_create' (actor1_id: number has no integer representation)",
          "joint_create(2, 6, (1, 2, 3, 1), (0, 0, 0, 1), 7, (4, 5, 6, 1), (0, 0, 0, 1))"}},
        {In::LuaOnly, "joint_revolute_set_angular_limits(3, 1, 2, 3, 4, 5, 6, 7)",
         "joint_revolute_set_angular_limits(3, 1, 2, 3, 4, 5, 6, 7)"},
    });
    EXPECT_EQ(calls_of("kq_physx3.cloth_set_external_acceleration(4, 1, -9.5, 3)"),
              "cloth_set_external_acceleration(4, <address>)");
    EXPECT_EQ(acceleration[0], 1.0f);
    EXPECT_EQ(acceleration[1], -9.5f);
    EXPECT_EQ(acceleration[2], 3.0f);

    // A 90 degree turn about y gives the plug-in that rotation.
    fake->clear_calls();
    ASSERT_TRUE(run("kq_physx3.cloth_create_from_mesh(3, mesh, 0, 0, 0, 0, 0, 90, 0, 0, 0, 0)"));
    const std::vector<vyk::PluginCall> turned = fake->calls();
    ASSERT_EQ(turned.size(), 1u);
    vyk::quat q;
    q.from_euler(0, 90, 0);
    EXPECT_EQ(turned[0].args[4], vyk::plugin_arg_text(q));
}

// Counts are read as integers and widened with their sign; the short fluid function hands on
// 0.2, 0.2, 0.5, 0.5 behind the flags.
TEST_P(Physx3PluginTest, ParticleCountsAreIntegersWidenedWithTheirSign)
{
    expect_calls({
        {In::Both, "particle_system_create(3, 1000, 1, 0)",
         "particle_system_create(3, 1000, true, false)"},
        {In::Both, "particle_system_create(3, -1, 0, 2)",
         "particle_system_create(3, 18446744073709551615, false, true)"},
        // A fraction is no integer to Lua, which refuses it; Python truncates.
        {In::Both, "particle_system_create(3, 1000.5, 1, 1)",
         {"error: bad argument #2 to 'particle_system_create' (max_particles: number has no integer representation)",
          "particle_system_create(3, 1000, true, true)"}},
        {In::Both, "particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)",
         "particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"},
        {In::Both, "particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, 0, 0.2, 0.2, 0.5, 0.5)",
         "particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"},
        {In::Both, "particle_system_create_fluid_v2(3, -2, 1, 2, 3, 0, 1, 4, 5, 6, 7)",
         "particle_system_create_fluid(3, 18446744073709551614, false, true, 1, 2, 3, 4, 5, 6, "
         "7)"},
        {In::Both, "particle_system_set_gpu_state(6, 1)",
         "particle_system_set_gpu_state(6, true)"},
    });
    // The two fluid functions give the plug-in the very same fixed floats.
    std::vector<std::vector<float>> fixed;
    fake->on_particle_system_create_fluid = [&fixed](int, size_t, bool, bool, float, float,
                                                     float, float f, float g, float h, float i) {
        fixed.push_back({f, g, h, i});
        return 0;
    };
    ASSERT_TRUE(run("kq_physx3.particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)\n"
                    "kq_physx3.particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, 0, 0.2, 0.2, "
                    "0.5, 0.5)"));
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0], (std::vector<float>{0.2f, 0.2f, 0.5f, 0.5f}));
    EXPECT_EQ(fixed[1], fixed[0]);
}

// Lua's engine particle functions are one function under two names each.
TEST_P(Physx3PluginTest, EngineParticleFunctionsAreOneFunctionUnderTwoNames)
{
    expect_outcomes({
        {In::LuaOnly,
         "particle_system_to_qoz3d_ps == kq_physx3.particle_system_to_vyk_ps and 1 or 0",
         "1"},
        {In::LuaOnly,
         "particle_system_from_qoz3d_ps == kq_physx3.particle_system_from_vyk_ps and 1 or 0",
         "1"},
        {In::LuaOnly,
         "particle_system_to_vyk_ps == kq_physx3.particle_system_from_vyk_ps and 1 or 0",
         "0"},
    });
    // The ids name no engine particle system or vertex pool: nothing reaches the plug-in.
    expect_calls({
        {In::LuaOnly, "particle_system_to_qoz3d_ps(1, 987654)", ""},
        {In::Both, "particle_system_to_vyk_ps(1, 987654)", ""},
        {In::Both, "particle_system_position_to_vertex_pool(1, 987654)", ""},
    });
}

TEST_P(Physx3PluginTest, GettersGiveBackWhatThePluginWrites)
{
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2.5f, -3, 1); };
    fake->on_get_actor_orientation = [](int, vyk::quat& q) {
        q = vyk::quat(0.5f, 0.5f, 0.5f, 0.5f);
    };
    fake->on_actor_get_sleep_threshold = [](int, float* t) {
        *t = 0.25f;
        return true;
    };
    fake->on_actor_is_sleeping = [](int, int* s) {
        *s = 3;
        return true;
    };
    fake->on_cloth_is_running_on_gpu = [](int) { return true; };
    fake->on_gpu_get_total_memory_size_kb = [] { return size_t(8191); };
    fake->on_gpu_get_clock_frequency_khz = [] { return size_t(1500000); };
    fake->on_gpu_get_num_multiprocessors = [] { return size_t(40); };
    unsigned version = 0x03040100u;
    fake->on_get_physx_version = [&version] { return version; };
    fake->on_is_gpu_supported = [] { return true; };
    fake->on_run_simulation = [](int, float, float) { return true; };
    const std::string long_name(200, 'g');
    fake->on_gpu_get_name = [&long_name] { return long_name.c_str(); };
    const std::string name_kept(127, 'g');
    expect_outcomes({
        {In::Both, "actor_get_position(9)", "1.0, 2.5, -3.0"},
        {In::Both, "actor_get_orientation(9)", "0.5, 0.5, 0.5, 0.5"},
        {In::Both, "actor_get_sleep_threshold(9)", "0.25"},
        {In::Both, "actor_is_sleeping(9)", Outcome::whole("3")},
        {In::Both, "cloth_is_running_on_gpu(4)", Outcome::whole("1")},
        {In::Both, "gpu_get_total_memory_size_mb()", Outcome::whole("7")},
        {In::Both, "gpu_get_clock_frequency_khz()", Outcome::whole("1500000")},
        {In::Both, "gpu_get_num_multiprocessors()", Outcome::whole("40")},
        {In::Both, "get_physx_version()", Outcome::whole("50594048")},
        {In::Both, "gpu_is_supported()", Outcome::whole("1")},
        {In::Both, "run_simulation(1, 0.016, 1)", Outcome::whole("1")},
        {In::Both, "run_simulation_step(1, 0.016)", ZERO},
        // At most 127 characters of the plug-in's name.
        {In::Both, "gpu_get_name()", name_kept.c_str()},
    });
    // The version's top bit stays a bit of a positive number.
    version = 0x83040100u;
    expect_outcomes({
        {In::Both, "get_physx_version()", Outcome::whole("2198077696")},
        {In::Both, "get_physx_version(1, 2, 3)", Outcome::whole("2198077696")},
    });
    // A plug-in without a name leaves the "CPU" of the export.
    fake->on_gpu_get_name = [] { return static_cast<const char*>(nullptr); };
    expect_outcomes({{In::Both, "gpu_get_name()", "CPU"}});
}

// Each call of the table without the plug-in with one argument more: Python's parser refuses
// it and nothing reaches the plug-in or the batches, but for get_physx_version, which reads
// nothing; Lua leaves the argument aside and makes the calls it makes without it.
TEST_P(Physx3PluginTest, OneArgumentMoreRaisesInPythonAndIsLeftAsideInLua)
{
    const size_t batches = batch_count();
    for (const Row& row : WITHOUT_THE_PLUGIN) {
        if (!runs_here(row.in))
            continue;
        const std::string arguments = row.arguments;
        const std::string call = call_of(row, arguments);
        const std::string longer = call_of(row, arguments.empty() ? "0" : arguments + ", 0");
        if (lua()) {
            EXPECT_EQ(calls_of(longer), calls_of(call)) << longer;
            continue;
        }
        const std::string shown = calls_of(longer);
        if (std::string(row.function) == "get_physx_version") {
            EXPECT_EQ(shown, "get_physx_version()") << longer;
        } else {
            EXPECT_EQ(shown.rfind("TypeError: function takes exactly ", 0), 0u) << shown;
        }
    }
    if (!lua()) {
        EXPECT_EQ(batch_count(), batches);
    }
}

INSTANTIATE_IN_BOTH_LANGUAGES(Physx3Test);
INSTANTIATE_IN_BOTH_LANGUAGES(Physx3PluginTest);

}  // namespace physx3_test
