// The physics module in the process's interpreter over a started core with one window on the
// recording renderer: what every row gives back with the physics slot empty, the host's
// rigid-body batches made, filled and drawn without any plug-in, and what the rows hand the
// recording physics plug-in placed in the core's slot: argument order, the numbers a row adds
// itself, and what the plug-in's answers become.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/core/physx3_actor_array_list.h"
#include "plugins/python27/py_lib_physx3.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/core/recording_window.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_physx3_test {

namespace {

using py_outcome::outcome_of;

struct OutcomeCase {
    std::string call;     // a Python expression, kq_physx3 imported
    std::string outcome;  // its repr, or "<exception type>: <message>"
};

// Written from what a script gets without the physics plug-in: creators 0, results 0, getters
// their zeros, the GPU name "CPU", everything else None; the batches are the host's, so
// allocating one gives a new id.
const std::vector<OutcomeCase> WITHOUT_THE_PLUGIN = {
    {"actor_add_force(1, 0, 10, 0)", "None"},
    {"actor_add_force_at_position(1, 0, 10, 0, 1, 1, 1)", "None"},
    {"actor_apply_transform(1, 2)", "None"},
    {"actor_get_position(1)", "(0.0, 0.0, 0.0)"},
    {"actor_get_orientation(1)", "(0.0, 0.0, 0.0, 0.0)"},
    {"actor_get_sleep_threshold(1)", "0.0"},
    {"actor_is_sleeping(1)", "0"},
    {"actor_kill(1)", "None"},
    {"actor_put_to_sleep(1)", "None"},
    {"actor_set_angular_damping(1, 0.5)", "None"},
    {"actor_set_angular_velocity(1, 0, 1, 0)", "None"},
    {"actor_set_euler_angles(1, 0, 90, 0)", "None"},
    {"actor_set_gravity_state(1, 1)", "None"},
    {"actor_set_kinematic_state(1, 1)", "None"},
    {"actor_set_kinematic_target(1, 1, 2, 3, 4, 5, 6)", "None"},
    {"actor_set_kinematic_target_v2(1, 1, 2, 3, 4, 5, 6, 7)", "None"},
    {"actor_set_linear_damping(1, 0.5)", "None"},
    {"actor_set_linear_velocity(1, 1, 0, 0)", "None"},
    {"actor_set_orientation(1, 0, 0, 0, 1)", "None"},
    {"actor_set_position(1, 1, 2, 3)", "None"},
    {"actor_set_sleep_threshold(1, 0.01)", "None"},
    {"actor_wake_up(1, 0.4)", "None"},
    {"cloth_add_collision_plane(1, 0, 1, 0, 0)", "None"},
    {"cloth_create_from_mesh(1, 2, 1, 0, 1, 0, 0, 0, 0, 0, -1, 0)", "0"},
    {"cloth_is_running_on_gpu(1)", "0"},
    {"cloth_set_collision_sphere(1, 0, 0, 0, 0.5)", "None"},
    {"cloth_set_damping_coefficient(1, 0.2)", "None"},
    {"cloth_set_drag_coefficient(1, 0.2)", "None"},
    {"cloth_set_external_acceleration(1, 0, -9.8, 0)", "None"},
    {"cloth_set_friction_coefficient(1, 0.2)", "None"},
    {"cloth_set_gpu_state(1, 1)", "None"},
    {"cloth_set_solver_frequency(1, 60)", "None"},
    {"cloth_set_stiffness(1, 0.8)", "None"},
    {"cloth_update_mesh_vertex_data(1, 2, 1, 1)", "None"},
    {"cloth_update_particles_from_mesh_particles(1, 2)", "None"},
    {"create_actor_box(1, 1, 1, 1, 0, 5, 0, 10, 1)", "0"},
    {"create_actor_box_v2(1, 1, 1, 1, 0, 5, 0, 10, 1, 0, 0, 0)", "0"},
    {"create_actor_mesh(1, 2, 0, 0, 0, 10, 1)", "0"},
    {"create_actor_mesh_v2(1, 2, 0, 0, 0, 10, 1, 1)", "0"},
    {"create_actor_plane(1, 0, 1, 0, 0, 0)", "0"},
    {"create_actor_sphere(1, 0, 5, 0, 1, 10, 1)", "0"},
    {"create_actor_capsule(1, 0, 5, 0, 1, 2, 10, 1)", "0"},
    {"create_material(0.5, 0.5, 0.1)", "0"},
    {"create_scene(0, 9.81)", "0"},
    {"fetch_results(1)", "0"},
    {"get_physx_version()", "0"},
    {"get_physx_version(1, 2, 3)", "0"},
    {"gpu_get_clock_frequency_khz()", "0"},
    {"gpu_get_name()", "'CPU'"},
    {"gpu_get_num_multiprocessors()", "0"},
    {"gpu_get_total_memory_size_mb()", "0"},
    {"gpu_is_arch_sm_supported('sm_70')", "0"},
    {"gpu_is_dedicated()", "0"},
    {"gpu_is_supported()", "0"},
    {"joint_create(1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0)", "0"},
    {"joint_distance_set_distances(1, 0.5, 2)", "None"},
    {"joint_distance_set_spring(1, 10, 0.5)", "None"},
    {"joint_kill(1)", "None"},
    {"joint_prismatic_set_limits(1, -1, 1, 0.1)", "None"},
    {"joint_revolute_set_rotational_limits(1, -1, 1, 0.1)", "None"},
    {"joint_set_break_force(1, 100, 100)", "None"},
    {"joint_set_motor_params(1, 10, 100, 1, 0)", "None"},
    {"joint_spherical_set_limit_cone(1, 0.5, 0.5, 0.1)", "None"},
    {"particle_system_create(1, 1000, 1, 0)", "0"},
    {"particle_system_create_fluid(1, 1000, 0.1, 0.2, 0.3, 1, 0)", "0"},
    {"particle_system_create_fluid_v2(1, 1000, 0.1, 0.2, 0.3, 1, 0, 0.2, 0.2, 0.5, 0.5)", "0"},
    {"particle_system_from_vyk_ps(1, 2)", "None"},
    {"particle_system_position_from_vertex_pool(1, 2)", "None"},
    {"particle_system_position_to_vertex_pool(1, 2)", "None"},
    {"particle_system_to_vyk_ps(1, 2)", "None"},
    {"pvd_connect('127.0.0.1', 5425)", "0"},
    {"pvd_disconnect()", "None"},
    {"run_simulation(1, 0.016, 1)", "0"},
    {"run_simulation_step(1, 0.016)", "0"},
    {"set_simulation_scales(1, 1000, 10)", "None"},
    {"set_scene_gravity(1, 0, -9.8, 0)", "None"},
    {"start()", "0"},
    {"stop()", "0"},
    {"rb_alloc_actors(4) > 0", "True"},
    {"rb_free_actors(123456)", "None"},
    {"rb_set_actor_id(123456, 0, 5)", "None"},
    {"rb_set_actor_render_state(123456, 0, 1)", "None"},
    {"rb_render_all_actors(123456, 2)", "None"},
    {"rb_render_all_actors_instancing(123456, 2)", "None"},
    {"set_gpu_mem_size_factor(2)", "None"},
    {"set_solver_iteration_counts(4, 1)", "None"},
    {"set_max_depenetration_velocity(3)", "None"},
    {"set_contact_rest_offset(0.02, 0.01)", "None"},
    {"particle_system_set_gpu_state(1, 1)", "None"},
    {"check_results(1)", "0"},
};

// The started core of the script API with its recording window, and the process's interpreter
// with kq_physx3 imported into __main__.
class PyLibPhysX3 : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
        ASSERT_TRUE(python_test::run("import kq_physx3"));
    }

    void expect_outcomes(const std::vector<OutcomeCase>& cases)
    {
        for (const OutcomeCase& c : cases)
            EXPECT_EQ(outcome_of("kq_physx3." + c.call), c.outcome) << c.call;
    }

    // Runs `code`, which must not raise, and gives back the int global `name`.
    static int int_after(const std::string& code, const char* name)
    {
        EXPECT_TRUE(python_test::run(code)) << code;
        return std::stoi(python_test::global_repr(name));
    }

    size_t batch_count()
    {
        return core->get_physics_actor_arrays().locked(
            [](qoz::Physx3ActorArrayList& arrays) { return arrays.size(); });
    }
};

// With the recording plug-in in the physics slot and a mesh in the window, published to
// scripts as `mesh`.
class PyLibPhysX3Plugin : public PyLibPhysX3 {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PyLibPhysX3::SetUp());
        fake = load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                               [this] { return core->get_plugin_physx(); });
        ASSERT_NE(fake, nullptr);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh_id, 2, 2), 1);
        ASSERT_TRUE(python_test::run("mesh = " + std::to_string(mesh_id)));
        mesh_text = vyk::plugin_arg_text(static_cast<const void*>(
            qoz::capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH)));
    }

    // The calls that running `code` (which must not raise) made, as "name(arg, arg)" texts.
    std::vector<std::string> calls_of(const std::string& code)
    {
        fake->clear_calls();
        EXPECT_TRUE(python_test::run(code)) << code;
        std::vector<std::string> texts;
        for (const vyk::PluginCall& call : fake->calls())
            texts.push_back(call.text());
        return texts;
    }

    struct CallCase {
        std::string code;
        std::vector<std::string> calls;
    };
    void expect_calls(const std::vector<CallCase>& cases)
    {
        for (const CallCase& c : cases)
            EXPECT_EQ(calls_of(c.code), c.calls) << c.code;
    }

    vyk::RecordingPhysX3* fake = nullptr;
    int mesh_id = 0;
    std::string mesh_text;
};

}  // namespace

// ---- Without the plug-in ----

TEST_F(PyLibPhysX3, WithoutThePluginEveryRowGivesItsAbsentAnswerAndLogsNothing)
{
    ASSERT_EQ(WITHOUT_THE_PLUGIN.size(), 90u);  // 89 rows, get_physx_version twice
    LogCapture log;
    expect_outcomes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibPhysX3, OnlyGetPhysxVersionTakesArgumentsItDoesNotRead)
{
    expect_outcomes({
        {"get_physx_version('x', None, [1])", "0"},
        // Keywords are the interpreter's to refuse: no row takes them.
        {"get_physx_version(k=2)", "TypeError: get_physx_version() takes no keyword arguments"},
        {"start(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"gpu_get_name(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"create_actor_box(1, 1, 1, 1, 0, 5, 0, 10, 1, 0)",
         "TypeError: function takes exactly 9 arguments (10 given)"},
        {"create_actor_mesh_v2(1, 2, 0, 0, 0, 10, 1)",
         "TypeError: function takes exactly 8 arguments (7 given)"},
        {"rb_set_actor_id(1, 0, 5, 6)", "TypeError: function takes exactly 3 arguments (4 given)"},
    });
}

// The row that takes any arguments borrows an empty tuple for its reading; its calls, with and
// without arguments, and the shapes of the other rows' answers keep nothing behind.
TEST_F(PyLibPhysX3, NoReferenceIsLeftBehindByTheModulesShapes)
{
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

TEST_F(PyLibPhysX3, ABatchGetsAnIdThatNoNodeBears)
{
    int before = 0;
    ASSERT_EQ(qoz_object_create(&before), 1);
    const int batch = int_after("batch = kq_physx3.rb_alloc_actors(16)", "batch");
    int after = 0;
    ASSERT_EQ(qoz_object_create(&after), 1);

    ASSERT_GE(batch, 1);
    EXPECT_NE(batch, before);
    EXPECT_NE(batch, after);
    EXPECT_EQ(qoz::capi::node(0, batch, vyk::NODE_TYPE_OBJECT), nullptr);
    const qoz::sPhysX_GRB_Actor_Array* record = qoz_physx3_grb_get_actors_array(batch);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->num_actors, 16u);
    EXPECT_NE(int_after("other = kq_physx3.rb_alloc_actors(16)", "other"), batch);
}

// The slot is "I", taken modulo 2^32: -1 is 2^32 - 1 and 2^32 + 3 is 3. Only slots below the
// count reach an entry; the batch's count itself and past it leave every entry as it was.
TEST_F(PyLibPhysX3, OnlySlotsBelowTheCountWriteAnEntry)
{
    const int batch = int_after("batch = kq_physx3.rb_alloc_actors(16)", "batch");
    qoz::sPhysX_GRB_Actor_Array* record = qoz_physx3_grb_get_actors_array(batch);
    ASSERT_NE(record, nullptr);

    struct Case {
        const char* slot;
        int written;  // the entry that takes the values, -1 for none
    };
    for (const Case& c : {Case{"16", -1}, Case{"17", -1}, Case{"-1", -1}, Case{"2**32 + 3", 3},
                          Case{"15", 15}, Case{"0", 0}}) {
        SCOPED_TRACE(c.slot);
        for (size_t i = 0; i < 16; ++i)
            record->actors[i] = {0, 0};
        const std::string slot = c.slot;
        const std::string outcomes =
            outcome_of("(kq_physx3.rb_set_actor_id(batch, " + slot + ", 9), " +
                       "kq_physx3.rb_set_actor_render_state(batch, " + slot + ", 1))");
        EXPECT_EQ(outcomes, "(None, None)");
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(record->actors[i].actor_id, i == c.written ? 9 : 0) << i;
            EXPECT_EQ(record->actors[i].render_state, i == c.written ? 1 : 0) << i;
        }
    }
}

TEST_F(PyLibPhysX3, ACountTheHostRefusesGivesZeroAndFreeingTwiceFreesOnce)
{
    const size_t start = batch_count();
    expect_outcomes({
        // -1 wraps to 2^32 - 1, past the largest batch.
        {"rb_alloc_actors(-1)", "0"},
        {"rb_alloc_actors(2**20 + 1)", "0"},
        {"rb_alloc_actors('4')", "TypeError: 'str' object cannot be interpreted as an integer"},
    });
    EXPECT_EQ(batch_count(), start);

    const int batch = int_after("batch = kq_physx3.rb_alloc_actors(2)", "batch");
    EXPECT_EQ(batch_count(), start + 1);
    expect_outcomes({{"rb_free_actors(batch)", "None"}, {"rb_free_actors(batch)", "None"}});
    EXPECT_EQ(batch_count(), start);
    EXPECT_EQ(qoz_physx3_grb_get_actors_array(batch), nullptr);
}

TEST_F(PyLibPhysX3, WithoutThePluginTheRenderRowsDrawNothing)
{
    int mesh = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh, 2, 2), 1);
    ASSERT_TRUE(python_test::run("mesh = " + std::to_string(mesh) + "\n" +
                                 "batch = kq_physx3.rb_alloc_actors(3)\n"
                                 "for slot in range(3):\n"
                                 "    kq_physx3.rb_set_actor_id(batch, slot, slot + 1)\n"
                                 "    kq_physx3.rb_set_actor_render_state(batch, slot, 1)\n"));
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(win);
    renderer->clear_calls();
    expect_outcomes({
        {"rb_render_all_actors(batch, mesh)", "None"},
        {"rb_render_all_actors_instancing(batch, mesh)", "None"},
    });
    EXPECT_EQ(renderer->call_texts(), std::vector<std::string>{});

    // The same rows reach the renderer once the plug-in is in the slot.
    ASSERT_NE(load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                              [this] { return core->get_plugin_physx(); }),
              nullptr);
    ASSERT_TRUE(python_test::run("kq_physx3.rb_render_all_actors(batch, mesh)"));
    EXPECT_NE(renderer->call_texts(), std::vector<std::string>{});
}

// ---- With the recording plug-in ----

TEST_F(PyLibPhysX3Plugin, CreatorsHandOnTheirNumbersAndTheOnesTheyAddInOrder)
{
    const std::string mesh = mesh_text;
    expect_calls({
        // The short box row hands on 0, 0, 0 after its seven numbers and the kind.
        {"kq_physx3.create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"}},
        {"kq_physx3.create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 0.0, 0.0, 0.0)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0)"}},
        {"kq_physx3.create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)",
         {"create_actor_box(3, 8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11)"}},
        // The short fluid row hands on 0.2, 0.2, 0.5, 0.5 behind its numbers and flags.
        {"kq_physx3.particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)",
         {"particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"}},
        {"kq_physx3.particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, 0, 0.2, 0.2, 0.5, 0.5)",
         {"particle_system_create_fluid(3, 100, true, false, 1, 2, 3, 0.2, 0.2, 0.5, 0.5)"}},
        {"kq_physx3.particle_system_create_fluid_v2(3, -2, 1, 2, 3, 0, 1, 4, 5, 6, 7)",
         {"particle_system_create_fluid(3, 18446744073709551614, false, true, 1, 2, 3, 4, 5, 6, "
          "7)"}},
        // "i" counts widen with their sign.
        {"kq_physx3.particle_system_create(3, -1, 0, 2)",
         {"particle_system_create(3, 18446744073709551615, false, true)"}},
        // The mesh rows: the flag is 0, or the last argument, and goes before the numbers.
        {"kq_physx3.create_actor_mesh(3, mesh, 1, 2, 3, 4, 5)",
         {"create_actor_mesh(3, false, " + mesh + ", 5, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_mesh_v2(3, mesh, 1, 2, 3, 4, 5, 1)",
         {"create_actor_mesh(3, true, " + mesh + ", 5, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_plane(3, 1, 2, 3, 4, 6)",
         {"create_actor_plane(3, 6, 1, 2, 3, 4)"}},
        {"kq_physx3.create_actor_sphere(3, 1, 2, 3, 4, 5, 6)",
         {"create_actor_sphere(3, 6, 1, 2, 3, 4, 5)"}},
        // "i" truncates a float toward zero.
        {"kq_physx3.create_actor_capsule(3.9, 1, 2, 3, 4, 5, 6, 7)",
         {"create_actor_capsule(3, 7, 1, 2, 3, 4, 5, 6)"}},
        {"kq_physx3.create_material(0.5, 0.25, 0.125)", {"create_material(0.5, 0.25, 0.125)"}},
        {"kq_physx3.create_scene(2, 0.5)", {"create_scene(true, 0.5)"}},
        {"kq_physx3.joint_create(9, 5, 6, 1, 2, 3, 0, 0, 0, 7, 4, 5, 6, 0, 0, 0)",
         {"joint_create(5, 6, (1, 2, 3, 1), (0, 0, 0, 1), 7, (4, 5, 6, 1), (0, 0, 0, 1))"}},
        {"kq_physx3.cloth_create_from_mesh(3, mesh, 1, 1, 2, 3, 0, 0, 0, 4, 5, 6)",
         {"cloth_create_from_mesh(true, 3, " + mesh + ", (1, 2, 3, 1), (0, 0, 0, 1), " +
          "(4, 5, 6, 0))"}},
    });

    // The two fluid rows give the plug-in the very same fixed floats.
    std::vector<std::vector<float>> fixed;
    fake->on_particle_system_create_fluid = [&fixed](int, size_t, bool, bool, float, float,
                                                     float, float f, float g, float h, float i) {
        fixed.push_back({f, g, h, i});
        return 0;
    };
    ASSERT_TRUE(python_test::run("kq_physx3.particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)\n"
                                 "kq_physx3.particle_system_create_fluid_v2(3, 100, 1, 2, 3, 1, "
                                 "0, 0.2, 0.2, 0.5, 0.5)"));
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0], (std::vector<float>{0.2f, 0.2f, 0.5f, 0.5f}));
    EXPECT_EQ(fixed[1], fixed[0]);
}

TEST_F(PyLibPhysX3Plugin, CreatorsGiveBackThePluginsIds)
{
    fake->on_create_actor_box = [](int, int, float, float, float, float, float, float, float,
                                   float, float, float) { return 21; };
    fake->on_particle_system_create_fluid = [](int, size_t, bool, bool, float, float, float,
                                               float, float, float, float) { return 31; };
    fake->on_create_scene = [](bool, float) { return 5; };
    expect_outcomes({
        {"create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8)", "21"},
        {"create_actor_box_v2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", "21"},
        {"particle_system_create_fluid(3, 100, 1, 2, 3, 1, 0)", "31"},
        {"create_scene(1, 0.5)", "5"},
    });
    // The id the export writes comes back whatever it answered: a refused scene's code too.
    fake->on_create_scene = [](bool, float) { return -1; };
    expect_outcomes({{"create_scene(0, 0.5)", "-1"}});
}

TEST_F(PyLibPhysX3Plugin, SettersHandOnTheirArgumentsAndABadArgumentCallsNothing)
{
    expect_calls({
        {"kq_physx3.actor_set_position(9, 1, 2, 3)", {"set_actor_position(9, (1, 2, 3, 1))"}},
        {"kq_physx3.actor_set_orientation(9, 0.5, 0.5, 0.5, 0.5)",
         {"set_actor_orientation(9, (0.5, 0.5, 0.5, 0.5))"}},
        {"kq_physx3.actor_kill(2.5)", {"kill_actor(2)"}},
        {"kq_physx3.actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6)",
         {"actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6)"}},
        // A flag is anything but 0.
        {"kq_physx3.actor_set_gravity_state(9, -1)", {"actor_set_gravity_state(9, true)"}},
        {"kq_physx3.actor_set_kinematic_state(9, 0)", {"actor_set_kinematic_state(9, false)"}},
        {"kq_physx3.joint_set_motor_params(4, 1, 2, 2, 0)",
         {"joint_set_motor_params(4, 1, 2, true, false)"}},
        {"kq_physx3.cloth_add_collision_plane(4, 1, 2, 3, 4)",
         {"cloth_add_collision_plane(4, (1, 2, 3, 4))"}},
        {"kq_physx3.cloth_update_mesh_vertex_data(4, mesh, 1, 0)",
         {"cloth_update_mesh_vertex_data(4, " + mesh_text + ", true, false)"}},
        {"kq_physx3.pvd_connect('localhost', 5425)", {"pvd_connect(\"localhost\", 5425)"}},
        {"kq_physx3.set_solver_iteration_counts(4, -1)", {"set_solver_iteration_counts(4, -1)"}},
        {"kq_physx3.get_physx_version(1, 2, 3)", {"get_physx_version()"}},
    });
    // The parser refuses before anything reaches the plug-in.
    fake->clear_calls();
    expect_outcomes({
        {"actor_set_position(9, 'x', 2, 3)", "TypeError: must be real number, not str"},
        {"create_actor_box(3, 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "TypeError: function takes exactly 9 arguments (10 given)"},
        {"gpu_is_arch_sm_supported(b'sm_70')", "TypeError: argument 1 must be str, not bytes"},
    });
    EXPECT_EQ(fake->calls().size(), 0u);
}

// Each call of the absent table with one argument more: the parser's TypeError, and nothing
// reaches the plug-in or the batches; get_physx_version alone reads nothing and answers.
TEST_F(PyLibPhysX3Plugin, OneArgumentMoreRaisesTypeErrorAndCallsNothing)
{
    const size_t batches = batch_count();
    for (const OutcomeCase& c : WITHOUT_THE_PLUGIN) {
        const size_t close = c.call.rfind(')');
        const bool empty = c.call[close - 1] == '(';
        const std::string call = c.call.substr(0, close) + (empty ? "0" : ", 0") + ")";
        fake->clear_calls();
        const std::string outcome = outcome_of("kq_physx3." + call.substr(0, call.find(" > ")));
        if (call.rfind("get_physx_version", 0) == 0) {
            EXPECT_EQ(outcome, "0") << call;
            EXPECT_EQ(fake->calls().size(), 1u) << call;
        } else {
            EXPECT_EQ(outcome.rfind("TypeError: function takes exactly ", 0), 0u)
                << call << ": " << outcome;
            EXPECT_EQ(fake->calls().size(), 0u) << call;
        }
    }
    EXPECT_EQ(batch_count(), batches);
}

TEST_F(PyLibPhysX3Plugin, GettersGiveBackWhatThePluginWrites)
{
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2.5f, -3, 1); };
    fake->on_get_actor_orientation = [](int, vyk::quat& q) {
        q = vyk::quat(0.5f, 0.5f, 0.5f, 0.5f);
    };
    fake->on_actor_get_sleep_threshold = [](int, float* t) {
        *t = 0.25f;
        return true;
    };
    fake->on_gpu_get_total_memory_size_kb = [] { return size_t(8191); };
    fake->on_gpu_get_num_multiprocessors = [] { return size_t(40); };
    fake->on_get_physx_version = [] { return 0x83040100u; };
    fake->on_is_gpu_supported = [] { return true; };
    fake->on_run_simulation = [](int, float, float) { return true; };
    const std::string long_name(200, 'g');
    fake->on_gpu_get_name = [&long_name] { return long_name.c_str(); };
    expect_outcomes({
        {"actor_get_position(9)", "(1.0, 2.5, -3.0)"},
        {"actor_get_orientation(9)", "(0.5, 0.5, 0.5, 0.5)"},
        {"actor_get_sleep_threshold(9)", "0.25"},
        {"gpu_get_total_memory_size_mb()", "7"},
        {"gpu_get_num_multiprocessors()", "40"},
        // "I": the version's top bit stays a bit of a positive int.
        {"get_physx_version()", "2198077696"},
        {"get_physx_version(1, 2, 3)", "2198077696"},
        {"gpu_is_supported()", "1"},
        {"run_simulation(1, 0.016, 1)", "1"},
        {"run_simulation_step(1, 0.016)", "0"},
        // At most 127 characters of the plug-in's name.
        {"gpu_get_name() == 'g' * 127", "True"},
    });
    // A plug-in without a name leaves the "CPU" of the export.
    fake->on_gpu_get_name = [] { return static_cast<const char*>(nullptr); };
    expect_outcomes({{"gpu_get_name()", "'CPU'"}});
}

}  // namespace py_lib_physx3_test
