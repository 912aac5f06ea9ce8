/*
 * Marks the node as a material before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_material.h"

namespace qoz {

SceneNodeMaterial::SceneNodeMaterial()
{
    set_type(TYPE);
    init();
}

SceneNodeMaterial::~SceneNodeMaterial() { cleanup(); }

}  // namespace qoz
