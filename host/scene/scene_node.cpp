/*
 * Keeps a scene node and the engine object bound to it in step. Binding takes the new object's
 * reference, gives the old one's back, then copies the new object's id and name into the node;
 * later renames and layer changes are passed on to the object. Giving back runs in a fixed order:
 * the outside image plug-in, the node's own reference, then the manager that lists the object. A
 * kill takes another road and resets the count instead of dropping one reference.
 */
#include "host/scene/scene_node.h"

#include <cstdio>

#include "core/foundation/node.h"
#include "core/foundation/resource.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/base/qoz_globals.h"
#include "host/plugin_api/image_magick_interface.h"

namespace qoz {

// The id is drawn first because the default name prints it.
SceneNode::SceneNode() : id(G.gen_id()) { make_default_name(nullptr); }

SceneNode::~SceneNode() = default;

bool SceneNode::init() { return true; }

bool SceneNode::cleanup()
{
    vyk_node.set(nullptr);
    return true;
}

void SceneNode::set_active_state(bool state) { active = state; }

void SceneNode::make_default_name(const char* prefix)
{
    // snprintf cuts a longer text at the end, so an overlong prefix costs the name its id.
    char buffer[128] = {};
    if (prefix)
        snprintf(buffer, sizeof buffer, "%s_%d", prefix, getid());
    else
        snprintf(buffer, sizeof buffer, "node_%d", getid());
    name.set(buffer);
}

void SceneNode::set_name(const char* text)
{
    if (!text)
        return;
    name.set(text);
    if (vyk_node)
        vyk_node->set_name(text);
}

void SceneNode::set_xml_name(const char* text)
{
    if (text)
        xml_name = text;
}

void SceneNode::set_window3d_name(const char* text)
{
    if (text)
        window3d_name = text;
}

void SceneNode::set_layer_id(int layer)
{
    // Kept on the node even when nothing is bound yet.
    layer_id = layer;
    if (vyk_node)
        vyk_node->set_layer(layer);
}

// ---- The bound engine object ----

void SceneNode::set_VYK_node(vyk::Renderer* renderer, vyk::Node* node)
{
    // The new reference is taken first: the old object's release also releases its children,
    // and the new object may be one of them, or the old object itself.
    if (node)
        node->add_ref();
    if (vyk::Node* old = vyk_node.take())
        release_VYK_node(renderer, old);
    // take() has already emptied the binding, so a null node ends here with nothing bound.
    if (!node)
        return;
    vyk_node.set(node);
    // From here the node answers with the object's id instead of the one generated for it.
    setid(node->getid());
    set_name(node->copy_name().c_str());
}

void SceneNode::release_VYK_node(vyk::Renderer* renderer, vyk::Node* node)
{
    if (!node)
        return;
    release_outside_image(node);
    release_engine_node(renderer, node);
}

void SceneNode::unbind_VYK_node_image_released(vyk::Renderer* renderer)
{
    release_engine_node(renderer, vyk_node.take());
}

void SceneNode::release_engine_node(vyk::Renderer* renderer, vyk::Node* node)
{
    if (!node)
        return;
    // The result is the count that others still hold: 2 references dropping to 1 go on to the
    // manager, while at 0 the object is gone and the pointer is not used again.
    if (node->release(renderer, nullptr) > 0) {
        int32_t left = 0;
        release_to_manager(renderer, node, &left);
    }
}

void SceneNode::end_engine_node(vyk::Renderer* renderer, vyk::Node* node)
{
    if (!node)
        return;
    release_outside_image(node);
    // As a manager's last release would: pixels a codec decoded, unless another texture
    // shares the record.
    auto* texture = dynamic_cast<vyk::Texture*>(node);
    vyk::TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    if (texture && (!data || data->get_ref() <= 1))
        vyk::TextureMgr::get()->free_image_resource(texture);
    // With the count reset, the next release acts as the last one, however many holders there
    // were.
    node->reset_ref();
    node->release(renderer, nullptr);
}

void SceneNode::release_outside_image(vyk::Node* node)
{
    if (!node || !node->is_type_of(vyk::NODE_TYPE_TEXTURE))
        return;
    // The plug-in pointer is loaded once, so the test and the call use the same one; the cast
    // turns a null into a null.
    auto* plugin = dynamic_cast<ImageMagickInterface*>(G.image_plugin.load());
    auto* texture = dynamic_cast<vyk::Texture*>(node);
    if (plugin && texture)
        plugin->texture_cleanup(texture->get_data_ptr());
}

bool SceneNode::release_to_manager(vyk::Renderer* renderer, vyk::Node* node, int32_t* left)
{
    if (!node)
        return false;
    if (node->is_type_of(vyk::NODE_TYPE_TEXTURE)) {
        vyk::Texture* texture = dynamic_cast<vyk::Texture*>(node);
        vyk::TextureMgr* manager = vyk::TextureMgr::get();
        if (!texture || !manager->has_resource(texture))
            return false;
        *left = manager->release_texture(renderer, texture, nullptr);
        return true;
    }
    // Stays null for other types, which then answer false with `left` untouched.
    vyk::ResourceMgr* manager = nullptr;
    if (node->is_type_of(vyk::NODE_TYPE_GPU_PROGRAM))
        manager = vyk::GpuProgramMgr::get();
    else if (node->is_type_of(vyk::NODE_TYPE_MATERIAL))
        manager = vyk::MaterialMgr::get();
    vyk::Resource* resource = dynamic_cast<vyk::Resource*>(node);
    if (!manager || !resource || !manager->has_resource(resource))
        return false;
    *left = manager->release_resource(renderer, resource, nullptr);
    return true;
}

}  // namespace qoz
