// A source of particles in a particle system; an object of its own so that it can be placed:
// it spawns around its own position. Each update it owes its rate times the elapsed time in
// particles, and carries the fraction over to the next update, so that no fraction is lost.
#pragma once

#include "core/base/vec3.h"
#include "core/gpu/object.h"

namespace vyk {

class ParticlePool;

enum PARTICLE_EMITTER_TYPE : int {
    PARTICLE_EMITTER_TYPE_POINT = 0,
};

class ParticleEmitter : public Object {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;

    // Places and launches the particle of slot index; only a point emitter does, other types
    // leave the slot as it is. A slot outside the pool is left alone.
    virtual void spawn_particle(ParticlePool& pool, size_t index);
    // The whole particles owed for dt: the rate's share plus the carried fraction. The carry
    // advances on every call, whether or not the particles can be spawned. Never below 0.
    virtual int get_num_particles_to_spawn(float dt);

    void set_emitter_type(int type) { type_ = type; }
    int get_emitter_type() const { return type_; }
    // Particles per unit of elapsed time.
    void set_particle_rate(float rate) { rate_ = rate; }
    float get_particle_rate() const { return rate_; }
    void set_particle_speed(float speed) { speed_ = speed; }
    // Each particle's speed is the speed plus a random share of [-variance, variance].
    void set_particle_speed_variance(float variance) { speed_variance_ = variance; }
    // The box, around the emitter's position, where particles appear.
    void set_spawn_positions(const vec3& min, const vec3& max);
    // The box the (unnormalised) direction of each particle is drawn from.
    void set_spawn_directions(const vec3& min, const vec3& max);
    // The fraction of a particle owed from earlier updates.
    float get_spawn_carry() const { return carry_; }

private:
    float carry_ = 0.0f;
    int type_ = PARTICLE_EMITTER_TYPE_POINT;
    float rate_ = 50.0f;
    float speed_ = 2.0f;
    float speed_variance_ = 1.0f;
    vec3 position_min_{-0.5f, -0.5f, -0.5f};
    vec3 position_max_{0.5f, 0.5f, 0.5f};
    vec3 direction_min_{-1.0f, -1.0f, -1.0f};
    vec3 direction_max_{1.0f, 1.0f, 1.0f};

    void spawn_particle_point(ParticlePool& pool, size_t index);
};

}  // namespace vyk
