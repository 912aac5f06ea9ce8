/*
 * Marks the node as a particle system before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_particle_system.h"

namespace qoz {

SceneNodeParticleSystem::SceneNodeParticleSystem()
{
    set_type(TYPE);
    init();
}

SceneNodeParticleSystem::~SceneNodeParticleSystem() { cleanup(); }

}  // namespace qoz
