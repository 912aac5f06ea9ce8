#include "plugins/python27/py_lib_physx3.h"

#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FixedTenths;
using binding::Floats;
using binding::In;
using binding::Out;
using binding::SignedCount;
using binding::TextOut;

namespace {

using Triple = Floats<3>;
// A quadruple handed on as one array: a plane, or a sphere's centre and radius.
using Quad = Floats<4>;
using Zero = Fixed<0>;

// The box creator without its last three numbers: 0, 0, 0 in their place.
constexpr PyCFunction create_actor_box =
    py_fn<qoz_physx3_create_actor_box, Id, NewId, Float, Float, Float, Float, Float, Float,
          Float, Id, Zero, Zero, Zero>;

// The mesh creators: the export takes the flag (0, or the script's last argument) before the
// four numbers.
constexpr PyCFunction create_actor_mesh =
    py_fn<qoz_physx3_create_actor_mesh, Id, NewId, Id, Zero>;
constexpr PyCFunction create_actor_mesh_v2 =
    py_fn<qoz_physx3_create_actor_mesh, From<1, Id>, NewId, From<2, Id>, From<8, Id>,
          From<3, Float>, From<4, Float>, From<5, Float>, From<6, Float>, From<7, Id>>;

// The fluid creator without its last four numbers: the plug-in's usual 0.2, 0.2, 0.5, 0.5.
constexpr PyCFunction create_fluid =
    py_fn<qoz_physx3_particle_system_create_fluid, Id, NewId, SignedCount, Float, Float, Float,
          Id, Id, FixedTenths<2>, FixedTenths<2>, FixedTenths<5>, FixedTenths<5>>;

// The GPU name: a cleared buffer of 128 bytes, at most 127 characters copied.
using GpuName = TextOut<128>;

}  // namespace

PyMethodDef PyLibQozPhysX3::ROWS[] = {
    {"actor_add_force", py_fn<qoz_physx3_actor_add_force>, METH_VARARGS, ""},
    {"actor_add_force_at_position", py_fn<qoz_physx3_actor_add_force_at_position>, METH_VARARGS,
     ""},
    {"actor_apply_transform", py_fn<qoz_physx3_apply_actor_transform>, METH_VARARGS, ""},
    {"actor_get_position", py_fn<qoz_physx3_get_actor_position>, METH_VARARGS, ""},
    {"actor_get_orientation", py_fn<qoz_physx3_get_actor_orientation>, METH_VARARGS, ""},
    {"actor_get_sleep_threshold", py_fn<qoz_physx3_actor_get_sleep_threshold>, METH_VARARGS, ""},
    {"actor_is_sleeping", py_fn<qoz_physx3_actor_is_sleeping>, METH_VARARGS, ""},
    {"actor_kill", py_fn<qoz_physx3_kill_actor>, METH_VARARGS, ""},
    {"actor_put_to_sleep", py_fn<qoz_physx3_actor_put_to_sleep>, METH_VARARGS, ""},
    {"actor_set_angular_damping", py_fn<qoz_physx3_actor_set_angular_damping>, METH_VARARGS, ""},
    {"actor_set_angular_velocity", py_fn<qoz_physx3_actor_set_angular_velocity>, METH_VARARGS,
     ""},
    {"actor_set_euler_angles", py_fn<qoz_physx3_set_actor_euler_angles>, METH_VARARGS, ""},
    {"actor_set_gravity_state", py_fn<qoz_physx3_actor_set_gravity_state>, METH_VARARGS, ""},
    {"actor_set_kinematic_state", py_fn<qoz_physx3_actor_set_kinematic_state>, METH_VARARGS, ""},
    {"actor_set_kinematic_target", py_fn<qoz_physx3_actor_set_kinematic_target>, METH_VARARGS,
     ""},
    {"actor_set_kinematic_target_v2", py_fn<qoz_physx3_actor_set_kinematic_target_v2>,
     METH_VARARGS, ""},
    {"actor_set_linear_damping", py_fn<qoz_physx3_actor_set_linear_damping>, METH_VARARGS, ""},
    {"actor_set_linear_velocity", py_fn<qoz_physx3_actor_set_linear_velocity>, METH_VARARGS, ""},
    {"actor_set_orientation", py_fn<qoz_physx3_set_actor_orientation>, METH_VARARGS, ""},
    {"actor_set_position", py_fn<qoz_physx3_set_actor_position>, METH_VARARGS, ""},
    {"actor_set_sleep_threshold", py_fn<qoz_physx3_actor_set_sleep_threshold>, METH_VARARGS, ""},
    {"actor_wake_up", py_fn<qoz_physx3_actor_wake_up>, METH_VARARGS, ""},
    {"cloth_add_collision_plane", py_fn<qoz_physx3_cloth_add_collision_plane, Id, Quad>,
     METH_VARARGS, ""},
    {"cloth_create_from_mesh",
     py_fn<qoz_physx3_cloth_create_from_mesh, CurrentWindow, Id, Id, NewId, Id, Triple, Triple,
           Triple>,
     METH_VARARGS, ""},
    {"cloth_is_running_on_gpu", py_fn<qoz_physx3_cloth_is_running_on_gpu>, METH_VARARGS, ""},
    {"cloth_set_collision_sphere", py_fn<qoz_physx3_cloth_set_collision_sphere, Id, Quad>,
     METH_VARARGS, ""},
    {"cloth_set_damping_coefficient", py_fn<qoz_physx3_cloth_set_damping_coefficient>,
     METH_VARARGS, ""},
    {"cloth_set_drag_coefficient", py_fn<qoz_physx3_cloth_set_drag_coefficient>, METH_VARARGS,
     ""},
    {"cloth_set_external_acceleration",
     py_fn<qoz_physx3_cloth_set_external_acceleration, Id, Triple>, METH_VARARGS, ""},
    {"cloth_set_friction_coefficient", py_fn<qoz_physx3_cloth_set_friction_coefficient>,
     METH_VARARGS, ""},
    {"cloth_set_gpu_state", py_fn<qoz_physx3_cloth_set_gpu_state>, METH_VARARGS, ""},
    {"cloth_set_solver_frequency", py_fn<qoz_physx3_cloth_set_solver_frequency>, METH_VARARGS,
     ""},
    {"cloth_set_stiffness", py_fn<qoz_physx3_cloth_set_stiffness>, METH_VARARGS, ""},
    {"cloth_update_mesh_vertex_data",
     py_fn<qoz_physx3_cloth_update_mesh_vertex_data, CurrentWindow>, METH_VARARGS, ""},
    {"cloth_update_particles_from_mesh_particles",
     py_fn<qoz_physx3_cloth_update_particles_from_mesh_particles, CurrentWindow>, METH_VARARGS,
     ""},
    {"create_actor_box", create_actor_box, METH_VARARGS, ""},
    {"create_actor_box_v2", py_fn<qoz_physx3_create_actor_box>, METH_VARARGS, ""},
    {"create_actor_mesh", create_actor_mesh, METH_VARARGS, ""},
    {"create_actor_mesh_v2", create_actor_mesh_v2, METH_VARARGS, ""},
    {"create_actor_plane", py_fn<qoz_physx3_create_actor_plane>, METH_VARARGS, ""},
    {"create_actor_sphere", py_fn<qoz_physx3_create_actor_sphere>, METH_VARARGS, ""},
    {"create_actor_capsule", py_fn<qoz_physx3_create_actor_capsule>, METH_VARARGS, ""},
    {"create_material", py_fn<qoz_physx3_create_material>, METH_VARARGS, ""},
    {"create_scene", py_fn<qoz_physx3_create_scene>, METH_VARARGS, ""},
    {"fetch_results", py_fn_result<qoz_physx3_fetch_results>, METH_VARARGS, ""},
    {"get_physx_version", py_fn_any_arguments<qoz_physx3_get_physx_version>, METH_VARARGS, ""},
    {"gpu_get_clock_frequency_khz", py_fn<qoz_physx3_gpu_get_clock_frequency_khz>, METH_VARARGS,
     ""},
    {"gpu_get_name", py_fn<qoz_physx3_gpu_get_name, GpuName>, METH_VARARGS, ""},
    {"gpu_get_num_multiprocessors", py_fn<qoz_physx3_gpu_get_num_multiprocessors>, METH_VARARGS,
     ""},
    {"gpu_get_total_memory_size_mb", py_fn<qoz_physx3_gpu_get_total_memory_size_mb>,
     METH_VARARGS, ""},
    {"gpu_is_arch_sm_supported", py_fn_result<qoz_physx3_gpu_is_arch_sm_supported>, METH_VARARGS,
     ""},
    {"gpu_is_dedicated", py_fn_result<qoz_physx3_gpu_is_dedicated>, METH_VARARGS, ""},
    {"gpu_is_supported", py_fn_result<qoz_physx3_is_gpu_supported>, METH_VARARGS, ""},
    {"joint_create",
     py_fn<qoz_physx3_joint_create, Id, NewId, Id, Id, Triple, Triple, Id, Triple, Triple>,
     METH_VARARGS, ""},
    {"joint_distance_set_distances", py_fn<qoz_physx3_joint_distance_set_distances>,
     METH_VARARGS, ""},
    {"joint_distance_set_spring", py_fn<qoz_physx3_joint_distance_set_spring>, METH_VARARGS, ""},
    {"joint_kill", py_fn<qoz_physx3_joint_kill>, METH_VARARGS, ""},
    {"joint_prismatic_set_limits", py_fn<qoz_physx3_joint_prismatic_set_limits>, METH_VARARGS,
     ""},
    {"joint_revolute_set_rotational_limits",
     py_fn<qoz_physx3_joint_revolute_set_rotational_limits>, METH_VARARGS, ""},
    {"joint_set_break_force", py_fn<qoz_physx3_joint_set_break_force>, METH_VARARGS, ""},
    {"joint_set_motor_params", py_fn<qoz_physx3_joint_set_motor_params>, METH_VARARGS, ""},
    {"joint_spherical_set_limit_cone", py_fn<qoz_physx3_joint_spherical_set_limit_cone>,
     METH_VARARGS, ""},
    {"particle_system_create",
     py_fn<qoz_physx3_particle_system_create, Id, NewId, SignedCount>, METH_VARARGS, ""},
    {"particle_system_create_fluid", create_fluid, METH_VARARGS, ""},
    {"particle_system_create_fluid_v2",
     py_fn<qoz_physx3_particle_system_create_fluid, Id, NewId, SignedCount>, METH_VARARGS, ""},
    {"particle_system_from_vyk_ps", py_fn<qoz_physx3_particle_system_from_VYK_ps>, METH_VARARGS,
     ""},
    {"particle_system_position_from_vertex_pool",
     py_fn<qoz_physx3_particle_system_position_from_vertex_pool>, METH_VARARGS, ""},
    {"particle_system_position_to_vertex_pool",
     py_fn<qoz_physx3_particle_system_position_to_vertex_pool>, METH_VARARGS, ""},
    {"particle_system_to_vyk_ps", py_fn<qoz_physx3_particle_system_to_VYK_ps>, METH_VARARGS, ""},
    {"pvd_connect", py_fn_result<qoz_physx3_pvd_connect>, METH_VARARGS, ""},
    {"pvd_disconnect", py_fn<qoz_physx3_pvd_disconnect>, METH_VARARGS, ""},
    {"run_simulation", py_fn_result<qoz_physx3_run_simulation>, METH_VARARGS, ""},
    {"run_simulation_step", py_fn_result<qoz_physx3_run_simulation_step>, METH_VARARGS, ""},
    {"set_simulation_scales", py_fn<qoz_physx3_set_simulation_scales>, METH_VARARGS, ""},
    {"set_scene_gravity", py_fn<qoz_physx3_set_scene_gravity>, METH_VARARGS, ""},
    {"start", py_fn_result<qoz_physx3_start>, METH_VARARGS, ""},
    {"stop", py_fn_result<qoz_physx3_stop>, METH_VARARGS, ""},
    // The batches are the host's: they are made, filled and freed without the plug-in, and the
    // setters refuse a slot at or past the batch's count themselves.
    {"rb_alloc_actors", py_fn_result<qoz_physx3_grb_alloc_actors, Unsigned>, METH_VARARGS, ""},
    {"rb_free_actors", py_fn<qoz_physx3_grb_free_actors>, METH_VARARGS, ""},
    {"rb_set_actor_id", py_fn<qoz_physx3_grb_set_actor_id, Id, Unsigned>, METH_VARARGS, ""},
    {"rb_set_actor_render_state", py_fn<qoz_physx3_grb_set_actor_render_state, Id, Unsigned>,
     METH_VARARGS, ""},
    {"rb_render_all_actors", py_fn<qoz_physx3_grb_render_all_actors>, METH_VARARGS, ""},
    {"rb_render_all_actors_instancing", py_fn<qoz_physx3_grb_render_all_actors_instancing>,
     METH_VARARGS, ""},
    {"set_gpu_mem_size_factor", py_fn<qoz_physx3_set_gpu_mem_size_factor>, METH_VARARGS, ""},
    {"set_solver_iteration_counts", py_fn<qoz_physx3_set_solver_iteration_counts>, METH_VARARGS,
     ""},
    {"set_max_depenetration_velocity", py_fn<qoz_physx3_set_max_depenetration_velocity>,
     METH_VARARGS, ""},
    {"set_contact_rest_offset", py_fn<qoz_physx3_set_contact_rest_offset>, METH_VARARGS, ""},
    {"particle_system_set_gpu_state", py_fn<qoz_physx3_particle_system_set_gpu_state>,
     METH_VARARGS, ""},
    {"check_results", py_fn_result<qoz_physx3_check_results>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
