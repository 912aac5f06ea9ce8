// A scene node bound to an engine GPU buffer.
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

class SceneNodeGpuBuffer : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_GPU_BUFFER;

    SceneNodeGpuBuffer();
    ~SceneNodeGpuBuffer() override;
};

}  // namespace qoz
