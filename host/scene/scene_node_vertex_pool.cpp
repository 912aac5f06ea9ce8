#include "host/scene/scene_node_vertex_pool.h"

#include <new>

#include "core/foundation/log_mgr.h"

namespace qoz {

SceneNodeVertexPool::SceneNodeVertexPool()
{
    set_type(TYPE);
    init();
}

SceneNodeVertexPool::~SceneNodeVertexPool()
{
    cleanup();
    nbody_free();
}

bool SceneNodeVertexPool::nbody_alloc(size_t n)
{
    nbody_free();
    // new T[n]() value-initialises: vec4's default is (0, 0, 0, 1), a float's is 0.
    nbody_positions = new (std::nothrow) vyk::vec4[n]();
    nbody_velocities = new (std::nothrow) vyk::vec4[n]();
    nbody_forces = new (std::nothrow) vyk::vec4[n]();
    nbody_masses = new (std::nothrow) float[n]();
    nbody_vel_damping = new (std::nothrow) float[n]();
    if (nbody_positions && nbody_velocities && nbody_forces && nbody_masses && nbody_vel_damping)
        return true;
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
}

}  // namespace qoz
