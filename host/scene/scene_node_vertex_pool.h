// A scene node bound to an engine vertex pool, with the arrays of an n-body simulation over
// the pool's points that the script API reads and writes directly (their length is the pool's
// size).
#pragma once

#include <cstddef>

#include "core/foundation/vec4.h"
#include "host/scene/scene_node.h"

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

    vyk::vec4* nbody_positions = nullptr;
    vyk::vec4* nbody_velocities = nullptr;
    vyk::vec4* nbody_forces = nullptr;
    float* nbody_masses = nullptr;
    float* nbody_vel_damping = nullptr;
};

}  // namespace qoz
