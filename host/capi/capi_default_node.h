// The creators whose node the scene makes: the scene's default node of the kind, with a fresh
// engine object, filed in the window when there is one.
#pragma once

#include "host/capi/capi_lookup.h"

namespace qoz {

class Scene3D;
class SceneNode;

namespace capi {

// Files a node just made in the window of that id and hands out its engine object's id. A window
// id that names no window is no failure: the node then belongs to the scene only. 0 for no node.
int file_default_node(int window_id, int* id, SceneNode* node);

// `make` is the core's default-node creator of the kind. 0 without a core or a scene.
template <class Kind>
int create_default_node(int window_id, int* id, Kind* (Core3D::*make)(Scene3D*))
{
    Core3D* the_core = core();
    return file_default_node(window_id, id, the_core ? (the_core->*make)(nullptr) : nullptr);
}

}  // namespace capi
}  // namespace qoz
