// A scene node bound to an engine skybox.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeSkybox : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_SKYBOX;

    SceneNodeSkybox();
    ~SceneNodeSkybox() override;
};

}  // namespace qoz
