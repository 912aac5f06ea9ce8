#include "core/scene/particle_pool.h"

#include <exception>

#include "core/base/log_mgr.h"
#include "core/base/math.h"
#include "core/gpu/vertex_pool.h"

namespace vyk {

namespace {

// New particles are scattered over this cube until an emitter places them.
const float SCATTER_HALF_SIDE = 10.0f;

}  // namespace

ParticlePool::ParticlePool() = default;

ParticlePool::~ParticlePool() { free(nullptr); }

bool ParticlePool::alloc(size_t n)
{
    free(nullptr);
    // Every particle is a vertex of the pool drawn: a count it could not hold is refused before
    // the particle arrays take their memory.
    if (n > VertexPool::MAX_VERTICES) {
        LogMgr::get()->tracef_error("Particle pool - %zu particles: more than the %lu a vertex pool holds", n,
                                    VertexPool::MAX_VERTICES);
        return false;
    }
    try {
        allocate_arrays(n);
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("Particle pool allocation failed - %zu particles required - %s", n,
                                    e.what());
        free(nullptr);
        return false;
    }
    count_ = n;
    lifetime_ = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        indices_[i] = i;
        // Drawn in x, y, z order, so a seeded generator gives every run the same scatter.
        positions_[i].x = Math::rnd(-SCATTER_HALF_SIDE, SCATTER_HALF_SIDE);
        positions_[i].y = Math::rnd(-SCATTER_HALF_SIDE, SCATTER_HALF_SIDE);
        positions_[i].z = Math::rnd(-SCATTER_HALF_SIDE, SCATTER_HALF_SIDE);
    }
    vertex_pool_ = new VertexPool;
    vertex_pool_->add_ref();
    if (!vertex_pool_->init_pool(n, true)) {
        free(nullptr);
        return false;
    }
    return true;
}

// Value-initialised: every particle starts dead and still, and the spare arrays zeroed.
void ParticlePool::allocate_arrays(size_t n)
{
    indices_.resize(n);
    positions_.resize(n);
    velocities_.resize(n);
    life_.resize(n, 0.0f);
    sizes_.resize(n, 1.0f);
    spawned_.slots.resize(n, 0);
    spawned_copy_.slots.resize(n, 0);
    spare_ints_.resize(n, 0);
    spare_vectors_a_.resize(n);
    spare_vectors_b_.resize(n);
}

void ParticlePool::free(Renderer* renderer)
{
    count_ = 0;
    begin_spawning();
    // Swapped out, not cleared, so that the memory goes back.
    std::vector<size_t>().swap(indices_);
    std::vector<vec3>().swap(positions_);
    std::vector<vec3>().swap(velocities_);
    std::vector<float>().swap(life_);
    std::vector<float>().swap(sizes_);
    std::vector<size_t>().swap(spawned_.slots);
    std::vector<size_t>().swap(spawned_copy_.slots);
    std::vector<int32_t>().swap(spare_ints_);
    std::vector<vec3>().swap(spare_vectors_a_);
    std::vector<vec3>().swap(spare_vectors_b_);
    if (vertex_pool_) {
        VertexPool* vertex_pool = vertex_pool_;
        vertex_pool_ = nullptr;
        vertex_pool->release(renderer, nullptr);
    }
}

void ParticlePool::begin_spawning()
{
    spawn_cursor_ = 0;
    spawned_.count = 0;
    spawned_copy_.count = 0;
}

void ParticlePool::note_spawned(size_t i)
{
    if (spawned_.count < spawned_.slots.size())
        spawned_.slots[spawned_.count++] = i;
    if (spawned_copy_.count < spawned_copy_.slots.size())
        spawned_copy_.slots[spawned_copy_.count++] = i;
}

}  // namespace vyk
