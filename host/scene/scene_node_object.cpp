/*
 * Marks the node as a plain object before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_object.h"

namespace qoz {

SceneNodeObject::SceneNodeObject()
{
    set_type(TYPE);
    init();
}

SceneNodeObject::~SceneNodeObject() { cleanup(); }

}  // namespace qoz
