// A scene node bound to an engine light.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeLight : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_LIGHT;

    SceneNodeLight();
    ~SceneNodeLight() override;
};

}  // namespace qoz
