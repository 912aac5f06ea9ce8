// A scene node bound to an engine font.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeFont : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_FONT;

    SceneNodeFont();
    ~SceneNodeFont() override;
};

}  // namespace qoz
