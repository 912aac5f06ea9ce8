// The script API's physics functions, over the outside physics plug-in in the core's "PhysX3"
// slot. Scenes, materials, actors, cloths, particle systems and joints are the plug-in's ids,
// passed on unchanged and kept nowhere here. Engine objects, meshes, vertex pools and particle
// systems are node ids of the current window (window 0) unless a function takes a window.
//
// Everything answers 0 without a core or the plug-in and then writes nothing, except
// `qoz_physx3_gpu_get_name`, which writes "CPU". A missing window or node answers 0 without
// calling the plug-in. Functions that pass the plug-in's bool on answer it as 1 or 0; the
// others answer 1 once the plug-in was called, whatever it did. Positions go to the plug-in
// with w = 1; Euler angles are in degrees. Nothing is logged.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// ---- Engine, settings and GPU queries ----
// Hands the plug-in the current window's native OpenGL context, then starts it: the start's
// answer. 0 without a current window.
QOZ_API int qoz_physx3_start();
QOZ_API int qoz_physx3_stop();
QOZ_API int qoz_physx3_set_simulation_scales(float length, float mass, float speed);
QOZ_API int qoz_physx3_set_gpu_mem_size_factor(int factor);
QOZ_API int qoz_physx3_set_solver_iteration_counts(int position, int velocity);
QOZ_API int qoz_physx3_set_max_depenetration_velocity(float velocity);
QOZ_API int qoz_physx3_set_contact_rest_offset(float contact, float rest);
QOZ_API int qoz_physx3_is_gpu_supported();
// The plug-in's GPU name into 128 bytes, terminated: 1. Without the plug-in or a name, "CPU"
// and 0. A null buffer answers 0.
QOZ_API int qoz_physx3_gpu_get_name(char* name);
// The value getters answer 0 for a null destination, before anything else.
QOZ_API int qoz_physx3_gpu_get_num_multiprocessors(size_t* count);
QOZ_API int qoz_physx3_gpu_get_clock_frequency_khz(size_t* khz);
// Whole megabytes: the remainder of the plug-in's kilobytes is dropped.
QOZ_API int qoz_physx3_gpu_get_total_memory_size_mb(size_t* mb);
QOZ_API int qoz_physx3_gpu_is_dedicated();
QOZ_API int qoz_physx3_gpu_is_arch_sm_supported(const char* arch);
QOZ_API int qoz_physx3_get_physx_version(unsigned* version);

// ---- Scenes, materials and simulation ----
// The plug-in's id is written whatever it is, 0 and negative ids too; 1 only for an id above 0.
QOZ_API int qoz_physx3_create_scene(int* scene_id, int gpu, float value);
QOZ_API int qoz_physx3_set_scene_gravity(int scene_id, float x, float y, float z);
// Creators write the plug-in's id through a given pointer and answer 1.
QOZ_API int qoz_physx3_create_material(int* material_id, float a, float b, float c);
QOZ_API int qoz_physx3_run_simulation(int scene_id, float a, float b);
QOZ_API int qoz_physx3_run_simulation_step(int scene_id, float step);
QOZ_API int qoz_physx3_fetch_results(int scene_id);
QOZ_API int qoz_physx3_check_results(int scene_id);

// ---- Actors ----
QOZ_API int qoz_physx3_create_actor_plane(int scene_id, int* actor_id, float a, float b, float c,
                                          float d, int kind);
QOZ_API int qoz_physx3_create_actor_sphere(int scene_id, int* actor_id, float a, float b, float c,
                                           float d, float e, int kind);
QOZ_API int qoz_physx3_create_actor_capsule(int scene_id, int* actor_id, float a, float b,
                                            float c, float d, float e, float f, int kind);
QOZ_API int qoz_physx3_create_actor_box(int scene_id, int* actor_id, float a, float b, float c,
                                        float d, float e, float f, float g, int kind, float h,
                                        float i, float j);
// The mesh is a node of the current window; 0 without it.
QOZ_API int qoz_physx3_create_actor_mesh(int scene_id, int* actor_id, int mesh_id, int flag,
                                         float a, float b, float c, float d, int kind);
QOZ_API int qoz_physx3_kill_actor(int actor_id);
QOZ_API int qoz_physx3_set_actor_position(int actor_id, float x, float y, float z);
QOZ_API int qoz_physx3_set_actor_euler_angles(int actor_id, float x, float y, float z);
// The quaternion goes as given, not normalised.
QOZ_API int qoz_physx3_set_actor_orientation(int actor_id, float x, float y, float z, float w);
QOZ_API int qoz_physx3_set_actor_transform(int actor_id, float px, float py, float pz, float qx,
                                           float qy, float qz, float qw);
// Each component goes through its pointer when that is given: (0, 0, 0) and the identity for
// what the plug-in does not fill.
QOZ_API int qoz_physx3_get_actor_position(int actor_id, float* x, float* y, float* z);
QOZ_API int qoz_physx3_get_actor_orientation(int actor_id, float* x, float* y, float* z,
                                             float* w);

// Poses onto objects of the current window; 0 for an unknown object.
// The object takes the actor's position and orientation, with scale 1.
QOZ_API int qoz_physx3_apply_actor_transform(int actor_id, int object_id);
// The object's matrix becomes the plug-in's matrix as it stands; its position, orientation
// and scale stay as they were.
QOZ_API int qoz_physx3_apply_actor_transform_v2(int actor_id, int object_id);
QOZ_API void qoz_physx3_apply_actor_transform_v3(int actor_id, int object_id);
// The object takes the scale, the actor's position scaled by it and the actor's orientation.
QOZ_API int qoz_physx3_apply_actor_transform_with_scale(int actor_id, int object_id, float sx,
                                                        float sy, float sz);
// The object comes first: its absolute pose becomes the actor's kinematic target.
QOZ_API int qoz_physx3_actor_set_kinematic_target_transform(int object_id, int actor_id);
QOZ_API int qoz_physx3_actor_set_kinematic_target(int actor_id, float a, float b, float c,
                                                  float d, float e, float f);
QOZ_API int qoz_physx3_actor_set_kinematic_target_v2(int actor_id, float a, float b, float c,
                                                     float d, float e, float f, float g);
QOZ_API int qoz_physx3_actor_set_kinematic_state(int actor_id, bool state);
QOZ_API int qoz_physx3_actor_set_gravity_state(int actor_id, bool state);
QOZ_API int qoz_physx3_actor_set_sleep_threshold(int actor_id, float threshold);
// The pointer goes to the plug-in as given.
QOZ_API int qoz_physx3_actor_get_sleep_threshold(int actor_id, float* threshold);
// 0 for a null destination.
QOZ_API int qoz_physx3_actor_is_sleeping(int actor_id, int* sleeping);
QOZ_API int qoz_physx3_actor_put_to_sleep(int actor_id);
QOZ_API int qoz_physx3_actor_wake_up(int actor_id, float time);
QOZ_API int qoz_physx3_actor_set_linear_damping(int actor_id, float damping);
QOZ_API int qoz_physx3_actor_set_angular_damping(int actor_id, float damping);
QOZ_API int qoz_physx3_actor_set_linear_velocity(int actor_id, float x, float y, float z);
QOZ_API int qoz_physx3_actor_set_angular_velocity(int actor_id, float x, float y, float z);
QOZ_API int qoz_physx3_actor_add_force(int actor_id, float x, float y, float z);
QOZ_API int qoz_physx3_actor_add_force_at_position(int actor_id, float fx, float fy, float fz,
                                                   float px, float py, float pz);

// ---- Visual debugger ----
QOZ_API int qoz_physx3_pvd_connect(const char* host, int port);
QOZ_API int qoz_physx3_pvd_disconnect();

// ---- Cloth ----
// From a mesh of the window: position, Euler angles and a direction, three floats each, all
// required (0 for a null one, the plug-in not called).
QOZ_API int qoz_physx3_cloth_create_from_mesh(int window_id, int scene_id, int mesh_id,
                                              int* cloth_id, int flag, const float* position,
                                              const float* angles, const float* direction);
// Writes 1 or 0; 0 for a null destination.
QOZ_API int qoz_physx3_cloth_is_running_on_gpu(int cloth_id, int* on_gpu);
QOZ_API int qoz_physx3_cloth_set_gpu_state(int cloth_id, int on);
QOZ_API int qoz_physx3_cloth_update_mesh_vertex_data(int window_id, int cloth_id, int mesh_id,
                                                     int a, int b);
QOZ_API int qoz_physx3_cloth_update_particles_from_mesh_particles(int window_id, int cloth_id,
                                                                  int mesh_id);
// The pointer goes to the plug-in as given.
QOZ_API int qoz_physx3_cloth_set_external_acceleration(int cloth_id, float* acceleration);
QOZ_API int qoz_physx3_cloth_set_damping_coefficient(int cloth_id, float value);
QOZ_API int qoz_physx3_cloth_set_friction_coefficient(int cloth_id, float value);
QOZ_API int qoz_physx3_cloth_set_drag_coefficient(int cloth_id, float value);
QOZ_API int qoz_physx3_cloth_set_solver_frequency(int cloth_id, float value);
QOZ_API int qoz_physx3_cloth_set_solver_type(int cloth_id, int type);
QOZ_API int qoz_physx3_cloth_set_stiffness(int cloth_id, float value);
// Four floats, required: 0 for a null array.
QOZ_API int qoz_physx3_cloth_add_collision_plane(int cloth_id, const float* plane);
QOZ_API int qoz_physx3_cloth_set_collision_sphere(int cloth_id, const float* sphere);

// ---- Particles ----
QOZ_API int qoz_physx3_particle_system_create(int scene_id, int* particles_id, size_t count,
                                              int a, int b);
QOZ_API int qoz_physx3_particle_system_create_fluid(int scene_id, int* particles_id, size_t count,
                                                    float c, float d, float e, int a, int b,
                                                    float f, float g, float h, float i);
// Vertex pools and engine particle systems of the current window; 0 for an unknown one.
QOZ_API int qoz_physx3_particle_system_position_to_vertex_pool(int particles_id,
                                                               int vertex_pool_id);
QOZ_API int qoz_physx3_particle_system_position_from_vertex_pool(int particles_id,
                                                                 int vertex_pool_id);
QOZ_API int qoz_physx3_particle_system_from_VYK_ps(int particles_id, int particle_system_id);
QOZ_API int qoz_physx3_particle_system_to_VYK_ps(int particles_id, int particle_system_id);
QOZ_API int qoz_physx3_particle_system_set_gpu_state(int particles_id, int on);

// ---- Joints ----
// Between two actors, each with a position and Euler angles of three floats, all required
// (0 for a null one, the plug-in not called). The scene is not used.
QOZ_API int qoz_physx3_joint_create(int scene_id, int* joint_id, int first_actor_id,
                                    int second_actor_id, const float* first_position,
                                    const float* first_angles, int type,
                                    const float* second_position, const float* second_angles);
QOZ_API int qoz_physx3_joint_kill(int joint_id);
QOZ_API int qoz_physx3_joint_kill_all();
QOZ_API int qoz_physx3_joint_set_break_force(int joint_id, float force, float torque);
QOZ_API int qoz_physx3_joint_distance_set_distances(int joint_id, float a, float b);
QOZ_API int qoz_physx3_joint_distance_set_spring(int joint_id, float a, float b);
QOZ_API int qoz_physx3_joint_prismatic_set_limits(int joint_id, float a, float b, float c);
QOZ_API int qoz_physx3_joint_revolute_set_rotational_limits(int joint_id, float a, float b,
                                                            float c);
QOZ_API int qoz_physx3_joint_revolute_set_angular_limits(int joint_id, float a, float b, float c,
                                                         float d, float e, float f, float g);
QOZ_API int qoz_physx3_joint_set_motor_params(int joint_id, float a, float b, bool c, bool d);
QOZ_API int qoz_physx3_joint_spherical_set_limit_cone(int joint_id, float a, float b, float c);
}
