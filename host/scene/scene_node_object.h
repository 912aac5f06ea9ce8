// A scene node bound to a plain engine object.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeObject : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_OBJECT;

    SceneNodeObject();
    ~SceneNodeObject() override;
};

}  // namespace qoz
