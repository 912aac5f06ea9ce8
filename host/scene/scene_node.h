// The base of every scene node: what the scene file or the script API said about one element
// of a loaded scene (name, window, layer) and the engine object bound to it, on which the node
// holds one reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/foundation/held_node.h"
#include "core/foundation/node_name.h"
#include "host/scene/scene_node_type.h"

namespace vyk {
class Node;
class Renderer;
}  // namespace vyk

namespace qoz {

class SceneNode {
public:
    // A new id, then the default name "node_<id>".
    SceneNode();
    virtual ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    virtual bool init();
    // Forgets the bound engine object without releasing it: set_VYK_node(renderer, nullptr)
    // is what gives the reference back. May run more than once.
    virtual bool cleanup();
    virtual void set_active_state(bool state);
    bool get_active_state() const { return active; }

    // "<prefix>_<id>", or "node_<id>" without a prefix; at most 127 characters. The engine
    // object keeps its name.
    void make_default_name(const char* prefix);

    int getid() const { return id.load(std::memory_order_relaxed); }
    void setid(int value) { id.store(value, std::memory_order_relaxed); }
    int get_type() const { return static_cast<int>(type); }
    bool is_compiled() const { return compiled; }
    void set_compiled(bool state) { compiled = state; }

    // Null texts are ignored. A new name also renames the bound engine object. Names are
    // guarded as the engine's are (core/foundation/node_name.h): get_name is for the thread
    // that renames the node and for holders of the names' lock, copy_name for any thread.
    void set_name(const char* text);
    const char* get_name() const { return name.c_str(); }
    std::string copy_name() const { return name.copy(); }
    void set_xml_name(const char* text);
    const char* get_xml_name() const { return xml_name.c_str(); }
    void set_window3d_name(const char* text);
    const char* get_window3d_name() const { return window3d_name.c_str(); }
    // Also the bound engine object's layer.
    void set_layer_id(int layer);
    int get_layer_id() const { return layer_id; }
    void set_owner_win3d_id(int window_id) { owner_win3d_id = window_id; }
    int get_owner_win3d_id() const { return owner_win3d_id; }

    // ---- The bound engine object ----
    vyk::Node* get_VYK_node() const { return vyk_node.get(); }
    // Releases the object bound so far, then binds `node` (null only releases): the node takes
    // one reference on it, its id and its name.
    void set_VYK_node(vyk::Renderer* renderer, vyk::Node* node);
    // Drops one reference on the object; one that others still hold goes back to the manager
    // that lists it (textures, GPU programs, materials) so that the manager can let go too.
    void release_VYK_node(vyk::Renderer* renderer, vyk::Node* node);
    // set_VYK_node(renderer, nullptr) for a caller that has already run release_outside_image
    // on the bound object: the outside plug-in is handed each texture's record once.
    void unbind_VYK_node_image_released(vyk::Renderer* renderer);

    // Hands a resource back to the manager that lists it and answers through `left` what the
    // manager answered: the references that remain, 0 when it destroyed the resource. False,
    // with nothing done, when no manager lists the object: its references then belong to
    // holders that the managers do not know, and a manager's release would take one of theirs.
    static bool release_to_manager(vyk::Renderer* renderer, vyk::Node* node, int32_t* left);

    // Ends the object now, whoever holds it: for a kill by a caller that owns no reference of
    // its own (a script that reached the object by id), which must not give up another
    // holder's. Its subtree is released as by release_VYK_node, and what keeps the object (its
    // particle system, the objects and materials that use it, the vertex pool drawing from it,
    // the manager that lists it) is told and lets go (core/foundation/node_holder.h).
    static void end_engine_node(vyk::Renderer* renderer, vyk::Node* node);

    // When an outside image plug-in ("ImageMagick") is loaded and the object is a texture, the
    // plug-in lets go of the image it keeps with the texture's data record. Called before the
    // texture's release, which may free that record.
    static void release_outside_image(vyk::Node* node);

protected:
    void set_type(SCENE_NODE_TYPE code) { type = static_cast<uint32_t>(code); }

private:
    // release_VYK_node without the outside image: the reference, then the manager.
    static void release_engine_node(vyk::Renderer* renderer, vyk::Node* node);

    // A window node takes its window's id on that window's render thread while other windows'
    // threads read the ids of the nodes they list.
    std::atomic<int32_t> id;
    uint32_t type = 0;
    bool compiled = false;
    bool active = true;
    vyk::NodeName name;
    std::string xml_name;
    std::string window3d_name;
    int32_t owner_win3d_id = 0;
    int32_t layer_id = 0;
    // With one reference; null once the object died by another road (a manager's kill).
    vyk::HeldNode<vyk::Node> vyk_node;
};

}  // namespace qoz
