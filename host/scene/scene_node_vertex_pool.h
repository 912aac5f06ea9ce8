// A scene node bound to an engine vertex pool, with the arrays of an n-body simulation over
// the pool's points that the script API reads and writes directly (their length is the pool's
// size).
#pragma once

#include <cstddef>

#include "core/base/vec4.h"
#include "host/scene/scene_node.h"

namespace vyk {
class VertexPool;
}

namespace qoz {

class SceneNodeVertexPool : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_VERTEX_POOL;

    SceneNodeVertexPool();
    // Frees the n-body arrays.
    ~SceneNodeVertexPool() override;

    // Five arrays of n elements in place of any earlier ones: positions, velocities and forces
    // at (0, 0, 0, 1), masses and damping factors at 0. False, with no arrays, when memory
    // runs out.
    bool nbody_alloc(size_t n);
    void nbody_free();
    // The length of the arrays; 0 without them.
    size_t nbody_size() const { return nbody_count_; }
    // One gravitational step of dt seconds in single precision (positions in metres, masses in
    // kilograms) over the bodies 0 to n - 2 of the n = min(arrays, pool) points: the last point
    // neither moves nor pulls, and fewer than two points change nothing. Each body's point is
    // then drawn at its position times display_scale per astronomical unit, w times
    // display_scale / 20; the arrays keep the unscaled values. False without arrays or pool.
    bool nbody_gravitational_step(vyk::VertexPool* pool, float dt, float display_scale);

    vyk::vec4* nbody_positions = nullptr;
    vyk::vec4* nbody_velocities = nullptr;
    vyk::vec4* nbody_forces = nullptr;
    float* nbody_masses = nullptr;
    float* nbody_vel_damping = nullptr;

private:
    size_t nbody_count_ = 0;
};

}  // namespace qoz
