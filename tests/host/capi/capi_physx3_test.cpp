// The physics functions against the recording physics plug-in: what each answers with the slot
// empty, the arguments each hands its operation and in which order, the script values turned
// into the plug-in's vectors, simulated poses written onto objects, and the missing nodes,
// destinations and arrays that must end a call before the plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/gpu/object.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_common.h"
#include "host/capi/capi_ps.h"
#include "host/capi/capi_vertex_pool.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/core/recording_window.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_physx3_test {

namespace {

// The value has to survive conversion to int, size_t, unsigned and float exactly, because it is
// compared with == in all of those types. It also has to differ from every value a test expects to
// be written, such as the ids 0, 31, 32, 41, 42 and 43. Keep both in mind when changing it or when
// adding a hook that returns an id.
constexpr int CANARY = 77;
constexpr char CANARY_TEXT = 'x';
// Not the id of any node the fixture makes.
constexpr int ACTOR = 4242;
// About 0.7071, the sine and cosine of 45 degrees. A quaternion holds half the turning angle, so a
// quarter turn has this value both on its axis and in w: 90 degrees about y is (0, S, 0, S).
const float S = std::sqrt(0.5f);

// Outputs set to values no function writes, so a test sees whatever was written.
struct Outputs {
    // The default member initialisers below run before this body, so only the text is left to
    // fill. It gets 127 filler characters and a terminator, which keeps it a valid C string that
    // can be compared and printed even if no function writes to it.
    Outputs()
    {
        memset(text, CANARY_TEXT, sizeof(text) - 1);
        text[sizeof(text) - 1] = '\0';
    }
    int id = CANARY;
    int flag = CANARY;
    size_t size = CANARY;
    unsigned version = CANARY;
    // All four elements are listed because a shorter list would set the rest to zero, and zero is
    // a value the functions do write. The braces accept an int here because CANARY is a constant
    // that float holds exactly; a non-constant int would be a narrowing error.
    float f[4] = {CANARY, CANARY, CANARY, CANARY};
    // The GPU name function gets a bare pointer and no length, so this size has to match the
    // longest text it writes: 127 characters and the terminator, as the long-name case below
    // shows. A smaller array would be overrun by that case.
    char text[128];

    bool floats_untouched() const
    {
        // Exact comparison is fine because the filler value has an exact float form. A NaN would
        // count as a write too, since NaN is unequal to everything.
        for (float v : f)
            if (v != CANARY)
                return false;
        return true;
    }
    bool untouched() const
    {
        // The casts keep both sides unsigned in the size and version comparisons. The text is
        // compared up to its first terminator, so a function that wrote an empty string or any
        // shorter text would also be noticed.
        return id == CANARY && flag == CANARY && size == size_t(CANARY) &&
               version == unsigned(CANARY) && floats_untouched() &&
               text == std::string(127, CANARY_TEXT);
    }
};

std::string text_of(const void* pointer)
{
    // Expected texts take their pointers from the recorder's own formatter instead of building the
    // address here, so the comparison with a recorded call does not depend on how a pointer is
    // printed.
    return vyk::RecordingRendererBase::arg_text(pointer);
}

std::string text_of(const vyk::quat& q)
{
    // Overload for the rotations shown in failure messages. A quaternion passed by value picks
    // this one, while an object or context pointer picks the pointer version above.
    return vyk::plugin_arg_text(q);
}

// "(x, y, z)" of a position or scale.
std::string xyz(const vyk::vec4& v)
{
    // Drops w, so two vectors that differ in nothing but w give the same text. Tests that care
    // about w look at the recorded call, where it is printed.
    return vyk::RecordingRendererBase::arg_text(vyk::vec3(v.x, v.y, v.z));
}

// Compares component by component with a small tolerance, because angles pass through sine and
// cosine in floating point and a half turn need not give a w of exactly 0. The sign counts: q and
// -q describe the same rotation but are not near each other here, so expected values must use the
// sign the conversion produces.
bool near(const vyk::quat& a, const vyk::quat& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
           std::fabs(a.z - b.z) < 1e-5f && std::fabs(a.w - b.w) < 1e-5f;
}

// Compares the bytes of the sixteen elements, with no tolerance; even 0 and -0 differ. An expected
// matrix therefore has to be built by the same operations as the actual one, or copied element by
// element.
bool same(const vyk::mat4& a, const vyk::mat4& b)
{
    return memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

// A core with one window that holds one node of each kind the functions look up.
class PhysicsCore : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // An ASSERT in a called function leaves that function and not this one. The wrapper turns
        // a failure in the base set-up into a return here, so the nodes are not created in a core
        // that was not set up.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        // The nodes are made through the C functions, so their ids are the kind a script would
        // hold. The helpers and tests below look them up in window 0, and each creator must answer
        // 1 before its id is used.
        ASSERT_EQ(qoz_object_create(&object_id), 1);
        ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh_id, 2, 2), 1);
        ASSERT_EQ(QOZ_C_VertexPool_Init(8, false, &pool_id), 1);
        ASSERT_EQ(qoz_ps_create(0, &system_id, 8, 1.0f), 1);
    }

    vyk::Object* object(int id = 0)
    {
        // An id of 0 stands for the fixture's own object; other ids let a test reach an object it
        // made itself. The lookup is repeated on each call, and callers use the result without
        // checking it, so the id must name an existing object.
        return qoz::capi::node_as<vyk::Object>(0, id ? id : object_id, vyk::NODE_TYPE_OBJECT);
    }
    // Gives the node behind the mesh id, which is what the plug-in receives in place of the id.
    // Tests that declare a local int named mesh hide this function from that point on.
    vyk::Mesh* mesh() { return qoz::capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH); }

    int object_id = 0;
    int mesh_id = 0;
    int pool_id = 0;
    int system_id = 0;
};

// The same with the recording plug-in in the physics slot.
class CapiPhysX3 : public PhysicsCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PhysicsCore::SetUp());
        // The lambda reads the physics slot of the core, so the recorder the tests talk to is the
        // one the C functions will find there. A null result stops the set-up, because the tests
        // use the pointer without a check.
        fake = load_fake<vyk::RecordingPhysX3>("plugin_slot_physx3",
                                               [this] { return core->get_plugin_physx(); });
        ASSERT_NE(fake, nullptr);
    }

    // One line of a table test: a call, the answer the script gets and what the plug-in must have
    // recorded. The fields are filled by position, so a new field belongs at the end, with a
    // default, unless all rows are changed with it.
    struct Row {
        const char* name;
        std::function<int(Outputs&)> run;
        int answer;
        // The complete list of recorded calls in order, each as name(arguments). An extra call
        // fails the row just as a missing one does. Rows use different numbers for neighbouring
        // arguments, so two swapped arguments change the text.
        std::vector<std::string> calls;
        // What the id out-pointer holds afterwards.
        int id = CANARY;
    };

    // Runs each row with an empty call list and fresh outputs, so rows do not depend on one
    // another's results. The hooks set on the plug-in before this call stay in force for the whole
    // table. EXPECT is used so that one failing row does not hide the rest; the row name tells
    // them apart.
    void check(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            // Recorded calls pile up until cleared. Without this the second row would be compared
            // with the first row's call as well as its own.
            fake->clear_calls();
            Outputs outputs;
            EXPECT_EQ(row.run(outputs), row.answer) << row.name;
            EXPECT_EQ(fake->call_texts(), row.calls) << row.name;
            EXPECT_EQ(outputs.id, row.id) << row.name;
        }
    }

    vyk::RecordingPhysX3* fake = nullptr;
};

// These arrays live at namespace scope, so the table lambdas can use them without capturing them.
// The elements of each non-zero array differ, so a mixed-up component shows in the recorded text.
const float POSITION[3] = {1, 2, 3};
// Zero angles must come out as the identity rotation (0, 0, 0, 1).
const float NO_ANGLES[3] = {0, 0, 0};
const float DIRECTION[3] = {4, 5, 6};
const float PLANE[4] = {1, 2, 3, 4};

}  // namespace

// Runs on the fixture without a plug-in. The node ids are real and the destinations are not null,
// so a 0 here comes from the empty slot and not from a missing argument; missing arguments have
// their own test further down. A new physics function needs an entry in this table.
TEST_F(PhysicsCore, WithAnEmptySlotEveryFunctionAnswersZeroAndWritesNothingButTheCpuName)
{
    // Smaller than the row type used with the recorder: there is no plug-in to record calls, and
    // the expected answer is 0 for every entry.
    struct Call {
        const char* name;
        std::function<int(Outputs&)> run;
    };
    // Copies of the fixture's ids, so the lambdas capture plain ints by value and do not need the
    // fixture itself. The local mesh hides the fixture function of the same name within this test.
    const int mesh = mesh_id;
    const int pool = pool_id;
    const int system = system_id;
    const int target = object_id;
    const std::vector<Call> every_function = {
        {"start", [](Outputs&) { return qoz_physx3_start(); }},
        {"stop", [](Outputs&) { return qoz_physx3_stop(); }},
        {"set_simulation_scales",
         [](Outputs&) { return qoz_physx3_set_simulation_scales(1, 2, 3); }},
        {"set_gpu_mem_size_factor",
         [](Outputs&) { return qoz_physx3_set_gpu_mem_size_factor(2); }},
        {"set_solver_iteration_counts",
         [](Outputs&) { return qoz_physx3_set_solver_iteration_counts(4, 1); }},
        {"set_max_depenetration_velocity",
         [](Outputs&) { return qoz_physx3_set_max_depenetration_velocity(3); }},
        {"set_contact_rest_offset",
         [](Outputs&) { return qoz_physx3_set_contact_rest_offset(1, 2); }},
        {"is_gpu_supported", [](Outputs&) { return qoz_physx3_is_gpu_supported(); }},
        {"gpu_get_num_multiprocessors",
         [](Outputs& o) { return qoz_physx3_gpu_get_num_multiprocessors(&o.size); }},
        {"gpu_get_clock_frequency_khz",
         [](Outputs& o) { return qoz_physx3_gpu_get_clock_frequency_khz(&o.size); }},
        {"gpu_get_total_memory_size_mb",
         [](Outputs& o) { return qoz_physx3_gpu_get_total_memory_size_mb(&o.size); }},
        {"gpu_is_dedicated", [](Outputs&) { return qoz_physx3_gpu_is_dedicated(); }},
        {"gpu_is_arch_sm_supported",
         [](Outputs&) { return qoz_physx3_gpu_is_arch_sm_supported("sm_70"); }},
        {"get_physx_version",
         [](Outputs& o) { return qoz_physx3_get_physx_version(&o.version); }},
        {"create_scene", [](Outputs& o) { return qoz_physx3_create_scene(&o.id, 1, 0.5f); }},
        {"set_scene_gravity",
         [](Outputs&) { return qoz_physx3_set_scene_gravity(1, 0, -9.8f, 0); }},
        {"create_material",
         [](Outputs& o) { return qoz_physx3_create_material(&o.id, 1, 2, 3); }},
        {"run_simulation", [](Outputs&) { return qoz_physx3_run_simulation(1, 0.1f, 0.2f); }},
        {"run_simulation_step", [](Outputs&) { return qoz_physx3_run_simulation_step(1, 0.1f); }},
        {"fetch_results", [](Outputs&) { return qoz_physx3_fetch_results(1); }},
        {"check_results", [](Outputs&) { return qoz_physx3_check_results(1); }},
        {"create_actor_plane",
         [](Outputs& o) { return qoz_physx3_create_actor_plane(1, &o.id, 0, 1, 0, 0, 1); }},
        {"create_actor_sphere",
         [](Outputs& o) { return qoz_physx3_create_actor_sphere(1, &o.id, 1, 2, 3, 4, 5, 1); }},
        {"create_actor_capsule",
         [](Outputs& o) {
             return qoz_physx3_create_actor_capsule(1, &o.id, 1, 2, 3, 4, 5, 6, 1);
         }},
        {"create_actor_box",
         [](Outputs& o) {
             return qoz_physx3_create_actor_box(1, &o.id, 1, 2, 3, 4, 5, 6, 7, 1, 8, 9, 10);
         }},
        {"create_actor_mesh",
         [mesh](Outputs& o) {
             return qoz_physx3_create_actor_mesh(1, &o.id, mesh, 1, 1, 2, 3, 4, 1);
         }},
        {"kill_actor", [](Outputs&) { return qoz_physx3_kill_actor(1); }},
        {"set_actor_position",
         [](Outputs&) { return qoz_physx3_set_actor_position(1, 1, 2, 3); }},
        {"set_actor_euler_angles",
         [](Outputs&) { return qoz_physx3_set_actor_euler_angles(1, 0, 90, 0); }},
        {"set_actor_orientation",
         [](Outputs&) { return qoz_physx3_set_actor_orientation(1, 0, 0, 0, 1); }},
        {"set_actor_transform",
         [](Outputs&) { return qoz_physx3_set_actor_transform(1, 1, 2, 3, 0, 0, 0, 1); }},
        {"get_actor_position",
         [](Outputs& o) { return qoz_physx3_get_actor_position(1, &o.f[0], &o.f[1], &o.f[2]); }},
        {"get_actor_orientation",
         [](Outputs& o) {
             return qoz_physx3_get_actor_orientation(1, &o.f[0], &o.f[1], &o.f[2], &o.f[3]);
         }},
        {"apply_actor_transform",
         [target](Outputs&) { return qoz_physx3_apply_actor_transform(1, target); }},
        {"apply_actor_transform_v2",
         [target](Outputs&) { return qoz_physx3_apply_actor_transform_v2(1, target); }},
        {"apply_actor_transform_v3",
         [target](Outputs&) {
             // This function returns nothing, so the wrapper supplies the 0 the loop expects. What
             // it does to the object is judged by the matrix comparison after the loop.
             qoz_physx3_apply_actor_transform_v3(1, target);
             return 0;
         }},
        {"apply_actor_transform_with_scale",
         [target](Outputs&) {
             return qoz_physx3_apply_actor_transform_with_scale(1, target, 2, 2, 2);
         }},
        {"actor_set_kinematic_target_transform",
         [target](Outputs&) {
             // The object comes first and the actor second, the reverse of the apply functions
             // above.
             return qoz_physx3_actor_set_kinematic_target_transform(target, 1);
         }},
        {"actor_set_kinematic_target",
         [](Outputs&) { return qoz_physx3_actor_set_kinematic_target(1, 1, 2, 3, 4, 5, 6); }},
        {"actor_set_kinematic_target_v2",
         [](Outputs&) {
             return qoz_physx3_actor_set_kinematic_target_v2(1, 1, 2, 3, 4, 5, 6, 7);
         }},
        {"actor_set_kinematic_state",
         [](Outputs&) { return qoz_physx3_actor_set_kinematic_state(1, true); }},
        {"actor_set_gravity_state",
         [](Outputs&) { return qoz_physx3_actor_set_gravity_state(1, true); }},
        {"actor_set_sleep_threshold",
         [](Outputs&) { return qoz_physx3_actor_set_sleep_threshold(1, 0.5f); }},
        {"actor_get_sleep_threshold",
         [](Outputs& o) { return qoz_physx3_actor_get_sleep_threshold(1, &o.f[0]); }},
        {"actor_is_sleeping",
         [](Outputs& o) { return qoz_physx3_actor_is_sleeping(1, &o.flag); }},
        {"actor_put_to_sleep", [](Outputs&) { return qoz_physx3_actor_put_to_sleep(1); }},
        {"actor_wake_up", [](Outputs&) { return qoz_physx3_actor_wake_up(1, 0.4f); }},
        {"actor_set_linear_damping",
         [](Outputs&) { return qoz_physx3_actor_set_linear_damping(1, 0.1f); }},
        {"actor_set_angular_damping",
         [](Outputs&) { return qoz_physx3_actor_set_angular_damping(1, 0.1f); }},
        {"actor_set_linear_velocity",
         [](Outputs&) { return qoz_physx3_actor_set_linear_velocity(1, 1, 2, 3); }},
        {"actor_set_angular_velocity",
         [](Outputs&) { return qoz_physx3_actor_set_angular_velocity(1, 1, 2, 3); }},
        {"actor_add_force", [](Outputs&) { return qoz_physx3_actor_add_force(1, 1, 2, 3); }},
        {"actor_add_force_at_position",
         [](Outputs&) { return qoz_physx3_actor_add_force_at_position(1, 1, 2, 3, 4, 5, 6); }},
        {"pvd_connect", [](Outputs&) { return qoz_physx3_pvd_connect("localhost", 5425); }},
        {"pvd_disconnect", [](Outputs&) { return qoz_physx3_pvd_disconnect(); }},
        {"cloth_create_from_mesh",
         [mesh](Outputs& o) {
             return qoz_physx3_cloth_create_from_mesh(0, 1, mesh, &o.id, 1, POSITION, NO_ANGLES,
                                                      DIRECTION);
         }},
        {"cloth_is_running_on_gpu",
         [](Outputs& o) { return qoz_physx3_cloth_is_running_on_gpu(1, &o.flag); }},
        {"cloth_set_gpu_state", [](Outputs&) { return qoz_physx3_cloth_set_gpu_state(1, 1); }},
        {"cloth_update_mesh_vertex_data",
         [mesh](Outputs&) { return qoz_physx3_cloth_update_mesh_vertex_data(0, 1, mesh, 1, 1); }},
        {"cloth_update_particles_from_mesh_particles",
         [mesh](Outputs&) {
             return qoz_physx3_cloth_update_particles_from_mesh_particles(0, 1, mesh);
         }},
        {"cloth_set_external_acceleration",
         [](Outputs& o) { return qoz_physx3_cloth_set_external_acceleration(1, o.f); }},
        {"cloth_set_damping_coefficient",
         [](Outputs&) { return qoz_physx3_cloth_set_damping_coefficient(1, 0.5f); }},
        {"cloth_set_friction_coefficient",
         [](Outputs&) { return qoz_physx3_cloth_set_friction_coefficient(1, 0.5f); }},
        {"cloth_set_drag_coefficient",
         [](Outputs&) { return qoz_physx3_cloth_set_drag_coefficient(1, 0.5f); }},
        {"cloth_set_solver_frequency",
         [](Outputs&) { return qoz_physx3_cloth_set_solver_frequency(1, 60); }},
        {"cloth_set_solver_type",
         [](Outputs&) { return qoz_physx3_cloth_set_solver_type(1, 2); }},
        {"cloth_set_stiffness", [](Outputs&) { return qoz_physx3_cloth_set_stiffness(1, 0.5f); }},
        {"cloth_add_collision_plane",
         [](Outputs&) { return qoz_physx3_cloth_add_collision_plane(1, PLANE); }},
        {"cloth_set_collision_sphere",
         [](Outputs&) { return qoz_physx3_cloth_set_collision_sphere(1, PLANE); }},
        {"particle_system_create",
         [](Outputs& o) { return qoz_physx3_particle_system_create(1, &o.id, 100, 1, 0); }},
        {"particle_system_create_fluid",
         [](Outputs& o) {
             return qoz_physx3_particle_system_create_fluid(1, &o.id, 100, 1, 2, 3, 1, 0, 4, 5, 6,
                                                            7);
         }},
        {"particle_system_position_to_vertex_pool",
         [pool](Outputs&) {
             return qoz_physx3_particle_system_position_to_vertex_pool(1, pool);
         }},
        {"particle_system_position_from_vertex_pool",
         [pool](Outputs&) {
             return qoz_physx3_particle_system_position_from_vertex_pool(1, pool);
         }},
        {"particle_system_from_VYK_ps",
         [system](Outputs&) { return qoz_physx3_particle_system_from_VYK_ps(1, system); }},
        {"particle_system_to_VYK_ps",
         [system](Outputs&) { return qoz_physx3_particle_system_to_VYK_ps(1, system); }},
        {"particle_system_set_gpu_state",
         [](Outputs&) { return qoz_physx3_particle_system_set_gpu_state(1, 1); }},
        {"joint_create",
         [](Outputs& o) {
             return qoz_physx3_joint_create(1, &o.id, 1, 2, POSITION, NO_ANGLES, 0, DIRECTION,
                                            NO_ANGLES);
         }},
        {"joint_kill", [](Outputs&) { return qoz_physx3_joint_kill(1); }},
        {"joint_kill_all", [](Outputs&) { return qoz_physx3_joint_kill_all(); }},
        {"joint_set_break_force",
         [](Outputs&) { return qoz_physx3_joint_set_break_force(1, 1, 2); }},
        {"joint_distance_set_distances",
         [](Outputs&) { return qoz_physx3_joint_distance_set_distances(1, 1, 2); }},
        {"joint_distance_set_spring",
         [](Outputs&) { return qoz_physx3_joint_distance_set_spring(1, 1, 2); }},
        {"joint_prismatic_set_limits",
         [](Outputs&) { return qoz_physx3_joint_prismatic_set_limits(1, 1, 2, 3); }},
        {"joint_revolute_set_rotational_limits",
         [](Outputs&) { return qoz_physx3_joint_revolute_set_rotational_limits(1, 1, 2, 3); }},
        {"joint_revolute_set_angular_limits",
         [](Outputs&) {
             return qoz_physx3_joint_revolute_set_angular_limits(1, 1, 2, 3, 4, 5, 6, 7);
         }},
        {"joint_set_motor_params",
         [](Outputs&) { return qoz_physx3_joint_set_motor_params(1, 1, 2, true, false); }},
        {"joint_spherical_set_limit_cone",
         [](Outputs&) { return qoz_physx3_joint_spherical_set_limit_cone(1, 1, 2, 3); }},
    };
    // Moves the object off its starting place, so an identity, zero or origin pose written by one
    // of the apply functions would show as a change.
    object()->set_position(1, 2, 3);
    // Held by value, so it keeps the matrix from before the calls whatever happens to the object
    // afterwards.
    const vyk::mat4 placed = object()->get_transform();
    for (const Call& call : every_function) {
        // New outputs for each call, so a write is reported under the name of the function that
        // made it.
        Outputs outputs;
        EXPECT_EQ(call.run(outputs), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
    // Checked once after all calls. It covers the functions that take the object as their target,
    // including the one without an answer, but a failure does not tell which of them wrote.
    EXPECT_TRUE(same(object()->get_transform(), placed));

    // The one text written without the plug-in: scripts show it as the simulating device.
    Outputs outputs;
    // The answer is 0 although the text was written, so a caller cannot take 0 to mean that the
    // buffer is unchanged. The null call below shows that a missing buffer is tolerated as well.
    EXPECT_EQ(qoz_physx3_gpu_get_name(outputs.text), 0);
    EXPECT_STREQ(outputs.text, "CPU");
    EXPECT_EQ(qoz_physx3_gpu_get_name(nullptr), 0);
}

TEST_F(PhysicsCore, TheLoadedPluginIsTheOneInThePhysicsSlotAndGoesWithIt)
{
    // Asked before, during and after the plug-in's stay in the slot. The accessor must look at the
    // slot each time: a pointer remembered from the middle step would still be non-null at the end
    // of the test.
    EXPECT_EQ(qoz::capi::physx3_plugin(), nullptr);
    const int id = load("plugin_slot_physx3");
    ASSERT_GT(id, 0);
    ASSERT_NE(core->get_plugin_physx(), nullptr);
    // The cast brings the accessor's result to the plug-in base class before the comparison, so
    // what is compared is the identity of the object in the slot.
    EXPECT_EQ(static_cast<vyk::Plugin*>(qoz::capi::physx3_plugin()), core->get_plugin_physx());
    // An answer of zero or more counts as a successful unload. The id is the one the load
    // returned, not the name of the slot.
    EXPECT_GE(kernel()->unload_plugin(id), 0);
    EXPECT_EQ(qoz::capi::physx3_plugin(), nullptr);
}

TEST_F(CapiPhysX3, StartHandsThePluginTheCurrentWindowsContextFirst)
{
    // An arbitrary non-null address. It is passed along and printed but not dereferenced, so
    // nothing has to exist there.
    void* const context = reinterpret_cast<void*>(0x5150);
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(win);
    renderer->set_answer("render_window_opengl_get_ctx", context);
    // Drops what the renderer recorded during set-up, so the count of context requests below
    // covers the stop and the start in this test and nothing earlier.
    renderer->clear_calls();
    // Puts the plug-in into a known stopped state first. If it were still running, the check
    // inside the hook below would fail before showing anything about the order of the start.
    ASSERT_EQ(qoz_physx3_stop(), 1);
    EXPECT_FALSE(fake->is_started());
    // Starting does not appear in the recorded calls, so the order is tested from inside: when the
    // context arrives, the plug-in must not be started yet. With the two steps swapped,
    // is_started() would already be true here.
    fake->on_set_opengl_context = [this](void*) { EXPECT_FALSE(fake->is_started()); };

    EXPECT_EQ(qoz_physx3_start(), 1);
    EXPECT_TRUE(fake->is_started());
    EXPECT_EQ(fake->call_texts(),
              std::vector<std::string>{"set_opengl_context(" + text_of(context) + ")"});
    const std::vector<vyk::RendererCall> asked =
        renderer->calls_of("render_window_opengl_get_ctx");
    // Exactly one request, made for the render window of the current window. Neither the stop nor
    // the start may ask a second time.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args[0], text_of(win->get_render_window()));
}

TEST_F(CapiPhysX3, EngineSceneAndSimulationCallsPassTheirArgumentsInOrder)
{
    // A recorder operation without a hook answers false, as the rows expecting 0 show. Hooking two
    // of the bool operations to answer true proves that the answer is passed through and is not a
    // constant.
    fake->on_set_scene_gravity = [](int, float, float, float) { return true; };
    fake->on_fetch_results = [](int) { return true; };
    // Returns the id 0 on purpose. Unlike scene ids, a material id of 0 still has to give the
    // answer 1 and be written to the destination.
    fake->on_create_material = [](float, float, float) { return 0; };
    // The fractions used here, such as 2.5, 0.25 and -9.5, have exact float forms, so their
    // printed text is predictable. A value such as 0.1 would bring rounding into the expected
    // strings.
    check({
        // The plug-in's bool is the answer: false by default, true where hooked.
        {"set_simulation_scales",
         [](Outputs&) { return qoz_physx3_set_simulation_scales(1, 2.5f, 3); },
         0,
         {"set_simulation_scales(1, 2.5, 3)"}},
        {"set_scene_gravity",
         [](Outputs&) { return qoz_physx3_set_scene_gravity(2, 0, -9.5f, 1); },
         1,
         {"set_scene_gravity(2, 0, -9.5, 1)"}},
        {"run_simulation",
         [](Outputs&) { return qoz_physx3_run_simulation(2, 0.5f, 4); },
         0,
         {"run_simulation(2, 0.5, 4)"}},
        {"run_simulation_step",
         [](Outputs&) { return qoz_physx3_run_simulation_step(2, 0.25f); },
         0,
         {"run_simulation_step(2, 0.25)"}},
        {"fetch_results",
         [](Outputs&) { return qoz_physx3_fetch_results(2); },
         1,
         {"fetch_results(2)"}},
        {"check_results",
         [](Outputs&) { return qoz_physx3_check_results(2); },
         0,
         {"check_results(2)"}},
        {"is_gpu_supported",
         [](Outputs&) { return qoz_physx3_is_gpu_supported(); },
         0,
         {"is_gpu_supported()"}},
        {"gpu_is_dedicated",
         [](Outputs&) { return qoz_physx3_gpu_is_dedicated(); },
         0,
         {"gpu_is_dedicated()"}},
        {"gpu_is_arch_sm_supported",
         [](Outputs&) { return qoz_physx3_gpu_is_arch_sm_supported("sm_70"); },
         0,
         {"gpu_is_arch_sm_supported(\"sm_70\")"}},
        {"pvd_connect",
         [](Outputs&) { return qoz_physx3_pvd_connect("localhost", 5425); },
         0,
         {"pvd_connect(\"localhost\", 5425)"}},
        {"pvd_disconnect",
         [](Outputs&) { return qoz_physx3_pvd_disconnect(); },
         0,
         {"pvd_disconnect()"}},
        // Settings answer 1 once the plug-in has them.
        {"set_gpu_mem_size_factor",
         [](Outputs&) { return qoz_physx3_set_gpu_mem_size_factor(4); },
         1,
         {"set_gpu_mem_size_factor(4)"}},
        {"set_solver_iteration_counts",
         [](Outputs&) { return qoz_physx3_set_solver_iteration_counts(5, 6); },
         1,
         {"set_solver_iteration_counts(5, 6)"}},
        {"set_max_depenetration_velocity",
         [](Outputs&) { return qoz_physx3_set_max_depenetration_velocity(2.5f); },
         1,
         {"set_max_depenetration_velocity(2.5)"}},
        {"set_contact_rest_offset",
         [](Outputs&) { return qoz_physx3_set_contact_rest_offset(0.5f, 0.25f); },
         1,
         {"set_contact_rest_offset(0.5, 0.25)"}},
        // A material id of 0 is still written and still a success.
        {"create_material",
         [](Outputs& o) { return qoz_physx3_create_material(&o.id, 1, 2, 3); },
         1,
         {"create_material(1, 2, 3)"},
         0},
        {"create_material without an id",
         [](Outputs&) { return qoz_physx3_create_material(nullptr, 1, 2, 3); },
         1,
         {"create_material(1, 2, 3)"}},
    });
}

TEST_F(CapiPhysX3, ASceneIdIsWrittenWhateverItIsAndOnlyAnIdAboveZeroSucceeds)
{
    // Pairs the id the plug-in returns with the answer the script must get. The four cases sit
    // around the border: -1 and 0 fail, 1 and 12 succeed.
    struct Case {
        int id;
        int answer;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{12, 1}}) {
        fake->clear_calls();
        // Replaced in each round, with the case captured by value. Both calls of the round
        // therefore get the same scene id.
        fake->on_create_scene = [c](bool, float) { return c.id; };
        int scene = CANARY;
        // The int 2 must arrive as true, and the 0 in the second call as false: any non-zero value
        // switches the option on, not just 1.
        EXPECT_EQ(qoz_physx3_create_scene(&scene, 2, 0.5f), c.answer) << c.id;
        // Failing ids are written too, so a script sees -1 or 0 in its variable and not the value
        // it had before.
        EXPECT_EQ(scene, c.id);
        // Without a destination the scene is still created and the answer still depends on the id;
        // the write is simply left out.
        EXPECT_EQ(qoz_physx3_create_scene(nullptr, 0, 1), c.answer) << c.id;
        EXPECT_EQ(fake->call_texts(), (std::vector<std::string>{"create_scene(true, 0.5)",
                                                                "create_scene(false, 1)"}));
    }
}

TEST_F(CapiPhysX3, ActorCallsPassTheirArgumentsInOrder)
{
    // Two creators get ids of their own and the others keep the recorder's default of 0. The rows
    // then show both that the id is passed on, as with 31, and that an actor id of 0 still answers
    // 1, unlike a scene id of 0.
    fake->on_create_actor_plane = [](int, int, float, float, float, float) { return 31; };
    fake->on_create_actor_mesh = [](int, bool, vyk::Mesh*, int, float, float, float, float) {
        return 32;
    };
    fake->on_actor_set_gravity_state = [](int, bool) { return true; };
    fake->on_actor_set_kinematic_target_v2 = [](int, float, float, float, float, float, float,
                                                float) { return true; };
    // Must stay above the local int mesh, which hides the fixture function called here.
    const std::string mesh_text = text_of(mesh());
    const int mesh = mesh_id;
    check({
        // Creators: the kind goes before the floats, the box's tenth float after the kind.
        {"plane",
         [](Outputs& o) { return qoz_physx3_create_actor_plane(3, &o.id, 1, 2, 3, 4, 7); },
         1,
         {"create_actor_plane(3, 7, 1, 2, 3, 4)"},
         31},
        {"sphere",
         [](Outputs& o) { return qoz_physx3_create_actor_sphere(3, &o.id, 1, 2, 3, 4, 5, 7); },
         1,
         {"create_actor_sphere(3, 7, 1, 2, 3, 4, 5)"},
         0},
        {"sphere without an id",
         [](Outputs&) { return qoz_physx3_create_actor_sphere(3, nullptr, 1, 2, 3, 4, 5, 7); },
         1,
         {"create_actor_sphere(3, 7, 1, 2, 3, 4, 5)"}},
        {"capsule",
         [](Outputs& o) {
             return qoz_physx3_create_actor_capsule(3, &o.id, 1, 2, 3, 4, 5, 6, 7);
         },
         1,
         {"create_actor_capsule(3, 7, 1, 2, 3, 4, 5, 6)"},
         0},
        {"box",
         [](Outputs& o) {
             // In the C call the kind 9 stands between the seventh and eighth floats; the plug-in
             // gets it right after the scene. The last three floats are 8, 8.5 and 10, so the
             // number 9 occurs once and cannot be confused with a dimension or position.
             return qoz_physx3_create_actor_box(3, &o.id, 1, 2, 3, 4, 5, 6, 7, 9, 8, 8.5f, 10);
         },
         1,
         {"create_actor_box(3, 9, 1, 2, 3, 4, 5, 6, 7, 8, 8.5, 10)"},
         0},
        {"mesh",
         [mesh](Outputs& o) {
             // The int 2 reaches the plug-in as true, the mesh id as the mesh found for it, and
             // the trailing kind 8 moves ahead of the four floats.
             return qoz_physx3_create_actor_mesh(3, &o.id, mesh, 2, 1, 2, 3, 4, 8);
         },
         1,
         {"create_actor_mesh(3, true, " + mesh_text + ", 8, 1, 2, 3, 4)"},
         32},
        {"kill_actor", [](Outputs&) { return qoz_physx3_kill_actor(9); }, 0, {"kill_actor(9)"}},
        // Poses: positions with w = 1, quaternions as given, not normalised.
        {"set_actor_position",
         [](Outputs&) { return qoz_physx3_set_actor_position(9, 1, 2, 3); },
         1,
         {"set_actor_position(9, (1, 2, 3, 1))"}},
        {"set_actor_orientation",
         [](Outputs&) { return qoz_physx3_set_actor_orientation(9, 1, 2, 3, 4); },
         1,
         {"set_actor_orientation(9, (1, 2, 3, 4))"}},
        {"set_actor_transform",
         [](Outputs&) { return qoz_physx3_set_actor_transform(9, 1, 2, 3, 4, 5, 6, 7); },
         1,
         {"set_actor_transform(9, (1, 2, 3, 1), (4, 5, 6, 7))"}},
        // Settings pass the plug-in's bool on.
        {"kinematic target",
         [](Outputs&) { return qoz_physx3_actor_set_kinematic_target(9, 1, 2, 3, 4, 5, 6); },
         0,
         {"actor_set_kinematic_target(9, 1, 2, 3, 4, 5, 6)"}},
        {"kinematic target v2",
         [](Outputs&) {
             return qoz_physx3_actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7);
         },
         1,
         {"actor_set_kinematic_target_v2(9, 1, 2, 3, 4, 5, 6, 7)"}},
        {"kinematic state",
         [](Outputs&) { return qoz_physx3_actor_set_kinematic_state(9, true); },
         0,
         {"actor_set_kinematic_state(9, true)"}},
        {"gravity state",
         [](Outputs&) { return qoz_physx3_actor_set_gravity_state(9, false); },
         1,
         {"actor_set_gravity_state(9, false)"}},
        {"set sleep threshold",
         [](Outputs&) { return qoz_physx3_actor_set_sleep_threshold(9, 0.5f); },
         0,
         {"actor_set_sleep_threshold(9, 0.5)"}},
        {"get sleep threshold into nothing",
         [](Outputs&) { return qoz_physx3_actor_get_sleep_threshold(9, nullptr); },
         0,
         {"actor_get_sleep_threshold(9, null)"}},
        {"put to sleep",
         [](Outputs&) { return qoz_physx3_actor_put_to_sleep(9); },
         0,
         {"actor_put_to_sleep(9)"}},
        {"wake up",
         [](Outputs&) { return qoz_physx3_actor_wake_up(9, 0.5f); },
         0,
         {"actor_wake_up(9, 0.5)"}},
        {"linear damping",
         [](Outputs&) { return qoz_physx3_actor_set_linear_damping(9, 0.25f); },
         0,
         {"actor_set_linear_damping(9, 0.25)"}},
        {"angular damping",
         [](Outputs&) { return qoz_physx3_actor_set_angular_damping(9, 0.75f); },
         0,
         {"actor_set_angular_damping(9, 0.75)"}},
        {"linear velocity",
         [](Outputs&) { return qoz_physx3_actor_set_linear_velocity(9, 1, 2, 3); },
         0,
         {"actor_set_linear_velocity(9, 1, 2, 3)"}},
        {"angular velocity",
         [](Outputs&) { return qoz_physx3_actor_set_angular_velocity(9, 4, 5, 6); },
         0,
         {"actor_set_angular_velocity(9, 4, 5, 6)"}},
        {"force",
         [](Outputs&) { return qoz_physx3_actor_add_force(9, 1, 2, 3); },
         0,
         {"actor_add_force(9, 1, 2, 3)"}},
        {"force at position",
         [](Outputs&) { return qoz_physx3_actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6); },
         0,
         {"actor_add_force_at_position(9, 1, 2, 3, 4, 5, 6)"}},
    });
}

TEST_F(CapiPhysX3, ClothParticleAndJointCallsPassTheirArgumentsInOrder)
{
    // The creators get the distinct ids 41, 42 and 43, so an id delivered by the wrong operation
    // would be noticed. The plain particle system has no hook, so its row expects the default id 0
    // and still the answer 1.
    fake->on_cloth_create_from_mesh = [](bool, int, vyk::Mesh*, const vyk::vec4&,
                                         const vyk::quat&, const vyk::vec4&) { return 41; };
    fake->on_cloth_is_running_on_gpu = [](int) { return true; };
    fake->on_particle_system_create_fluid = [](int, size_t, bool, bool, float, float, float,
                                               float, float, float, float) { return 42; };
    fake->on_joint_create = [](int, int, const vyk::vec4&, const vyk::quat&, int,
                               const vyk::vec4&, const vyk::quat&) { return 43; };
    fake->on_joint_set_motor_params = [](int, float, float, bool, bool) { return true; };
    fake->on_particle_system_to_particle_pool = [](int, vyk::ParticlePool*) { return true; };
    const std::string mesh_text = text_of(mesh());
    // The pool and the particles are looked up here the same way as by id in the functions,
    // because the plug-in is handed the found object and the expected text has to name that same
    // object.
    const std::string pool_text =
        text_of(qoz::capi::node_as<vyk::VertexPool>(0, pool_id, vyk::NODE_TYPE_VERTEX_POOL));
    // The plug-in gets the particle pool inside the system, not the system node the script names,
    // so the expected pointer is taken one step further than for meshes and vertex pools.
    const std::string particles_text = text_of(
        qoz::capi::node_as<vyk::ParticleSystem>(0, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM)
            ->get_particle_pool());
    // Compared as text and therefore exactly: zero angles have to give these four numbers with no
    // rounding left over.
    const std::string identity = "(0, 0, 0, 1)";
    const int mesh = mesh_id;
    const int pool = pool_id;
    const int system = system_id;
    // Shared by the two joint rows below, which differ in nothing but the scene id. Positions
    // become vectors with w = 1, unlike the cloth direction, and the second actor's number stands
    // between the two poses.
    const std::vector<std::string> joint = {"joint_create(1, 2, (1, 2, 3, 1), " + identity +
                                            ", 3, (4, 5, 6, 1), " + identity + ")"};
    check({
        // Cloth: the position with w = 1, the direction with w = 0.
        {"cloth from mesh",
         [mesh](Outputs& o) {
             // The window id 0 is used to find the mesh and is not handed on. The int 5 arrives as
             // true and moves to the front, ahead of scene 3.
             return qoz_physx3_cloth_create_from_mesh(0, 3, mesh, &o.id, 5, POSITION, NO_ANGLES,
                                                      DIRECTION);
         },
         1,
         {"cloth_create_from_mesh(true, 3, " + mesh_text + ", (1, 2, 3, 1), " + identity +
          ", (4, 5, 6, 0))"},
         41},
        {"cloth on gpu",
         [](Outputs& o) {
             // A row has a column for the id but none for the flag, so the wrapper checks the flag
             // itself. It reports 1 when the function answered 1 and also wrote 1; any other
             // outcome becomes 0 and fails the row.
             const int answer = qoz_physx3_cloth_is_running_on_gpu(4, &o.flag);
             return answer == 1 && o.flag == 1 ? 1 : 0;
         },
         1,
         {"cloth_is_running_on_gpu(4)"}},
        {"cloth gpu state",
         [](Outputs&) { return qoz_physx3_cloth_set_gpu_state(4, 2); },
         1,
         {"cloth_set_gpu_state(4, true)"}},
        {"cloth vertex data",
         [mesh](Outputs&) { return qoz_physx3_cloth_update_mesh_vertex_data(0, 4, mesh, 1, 0); },
         0,
         {"cloth_update_mesh_vertex_data(4, " + mesh_text + ", true, false)"}},
        {"cloth particles",
         [mesh](Outputs&) {
             return qoz_physx3_cloth_update_particles_from_mesh_particles(0, 4, mesh);
         },
         0,
         {"cloth_update_particles_from_mesh_particles(4, " + mesh_text + ")"}},
        {"cloth acceleration",
         [](Outputs&) { return qoz_physx3_cloth_set_external_acceleration(4, nullptr); },
         1,
         {"cloth_set_external_acceleration(4, null)"}},
        {"cloth damping",
         [](Outputs&) { return qoz_physx3_cloth_set_damping_coefficient(4, 0.5f); },
         1,
         {"cloth_set_damping_coefficient(4, 0.5)"}},
        {"cloth friction",
         [](Outputs&) { return qoz_physx3_cloth_set_friction_coefficient(4, 0.25f); },
         1,
         {"cloth_set_friction_coefficient(4, 0.25)"}},
        {"cloth drag",
         [](Outputs&) { return qoz_physx3_cloth_set_drag_coefficient(4, 0.125f); },
         1,
         {"cloth_set_drag_coefficient(4, 0.125)"}},
        {"cloth solver frequency",
         [](Outputs&) { return qoz_physx3_cloth_set_solver_frequency(4, 60); },
         1,
         {"cloth_set_solver_frequency(4, 60)"}},
        {"cloth solver type",
         [](Outputs&) { return qoz_physx3_cloth_set_solver_type(4, 2); },
         1,
         {"cloth_set_solver_type(4, 2)"}},
        {"cloth stiffness",
         [](Outputs&) { return qoz_physx3_cloth_set_stiffness(4, 0.75f); },
         1,
         {"cloth_set_stiffness(4, 0.75)"}},
        {"collision plane",
         [](Outputs&) { return qoz_physx3_cloth_add_collision_plane(4, PLANE); },
         1,
         {"cloth_add_collision_plane(4, (1, 2, 3, 4))"}},
        {"collision sphere: always one",
         [](Outputs&) { return qoz_physx3_cloth_set_collision_sphere(4, PLANE); },
         1,
         {"cloth_set_collision_sphere(4, (1, 2, 3, 4), 1)"}},
        // Particles: the ints as bools before the fluid's floats.
        {"particles",
         [](Outputs& o) { return qoz_physx3_particle_system_create(3, &o.id, 100, 1, 0); },
         1,
         {"particle_system_create(3, 100, true, false)"},
         0},
        {"fluid",
         [](Outputs& o) {
             // The ints 0 and 7 follow the first three floats in the C call but reach the plug-in
             // as false and true ahead of them. The seven floats then arrive as one run: 1, 2, 3,
             // 4, 5, 6, 7.
             return qoz_physx3_particle_system_create_fluid(3, &o.id, 100, 1, 2, 3, 0, 7, 4, 5, 6,
                                                            7);
         },
         1,
         {"particle_system_create_fluid(3, 100, false, true, 1, 2, 3, 4, 5, 6, 7)"},
         42},
        {"to vertex pool",
         [pool](Outputs&) { return qoz_physx3_particle_system_position_to_vertex_pool(5, pool); },
         0,
         {"particle_system_position_to_vertex_pool(5, " + pool_text + ")"}},
        {"from vertex pool",
         [pool](Outputs&) {
             return qoz_physx3_particle_system_position_from_vertex_pool(5, pool);
         },
         0,
         {"particle_system_position_from_vertex_pool(5, " + pool_text + ")"}},
        {"from engine particles",
         [system](Outputs&) { return qoz_physx3_particle_system_from_VYK_ps(5, system); },
         0,
         {"particle_system_from_particle_pool(5, " + particles_text + ")"}},
        {"to engine particles",
         [system](Outputs&) { return qoz_physx3_particle_system_to_VYK_ps(5, system); },
         1,
         {"particle_system_to_particle_pool(5, " + particles_text + ")"}},
        {"particles gpu state",
         [](Outputs&) { return qoz_physx3_particle_system_set_gpu_state(5, 0); },
         1,
         {"particle_system_set_gpu_state(5, false)"}},
        // Joints: the scene is not handed on, so any scene id makes the same joint.
        {"joint",
         [](Outputs& o) {
             return qoz_physx3_joint_create(6, &o.id, 1, 2, POSITION, NO_ANGLES, 3, DIRECTION,
                                            NO_ANGLES);
         },
         1, joint, 43},
        {"joint in scene 0",
         [](Outputs& o) {
             return qoz_physx3_joint_create(0, &o.id, 1, 2, POSITION, NO_ANGLES, 3, DIRECTION,
                                            NO_ANGLES);
         },
         1, joint, 43},
        {"joint kill", [](Outputs&) { return qoz_physx3_joint_kill(8); }, 0, {"joint_kill(8)"}},
        {"joint kill all",
         [](Outputs&) { return qoz_physx3_joint_kill_all(); },
         0,
         {"joint_kill_all()"}},
        {"break force",
         [](Outputs&) { return qoz_physx3_joint_set_break_force(8, 1, 2); },
         0,
         {"joint_set_break_force(8, 1, 2)"}},
        {"distances",
         [](Outputs&) { return qoz_physx3_joint_distance_set_distances(8, 1, 2); },
         0,
         {"joint_distance_set_distances(8, 1, 2)"}},
        {"spring",
         [](Outputs&) { return qoz_physx3_joint_distance_set_spring(8, 3, 4); },
         0,
         {"joint_distance_set_spring(8, 3, 4)"}},
        {"prismatic",
         [](Outputs&) { return qoz_physx3_joint_prismatic_set_limits(8, 1, 2, 3); },
         0,
         {"joint_prismatic_set_limits(8, 1, 2, 3)"}},
        {"revolute rotational",
         [](Outputs&) { return qoz_physx3_joint_revolute_set_rotational_limits(8, 4, 5, 6); },
         0,
         {"joint_revolute_set_rotational_limits(8, 4, 5, 6)"}},
        {"revolute angular",
         [](Outputs&) {
             return qoz_physx3_joint_revolute_set_angular_limits(8, 1, 2, 3, 4, 5, 6, 7);
         },
         0,
         {"joint_revolute_set_angular_limits(8, 1, 2, 3, 4, 5, 6, 7)"}},
        {"motor",
         [](Outputs&) { return qoz_physx3_joint_set_motor_params(8, 1, 2, true, false); },
         1,
         {"joint_set_motor_params(8, 1, 2, true, false)"}},
        {"limit cone",
         [](Outputs&) { return qoz_physx3_joint_spherical_set_limit_cone(8, 7, 8, 9); },
         0,
         {"joint_spherical_set_limit_cone(8, 7, 8, 9)"}},
    });
}

TEST_F(CapiPhysX3, EulerAnglesInDegreesReachThePluginAsTheirRotation)
{
    // Filled by the hooks below through references. They start as the identity, which is not the
    // expected rotation of any case, so a hook that did not run would leave a value that fails the
    // comparison.
    vyk::quat actor;
    vyk::quat cloth;
    vyk::quat joint_first;
    vyk::quat joint_second;
    fake->on_set_actor_orientation = [&](int, const vyk::quat& q) { actor = q; };
    fake->on_cloth_create_from_mesh = [&](bool, int, vyk::Mesh*, const vyk::vec4&,
                                          const vyk::quat& q, const vyk::vec4&) {
        cloth = q;
        return 1;
    };
    // Keeps the two rotations apart, because the loop turns the second one and leaves the first at
    // zero angles. Swapped arguments would then show in both checks.
    fake->on_joint_create = [&](int, int, const vyk::vec4&, const vyk::quat& first, int,
                                const vyk::vec4&, const vyk::quat& second) {
        joint_first = first;
        joint_second = second;
        return 1;
    };
    struct Case {
        float angles[3];
        vyk::quat rotation;
    };
    // The half angle goes into the quaternion. For 90 degrees the sine and cosine of 45 degrees
    // are both S, so a turn about y is (0, S, 0, S). For 180 degrees the sine of 90 is 1 and the
    // cosine is 0, giving (0, 1, 0, 0). Each case turns about one axis, so the order in which axes
    // are combined plays no part.
    const Case cases[] = {
        {{0, 90, 0}, vyk::quat(0, S, 0, S)},
        {{90, 0, 0}, vyk::quat(S, 0, 0, S)},
        {{0, 0, 90}, vyk::quat(0, 0, S, S)},
        {{0, 180, 0}, vyk::quat(0, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        const float* a = c.angles;
        ASSERT_EQ(qoz_physx3_set_actor_euler_angles(9, a[0], a[1], a[2]), 1);
        // The null id destination is accepted: the cloth is created and the answer is still 1. The
        // same holds for the joint below.
        ASSERT_EQ(
            qoz_physx3_cloth_create_from_mesh(0, 3, mesh_id, nullptr, 0, POSITION, a, DIRECTION),
            1);
        ASSERT_EQ(qoz_physx3_joint_create(0, nullptr, 1, 2, POSITION, NO_ANGLES, 0, POSITION, a),
                  1);
        const std::string name = text_of(c.rotation);
        EXPECT_TRUE(near(actor, c.rotation)) << name << " got " << text_of(actor);
        EXPECT_TRUE(near(cloth, c.rotation)) << name << " got " << text_of(cloth);
        // The first pose was given zero angles and must stay the identity in every case.
        EXPECT_TRUE(near(joint_first, vyk::quat())) << name;
        EXPECT_TRUE(near(joint_second, c.rotation)) << name << " got " << text_of(joint_second);
    }
}

TEST_F(CapiPhysX3, ASimulatedPoseBecomesTheObjectsTransform)
{
    const vyk::quat quarter_turn_y(0, S, 0, S);
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2, 3, 1); };
    fake->on_get_actor_orientation = [&](int, vyk::quat& q) { q = quarter_turn_y; };
    // A scale other than one, set beforehand, so the test can see that applying a simulated pose
    // resets it to (1, 1, 1).
    object()->set_scale(3, 3, 3);

    ASSERT_EQ(qoz_physx3_apply_actor_transform(9, object_id), 1);
    // Built with the engine's own conversion, because the comparison is byte by byte; writing the
    // rotation elements by hand could differ in the last bit.
    vyk::mat4 expected;
    expected.from_quat(quarter_turn_y);
    expected.set_translate(1, 2, 3);
    EXPECT_TRUE(same(object()->get_transform(), expected));
    EXPECT_EQ(xyz(object()->get_position()), "(1, 2, 3)");
    EXPECT_EQ(xyz(object()->get_scale()), "(1, 1, 1)");
    EXPECT_TRUE(near(object()->get_orientation(), quarter_turn_y));
    // The recorded arguments show what the function handed in before the hooks filled them: the
    // origin with w = 1 and the identity rotation. The position is asked for first, then the
    // orientation.
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"get_actor_position(9, (0, 0, 0, 1))",
                                        "get_actor_orientation(9, (0, 0, 0, 1))"}));
}

TEST_F(CapiPhysX3, ThePluginsMatrixBecomesTheObjectsMatrixAsItStands)
{
    // Sixteen different values, 1 to 16, so a transposed or shifted copy would not match.
    vyk::mat4 counted;
    for (int i = 0; i < 16; ++i)
        counted.m[i] = float(i + 1);
    vyk::mat4 zero;
    memset(zero.m, 0, sizeof(zero.m));
    struct Case {
        const char* name;
        // Whether the hook writes the matrix in this case; it also selects which matrix the object
        // is expected to end up with.
        bool fills;
        std::function<int()> run;
    };
    const int target = object_id;
    const std::vector<Case> cases = {
        {"v2", true, [target] { return qoz_physx3_apply_actor_transform_v2(9, target); }},
        {"v3", true,
         [target] {
             // This function has no answer, so the wrapper returns the 1 the loop compares with.
             // The matrix check carries the test for this case.
             qoz_physx3_apply_actor_transform_v3(9, target);
             return 1;
         }},
        // A plug-in that fills nothing leaves the zero matrix it was handed.
        {"nothing filled", false,
         [target] { return qoz_physx3_apply_actor_transform_v2(9, target); }},
    };
    for (const Case& c : cases) {
        // Set anew for each case because it reads the current one by reference. The plug-in writes
        // through a plain float pointer, so the buffer it is given has to hold all sixteen
        // elements.
        fake->on_get_actor_transform = [&](int, float* m) {
            if (c.fills)
                memcpy(m, counted.m, sizeof(counted.m));
        };
        // Gives the object a position that differs from the translation in the counted matrix,
        // which is 13, 14, 15. Afterwards the matrix holds those numbers while the position still
        // reads (7, 8, 9), so the two are shown to be set separately.
        object()->set_position(7, 8, 9);
        EXPECT_EQ(c.run(), 1) << c.name;
        EXPECT_TRUE(same(object()->get_transform(), c.fills ? counted : zero)) << c.name;
        // Position and scale are left as they were.
        EXPECT_EQ(xyz(object()->get_position()), "(7, 8, 9)") << c.name;
    }
}

TEST_F(CapiPhysX3, AScaledPoseScalesTheSimulatedPositionComponentByComponent)
{
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2, 3, 1); };
    const vyk::quat half_turn_x(1, 0, 0, 0);
    fake->on_get_actor_orientation = [&](int, vyk::quat& q) { q = half_turn_x; };
    struct Case {
        vyk::vec4 scale;
        const char* position;
    };
    // The simulated position is (1, 2, 3). Scaled by (2, 4, 6) it becomes (1*2, 2*4, 3*6) = (2, 8,
    // 18). The uneven case is needed because using x for all three components would give the right
    // result for (2, 2, 2).
    const Case cases[] = {
        {vyk::vec4(2, 2, 2, 1), "(2, 4, 6)"},
        {vyk::vec4(2, 4, 6, 1), "(2, 8, 18)"},
    };
    for (const Case& c : cases) {
        const vyk::vec4& s = c.scale;
        ASSERT_EQ(qoz_physx3_apply_actor_transform_with_scale(9, object_id, s.x, s.y, s.z), 1);
        EXPECT_EQ(xyz(object()->get_position()), c.position);
        // The same factors also become the object's own scale; they are not used up by moving the
        // position.
        EXPECT_EQ(xyz(object()->get_scale()), xyz(s));
        EXPECT_TRUE(near(object()->get_orientation(), half_turn_x));
        // The engine rebuilds the matrix from the parts: the scaled position is its translation.
        const vyk::mat4 m = object()->get_transform();
        // Elements 12, 13 and 14 hold the translation. The 1 merely completes the vector and is
        // dropped again by xyz().
        EXPECT_EQ(xyz(vyk::vec4(m.m[12], m.m[13], m.m[14], 1)), c.position);
    }
}

TEST_F(CapiPhysX3, AKinematicTargetTakesTheObjectFirstAndItsAbsolutePose)
{
    fake->on_actor_set_kinematic_target_pose = [](int, const vyk::vec4&, const vyk::quat&) {
        return true;
    };
    // A parent is needed to tell the absolute pose from the object's own. Without one both would
    // be (4, 5, 6), and the test could not show which of them is sent.
    int parent_id = 0;
    ASSERT_EQ(qoz_object_create(&parent_id), 1);
    ASSERT_EQ(qoz_node_add_child(parent_id, object_id), 1);
    // The parent is moved but not turned or scaled, so the absolute position is the plain sum:
    // (10, 0, 0) + (4, 5, 6) = (14, 5, 6).
    object(parent_id)->set_position(10, 0, 0);
    object()->set_position(4, 5, 6);

    EXPECT_EQ(qoz_physx3_actor_set_kinematic_target_transform(object_id, ACTOR), 1);
    EXPECT_EQ(fake->call_texts(),
              std::vector<std::string>{"actor_set_kinematic_target_pose(" +
                                       std::to_string(ACTOR) + ", (14, 5, 6, 1), (0, 0, 0, 1))"});
    // The ids the other way round name no object: nothing reaches the plug-in.
    fake->clear_calls();
    // ACTOR is not the id of a node, so the object lookup fails and the call ends there with 0.
    EXPECT_EQ(qoz_physx3_actor_set_kinematic_target_transform(ACTOR, object_id), 0);
    EXPECT_TRUE(fake->calls().empty());
    // The plug-in's refusal is the answer.
    fake->on_actor_set_kinematic_target_pose = nullptr;
    // With the hook removed the recorder answers false again. The arguments are the same valid
    // ones as in the first call, so this 0 comes from the plug-in.
    EXPECT_EQ(qoz_physx3_actor_set_kinematic_target_transform(object_id, ACTOR), 0);
}

TEST_F(CapiPhysX3, GpuValuesAreWrittenAndMemoryInWholeMegabytes)
{
    struct Case {
        const char* name;
        size_t kilobytes;
        size_t megabytes;
    };
    // The plug-in reports kilobytes and the script gets them divided by 1024 and rounded down:
    // 8191 gives 7, 1023 gives 0, 8192 gives 8 and 1025 gives 1. Rounding to the nearest would
    // turn the first into 8 and the second into 1.
    for (const Case& c : {Case{"just under 8 MB", 8191, 7}, Case{"under 1 MB", 1023, 0},
                          Case{"8 MB", 8192, 8}, Case{"1 KB over 1 MB", 1025, 1}}) {
        fake->on_gpu_get_total_memory_size_kb = [&c] { return c.kilobytes; };
        // Reset for each case, so the expected 0 for less than a megabyte has to have been written
        // and cannot be a leftover.
        size_t mb = CANARY;
        EXPECT_EQ(qoz_physx3_gpu_get_total_memory_size_mb(&mb), 1) << c.name;
        EXPECT_EQ(mb, c.megabytes) << c.name;
    }
    fake->on_gpu_get_num_multiprocessors = [] { return size_t(40); };
    fake->on_gpu_get_clock_frequency_khz = [] { return size_t(1500000); };
    fake->on_get_physx_version = [] { return 0x03040000u; };
    // One set of outputs serves all three calls. The processor count and the clock share the size
    // field, and their values differ, so the second check fails unless the second call wrote.
    Outputs o;
    EXPECT_EQ(qoz_physx3_gpu_get_num_multiprocessors(&o.size), 1);
    EXPECT_EQ(o.size, 40u);
    EXPECT_EQ(qoz_physx3_gpu_get_clock_frequency_khz(&o.size), 1);
    EXPECT_EQ(o.size, 1500000u);
    EXPECT_EQ(qoz_physx3_get_physx_version(&o.version), 1);
    EXPECT_EQ(o.version, 0x03040000u);
}

TEST_F(CapiPhysX3, TheGpuNameIsCopiedTerminatedOrIsCpuWhenThePluginHasNone)
{
    // Longer than the 127 characters that fit. It has to outlive the table below, which keeps a
    // pointer into it and not a copy.
    const std::string long_name(200, 'g');
    struct Case {
        const char* name;
        const char* given;
        int answer;
        std::string copied;
    };
    // The last case is a loaded plug-in that returns no name. It ends like the empty slot: the
    // text becomes "CPU" while the answer is 0.
    const std::vector<Case> cases = {
        {"a name", "Radeon 9700", 1, "Radeon 9700"},
        {"a long name", long_name.c_str(), 1, std::string(127, 'g')},
        {"no name", nullptr, 0, "CPU"},
    };
    for (const Case& c : cases) {
        fake->on_gpu_get_name = [&c] { return c.given; };
        Outputs o;
        EXPECT_EQ(qoz_physx3_gpu_get_name(o.text), c.answer) << c.name;
        // Reads up to the first terminator. After a short name the buffer still holds filler
        // characters, so a copy without its terminator would show up as extra text.
        EXPECT_EQ(std::string(o.text), c.copied) << c.name;
    }
}

// The plug-in is loaded here, so each 0 comes from the argument that is missing. Not every null
// belongs in this list: a null id destination of a creator is accepted, and a null sleep threshold
// or cloth acceleration is passed on to the plug-in, as the tables above show.
TEST_F(CapiPhysX3, MissingDestinationsArraysAndNodesEndTheCallBeforeThePlugin)
{
    const int mesh = mesh_id;
    const int target = object_id;
    const std::vector<std::pair<const char*, std::function<int(Outputs&)>>> cases = {
        // Destinations the function writes or the plug-in would.
        {"multiprocessors",
         [](Outputs&) { return qoz_physx3_gpu_get_num_multiprocessors(nullptr); }},
        {"clock", [](Outputs&) { return qoz_physx3_gpu_get_clock_frequency_khz(nullptr); }},
        {"memory", [](Outputs&) { return qoz_physx3_gpu_get_total_memory_size_mb(nullptr); }},
        {"version", [](Outputs&) { return qoz_physx3_get_physx_version(nullptr); }},
        {"gpu name", [](Outputs&) { return qoz_physx3_gpu_get_name(nullptr); }},
        {"is sleeping", [](Outputs&) { return qoz_physx3_actor_is_sleeping(9, nullptr); }},
        {"cloth on gpu", [](Outputs&) { return qoz_physx3_cloth_is_running_on_gpu(4, nullptr); }},
        // Arrays the plug-in's vectors are read from.
        {"collision plane",
         [](Outputs&) { return qoz_physx3_cloth_add_collision_plane(4, nullptr); }},
        {"collision sphere",
         [](Outputs&) { return qoz_physx3_cloth_set_collision_sphere(4, nullptr); }},
        {"cloth position",
         [mesh](Outputs& o) {
             // This row and the ones after it each leave out a single array and keep the other
             // arguments usable, so a failure points at the check for that one array.
             return qoz_physx3_cloth_create_from_mesh(0, 3, mesh, &o.id, 0, nullptr, NO_ANGLES,
                                                      DIRECTION);
         }},
        {"cloth angles",
         [mesh](Outputs& o) {
             return qoz_physx3_cloth_create_from_mesh(0, 3, mesh, &o.id, 0, POSITION, nullptr,
                                                      DIRECTION);
         }},
        {"cloth direction",
         [mesh](Outputs& o) {
             return qoz_physx3_cloth_create_from_mesh(0, 3, mesh, &o.id, 0, POSITION, NO_ANGLES,
                                                      nullptr);
         }},
        {"joint first position",
         [](Outputs& o) {
             return qoz_physx3_joint_create(0, &o.id, 1, 2, nullptr, NO_ANGLES, 0, POSITION,
                                            NO_ANGLES);
         }},
        {"joint first angles",
         [](Outputs& o) {
             return qoz_physx3_joint_create(0, &o.id, 1, 2, POSITION, nullptr, 0, POSITION,
                                            NO_ANGLES);
         }},
        {"joint second position",
         [](Outputs& o) {
             return qoz_physx3_joint_create(0, &o.id, 1, 2, POSITION, NO_ANGLES, 0, nullptr,
                                            NO_ANGLES);
         }},
        {"joint second angles",
         [](Outputs& o) {
             return qoz_physx3_joint_create(0, &o.id, 1, 2, POSITION, NO_ANGLES, 0, POSITION,
                                            nullptr);
         }},
        // Unknown windows and nodes, and nodes of another kind.
        {"cloth in an unknown window",
         [mesh](Outputs& o) {
             // The mesh exists, but there is no window 999 to look it up in.
             return qoz_physx3_cloth_create_from_mesh(999, 3, mesh, &o.id, 0, POSITION, NO_ANGLES,
                                                      DIRECTION);
         }},
        {"cloth from an unknown mesh",
         [](Outputs& o) {
             return qoz_physx3_cloth_create_from_mesh(0, 3, ACTOR, &o.id, 0, POSITION, NO_ANGLES,
                                                      DIRECTION);
         }},
        {"cloth from a plain object",
         [target](Outputs& o) {
             // The id names a real node of the wrong kind. The lookup has to check the kind, or
             // the plug-in would be handed an object as though it were a mesh.
             return qoz_physx3_cloth_create_from_mesh(0, 3, target, &o.id, 0, POSITION, NO_ANGLES,
                                                      DIRECTION);
         }},
        {"vertex data in an unknown window",
         [mesh](Outputs&) {
             return qoz_physx3_cloth_update_mesh_vertex_data(999, 4, mesh, 1, 1);
         }},
        {"particles of an unknown mesh",
         [](Outputs&) {
             return qoz_physx3_cloth_update_particles_from_mesh_particles(0, 4, ACTOR);
         }},
        {"actor from an unknown mesh",
         [](Outputs& o) {
             return qoz_physx3_create_actor_mesh(3, &o.id, ACTOR, 1, 1, 2, 3, 4, 1);
         }},
        {"pose onto an unknown object",
         [](Outputs&) { return qoz_physx3_apply_actor_transform(9, ACTOR); }},
        {"matrix onto an unknown object",
         [](Outputs&) { return qoz_physx3_apply_actor_transform_v2(9, ACTOR); }},
        {"matrix v3 onto an unknown object",
         [](Outputs&) {
             // Nothing is returned here, so the 0 is the wrapper's own; the empty call list is
             // what shows that the missing object was noticed before the plug-in was asked for a
             // matrix.
             qoz_physx3_apply_actor_transform_v3(9, ACTOR);
             return 0;
         }},
        {"scaled pose onto an unknown object",
         [](Outputs&) { return qoz_physx3_apply_actor_transform_with_scale(9, ACTOR, 1, 1, 1); }},
        {"unknown vertex pool",
         [](Outputs&) { return qoz_physx3_particle_system_position_to_vertex_pool(5, ACTOR); }},
        {"a mesh as vertex pool",
         [mesh](Outputs&) {
             return qoz_physx3_particle_system_position_from_vertex_pool(5, mesh);
         }},
        {"unknown engine particles",
         [](Outputs&) { return qoz_physx3_particle_system_from_VYK_ps(5, ACTOR); }},
        {"an object as engine particles",
         [target](Outputs&) { return qoz_physx3_particle_system_to_VYK_ps(5, target); }},
    };
    // Three things are required of each case: the answer 0, no call to the plug-in, and no output
    // changed. The last means that a creator that fails in this way leaves the script's id
    // variable as it was.
    for (const auto& c : cases) {
        fake->clear_calls();
        Outputs outputs;
        EXPECT_EQ(c.second(outputs), 0) << c.first;
        EXPECT_TRUE(fake->calls().empty()) << c.first;
        EXPECT_TRUE(outputs.untouched()) << c.first;
    }
}

TEST_F(CapiPhysX3, ReadPosesGoOnlyWhereTheScriptGaveADestination)
{
    fake->on_get_actor_position = [](int, vyk::vec4& p) { p = vyk::vec4(1, 2, 3, 1); };
    fake->on_get_actor_orientation = [](int, vyk::quat& q) { q = vyk::quat(4, 5, 6, 7); };
    Outputs o;
    // Each destination is optional by itself, and the call answers 1 even when some are missing.
    // The places not handed over must keep the filler value.
    EXPECT_EQ(qoz_physx3_get_actor_position(9, &o.f[0], nullptr, nullptr), 1);
    EXPECT_EQ(o.f[0], 1);
    EXPECT_EQ(o.f[1], CANARY);
    EXPECT_EQ(o.f[2], CANARY);
    // Skips x and z this time, so gaps are tested at the start and in the middle. The components
    // are 4, 5, 6, 7, so a shifted write would put the wrong number into y or w.
    EXPECT_EQ(qoz_physx3_get_actor_orientation(9, nullptr, &o.f[1], nullptr, &o.f[3]), 1);
    EXPECT_EQ(o.f[1], 5);
    EXPECT_EQ(o.f[3], 7);
    EXPECT_EQ(o.f[2], CANARY);

    // What the plug-in leaves unfilled reads as the origin and the identity.
    fake->on_get_actor_position = nullptr;
    fake->on_get_actor_orientation = nullptr;
    // Fresh outputs, so the zeros expected below must have been written by the calls and cannot
    // come from the checks above.
    Outputs unfilled;
    EXPECT_EQ(qoz_physx3_get_actor_position(9, &unfilled.f[0], &unfilled.f[1], &unfilled.f[2]),
              1);
    // The first three floats are compared, because a position has no fourth destination.
    EXPECT_EQ(std::vector<float>(unfilled.f, unfilled.f + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(qoz_physx3_get_actor_orientation(9, &unfilled.f[0], &unfilled.f[1], &unfilled.f[2],
                                               &unfilled.f[3]),
              1);
    // The 1 in w matters: a script that goes on to use the result gets a valid rotation and not
    // four zeros.
    EXPECT_EQ(std::vector<float>(unfilled.f, unfilled.f + 4), (std::vector<float>{0, 0, 0, 1}));
}

}  // namespace capi_physx3_test
