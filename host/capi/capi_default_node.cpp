/*
 * Files a freshly made node in its window, if there is one, and reports its engine id; a null node
 * writes nothing.
 */
#include "host/capi/capi_default_node.h"

#include "core/foundation/node.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {

int file_default_node(int window_id, int* id, SceneNode* node)
{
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
