// A scene node bound to an engine ground grid.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeGrid : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_GRID;

    SceneNodeGrid();
    ~SceneNodeGrid() override;
};

}  // namespace qoz
