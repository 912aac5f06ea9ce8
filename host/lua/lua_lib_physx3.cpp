// The script library "physx3": its function rows, registered in every Lua state as the
// global table <prefix>physx3. Scene, material, actor, cloth, joint and physics particle ids
// are the plug-in's and pass through unchanged; the ids a row reads by Lua's integer rule say
// so with `Id`, the others are truncated. Without the plug-in every export answers 0 and
// writes nothing, so the rows push their zeros (and "CPU" for the GPU name).
#include "host/lua/lua_lib_physx3.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_actor_array.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::Fixed;
using binding::FixedTenths;
using binding::Floats;
using binding::In;
using binding::Integer;
using binding::IntegerSignedCount;
using binding::Out;
using binding::TextOut;

namespace {

using Id = Integer;
using NewId = Out<int>;
using Number = In<float>;
using Triple = Floats<3>;
// A quadruple handed on as one array: a plane, or a sphere's centre and radius.
using Quad = Floats<4>;
using Zero = Fixed<0>;

// The box creator without its last three numbers: 0, 0, 0 in their place.
constexpr auto create_actor_box = lua_fn<qoz_physx3_create_actor_box, In<int>, NewId, Number,
                                         Number, Number, Number, Number, Number, Number, In<int>,
                                         Zero, Zero, Zero>;

// The fluid creator without its last four numbers: the plug-in's usual 0.2, 0.2, 0.5, 0.5.
constexpr auto create_fluid =
    lua_fn<qoz_physx3_particle_system_create_fluid, Id, NewId, IntegerSignedCount, Number, Number,
           Number, Id, Id, FixedTenths<2>, FixedTenths<2>, FixedTenths<5>, FixedTenths<5>>;

// One function under both of its names.
constexpr auto particles_to_engine = lua_fn<qoz_physx3_particle_system_to_VYK_ps, Id, Id>;
constexpr auto particles_from_engine = lua_fn<qoz_physx3_particle_system_from_VYK_ps, Id, Id>;

// The GPU name: a cleared buffer of 128 bytes, at most 127 characters copied.
using GpuName = TextOut<128>;

}  // namespace

const luaL_Reg LuaLibQozPhysX3::ROWS[] = {
    {"actor_add_force", lua_fn<qoz_physx3_actor_add_force>},
    {"actor_add_force_at_position", lua_fn<qoz_physx3_actor_add_force_at_position>},
    {"actor_apply_transform", lua_fn<qoz_physx3_apply_actor_transform_v3>},
    {"actor_get_position", lua_fn<qoz_physx3_get_actor_position>},
    {"actor_get_orientation", lua_fn<qoz_physx3_get_actor_orientation>},
    {"actor_get_sleep_threshold", lua_fn<qoz_physx3_actor_get_sleep_threshold>},
    {"actor_is_sleeping", lua_fn<qoz_physx3_actor_is_sleeping>},
    {"actor_kill", lua_fn<qoz_physx3_kill_actor, Id>},
    {"actor_put_to_sleep", lua_fn<qoz_physx3_actor_put_to_sleep>},
    {"actor_set_angular_damping", lua_fn<qoz_physx3_actor_set_angular_damping>},
    {"actor_set_angular_velocity", lua_fn<qoz_physx3_actor_set_angular_velocity>},
    {"actor_set_euler_angles", lua_fn<qoz_physx3_set_actor_euler_angles>},
    {"actor_set_gravity_state", lua_fn<qoz_physx3_actor_set_gravity_state>},
    {"actor_set_kinematic_state", lua_fn<qoz_physx3_actor_set_kinematic_state>},
    {"actor_set_kinematic_target", lua_fn<qoz_physx3_actor_set_kinematic_target>},
    {"actor_set_kinematic_target_v2", lua_fn<qoz_physx3_actor_set_kinematic_target_v2>},
    {"actor_set_linear_damping", lua_fn<qoz_physx3_actor_set_linear_damping>},
    {"actor_set_linear_velocity", lua_fn<qoz_physx3_actor_set_linear_velocity>},
    {"actor_set_orientation", lua_fn<qoz_physx3_set_actor_orientation>},
    {"actor_set_position", lua_fn<qoz_physx3_set_actor_position, Id>},
    {"actor_set_sleep_threshold", lua_fn<qoz_physx3_actor_set_sleep_threshold>},
    {"actor_wake_up", lua_fn<qoz_physx3_actor_wake_up>},
    {"cloth_add_collision_plane", lua_fn<qoz_physx3_cloth_add_collision_plane, Id, Quad>},
    {"cloth_create_from_mesh", lua_fn<qoz_physx3_cloth_create_from_mesh, CurrentWindow, Id, Id,
                                      NewId, Id, Triple, Triple, Triple>},
    {"cloth_is_running_on_gpu", lua_fn<qoz_physx3_cloth_is_running_on_gpu, Id>},
    {"cloth_set_collision_sphere", lua_fn<qoz_physx3_cloth_set_collision_sphere, Id, Quad>},
    {"cloth_set_damping_coefficient", lua_fn<qoz_physx3_cloth_set_damping_coefficient, Id>},
    {"cloth_set_drag_coefficient", lua_fn<qoz_physx3_cloth_set_drag_coefficient, Id>},
    {"cloth_set_external_acceleration",
     lua_fn<qoz_physx3_cloth_set_external_acceleration, Id, Triple>},
    {"cloth_set_friction_coefficient", lua_fn<qoz_physx3_cloth_set_friction_coefficient, Id>},
    {"cloth_set_gpu_state", lua_fn<qoz_physx3_cloth_set_gpu_state, Id, Id>},
    {"cloth_set_solver_frequency", lua_fn<qoz_physx3_cloth_set_solver_frequency, Id>},
    {"cloth_set_stiffness", lua_fn<qoz_physx3_cloth_set_stiffness, Id>},
    {"cloth_update_mesh_vertex_data",
     lua_fn<qoz_physx3_cloth_update_mesh_vertex_data, CurrentWindow, Id, Id, Id, Id>},
    {"cloth_update_particles_from_mesh_particles",
     lua_fn<qoz_physx3_cloth_update_particles_from_mesh_particles, CurrentWindow, Id, Id>},
    {"create_actor_box", create_actor_box},
    {"create_actor_mesh", lua_fn<qoz_physx3_create_actor_mesh, Id, NewId, Id, Zero, Number,
                                 Number, Number, Number, Id>},
    {"create_actor_mesh_v2", lua_fn<qoz_physx3_create_actor_mesh, Id, NewId, Id, ArgAt<8, Id>,
                                    Number, Number, Number, Number, Id>},
    {"create_actor_plane", lua_fn<qoz_physx3_create_actor_plane>},
    {"create_actor_sphere", lua_fn<qoz_physx3_create_actor_sphere>},
    {"create_actor_capsule", lua_fn<qoz_physx3_create_actor_capsule>},
    {"create_material", lua_fn<qoz_physx3_create_material>},
    {"create_scene", lua_fn<qoz_physx3_create_scene>},
    {"gpu_get_clock_frequency_khz", lua_fn<qoz_physx3_gpu_get_clock_frequency_khz>},
    {"gpu_get_name", lua_fn<qoz_physx3_gpu_get_name, GpuName>},
    {"gpu_get_num_multiprocessors", lua_fn<qoz_physx3_gpu_get_num_multiprocessors>},
    {"gpu_get_total_memory_size_mb", lua_fn<qoz_physx3_gpu_get_total_memory_size_mb>},
    {"gpu_is_supported", lua_fn_result<qoz_physx3_is_gpu_supported>},
    {"joint_create", lua_fn<qoz_physx3_joint_create, Id, NewId, Id, Id, Triple, Triple, Id,
                            Triple, Triple>},
    {"joint_distance_set_distances", lua_fn<qoz_physx3_joint_distance_set_distances, Id>},
    {"joint_distance_set_spring", lua_fn<qoz_physx3_joint_distance_set_spring, Id>},
    {"joint_kill", lua_fn<qoz_physx3_joint_kill, Id>},
    {"joint_prismatic_set_limits", lua_fn<qoz_physx3_joint_prismatic_set_limits, Id>},
    {"joint_revolute_set_rotational_limits",
     lua_fn<qoz_physx3_joint_revolute_set_rotational_limits, Id>},
    {"joint_revolute_set_angular_limits",
     lua_fn<qoz_physx3_joint_revolute_set_angular_limits, Id>},
    {"joint_set_break_force", lua_fn<qoz_physx3_joint_set_break_force, Id>},
    {"joint_set_motor_params", lua_fn<qoz_physx3_joint_set_motor_params, Id>},
    {"joint_spherical_set_limit_cone", lua_fn<qoz_physx3_joint_spherical_set_limit_cone, Id>},
    {"particle_system_create",
     lua_fn<qoz_physx3_particle_system_create, Id, NewId, IntegerSignedCount, Id, Id>},
    {"particle_system_create_fluid", create_fluid},
    {"particle_system_from_vyk_ps", particles_from_engine},
    {"particle_system_position_from_vertex_pool",
     lua_fn<qoz_physx3_particle_system_position_from_vertex_pool, Id, Id>},
    {"particle_system_position_to_vertex_pool",
     lua_fn<qoz_physx3_particle_system_position_to_vertex_pool, Id, Id>},
    {"particle_system_to_vyk_ps", particles_to_engine},
    {"run_simulation", lua_fn_result<qoz_physx3_run_simulation>},
    {"set_gpu_mem_size_factor", lua_fn<qoz_physx3_set_gpu_mem_size_factor>},
    {"set_simulation_scales", lua_fn<qoz_physx3_set_simulation_scales>},
    {"set_scene_gravity", lua_fn<qoz_physx3_set_scene_gravity>},
    {"start", lua_fn_result<qoz_physx3_start>},
    {"stop", lua_fn_result<qoz_physx3_stop>},
    {"_stop_dump_", _stop_dump_},
    // The object comes first here, as in the export; the two rows that pose an object from an
    // actor take the actor first.
    {"actor_set_kinematic_target_transform",
     lua_fn<qoz_physx3_actor_set_kinematic_target_transform>},
    {"actor_set_transform", lua_fn<qoz_physx3_set_actor_transform>},
    {"apply_actor_transform_with_scale", lua_fn<qoz_physx3_apply_actor_transform_with_scale>},
    {"create_actor_box_v2", lua_fn<qoz_physx3_create_actor_box>},
    {"particle_system_create_fluid_v2",
     lua_fn<qoz_physx3_particle_system_create_fluid, Id, NewId, IntegerSignedCount, Number,
            Number, Number, Id, Id>},
    {"particle_system_to_qoz3d_ps", particles_to_engine},
    {"particle_system_from_qoz3d_ps", particles_from_engine},
    {"fetch_results", lua_fn_result<qoz_physx3_fetch_results>},
    {"check_results", lua_fn_result<qoz_physx3_check_results>},
    {"get_physx_version", lua_fn<qoz_physx3_get_physx_version>},
    {"gpu_is_arch_sm_supported", lua_fn_result<qoz_physx3_gpu_is_arch_sm_supported>},
    {"gpu_is_dedicated", lua_fn_result<qoz_physx3_gpu_is_dedicated>},
    {"particle_system_set_gpu_state", lua_fn<qoz_physx3_particle_system_set_gpu_state, Id, Id>},
    {"run_simulation_step", lua_fn_result<qoz_physx3_run_simulation_step>},
    {"set_solver_iteration_counts", lua_fn<qoz_physx3_set_solver_iteration_counts>},
    {"set_max_depenetration_velocity", lua_fn<qoz_physx3_set_max_depenetration_velocity>},
    {"set_contact_rest_offset", lua_fn<qoz_physx3_set_contact_rest_offset>},
    {"pvd_connect", lua_fn_result<qoz_physx3_pvd_connect, In<const char*>, Id>},
    {"pvd_disconnect", lua_fn<qoz_physx3_pvd_disconnect>},
    // The batches are the host's: they are made, filled and freed without the plug-in. The
    // count and the index are sizes, so -1 asks for the largest, which the exports refuse.
    {"rb_alloc_actors", lua_fn_result<qoz_physx3_grb_alloc_actors>},
    {"rb_free_actors", lua_fn<qoz_physx3_grb_free_actors>},
    {"rb_set_actor_id", lua_fn<qoz_physx3_grb_set_actor_id>},
    {"rb_set_actor_render_state", lua_fn<qoz_physx3_grb_set_actor_render_state>},
    {"rb_render_all_actors", lua_fn<qoz_physx3_grb_render_all_actors>},
    {"rb_render_all_actors_instancing", lua_fn<qoz_physx3_grb_render_all_actors_instancing>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_physx3 = {LuaLibQozPhysX3::ROWS, std::size(LuaLibQozPhysX3::ROWS) - 1};

}  // namespace qoz
