/*
 * Marks the node as a spline before init, cleaned up on destruction.
 */
#include "host/scene/scene_node_spline.h"

namespace qoz {

SceneNodeSpline::SceneNodeSpline()
{
    set_type(TYPE);
    init();
}

SceneNodeSpline::~SceneNodeSpline() { cleanup(); }

}  // namespace qoz
