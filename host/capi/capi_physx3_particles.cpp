// The physics functions of particle systems and fluids, whose particles go to and from vertex
// pools and engine particle systems of the current window.
#include <cstddef>

#include "core/gpu/vertex_pool.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_physx3.h"
#include "host/capi/capi_physx3_common.h"

namespace {

namespace capi = qoz::capi;
using capi::physx3::with_physics;

// The plug-in is fetched before the pool is looked up, so without it no lookup takes place. The
// callable's result decides the answer and must convert to bool.
template <class Call>
int with_vertex_pool(int vertex_pool_id, Call call)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        auto* pool =
            capi::node_as<vyk::VertexPool>(0, vertex_pool_id, vyk::NODE_TYPE_VERTEX_POOL);
        // A missing pool ends the expression before the call, so the callables get a pointer that
        // is not null.
        return pool && call(physics, pool);
    });
}

// The script names an engine particle system, but the plug-in works on the particle pool inside
// it, so the pool is taken out here and the callables never see the system.
template <class Call>
int with_particle_pool(int particle_system_id, Call call)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        auto* system = capi::node_as<vyk::ParticleSystem>(0, particle_system_id,
                                                          vyk::NODE_TYPE_PARTICLE_SYSTEM);
        // The system is tested before its pool is asked for; the other order would call a method
        // through null.
        return system && call(physics, system->get_particle_pool());
    });
}

}  // namespace

// The two ints become bools, on for any value but 0. In the fluid creator below they also move
// ahead of c, d and e in the plug-in's call, so the script's order and the plug-in's must not be
// mixed up.
QOZ_PHYSX3_CREATOR(particle_system_create,
                   (int scene_id, int* particles_id, size_t count, int a, int b), particles_id,
                   (scene_id, count, a != 0, b != 0))
QOZ_PHYSX3_CREATOR(particle_system_create_fluid,
                   (int scene_id, int* particles_id, size_t count, float c, float d, float e,
                    int a, int b, float f, float g, float h, float i),
                   particles_id, (scene_id, count, a != 0, b != 0, c, d, e, f, g, h, i))

QOZ_API int qoz_physx3_particle_system_position_to_vertex_pool(int particles_id,
                                                               int vertex_pool_id)
{
    // The plug-in's bool is passed on, so 0 may mean a missing plug-in, a missing pool or a
    // refusal by the plug-in.
    return with_vertex_pool(
        vertex_pool_id, [&](vyk::PhysX3Plugin& physics, vyk::VertexPool* pool) {
            return physics.particle_system_position_to_vertex_pool(particles_id, pool);
        });
}

// This is the opposite direction to the function above, with the same lookup and the same meaning
// of the result.
QOZ_API int qoz_physx3_particle_system_position_from_vertex_pool(int particles_id,
                                                                 int vertex_pool_id)
{
    return with_vertex_pool(
        vertex_pool_id, [&](vyk::PhysX3Plugin& physics, vyk::VertexPool* pool) {
            return physics.particle_system_position_from_vertex_pool(particles_id, pool);
        });
}

QOZ_API int qoz_physx3_particle_system_from_VYK_ps(int particles_id, int particle_system_id)
{
    return with_particle_pool(
        particle_system_id, [&](vyk::PhysX3Plugin& physics, vyk::ParticlePool* pool) {
            // The physics particles take from the engine's pool here; the next function goes the
            // other way.
            return physics.particle_system_from_particle_pool(particles_id, pool);
        });
}

QOZ_API int qoz_physx3_particle_system_to_VYK_ps(int particles_id, int particle_system_id)
{
    return with_particle_pool(
        particle_system_id, [&](vyk::PhysX3Plugin& physics, vyk::ParticlePool* pool) {
            return physics.particle_system_to_particle_pool(particles_id, pool);
        });
}

// The answer is 1 once the call was made, so it does not tell whether the state was taken up.
QOZ_PHYSX3_CALLED(particle_system_set_gpu_state, (int particles_id, int on),
                  (particles_id, on != 0))
