// The one road of the script API's texture creators from their arguments to a texture node.
#include "host/capi/capi_texture_common.h"

#include <vector>

#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {

namespace {

// Shared by the texture's own upload and both renderer loads below, so the unit is the same
// whichever route a creator picks.
const unsigned long UPLOAD_UNIT = 0;

void upload(Window3D& window, vyk::Texture& texture, TextureUpload how)
{
    vyk::Renderer* renderer = window.get_renderer();
    switch (how) {
    case TextureUpload::NONE:
        return;
    case TextureUpload::TEXTURE:
        // The renderer is passed on unchecked, null included; the next case has to test it because
        // it calls through the pointer.
        texture.upload(renderer, UPLOAD_UNIT, false);
        return;
    case TextureUpload::WINDOW_GPU:
        if (!renderer)
            return;
        // Direct3D 12 has its own load call with one more argument; every other API goes through
        // the general one.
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

// The nodes are filed before their textures are filled: loads and creations work on textures
// that the window already knows.
SceneNodeTexture* file_texture_node(Window3D& window)
{
    Core3D* the_core = core();
    SceneNodeTexture* node =
        the_core ? the_core->_scene_graph_create_default_node_texture(nullptr) : nullptr;
    if (node)
        window.add_scene_node(node);
    return node;
}

vyk::Texture* texture_of(SceneNodeTexture& node)
{
    // The cast is unchecked and relies on the node holding a texture; a null stays null, which the
    // filing loop tests.
    return static_cast<vyk::Texture*>(node.get_VYK_node());
}

void discard_all(Window3D& window, const std::vector<SceneNodeTexture*>& nodes)
{
    // The vector still holds the pointers afterwards, so callers return without using them again.
    for (SceneNodeTexture* node : nodes)
        discard_node(window, node);
}

// One node per texture, each added to the window right after it is made; false, with those
// already made discarded, when one cannot be made.
bool file_texture_nodes(Window3D& window, size_t count, std::vector<SceneNodeTexture*>& nodes,
                        std::vector<vyk::Texture*>& textures)
{
    for (size_t i = 0; i < count; ++i) {
        SceneNodeTexture* node = file_texture_node(window);
        // Stored before its texture is tested, so that a node without one is discarded too: if the
        // second of three has no texture, `nodes` holds two entries and `textures` one, and both
        // nodes go.
        if (node)
            nodes.push_back(node);
        vyk::Texture* texture = node ? texture_of(*node) : nullptr;
        if (!texture) {
            discard_all(window, nodes);
            return false;
        }
        // On success `nodes[i]` and `textures[i]` belong together; the completion loop relies on
        // that pairing.
        textures.push_back(texture);
    }
    return true;
}

void complete(Window3D& window, SceneNodeTexture& node, vyk::Texture& texture,
              int* texture_id, const TextureCreation& creation)
{
    if (creation.finish)
        creation.finish(texture);
    upload(window, texture, creation.upload);
    if (creation.mark_compiled)
        node.set_compiled(true);
    // With `id_before_fill` the id was already written before the fill ran.
    if (!creation.id_before_fill)
        hand_out(texture, texture_id);
    // Comes last because the upload above still needs the CPU pixels.
    if (creation.free_cpu_copy)
        vyk::TextureMgr::get()->free_image_resource(&texture);
}

using FillAll = std::function<bool(Window3D& window, const std::vector<SceneNodeTexture*>& nodes,
                                   const std::vector<vyk::Texture*>& textures)>;

// Every check that can refuse the request stands before the first node is filed, so those early
// returns have nothing to undo.
int run_creation(int window_id, int* const* texture_ids, size_t count,
                 const TextureCreation& creation, const FillAll& fill)
{
    if (!creation.arguments_valid || count == 0)
        return 0;
    Window3D* window = capi::window(window_id);
    if (!window || (creation.ready && !creation.ready(*window)))
        return 0;
    std::vector<SceneNodeTexture*> nodes;
    std::vector<vyk::Texture*> textures;
    if (!file_texture_nodes(*window, count, nodes, textures))
        return 0;
    if (creation.id_before_fill)
        for (size_t i = 0; i < count; ++i)
            hand_out(*textures[i], texture_ids[i]);
    // One answer covers all the textures: none is finished, uploaded or marked compiled unless the
    // whole fill succeeded.
    if (!fill(*window, nodes, textures)) {
        // The message goes through "%s", so a percent sign in it, from a file name for instance,
        // is not read as a format.
        if (!creation.failure_message.empty())
            Utils::tracef_error("%s", creation.failure_message.c_str());
        // Kept: nodes whose ids went out stay for the scene's clean-up, as scripts know them.
        if (!creation.id_before_fill && !creation.keep_unfilled_node)
            discard_all(*window, nodes);
        return 0;
    }
    for (size_t i = 0; i < count; ++i)
        complete(*window, *nodes[i], *textures[i], texture_ids[i], creation);
    return 1;
}

}  // namespace

int create_texture(int window_id, int* texture_id, const TextureCreation& creation)
{
    // Calling an empty `std::function` would throw, so a creation without a fill is turned away
    // before a node exists.
    if (!creation.fill)
        return 0;
    // The address of the parameter serves as an array of one, which is valid even when the
    // caller's pointer is null. The lambda may hold `creation` by reference because it runs before
    // this call returns.
    return run_creation(window_id, &texture_id, 1, creation,
                        [&creation](Window3D& window, const std::vector<SceneNodeTexture*>& nodes,
                                    const std::vector<vyk::Texture*>& textures) {
                            return creation.fill(window, *nodes[0], *textures[0]);
                        });
}

int create_textures(int window_id, int* const* texture_ids, size_t count,
                    const TextureCreation& creation)
{
    // The array itself is indexed later and must exist; its entries may be null.
    if (!texture_ids || !creation.fill_together)
        return 0;
    return run_creation(window_id, texture_ids, count, creation,
                        [&creation](Window3D& window, const std::vector<SceneNodeTexture*>&,
                                    const std::vector<vyk::Texture*>& textures) {
                            return creation.fill_together(window, textures.data());
                        });
}

std::string scene_path(const char* filename, bool absolute_path)
{
    // Building a `std::string` from a null pointer is undefined, so null becomes an empty name.
    if (!filename)
        return std::string();
    Core3D* the_core = core();
    if (absolute_path || !the_core)
        return filename;
    // The directory has to bring its own separator: "maps/" and "a.png" give "maps/a.png", but
    // "maps" gives "mapsa.png".
    return std::string(the_core->get_scenegraph_directory()) + filename;
}

}  // namespace capi
}  // namespace qoz
