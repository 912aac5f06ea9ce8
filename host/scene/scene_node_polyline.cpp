/*
 * Marks the node as a polyline before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_polyline.h"

namespace qoz {

SceneNodePolyline::SceneNodePolyline()
{
    set_type(TYPE);
    init();
}

SceneNodePolyline::~SceneNodePolyline() { cleanup(); }

}  // namespace qoz
