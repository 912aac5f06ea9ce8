// The one road of the script API's texture creators from their arguments to a texture node.
#include "host/capi/capi_texture_common.h"

#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/core/utils.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_node_texture.h"

namespace qoz {
namespace capi {

namespace {

const unsigned long UPLOAD_UNIT = 0;

void upload(Window3D& window, vyk::Texture& texture, TextureUpload how)
{
    vyk::Renderer* renderer = window.get_renderer();
    switch (how) {
    case TextureUpload::NONE:
        return;
    case TextureUpload::TEXTURE:
        texture.upload(renderer, UPLOAD_UNIT, false);
        return;
    case TextureUpload::WINDOW_GPU:
        if (!renderer)
            return;
        if (renderer->get_api_type() == vyk::VYK_API3D_DIRECT3D12)
            renderer->texture_load_d3d12(window.get_renderer_gpu(), texture.get_data_ptr(),
                                         UPLOAD_UNIT, true);
        else
            renderer->texture_load(window.get_renderer_gpu(), texture.get_data_ptr(),
                                   UPLOAD_UNIT);
        return;
    }
}

void hand_out(const vyk::Texture& texture, int* texture_id)
{
    if (texture_id)
        *texture_id = texture.getid();
}

// The node is filed before its texture is filled: loads and creations work on a texture that
// the window already knows.
SceneNodeTexture* file_texture_node(Window3D& window)
{
    Core3D* the_core = core();
    SceneNodeTexture* node =
        the_core ? the_core->_scene_graph_create_default_node_texture(nullptr) : nullptr;
    if (node)
        window.add_scene_node(node);
    return node;
}

void complete(Window3D& window, SceneNodeTexture& node, vyk::Texture& texture,
              const TextureCreation& creation)
{
    if (creation.finish)
        creation.finish(texture);
    upload(window, texture, creation.upload);
    if (creation.mark_compiled)
        node.set_compiled(true);
    if (creation.free_cpu_copy)
        vyk::TextureMgr::get()->free_image_resource(&texture);
}

}  // namespace

int create_texture(int window_id, int* texture_id, const TextureCreation& creation)
{
    if (!creation.arguments_valid || !creation.fill)
        return 0;
    Window3D* window = capi::window(window_id);
    if (!window || (creation.ready && !creation.ready(*window)))
        return 0;
    SceneNodeTexture* node = file_texture_node(*window);
    auto* texture = node ? static_cast<vyk::Texture*>(node->get_VYK_node()) : nullptr;
    if (!texture)
        return 0;
    if (creation.id_before_fill)
        hand_out(*texture, texture_id);
    if (!creation.fill(*window, *node, *texture)) {
        if (!creation.failure_message.empty())
            Utils::tracef_error("%s", creation.failure_message.c_str());
        // Kept: a node whose id went out stays for the scene's clean-up, as scripts know it.
        if (!creation.id_before_fill)
            discard_node(*window, node);
        return 0;
    }
    complete(*window, *node, *texture, creation);
    if (!creation.id_before_fill)
        hand_out(*texture, texture_id);
    return 1;
}

std::string scene_path(const char* filename, bool absolute_path)
{
    if (!filename)
        return std::string();
    Core3D* the_core = core();
    if (absolute_path || !the_core)
        return filename;
    return std::string(the_core->get_scenegraph_directory()) + filename;
}

}  // namespace capi
}  // namespace qoz
