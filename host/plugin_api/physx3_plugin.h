// The interface of the physics plug-in (type 11, "PhysX3"). The plug-in is not part of this
// system: these are its operations as the script API calls them, in slot order after those of
// vyk::Plugin. Scenes, materials, actors, cloths, particle systems and joints are ids that the
// plug-in hands out and the host passes on unchanged.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
// The list below passes Mesh, Object, ParticlePool and VertexPool by pointer alone, so these
// incomplete declarations are enough and the header pulls in none of their definitions. An
// operation that took one of them by value, or an inline body that touched a member, would need
// the full type.
class Mesh;
class Object;
class ParticlePool;
class VertexPool;
// Positions, planes, spheres and orientations travel as references to these two. Inputs are const
// references; get_actor_position and get_actor_orientation take non-const ones, so the caller
// supplies the object that receives the answer and cannot pass null for it.
struct quat;
struct vec4;
}

// Shorthand for an operation on one actor with one further value and a bool answer.
// VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_wake_up, float) becomes OP(bool, actor_wake_up, (int actor,
// float value), (actor, value), false). `type` is pasted in front of the parameter's name, so it
// must be a type that can stand there: float, bool, float* and int* work, while an array or
// function-pointer type would not. A type with a comma outside parentheses, such as a template
// with two arguments, would be split into two macro arguments. The pointer forms let the callee
// hand a value back while the bool stays free to report the outcome.
#define VYK_PHYSX3_ACTOR_BOOL_OP(OP, name, type)                                                \
    OP(bool, name, (int actor, type value), (actor, value), false)
// The same shape for three loose floats instead of one value: actor_add_force expands to OP(bool,
// actor_add_force, (int actor, float x, float y, float z), (actor, x, y, z), false). The
// parenthesised name list must repeat the parameters in their declared order. With three floats in
// a row the compiler accepts any permutation, so a swapped pair would go unnoticed until the
// simulation moves along the wrong axis. An operation that takes a vyk::vec4 reference does not
// fit here and is written out in the list.
#define VYK_PHYSX3_ACTOR_VEC3_OP(OP, name)                                                      \
    OP(bool, name, (int actor, float x, float y, float z), (actor, x, y, z), false)
// The cloth setters answer nothing, so the last argument is void() where the others give false or
// 0. void() is an expression of type void, which C++ lets a void function return; the field can
// therefore be filled for every return type and one OP can treat void and non-void entries alike.
// Leaving it empty would give OP a different kind of argument to cope with. For
// cloth_set_stiffness the result is OP(void, cloth_set_stiffness, (int cloth, float value),
// (cloth, value), void()).
#define VYK_PHYSX3_CLOTH_FLOAT_OP(OP, name)                                                     \
    OP(void, name, (int cloth, float value), (cloth, value), void())
// Joint settings made of two floats. The parameters are called a and b because one macro serves
// operations whose numbers differ in meaning, so the order at the call site is all that tells them
// apart. joint_set_break_force has the same parameter types but is spelled out in the list, which
// lets it keep the names force and torque; the resulting signature is of the same form either way.
#define VYK_PHYSX3_JOINT_FLOAT2_OP(OP, name)                                                    \
    OP(bool, name, (int joint, float a, float b), (joint, a, b), false)
// Joint settings made of three floats, expanded like the two-float form:
// joint_prismatic_set_limits gives (int joint, float a, float b, float c) and passes on (joint, a,
// b, c). The number of floats is part of the function's signature. Moving an operation from this
// macro to the two-float one would change how the call passes its arguments, and the code on the
// other side of the slot would still read three. Longer joint operations, such as the seven floats
// of joint_revolute_set_angular_limits, are written out in full.
#define VYK_PHYSX3_JOINT_FLOAT3_OP(OP, name)                                                    \
    OP(bool, name, (int joint, float a, float b, float c), (joint, a, b, c), false)
// Here `pool` is a macro parameter that stands for a type, not for an object: with vyk::VertexPool
// the parameter list reads (int particles, vyk::VertexPool * target). The pool is called `target`
// for the `to` and the `from` operations alike, so the name says nothing about which way the data
// goes. The two pool classes are unrelated as far as this header knows, and the compiler will
// refuse a ParticlePool where a VertexPool is declared.
#define VYK_PHYSX3_PARTICLES_POOL_OP(OP, name, pool)                                            \
    OP(bool, name, (int particles, pool * target), (particles, target), false)

// One entry per slot, in order, handed to whichever OP and SLOT the user of the list supplies. An
// OP entry gives return type, name, parameters, the same parameters as bare names, and a value of
// the return type. Position is the contract: create_scene is the 7th entry and three SLOT entries
// hold places 8 to 10, so set_scene_gravity is the 11th. Dropping uncalled_1 would make it the
// 10th and shift all that follow. Comments inside must not use two slashes, since the joined lines
// would vanish into them.
#define VYK_PHYSX3_OPS(OP, SLOT)                                                                \
    OP(void, set_opengl_context, (void* context), (context), void())                            \
    OP(bool, set_simulation_scales, (float length, float mass, float speed),                    \
       (length, mass, speed), false)                                                            \
    OP(void, set_gpu_mem_size_factor, (int factor), (factor), void())                           \
    OP(void, set_solver_iteration_counts, (int position, int velocity), (position, velocity),   \
       void())                                                                                  \
    OP(void, set_max_depenetration_velocity, (float velocity), (velocity), void())              \
    OP(void, set_contact_rest_offset, (float contact, float rest), (contact, rest), void())     \
    OP(int, create_scene, (bool gpu, float value), (gpu, value), 0)                             \
    SLOT(uncalled_1)                                                                            \
    SLOT(uncalled_2)                                                                            \
    SLOT(uncalled_3)                                                                            \
    OP(bool, set_scene_gravity, (int scene, float x, float y, float z), (scene, x, y, z),       \
       false)                                                                                   \
    OP(bool, run_simulation, (int scene, float a, float b), (scene, a, b), false)               \
    OP(bool, run_simulation_step, (int scene, float step), (scene, step), false)                \
    OP(bool, fetch_results, (int scene), (scene), false)                                        \
    OP(bool, check_results, (int scene), (scene), false)                                        \
    OP(int, create_material, (float a, float b, float c), (a, b, c), 0)                         \
    SLOT(uncalled_4)                                                                            \
    SLOT(uncalled_5)                                                                            \
    SLOT(uncalled_6)                                                                            \
    OP(bool, kill_actor, (int actor), (actor), false)                                           \
    SLOT(uncalled_7)                                                                            \
    SLOT(uncalled_8)                                                                            \
    OP(void, set_actor_transform,                                                               \
       (int actor, const vyk::vec4& position, const vyk::quat& orientation),                    \
       (actor, position, orientation), void())                                                  \
    OP(void, set_actor_position, (int actor, const vyk::vec4& position), (actor, position),     \
       void())                                                                                  \
    OP(void, set_actor_orientation, (int actor, const vyk::quat& orientation),                  \
       (actor, orientation), void())                                                            \
    OP(void, get_actor_position, (int actor, vyk::vec4 & position), (actor, position), void())  \
    OP(void, get_actor_orientation, (int actor, vyk::quat & orientation), (actor, orientation), \
       void())                                                                                  \
    OP(void, get_actor_transform, (int actor, float* matrix), (actor, matrix), void())          \
    OP(void, apply_actor_transform_to_object, (int actor, vyk::Object* object),                 \
       (actor, object), void())                                                                 \
    OP(void, set_mesh_instance_from_actor, (int actor, vyk::Mesh* mesh, size_t instance),       \
       (actor, mesh, instance), void())                                                         \
    OP(int, create_actor_plane, (int scene, int kind, float a, float b, float c, float d),      \
       (scene, kind, a, b, c, d), 0)                                                            \
    OP(int, create_actor_sphere,                                                                \
       (int scene, int kind, float a, float b, float c, float d, float e),                      \
       (scene, kind, a, b, c, d, e), 0)                                                         \
    OP(int, create_actor_capsule,                                                               \
       (int scene, int kind, float a, float b, float c, float d, float e, float f),             \
       (scene, kind, a, b, c, d, e, f), 0)                                                      \
    OP(int, create_actor_box,                                                                   \
       (int scene, int kind, float a, float b, float c, float d, float e, float f, float g,      \
        float h, float i, float j),                                                             \
       (scene, kind, a, b, c, d, e, f, g, h, i, j), 0)                                          \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_set_sleep_threshold, float)                              \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_get_sleep_threshold, float*)                             \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_is_sleeping, int*)                                       \
    OP(bool, actor_put_to_sleep, (int actor), (actor), false)                                   \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_wake_up, float)                                          \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_set_linear_damping, float)                               \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_set_angular_damping, float)                              \
    VYK_PHYSX3_ACTOR_VEC3_OP(OP, actor_set_linear_velocity)                                     \
    VYK_PHYSX3_ACTOR_VEC3_OP(OP, actor_set_angular_velocity)                                    \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_set_kinematic_state, bool)                               \
    VYK_PHYSX3_ACTOR_BOOL_OP(OP, actor_set_gravity_state, bool)                                 \
    OP(bool, actor_set_kinematic_target,                                                        \
       (int actor, float a, float b, float c, float d, float e, float f),                       \
       (actor, a, b, c, d, e, f), false)                                                        \
    OP(bool, actor_set_kinematic_target_v2,                                                     \
       (int actor, float a, float b, float c, float d, float e, float f, float g),              \
       (actor, a, b, c, d, e, f, g), false)                                                     \
    OP(bool, actor_set_kinematic_target_pose,                                                   \
       (int actor, const vyk::vec4& position, const vyk::quat& orientation),                    \
       (actor, position, orientation), false)                                                   \
    VYK_PHYSX3_ACTOR_VEC3_OP(OP, actor_add_force)                                               \
    OP(bool, actor_add_force_at_position,                                                       \
       (int actor, float a, float b, float c, float d, float e, float f),                       \
       (actor, a, b, c, d, e, f), false)                                                        \
    OP(bool, pvd_connect, (const char* host, int port), (host, port), false)                    \
    OP(bool, pvd_disconnect, (), (), false)                                                     \
    OP(int, cloth_create_from_mesh,                                                             \
       (bool flag, int scene, vyk::Mesh* mesh, const vyk::vec4& position,                       \
        const vyk::quat& orientation, const vyk::vec4& direction),                              \
       (flag, scene, mesh, position, orientation, direction), 0)                                \
    OP(bool, cloth_is_running_on_gpu, (int cloth), (cloth), false)                              \
    OP(void, cloth_set_gpu_state, (int cloth, bool on), (cloth, on), void())                    \
    OP(bool, cloth_update_mesh_vertex_data, (int cloth, vyk::Mesh* mesh, bool a, bool b),       \
       (cloth, mesh, a, b), false)                                                              \
    OP(bool, cloth_update_particles_from_mesh_particles, (int cloth, vyk::Mesh* mesh),          \
       (cloth, mesh), false)                                                                    \
    OP(void, cloth_set_external_acceleration, (int cloth, float* acceleration),                 \
       (cloth, acceleration), void())                                                           \
    VYK_PHYSX3_CLOTH_FLOAT_OP(OP, cloth_set_damping_coefficient)                                \
    VYK_PHYSX3_CLOTH_FLOAT_OP(OP, cloth_set_friction_coefficient)                               \
    VYK_PHYSX3_CLOTH_FLOAT_OP(OP, cloth_set_drag_coefficient)                                   \
    SLOT(uncalled_9)                                                                            \
    VYK_PHYSX3_CLOTH_FLOAT_OP(OP, cloth_set_solver_frequency)                                   \
    OP(void, cloth_set_solver_type, (int cloth, int type), (cloth, type), void())               \
    VYK_PHYSX3_CLOTH_FLOAT_OP(OP, cloth_set_stiffness)                                          \
    OP(void, cloth_add_collision_plane, (int cloth, const vyk::vec4& plane), (cloth, plane),    \
       void())                                                                                  \
    OP(void, cloth_set_collision_sphere, (int cloth, const vyk::vec4& sphere, int count),       \
       (cloth, sphere, count), void())                                                          \
    OP(bool, is_gpu_supported, (), (), false)                                                   \
    OP(const char*, gpu_get_name, (), (), nullptr)                                              \
    OP(size_t, gpu_get_num_multiprocessors, (), (), 0)                                          \
    OP(size_t, gpu_get_clock_frequency_khz, (), (), 0)                                          \
    OP(size_t, gpu_get_total_memory_size_kb, (), (), 0)                                         \
    OP(bool, gpu_is_dedicated, (), (), false)                                                   \
    OP(bool, gpu_is_arch_sm_supported, (const char* arch), (arch), false)                       \
    OP(unsigned, get_physx_version, (), (), 0)                                                  \
    OP(int, particle_system_create, (int scene, size_t count, bool a, bool b),                  \
       (scene, count, a, b), 0)                                                                 \
    SLOT(uncalled_10)                                                                           \
    OP(int, particle_system_create_fluid,                                                       \
       (int scene, size_t count, bool a, bool b, float c, float d, float e, float f, float g,   \
        float h, float i),                                                                      \
       (scene, count, a, b, c, d, e, f, g, h, i), 0)                                            \
    VYK_PHYSX3_PARTICLES_POOL_OP(OP, particle_system_position_to_vertex_pool, vyk::VertexPool)  \
    VYK_PHYSX3_PARTICLES_POOL_OP(OP, particle_system_position_from_vertex_pool,                 \
                                 vyk::VertexPool)                                               \
    VYK_PHYSX3_PARTICLES_POOL_OP(OP, particle_system_from_particle_pool, vyk::ParticlePool)     \
    VYK_PHYSX3_PARTICLES_POOL_OP(OP, particle_system_to_particle_pool, vyk::ParticlePool)       \
    OP(void, particle_system_set_gpu_state, (int particles, bool on), (particles, on), void())  \
    SLOT(uncalled_11)                                                                           \
    OP(int, create_actor_mesh,                                                                  \
       (int scene, bool flag, vyk::Mesh* mesh, int kind, float a, float b, float c, float d),   \
       (scene, flag, mesh, kind, a, b, c, d), 0)                                                \
    OP(int, joint_create,                                                                       \
       (int first, int second, const vyk::vec4& first_position,                                 \
        const vyk::quat& first_orientation, int type, const vyk::vec4& second_position,         \
        const vyk::quat& second_orientation),                                                   \
       (first, second, first_position, first_orientation, type, second_position,                \
        second_orientation), 0)                                                                 \
    OP(bool, joint_kill, (int joint), (joint), false)                                           \
    OP(bool, joint_kill_all, (), (), false)                                                     \
    SLOT(uncalled_12)                                                                           \
    OP(bool, joint_set_break_force, (int joint, float force, float torque),                     \
       (joint, force, torque), false)                                                           \
    VYK_PHYSX3_JOINT_FLOAT2_OP(OP, joint_distance_set_distances)                                \
    VYK_PHYSX3_JOINT_FLOAT2_OP(OP, joint_distance_set_spring)                                   \
    VYK_PHYSX3_JOINT_FLOAT3_OP(OP, joint_prismatic_set_limits)                                  \
    VYK_PHYSX3_JOINT_FLOAT3_OP(OP, joint_revolute_set_rotational_limits)                        \
    OP(bool, joint_revolute_set_angular_limits,                                                 \
       (int joint, float a, float b, float c, float d, float e, float f, float g),              \
       (joint, a, b, c, d, e, f, g), false)                                                     \
    OP(bool, joint_set_motor_params, (int joint, float a, float b, bool c, bool d),             \
       (joint, a, b, c, d), false)                                                              \
    VYK_PHYSX3_JOINT_FLOAT3_OP(OP, joint_spherical_set_limit_cone)

namespace vyk {

// The slots of Plugin come first and those of the list follow, so a virtual function added to
// Plugin, or declared in this class above the list, would displace every physics operation. The
// class declares no data of its own. It sits inside vyk, unlike OpenVRInterface, SpoutInterface
// and SQLite3Interface, yet the list still writes vyk:: before its types, so the entries mean the
// same wherever they are expanded.
class PhysX3Plugin : public Plugin {
public:
    // The list is passed by name. Without parentheses after it the preprocessor leaves
    // VYK_PHYSX3_OPS unexpanded, and the receiving macro can invoke it with its own OP and SLOT.
    // That keeps the order and the signatures of the operations in one place: a new operation is a
    // new entry in the list, in the position the plug-in gives it, and nothing is edited here.
    VYK_PLUGIN_INTERFACE_OPS(VYK_PHYSX3_OPS)
};

}  // namespace vyk
