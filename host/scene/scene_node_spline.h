// A scene node bound to an engine spline.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeSpline : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_SPLINE;

    SceneNodeSpline();
    ~SceneNodeSpline() override;
};

}  // namespace qoz
