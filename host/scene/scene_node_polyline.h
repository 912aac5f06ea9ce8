// A scene node bound to an engine polyline.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodePolyline : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_POLYLINE;

    SceneNodePolyline();
    ~SceneNodePolyline() override;
};

}  // namespace qoz
