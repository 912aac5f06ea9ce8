#include "core/scene/particle_action.h"

#include "core/base/math.h"
#include "core/foundation/node_type.h"
#include "core/scene/particle_pool.h"

namespace vyk {

namespace {

// The size of a particle whose life is longer than the lifetime it is measured against (the
// lifetime was shortened after its birth): off the curve, and plain to see.
const float OFF_CURVE_SIZE = 100.0f;

}  // namespace

ParticleAction::ParticleAction() { set_type(NODE_TYPE_PARTICLE_ACTION); }

ParticleAction::~ParticleAction() = default;

void ParticleAction::update_particle(ParticlePool&, size_t, float) {}

void ParticleAction::update_particle_pool(ParticlePool& pool, float dt)
{
    if (type_ == PARTICLE_ACTION_TYPE_GRAVITY)
        update_particle_pool_gravity(pool, dt);
    else if (type_ == PARTICLE_ACTION_TYPE_SIZE)
        update_particle_pool_size(pool);
}

// Semi-implicit: the position moves with the velocity already pulled.
void ParticleAction::update_particle_pool_gravity(ParticlePool& pool, float dt)
{
    const float* life = pool.get_life();
    vec3* positions = pool.get_positions();
    vec3* velocities = pool.get_velocities();
    const vec3 pull = gravity_ * dt;
    for (size_t i = 0; i < pool.get_num_particles(); ++i) {
        if (!(life[i] > 0.0f))
            continue;
        velocities[i] += pull;
        positions[i] += velocities[i] * dt;
    }
}

void ParticleAction::update_particle_pool_size(ParticlePool& pool)
{
    const float lifetime = pool.get_lifetime();
    // A lifetime of 0 or less has no share of life to measure: the sizes stay.
    if (sizes_.empty() || !(lifetime > 0.0f))
        return;
    const float* life = pool.get_life();
    float* sizes = pool.get_sizes();
    for (size_t i = 0; i < pool.get_num_particles(); ++i)
        if (life[i] > 0.0f)
            sizes[i] = size_at(life[i] / lifetime);
}

float ParticleAction::size_at(float life_share) const
{
    const size_t last = sizes_.size() - 1;
    const float e = life_share * static_cast<float>(last);
    // Also catches a share that is not a number, before it meets the integer conversion.
    if (!(e < static_cast<float>(sizes_.size())))
        return OFF_CURVE_SIZE;
    const size_t i0 = static_cast<size_t>(e);
    if (i0 > last)
        return OFF_CURVE_SIZE;
    const size_t i1 = static_cast<size_t>(Math::mini(last, i0 + 1));
    return Math::lerp(sizes_[i0], sizes_[i1], e - static_cast<float>(i0));
}

}  // namespace vyk
