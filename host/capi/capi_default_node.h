// The creators whose node the scene makes: the scene's default node of the kind, with a fresh
// engine object, filed in the window when there is one.
#pragma once

#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/core/window_3d.h"

namespace qoz {
namespace capi {

// `make` is the core's default-node creator of the kind. A window id that names no window is
// no failure: the node then belongs to the scene only. 0 without a core or a scene.
template <class Kind>
int create_default_node(int window_id, int* id, Kind* (Core3D::*make)(Scene3D*))
{
    Core3D* the_core = core();
    Kind* node = the_core ? (the_core->*make)(nullptr) : nullptr;
    if (!node)
        return 0;
    if (Window3D* found = window(window_id))
        found->add_scene_node(node);
    if (id)
        *id = node->get_VYK_node()->getid();
    return 1;
}

}  // namespace capi
}  // namespace qoz
