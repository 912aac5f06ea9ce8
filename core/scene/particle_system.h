// A particle system on the CPU: a fixed pool of particles, emitters that respawn dead particles
// at a rate per unit of time, actions that move or resize the live ones, and a vertex pool that
// draws the live particles as points whose alpha fades with the life they have left.
//
// Emitters and actions are objects of their own (an emitter spawns around its own position),
// made by the system and owned through its lists without a reference of their own. Scripts
// reach them by id and may kill them: one that dies leaves its list (held_nodes.h), and the
// system goes on with the others.
//
// Until initialize has made the pool, the operations that need it answer 0 or false, change
// nothing and draw nothing: they run every frame, so they do not log either.
#pragma once

#include <cstddef>
#include <vector>

#include "core/foundation/held_nodes.h"
#include "core/gpu/object.h"

namespace vyk {

class ParticleAction;
class ParticleEmitter;
class ParticlePool;
class Renderer;

class ParticleSystem : public Object {
public:
    ParticleSystem();
    // Terminates without a renderer.
    ~ParticleSystem() override;

    // ---- Node and object hooks ----
    // Terminates, then the object's clean-up.
    bool _cleanup(Renderer* renderer) override;
    // Spawns, acts and ages, then the node's own update.
    bool _update(float dt) override;
    // Packs the live particles into the vertex pool and draws it.
    void _render(Renderer* renderer) override;
    // Also switches the vertex pool.
    void set_opengl_2_3_rendering_states(bool gl2, Node* node) override;

    // ---- Life ----
    // Makes a pool of n particles with the system's lifetime. A system that has a pool keeps
    // it (true, nothing changes). False, logged, and no pool when it could not be made (n = 0
    // among others).
    bool initialize(size_t n);
    // Releases every emitter and action with the renderer, then frees and forgets the pool.
    bool terminate(Renderer* renderer);

    // The life a spawned particle starts with; 0 or less gives particles that are born dead.
    void set_particle_lifetime(float lifetime);
    float get_particle_lifetime() const { return lifetime_; }
    // Null until initialize.
    ParticlePool* get_particle_pool() { return pool_; }

    // ---- Emitters and actions ----
    // Appended to their list; the system owns them without taking a reference.
    ParticleEmitter* create_emitter();
    ParticleAction* create_action();
    int get_num_emitters() const;
    // Null when the index is not below the count.
    ParticleEmitter* get_emitter_by_index(int index) const;
    // By node id; null when none is listed.
    ParticleEmitter* get_emitter(int id) const;
    int get_num_actions() const;
    ParticleAction* get_action_by_index(int index) const;
    ParticleAction* get_action(int id) const;
    // Takes the first entry with that node id out of its list and releases it; false, with the
    // list as it was, when none has that id.
    bool kill_emitter(Renderer* renderer, int id);
    bool kill_action(Renderer* renderer, int id);

    // ---- The steps of an update ----
    // Every emitter in list order, each resuming the scan of the slots where the previous one
    // stopped; the number spawned.
    size_t process_particle_emitters(float dt);
    // One emitter's share: the particles it owes, put into the dead slots from the pool's
    // spawn cursor on. Those that find no dead slot before the end are not spawned and not
    // owed any longer.
    size_t spawn_particles_emitter(ParticleEmitter* emitter, float dt);
    // Every action in list order.
    bool process_particle_actions(float dt);
    // Every particle, alive or not, loses dt of life.
    bool update_particles_lifetime(float dt);
    size_t get_num_alive_particles() const;

    // ---- Drawing ----
    // Writes the live particles, in slot order, to the front of the vertex pool, white with an
    // alpha of the share of life left (0 under a lifetime of 0 or less), and has the pool draw
    // just those; their number.
    size_t vertex_pool_prepare_render();
    // The vertex pool's own render.
    void vertex_pool_render(Renderer* renderer);

private:
    HeldNodes<ParticleEmitter> emitters_;
    HeldNodes<ParticleAction> actions_;
    float lifetime_ = 1.0f;
    ParticlePool* pool_ = nullptr;

    void free_pool(Renderer* renderer);
};

}  // namespace vyk
