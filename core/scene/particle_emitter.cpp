#include "core/scene/particle_emitter.h"

#include <climits>
#include <cmath>

#include "core/base/math.h"
#include "core/foundation/node_type.h"
#include "core/scene/particle_pool.h"

namespace vyk {

namespace {

// Draws the components in x, y, z order, so that a seeded generator repeats a spawn.
vec3 rnd_in_box(const vec3& min, const vec3& max)
{
    const float x = Math::rnd(min.x, max.x);
    const float y = Math::rnd(min.y, max.y);
    const float z = Math::rnd(min.z, max.z);
    return vec3(x, y, z);
}

// Held to what an int can count; NaN counts nothing.
int whole_particles(float k)
{
    if (!(k > 0.0f))
        return 0;
    if (k >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(k);
}

}  // namespace

ParticleEmitter::ParticleEmitter() { set_type(NODE_TYPE_PARTICLE_EMITTER); }

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::set_spawn_positions(const vec3& min, const vec3& max)
{
    position_min_ = min;
    position_max_ = max;
}

void ParticleEmitter::set_spawn_directions(const vec3& min, const vec3& max)
{
    direction_min_ = min;
    direction_max_ = max;
}

int ParticleEmitter::get_num_particles_to_spawn(float dt)
{
    const float owed = rate_ * dt;
    float k = std::floor(owed);
    const float f = owed - k + carry_;
    if (f >= 1.0f) {
        const float whole = std::floor(f);
        k += whole;
        carry_ = f - whole;
    } else {
        carry_ = f;
    }
    // A rate or time that is not a number would otherwise keep the carry so for good.
    if (!std::isfinite(carry_))
        carry_ = 0.0f;
    return whole_particles(k);
}

void ParticleEmitter::spawn_particle(ParticlePool& pool, size_t index)
{
    if (index >= pool.get_num_particles())
        return;
    if (type_ == PARTICLE_EMITTER_TYPE_POINT)
        spawn_particle_point(pool, index);
}

void ParticleEmitter::spawn_particle_point(ParticlePool& pool, size_t index)
{
    const vec4& at = get_position();
    const vec3 offset = rnd_in_box(position_min_, position_max_);
    pool.get_positions()[index] = vec3(at.x + offset.x, at.y + offset.y, at.z + offset.z);
    const vec3 direction = rnd_in_box(direction_min_, direction_max_);
    const float speed = speed_ + Math::rnd(-speed_variance_, speed_variance_);
    pool.get_velocities()[index] = direction * speed;
}

}  // namespace vyk
