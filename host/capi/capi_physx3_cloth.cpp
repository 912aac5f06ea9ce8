// The physics functions of cloth made from meshes: creation, the mesh's vertices kept in step
// with the simulation, and the cloth's settings and colliders.
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_common.h"

namespace {

namespace capi = qoz::capi;
using capi::physx3::vector_of;
using capi::physx3::with_physics;

// The plug-in and the window's mesh; false, with nothing called, when either is missing.
template <class Call>
int with_mesh(int window_id, int mesh_id, Call call)
{
    // The callable must return something that converts to bool, because its result decides between
    // 1 and 0. Callers with no answer of their own from the plug-in return true.
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // The window id comes from the script here, so the mesh may belong to a window other than
        // the current one.
        auto* mesh = capi::node_as<vyk::Mesh>(window_id, mesh_id, vyk::NODE_TYPE_MESH);
        // The && stops at a null mesh, so the callables may use the pointer without testing it
        // again.
        return mesh && call(physics, mesh);
    });
}

}  // namespace

QOZ_API int qoz_physx3_cloth_create_from_mesh(int window_id, int scene_id, int mesh_id,
                                              int* cloth_id, int flag, const float* position,
                                              const float* angles, const float* direction)
{
    // Three floats are read from each: a missing one would be read through null.
    if (!position || !angles || !direction)
        return 0;
    return with_mesh(window_id, mesh_id, [&](vyk::PhysX3Plugin& physics, vyk::Mesh* mesh) {
        // The fourth component tells points from directions: a position {1, 2, 3} becomes (1, 2,
        // 3, 1), while a direction {0, -1, 0} becomes (0, -1, 0, 0). The angles are in degrees and
        // become a quaternion.
        const int id = physics.cloth_create_from_mesh(
            flag != 0, scene_id, mesh, vector_of(position, 1.0f),
            capi::physx3::rotation_of(angles[0], angles[1], angles[2]),
            vector_of(direction, 0.0f));
        // A null pointer only loses the id; the cloth is created all the same.
        if (cloth_id)
            *cloth_id = id;
        return true;
    });
}

QOZ_API int qoz_physx3_cloth_is_running_on_gpu(int cloth_id, int* on_gpu)
{
    // The result is written through this pointer below without another test, so null has to be
    // turned away first.
    if (!on_gpu)
        return 0;
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        *on_gpu = physics.cloth_is_running_on_gpu(cloth_id) ? 1 : 0;
        // The 1 says that *on_gpu was written, with 1 or 0. Without the plug-in the function
        // answers 0 and leaves *on_gpu as it was.
        return true;
    });
}

// Any value but 0 counts as on, negative ones too.
QOZ_PHYSX3_CALLED(cloth_set_gpu_state, (int cloth_id, int on), (cloth_id, on != 0))

QOZ_API int qoz_physx3_cloth_update_mesh_vertex_data(int window_id, int cloth_id, int mesh_id,
                                                     int a, int b)
{
    return with_mesh(window_id, mesh_id, [&](vyk::PhysX3Plugin& physics, vyk::Mesh* mesh) {
        // Both ints are switches, on for any value but 0, and the plug-in's answer is passed on
        // rather than a plain 1.
        return physics.cloth_update_mesh_vertex_data(cloth_id, mesh, a != 0, b != 0);
    });
}

QOZ_API int qoz_physx3_cloth_update_particles_from_mesh_particles(int window_id, int cloth_id,
                                                                  int mesh_id)
{
    return with_mesh(window_id, mesh_id, [&](vyk::PhysX3Plugin& physics, vyk::Mesh* mesh) {
        // The mesh is handed over as it is, and the plug-in's bool decides the result.
        return physics.cloth_update_particles_from_mesh_particles(cloth_id, mesh);
    });
}

QOZ_PHYSX3_CALLED(cloth_set_external_acceleration, (int cloth_id, float* acceleration),
                  (cloth_id, acceleration))
QOZ_PHYSX3_CALLED(cloth_set_damping_coefficient, (int cloth_id, float value), (cloth_id, value))
QOZ_PHYSX3_CALLED(cloth_set_friction_coefficient, (int cloth_id, float value), (cloth_id, value))
QOZ_PHYSX3_CALLED(cloth_set_drag_coefficient, (int cloth_id, float value), (cloth_id, value))
QOZ_PHYSX3_CALLED(cloth_set_solver_frequency, (int cloth_id, float value), (cloth_id, value))
QOZ_PHYSX3_CALLED(cloth_set_solver_type, (int cloth_id, int type), (cloth_id, type))
QOZ_PHYSX3_CALLED(cloth_set_stiffness, (int cloth_id, float value), (cloth_id, value))

QOZ_API int qoz_physx3_cloth_add_collision_plane(int cloth_id, const float* plane)
{
    // Four floats are read from the array, so it must hold at least that many; the test covers
    // only null.
    if (!plane)
        return 0;
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // The fourth float goes into w: {0, 1, 0, 5} reaches the plug-in as (0, 1, 0, 5).
        physics.cloth_add_collision_plane(cloth_id, vector_of(plane, plane[3]));
        return true;
    });
}

QOZ_API int qoz_physx3_cloth_set_collision_sphere(int cloth_id, const float* sphere)
{
    // As with the plane, the array must hold four floats, the last of which becomes w.
    if (!sphere)
        return 0;
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        // One sphere.
        physics.cloth_set_collision_sphere(cloth_id, vector_of(sphere, sphere[3]), 1);
        return true;
    });
}
