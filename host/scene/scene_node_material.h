// A scene node bound to an engine material.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeMaterial : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_MATERIAL;

    SceneNodeMaterial();
    ~SceneNodeMaterial() override;
};

}  // namespace qoz
