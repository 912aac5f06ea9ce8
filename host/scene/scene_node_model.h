// A scene node bound to an engine model.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeModel : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_MODEL;

    SceneNodeModel();
    ~SceneNodeModel() override;
};

}  // namespace qoz
