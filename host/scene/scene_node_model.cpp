/*
 * Marks the node as a model before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_model.h"

namespace qoz {

SceneNodeModel::SceneNodeModel()
{
    set_type(TYPE);
    init();
}

SceneNodeModel::~SceneNodeModel() { cleanup(); }

}  // namespace qoz
