// The object and node functions of the script API.
#include "host/capi/capi_object.h"

#include <cstdio>

#include "core/foundation/node.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"

namespace {

constexpr size_t NAME_BUFFER_SIZE = 128;

void copy_name(char* out, const char* name)
{
    snprintf(out, NAME_BUFFER_SIZE, "%s", name ? name : "");
}

}  // namespace

extern "C" {

QOZ_API int qoz_node_get_name_core3d(int node_id, char* name)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !name)
        return 0;
    if (vyk::Node* engine_node = core->fetch_vyk_node_from_scene_data_cache(node_id)) {
        copy_name(name, engine_node->get_name());
        return 1;
    }
    qoz::SceneData* store = qoz::capi::scene_data();
    return store && store->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                     [name](qoz::SceneNode& node) {
                                         copy_name(name, node.get_name());
                                     });
}

}  // extern "C"
