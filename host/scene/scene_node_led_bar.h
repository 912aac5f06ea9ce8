// A scene node bound to an engine LED bar meter.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeLedBar : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_LED_BAR;

    SceneNodeLedBar();
    ~SceneNodeLedBar() override;
};

}  // namespace qoz
