// What a particle system does to its live particles each update: gravity pulls them, or a size
// curve sizes them by the share of their life left.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/vec3.h"
#include "core/gpu/object.h"

namespace vyk {

class ParticlePool;

enum PARTICLE_ACTION_TYPE : int {
    PARTICLE_ACTION_TYPE_GRAVITY = 0,
    PARTICLE_ACTION_TYPE_SIZE = 1,
};

class ParticleAction : public Object {
public:
    ParticleAction();
    ~ParticleAction() override;

    // One particle at a time: an action here works on the whole pool at once, so this does
    // nothing.
    virtual void update_particle(ParticlePool& pool, size_t index, float dt);
    // Runs the action of its type on every live particle; other types do nothing.
    virtual void update_particle_pool(ParticlePool& pool, float dt);

    void set_action_type(int type) { type_ = type; }
    int get_action_type() const { return type_; }
    void set_gravity(float x, float y, float z) { gravity_.set(x, y, z); }
    void set_gravity(const vec3& gravity) { gravity_ = gravity; }
    const vec3& get_gravity() const { return gravity_; }
    // The size curve runs from the end of a particle's life (the first size) to its birth (the
    // last).
    void add_size(float size) { sizes_.push_back(size); }
    size_t get_num_sizes() const { return sizes_.size(); }

private:
    int type_ = PARTICLE_ACTION_TYPE_GRAVITY;
    vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<float> sizes_;

    void update_particle_pool_gravity(ParticlePool& pool, float dt);
    void update_particle_pool_size(ParticlePool& pool);
    float size_at(float life_share) const;
};

}  // namespace vyk
