/*
 * Owns the five parallel arrays of an n-body simulation and advances them under gravity.
 * nbody_alloc comes first, then the caller fills in positions, velocities and masses, and each
 * step updates the arrays and writes scaled copies of the positions into the vertex pool. The
 * count and the five pointers change together: either all arrays exist or none does.
 */
#include "host/scene/scene_node_vertex_pool.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/base/log_mgr.h"
#include "core/gpu/vertex_pool.h"

namespace qoz {

SceneNodeVertexPool::SceneNodeVertexPool()
{
    set_type(TYPE);
    init();
}

SceneNodeVertexPool::~SceneNodeVertexPool()
{
    // The base clean-up knows nothing of the n-body arrays, so they are freed separately.
    cleanup();
    nbody_free();
}

bool SceneNodeVertexPool::nbody_alloc(size_t n)
{
    // The earlier arrays go first, so their contents are lost even when the new allocation fails.
    nbody_free();
    // new T[n]() value-initialises: vec4's default is (0, 0, 0, 1), a float's is 0.
    nbody_positions = new (std::nothrow) vyk::vec4[n]();
    nbody_velocities = new (std::nothrow) vyk::vec4[n]();
    nbody_forces = new (std::nothrow) vyk::vec4[n]();
    nbody_masses = new (std::nothrow) float[n]();
    nbody_vel_damping = new (std::nothrow) float[n]();
    if (nbody_positions && nbody_velocities && nbody_forces && nbody_masses && nbody_vel_damping) {
        nbody_count_ = n;
        return true;
    }
    // Some of the five may have succeeded; delete[] on the null ones does nothing.
    nbody_free();
    vyk::LogMgr::get()->tracef_error("Vertex pool node %d - out of memory for %zu n-body particles",
                                     getid(), n);
    return false;
}

void SceneNodeVertexPool::nbody_free()
{
    delete[] nbody_positions;
    delete[] nbody_velocities;
    delete[] nbody_forces;
    delete[] nbody_masses;
    delete[] nbody_vel_damping;
    nbody_positions = nullptr;
    nbody_velocities = nullptr;
    nbody_forces = nullptr;
    nbody_masses = nullptr;
    nbody_vel_damping = nullptr;
    nbody_count_ = 0;
}

// ---- The gravitational step ----

namespace {

const float GRAVITATIONAL_CONSTANT = 6.67428e-11f;
const float ASTRONOMICAL_UNIT = 1.4959788e11f;
// Keeps the pull of two bodies at one place finite.
const float SOFTENING = 0.0001f;
const float POINT_WIDTH_DIVISOR = 20.0f;

}  // namespace

bool SceneNodeVertexPool::nbody_gravitational_step(vyk::VertexPool* pool, float dt,
                                                   float display_scale)
{
    if (!pool || !nbody_positions)
        return false;
    // The pool and the arrays can differ in length, and the smaller bounds every index below.
    const size_t n = std::min(nbody_count_, static_cast<size_t>(pool->get_pool_size()));
    if (n < 2)
        return true;
    // With n = 5 the bodies are 0 to 3, and point 4 is left alone.
    const size_t bodies = n - 1;
    // Every force from the positions at the start of the step.
    for (size_t i = 0; i < bodies; ++i) {
        vyk::vec4 force(0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t j = 0; j < bodies; ++j) {
            if (j == i)
                continue;
            const float dx = nbody_positions[j].x - nbody_positions[i].x;
            const float dy = nbody_positions[j].y - nbody_positions[i].y;
            const float dz = nbody_positions[j].z - nbody_positions[i].z;
            // The softening is added to the squared distance, so r is never below about 0.01, the
            // root of 0.0001.
            const float r = std::sqrt(dx * dx + dy * dy + dz * dz + SOFTENING);
            // In this order: the product of two heavy masses alone leaves single precision.
            const float f = GRAVITATIONAL_CONSTANT * nbody_masses[i] * nbody_masses[j] / (r * r);
            // Dividing the offset by r gives the direction from body i towards body j, so the
            // force attracts.
            force.x += f * dx / r;
            force.y += f * dy / r;
            force.z += f * dz / r;
        }
        nbody_forces[i] = force;
    }
    // With a display_scale of 10, a body one astronomical unit from the origin is drawn at 10.
    const float metres_to_display = display_scale / ASTRONOMICAL_UNIT;
    for (size_t i = 0; i < bodies; ++i) {
        vyk::vec4& velocity = nbody_velocities[i];
        vyk::vec4& position = nbody_positions[i];
        // The velocity is advanced first and the position then uses the new velocity
        // (semi-implicit Euler). Masses must be nonzero by now: nbody_alloc leaves them at 0, and
        // 0 / 0 would turn the body's position into NaN.
        velocity.x += nbody_forces[i].x / nbody_masses[i] * dt;
        velocity.y += nbody_forces[i].y / nbody_masses[i] * dt;
        velocity.z += nbody_forces[i].z / nbody_masses[i] * dt;
        position.x += velocity.x * dt;
        position.y += velocity.y * dt;
        position.z += velocity.z * dt;
        pool->set_vertex_position_fast(
            i, vyk::vec4(position.x * metres_to_display, position.y * metres_to_display,
                         position.z * metres_to_display,
                         position.w * display_scale / POINT_WIDTH_DIVISOR));
    }
    return true;
}

}  // namespace qoz
