// A scene node bound to an engine particle system; the store forgets its emitters and actions
// when it is torn down.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeParticleSystem : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_PARTICLE_SYSTEM;

    SceneNodeParticleSystem();
    ~SceneNodeParticleSystem() override;
};

}  // namespace qoz
