/*
 * Marks the node as a mesh before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_mesh.h"

namespace qoz {

SceneNodeMesh::SceneNodeMesh()
{
    set_type(TYPE);
    init();
}

SceneNodeMesh::~SceneNodeMesh() { cleanup(); }

}  // namespace qoz
