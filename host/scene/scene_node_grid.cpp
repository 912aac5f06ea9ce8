/*
 * Stamps the grid type on a node and unbinds it on destruction.
 */
#include "host/scene/scene_node_grid.h"

namespace qoz {

SceneNodeGrid::SceneNodeGrid()
{
    set_type(TYPE);
    init();
}

SceneNodeGrid::~SceneNodeGrid() { cleanup(); }

}  // namespace qoz
