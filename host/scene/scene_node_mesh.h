// A scene node bound to an engine mesh.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeMesh : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_MESH;

    SceneNodeMesh();
    ~SceneNodeMesh() override;
};

}  // namespace qoz
