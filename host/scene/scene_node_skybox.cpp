/*
 * Marks the node as a skybox before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_skybox.h"

namespace qoz {

SceneNodeSkybox::SceneNodeSkybox()
{
    set_type(TYPE);
    init();
}

SceneNodeSkybox::~SceneNodeSkybox() { cleanup(); }

}  // namespace qoz
