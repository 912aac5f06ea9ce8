// The particle-system functions of the script API: systems, emitters and actions, the update
// stages, drawing and the live count.
#include "host/capi/capi_ps.h"

#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_pool.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::ParticleAction;
using vyk::ParticleEmitter;
using vyk::ParticleSystem;
using vyk::VertexPool;

// ---- Lookups ----

// The system functions work in the current window whatever window id they are given.
ParticleSystem* current_system(int system_id)
{
    return capi::node_as<ParticleSystem>(0, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
}

// Emitters and actions are found as objects, then tested on their type chain.
template <class Part>
Part* part_in(int window_id, int node_id, vyk::NODE_TYPE kind)
{
    // The lookup accepts any object, so is_type_of is what makes the cast below valid. The id of
    // an action handed to an emitter function comes back as null instead of being read as the
    // wrong type.
    vyk::Node* node = capi::node(window_id, node_id, vyk::NODE_TYPE_OBJECT);
    return node && node->is_type_of(kind) ? static_cast<Part*>(node) : nullptr;
}

// Unlike current_system, this passes on the window id that the script gave.
ParticleEmitter* emitter_in(int window_id, int emitter_id)
{
    return part_in<ParticleEmitter>(window_id, emitter_id, vyk::NODE_TYPE_PARTICLE_EMITTER);
}

ParticleAction* action_in(int window_id, int action_id)
{
    return part_in<ParticleAction>(window_id, action_id, vyk::NODE_TYPE_PARTICLE_ACTION);
}

// Reads exactly three floats; callers test the pointer for null first.
vyk::vec3 vec3_of(const float* xyz) { return vyk::vec3(xyz[0], xyz[1], xyz[2]); }

// ---- Emitters and actions ----

// Owned by their system, which files nothing itself: without the window's and the scene's
// entries no id lookup would find them.
int file_part(vyk::Node* part, qoz::Window3D& window, int* part_id)
{
    window.add_VYK_node(part);
    // Without a core the part is filed in the window alone, and the call still answers 1.
    if (qoz::Core3D* core = capi::core())
        core->add_vyk_node_to_scene_data_cache(part);
    if (part_id)
        *part_id = part->getid();
    return 1;
}

int create_action(int system_id, int* action_id, vyk::PARTICLE_ACTION_TYPE type)
{
    // Fetched once and used twice: the system is looked up in this window and the new action is
    // filed in the same one.
    qoz::Window3D* window = capi::window(0);
    auto* system =
        capi::node_in_as<ParticleSystem>(window, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
    if (!system)
        return 0;
    ParticleAction* action = system->create_action();
    // The type is set before the action is filed, so an id lookup does not find it untyped.
    action->set_action_type(type);
    return file_part(action, *window, action_id);
}

// ---- Update stages ----

template <class Stage>
int run_stage(int system_id, Stage stage)
{
    // The four update functions share this lookup and answer. The stage runs only on a system that
    // was found, and its bool becomes the script's 1 or 0.
    ParticleSystem* system = current_system(system_id);
    return system && stage(*system) ? 1 : 0;
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int qoz_ps_create(int window_id, int* system_id, unsigned long max_particles,
                          float lifetime)
{
    // The limit is that of the vertex pool which holds the particles. The check comes before
    // anything is made, so a refused count leaves no node behind.
    if (!capi::count_fits("qoz_ps_create", max_particles, "particles", VertexPool::MAX_VERTICES,
                          "a particle system"))
        return 0;
    qoz::Core3D* core = capi::core();
    qoz::SceneNodeParticleSystem* node =
        core ? core->_scene_graph_create_default_node_particle_system(nullptr) : nullptr;
    // The cast is unchecked and relies on the node just made holding a ParticleSystem.
    auto* system = node ? static_cast<ParticleSystem*>(node->get_VYK_node()) : nullptr;
    if (!system)
        return 0;
    // The node is filed before its pool is made, which is why a failed initialize() below has to
    // take it out again. A null window means that the system lives in the scene only.
    qoz::Window3D* window = capi::window(window_id);
    if (window)
        window->add_scene_node(node);
    // The system logs why its pool could not be made.
    if (!system->initialize(max_particles)) {
        // Given the same window pointer as the filing above, which may be null.
        capi::discard_node(window, node);
        return 0;
    }
    // Reached only once the pool exists. The id follows last, so a failed call never writes it.
    system->set_particle_lifetime(lifetime);
    if (system_id)
        *system_id = system->getid();
    return 1;
}

QOZ_API int qoz_ps_create_emitter_point(int, int system_id, int* emitter_id)
{
    // The window id parameter is unnamed because it is not read. The system is found in the
    // current window and its emitter is filed in that same window.
    qoz::Window3D* window = capi::window(0);
    auto* system =
        capi::node_in_as<ParticleSystem>(window, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
    if (!system)
        return 0;
    ParticleEmitter* emitter = system->create_emitter();
    // Set before file_part, so the emitter has its type by the time its id can be looked up.
    emitter->set_emitter_type(vyk::PARTICLE_EMITTER_TYPE_POINT);
    return file_part(emitter, *window, emitter_id);
}

QOZ_API int qoz_ps_create_action_gravity(int, int system_id, int* action_id)
{
    // Only the type is set here; the vector comes later through qoz_ps_action_set_gravity.
    return create_action(system_id, action_id, vyk::PARTICLE_ACTION_TYPE_GRAVITY);
}

QOZ_API int qoz_ps_create_action_size(int, int system_id, int* action_id)
{
    // The action starts without a size from the script; qoz_ps_action_add_size supplies them one
    // call at a time.
    return create_action(system_id, action_id, vyk::PARTICLE_ACTION_TYPE_SIZE);
}

// ---- Update and drawing ----

QOZ_API int qoz_ps_process_particles(int, int system_id, float dt)
{
    // Use either this or the separate stages for a frame. Calling this and then
    // qoz_ps_update_particles_lifetime with a dt of 0.016 would age the particles by 0.032.
    return run_stage(system_id, [dt](ParticleSystem& system) { return system._update(dt); });
}

QOZ_API int qoz_ps_process_particle_emitters(int, int system_id, float dt)
{
    // The emitter stage gives no result to pass on, so the lambda returns true and an answer of 1
    // means that the system was found.
    return run_stage(system_id, [dt](ParticleSystem& system) {
        system.process_particle_emitters(dt);
        return true;
    });
}

QOZ_API int qoz_ps_process_particle_actions(int, int system_id, float dt)
{
    return run_stage(system_id,
                     [dt](ParticleSystem& system) { return system.process_particle_actions(dt); });
}

QOZ_API int qoz_ps_update_particles_lifetime(int, int system_id, float dt)
{
    // Ageing comes last in the whole update; a script that runs the stages itself keeps that order
    // to get the same result.
    return run_stage(system_id,
                     [dt](ParticleSystem& system) { return system.update_particles_lifetime(dt); });
}

QOZ_API int qoz_ps_render_particles(int, int system_id)
{
    // The renderer and the system both come from the current window, so a system is drawn with the
    // renderer of the window it was found in.
    qoz::Window3D* window = capi::window(0);
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    auto* system =
        capi::node_in_as<ParticleSystem>(window, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
    if (!system || !renderer)
        return 0;
    system->_render(renderer);
    return 1;
}

QOZ_API int qoz_ps_get_num_alive_particles(int, int system_id, unsigned long* count)
{
    // The count is the whole result of this call, so a null pointer is refused here, while the
    // creators accept a null id pointer.
    if (!count)
        return 0;
    ParticleSystem* system = current_system(system_id);
    // The caller's count keeps its old value when the system is not found.
    if (!system)
        return 0;
    *count = system->get_num_alive_particles();
    return 1;
}

// ---- Emitters and actions ----

QOZ_API int qoz_ps_emitter_set_particle_rate_and_speed(int window_id, int emitter_id,
                                                       float rate, float speed)
{
    ParticleEmitter* emitter = emitter_in(window_id, emitter_id);
    if (!emitter)
        return 0;
    emitter->set_particle_rate(rate);
    emitter->set_particle_speed(speed);
    return 1;
}

QOZ_API int qoz_ps_emitter_set_spawn_directions(int window_id, int emitter_id, float* minimum,
                                                float* maximum)
{
    // Both pointers are tested before the lookup, so the emitter is either given both bounds or
    // left alone.
    ParticleEmitter* emitter = minimum && maximum ? emitter_in(window_id, emitter_id) : nullptr;
    if (!emitter)
        return 0;
    emitter->set_spawn_directions(vec3_of(minimum), vec3_of(maximum));
    return 1;
}

QOZ_API int qoz_ps_emitter_set_spawn_positions(int window_id, int emitter_id, float* minimum,
                                               float* maximum)
{
    // The same rule as for the directions: one null bound and neither is applied.
    ParticleEmitter* emitter = minimum && maximum ? emitter_in(window_id, emitter_id) : nullptr;
    if (!emitter)
        return 0;
    emitter->set_spawn_positions(vec3_of(minimum), vec3_of(maximum));
    return 1;
}

QOZ_API int qoz_ps_action_set_gravity(int window_id, int action_id, float* gravity)
{
    ParticleAction* action = gravity ? action_in(window_id, action_id) : nullptr;
    if (!action)
        return 0;
    // The lookup tests that the node is an action, not which type of action it is.
    action->set_gravity(vec3_of(gravity));
    return 1;
}

QOZ_API int qoz_ps_action_add_size(int window_id, int action_id, float size)
{
    ParticleAction* action = action_in(window_id, action_id);
    if (!action)
        return 0;
    action->add_size(size);
    return 1;
}

}  // extern "C"
