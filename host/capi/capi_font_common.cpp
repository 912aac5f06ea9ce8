// Font lookups, font nodes and font textures for the script API's font functions.
#include "host/capi/capi_font_common.h"

#include "core/foundation/node.h"
#include "core/gpu/texture.h"
#include "core/scene/font.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {

vyk::Font* window_font(int window_id, int font_id)
{
    return node_as<vyk::Font>(window_id, font_id, vyk::NODE_TYPE_FONT);
}

vyk::Font* scene_font(int font_id)
{
    SceneData* store = scene_data();
    vyk::Node* candidate = store ? store->get_VYK_node(font_id) : nullptr;
    return passes_kind_test(candidate, vyk::NODE_TYPE_FONT) ? static_cast<vyk::Font*>(candidate)
                                                            : nullptr;
}

vyk::Font* font_of(const SceneNodeFont* node)
{
    return node ? static_cast<vyk::Font*>(node->get_VYK_node()) : nullptr;
}

SceneNodeFont* create_font_node(Window3D& window)
{
    Core3D* the_core = core();
    SceneNodeFont* node = the_core ? the_core->_scene_graph_create_default_node_font(nullptr)
                                   : nullptr;
    if (node)
        window.add_scene_node(node);
    return node;
}

bool register_font_texture(Window3D& window, vyk::Texture& texture)
{
    if (window.fetch_VYK_node_from_cache(texture.getid()))
        return true;
    SceneData* store = scene_data();
    if (!store)
        return false;
    // Bound straight to the font's texture: a default texture node would first file an empty
    // texture under an id that is gone once the node takes the font's texture.
    auto* node = new SceneNodeTexture;
    node->set_VYK_node(window.get_renderer(), &texture);
    store->add_node(node);
    // Filed in the window's copy of the scene at once, whatever the copies' versions say.
    return window.add_scene_node(node);
}

}  // namespace capi
}  // namespace qoz
