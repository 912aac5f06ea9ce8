// The per-particle data of a particle system, one array per quantity (slot i of every array is
// particle i), with the vertex pool that draws the live ones and the lists of the slots spawned
// in the current update. A particle is alive while its life is above 0.
//
// Everything is allocated once by alloc, so that updates, spawning and drawing allocate nothing.
// The system hands the pool itself to whoever simulates its particles (a physics plug-in): the
// spare arrays are zeroed for such a reader and never read by the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/vec3.h"

namespace vyk {

class Renderer;
class VertexPool;

class ParticlePool {
public:
    // Empty: no particle, no vertex pool.
    ParticlePool();
    // Gives everything back without a renderer.
    virtual ~ParticlePool();

    // Room for n particles, all dead, at random positions in the cube of side 20 around the
    // origin, still, of size 1, with lifetime 1, and a vertex pool of n points. False (the
    // vertex pool logs why) when the vertex pool could not be made, e.g. for n = 0; the pool is
    // then empty again.
    bool alloc(size_t n);
    // Empties the pool; the vertex pool's GPU buffers go back to the renderer when one is given.
    void free(Renderer* renderer);

    size_t get_num_particles() const { return count_; }
    float get_lifetime() const { return lifetime_; }
    void set_lifetime(float lifetime) { lifetime_ = lifetime; }

    // ---- The particles; each array holds get_num_particles() elements ----
    const size_t* get_indices() const { return indices_.data(); }
    vec3* get_positions() { return positions_.data(); }
    vec3* get_velocities() { return velocities_.data(); }
    float* get_life() { return life_.data(); }
    float* get_sizes() { return sizes_.data(); }
    VertexPool* get_vertex_pool() { return vertex_pool_; }

    // ---- Spawning in the current update ----
    // Emitters scan the slots from the cursor on, each resuming where the previous one stopped.
    void begin_spawning();
    size_t get_spawn_cursor() const { return spawn_cursor_; }
    void set_spawn_cursor(size_t slot) { spawn_cursor_ = slot; }
    // Remembers slot i as spawned in this update, in both lists.
    void note_spawned(size_t i);
    size_t get_num_spawned() const { return spawned_.count; }
    const size_t* get_spawned() const { return spawned_.slots.data(); }
    size_t get_num_spawned_copy() const { return spawned_copy_.count; }
    const size_t* get_spawned_copy() const { return spawned_copy_.slots.data(); }

    // ---- Spare arrays for a simulating plug-in, zeroed ----
    size_t get_spare_count() const { return spare_count_; }
    int32_t* get_spare_ints() { return spare_ints_.data(); }
    vec3* get_spare_vectors_a() { return spare_vectors_a_.data(); }
    vec3* get_spare_vectors_b() { return spare_vectors_b_.data(); }

private:
    struct SpawnedList {
        size_t count = 0;
        std::vector<size_t> slots;
    };

    size_t count_ = 0;
    float lifetime_ = 0.0f;
    std::vector<size_t> indices_;
    std::vector<vec3> positions_;
    std::vector<vec3> velocities_;
    std::vector<float> life_;
    std::vector<float> sizes_;
    VertexPool* vertex_pool_ = nullptr;
    size_t spawn_cursor_ = 0;
    SpawnedList spawned_;
    size_t spare_count_ = 0;
    SpawnedList spawned_copy_;
    std::vector<int32_t> spare_ints_;
    std::vector<vec3> spare_vectors_a_;
    std::vector<vec3> spare_vectors_b_;

    void allocate_arrays(size_t n);
};

}  // namespace vyk
