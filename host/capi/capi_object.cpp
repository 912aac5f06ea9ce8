// The object and node functions of the script API.
#include "host/capi/capi_object.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/quat.h"
#include "core/base/tripod.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Object;

// The name functions take no buffer length, so this size is a contract with the scripts: the
// buffer they pass must hold 128 bytes, terminator included. Raising it would overrun the buffers
// of existing scripts.
constexpr size_t NAME_BUFFER_SIZE = 128;

void copy_name(char* out, const char* name)
{
    // snprintf cuts and terminates: a name of 200 bytes arrives as its first 127 plus the
    // terminator. The "%s" format keeps percent signs in a name literal, and a null name becomes
    // an empty string.
    snprintf(out, NAME_BUFFER_SIZE, "%s", name ? name : "");
}

// ---- Finding nodes and objects ----

// Any engine node of that id in the current window, whatever its kind.
vyk::Node* node_of(int node_id)
{
    // The pointer comes back without a reference taken for the caller, so it is meant for use
    // within the current call.
    qoz::Window3D* window = capi::window(0);
    return window ? window->fetch_VYK_node_from_cache(node_id) : nullptr;
}

// Unlike node_of, this asks for the object kind, so the id of a node that is not an object counts
// as not found.
Object* object_in(int window_id, int object_id)
{
    return capi::node_as<Object>(window_id, object_id, vyk::NODE_TYPE_OBJECT);
}

// Window id 0 selects the current window; the by-id functions without a window parameter use this
// form.
Object* object_of(int object_id) { return object_in(0, object_id); }

// Counterpart of object_of for the _ptr functions: the script's raw pointer goes through a lookup
// instead of a plain cast, and a null result makes the caller answer 0.
Object* live_object(const void* pointer)
{
    return capi::live_node_as<Object>(pointer, vyk::NODE_TYPE_OBJECT);
}

// 1 once there is a node for the change to act on.
template <class T, class Change>
int with(T* found, Change change)
{
    // The single null test for most functions below: they pass the lookup straight in and need no
    // check of their own.
    if (!found)
        return 0;
    // The change's outcome is not looked at. An answer of 1 therefore means that the node was
    // found, not that something changed: qoz_object_add_material with an unknown material id also
    // answers 1.
    change(*found);
    return 1;
}

// The object and the renderer of the window it is drawn in, both required.
template <class Draw>
int draw_with(vyk::Renderer* renderer, Object* object, Draw draw)
{
    // Both are tested before the callback runs, so the draw lambdas can take references and need
    // no null checks.
    if (!renderer || !object)
        return 0;
    draw(*renderer, *object);
    return 1;
}

template <class Draw>
int draw_in(int window_id, int object_id, Draw draw)
{
    // The window is resolved once, so the renderer and the object come from the same window.
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    return draw_with(window->get_renderer(),
                     capi::node_in_as<Object>(window, object_id, vyk::NODE_TYPE_OBJECT), draw);
}

template <class Draw>
int draw_ptr(void* renderer, void* object, Draw draw)
{
    // Pointer form of draw_in. No window is involved, so the script is responsible for passing a
    // renderer that fits the object.
    return draw_with(capi::live_renderer(renderer), live_object(object), draw);
}

// ---- Writing results ----

void write(float* out, float value)
{
    // A null output means that the caller does not want that value: passing null for x and z still
    // delivers y.
    if (out)
        *out = value;
}

// The fourth component is left out, and each of the three outputs may be null on its own.
void write_xyz(const vyk::vec4& v, float* x, float* y, float* z)
{
    write(x, v.x);
    write(y, v.y);
    write(z, v.z);
}

void write3(const vyk::vec4& v, float* out)
{
    // The test must come first, since out + 1 and out + 2 on a null pointer would look like real
    // addresses to write. A non-null array needs room for three floats.
    if (out)
        write_xyz(v, out, out + 1, out + 2);
}

// Converts on the way out: a quarter turn of about 1.5708 radians is written as 90.
void write_degrees(float* out, float radians) { write(out, radians * vyk::Math::RAD_TO_DEG); }

template <class Count>
int count_into(Object* object, unsigned long* count, Count counting)
{
    // On a 0 answer *count keeps its old value. The result is narrowed to unsigned long, 32 bits
    // on Windows, so larger counts would be cut there.
    if (!object || !count)
        return 0;
    *count = static_cast<unsigned long>(counting(*object));
    return 1;
}

// ---- The tree ----

// True when `candidate` is `node` or one of its ancestors.
bool is_self_or_ancestor(const vyk::Node* candidate, const vyk::Node* node)
{
    // Walks up from the node itself to the root. With A above B above C, asking whether A is over
    // C visits C, B and A and answers true. The walk ends only because parent links form no loop,
    // which qoz_node_add_child protects with this very test.
    for (const vyk::Node* up = node; up; up = up->get_parent())
        if (up == candidate)
            return true;
    return false;
}

// Takes the node out of its parent's list, and the parent's reference with it, so that the
// parent keeps no pointer to it.
void leave_parent(vyk::Node* node)
{
    // The parent's reference goes away here, so call this while something else still holds the
    // node. A root node has no parent and is left alone.
    if (vyk::Node* parent = node->get_parent())
        parent->remove_child(node);
}

// Children that outlive the node (held elsewhere) must not point at freed memory.
void orphan_children(vyk::Node* node)
{
    // Clears just the parent pointers; the child list itself is not edited here, so counting
    // upwards reaches each child once.
    for (uint64_t i = 0; i < node->get_num_children(); ++i)
        if (vyk::Node* child = node->get_child(static_cast<unsigned long>(i)))
            child->set_parent(nullptr);
}

// A particle system's emitters and actions are filed by id in the window of their system.
void forget_particle_parts(qoz::SceneData* scene, qoz::SceneData* window_data, int node_id)
{
    // Must run before the kill: the system is looked up by id in the store and then asked for its
    // parts, which is impossible once it is gone. Ids of other kinds of node return without
    // effect.
    vyk::Node* found = scene->get_VYK_node(node_id);
    if (!found || !found->is_type_of(vyk::NODE_TYPE_PARTICLE_SYSTEM) || !window_data)
        return;
    // The type test just above is what makes this static_cast valid.
    auto* system = static_cast<vyk::ParticleSystem*>(found);
    // Entries are removed from the window's data, not from the system, so the index does not shift
    // while the loop runs.
    for (int i = 0; i < system->get_num_emitters(); ++i)
        window_data->remove_VYK_node(system->get_emitter_by_index(i));
    for (int i = 0; i < system->get_num_actions(); ++i)
        window_data->remove_VYK_node(system->get_action_by_index(i));
}

// A script that kills its own node by id, or another running script's: the run reads the node
// until it returns, so the kill is refused.
bool refused_while_running(qoz::SceneNode* node)
{
    // Checked before the cast below, which is valid for script nodes alone.
    if (node->get_type() != qoz::SCENE_NODE_TYPE_SCRIPT)
        return false;
    if (!static_cast<qoz::SceneNodeScript*>(node)->get_script()->is_running())
        return false;
    // The refusal is logged because the script otherwise sees the same 0 as for an unknown id.
    vyk::LogMgr::get()->tracef_error(
        "qoz_node_kill - script node %s (id %d) is not killed: its script is running.",
        node->copy_name().c_str(), node->getid());
    return true;
}

// Ends a scene node in this order: out of the window's data, out of the engine tree, then out of
// the store. False means that the id has no scene node, which tells qoz_node_kill to try the
// engine nodes.
bool kill_scene_node(qoz::SceneData* scene, qoz::Window3D* window, int node_id)
{
    qoz::SceneNode* node = scene->get_node(node_id);
    if (!node)
        return false;
    // Done first, while the node is still whole; the window's data may be missing, and then there
    // is nothing to remove.
    if (qoz::SceneData* window_data = window->get_scene_data())
        window_data->remove_node(node);
    // Only the owner window's kill releases the engine node, so only then does it leave the tree.
    vyk::Node* bound = node->get_VYK_node();
    // For a window that does not own the node, the engine node keeps its parent and children,
    // because it lives on after this call.
    if (bound && node->get_owner_win3d_id() == window->getid()) {
        leave_parent(bound);
        orphan_children(bound);
    }
    // Last step on purpose: this can release the node, so neither node nor bound may be used after
    // it.
    scene->kill_node(node, window->get_renderer(), window->getid());
    return true;
}

// For engine nodes that have no scene node around them, such as a child registered by
// qoz_node_get_child_by_index.
bool kill_engine_node(qoz::SceneData* scene, qoz::Window3D* window, int node_id)
{
    vyk::Node* node = scene->get_VYK_node(node_id);
    if (!node)
        return false;
    // The store and the window drop the node before it is ended, so an id lookup cannot return a
    // released node.
    scene->remove_VYK_node(node);
    if (qoz::SceneData* window_data = window->get_scene_data())
        window_data->remove_VYK_node(node);
    // Both tree links are cut while the node is alive: the parent must not list it, and its
    // children must not point up to it.
    leave_parent(node);
    orphan_children(node);
    // Must stay last; the node may be gone once this returns.
    qoz::SceneNode::end_engine_node(window->get_renderer(), node);
    return true;
}

template <class Set>
int set_render_switch(int node_id, int state, int recursive, Set set)
{
    // The third argument carries the recursion: the node itself when recursive is above 0, null
    // otherwise. So 1 switches the subtree, while 0 and -1 switch one node. Any nonzero state,
    // negative ones included, means on.
    return with(node_of(node_id), [&](vyk::Node& node) {
        set(node, state != 0, recursive > 0 ? &node : nullptr);
    });
}

template <class Get>
int get_render_switch(int node_id, int* state, Get get)
{
    // A missing node or a null output answers 0 and leaves *state untouched; otherwise the state
    // is written as exactly 1 or 0.
    vyk::Node* node = node_of(node_id);
    if (!node || !state)
        return 0;
    *state = get(*node) ? 1 : 0;
    return 1;
}

// ---- Materials ----

vyk::Material* material_by_id(int material_id)
{
    // Material ids are looked up in the process's material manager, not in a window. The
    // dynamic_cast gives null both for an unknown id and for a resource that is not a material, so
    // callers have one test to make.
    vyk::Resource* found = vyk::MaterialMgr::get()->get_resource(material_id);
    return dynamic_cast<vyk::Material*>(found);
}

}  // namespace

extern "C" {

// ---- Nodes ----

QOZ_API int qoz_node_getid(int* id, const char* name)
{
    qoz::Window3D* window = capi::window(0);
    if (!window || !id || !name)
        return 0;
    // Searches the scene nodes of the current window by name; engine nodes without a scene node
    // are not looked at. *id stays unchanged when the name is not found.
    qoz::SceneNode* node = window->fetch_scene_node_from_cache(name);
    if (!node)
        return 0;
    *id = node->getid();
    return 1;
}

QOZ_API int qoz_node_getptr(int node_id, void** ptr)
{
    qoz::Window3D* window = capi::window(0);
    if (!window || !ptr)
        return 0;
    // The engine node has precedence and the scene node is the fallback. The two are unrelated
    // types behind one void*, and the answer does not say which was found; the _ptr object
    // functions look for engine objects.
    void* found = window->fetch_VYK_node_from_cache(node_id);
    if (!found)
        found = window->fetch_scene_node_from_cache(node_id);
    if (!found)
        return 0;
    *ptr = found;
    return 1;
}

QOZ_API int qoz_node_get_name(int node_id, char* name)
{
    if (!capi::core() || !name)
        return 0;
    // Looks in three places in turn: the window's engine nodes, the window's scene nodes, then the
    // store shared by the windows. A missing window just skips the first two.
    if (qoz::Window3D* window = capi::window(0)) {
        if (vyk::Node* engine_node = window->fetch_VYK_node_from_cache(node_id)) {
            copy_name(name, engine_node->copy_name().c_str());
            return 1;
        }
        qoz::SceneData* window_data = window->get_scene_data();
        if (window_data && window_data->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                                  [name](qoz::SceneNode& node) {
                                                      copy_name(name, node.copy_name().c_str());
                                                  }))
            return 1;
    }
    qoz::SceneData* store = capi::scene_data();
    // The bool of with_node becomes the 1 or 0 of the answer; on 0 the name buffer is not written.
    return store && store->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                     [name](qoz::SceneNode& node) {
                                         copy_name(name, node.copy_name().c_str());
                                     });
}

QOZ_API int qoz_node_set_name(int node_id, const char* name)
{
    if (!capi::core() || !name)
        return 0;
    qoz::SceneData* store = capi::scene_data();
    // The scene node is tried first, and its success ends the call. The engine node is renamed
    // directly only when the store has no scene node with this id; compare
    // qoz_node_set_name_core3d, which renames both.
    if (store && store->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                  [name](qoz::SceneNode& node) { node.set_name(name); }))
        return 1;
    return with(node_of(node_id), [name](vyk::Node& node) { node.set_name(name); });
}

QOZ_API int qoz_node_get_name_core3d(int node_id, char* name)
{
    qoz::Core3D* core = capi::core();
    if (!core || !name)
        return 0;
    // Asks the core's cache instead of the current window's, so this form works without a window.
    if (vyk::Node* engine_node = core->fetch_vyk_node_from_scene_data_cache(node_id)) {
        copy_name(name, engine_node->copy_name().c_str());
        return 1;
    }
    qoz::SceneData* store = capi::scene_data();
    return store && store->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                     [name](qoz::SceneNode& node) {
                                         copy_name(name, node.copy_name().c_str());
                                     });
}

QOZ_API int qoz_node_set_name_core3d(int node_id, const char* name)
{
    qoz::Core3D* core = capi::core();
    if (!core || !name)
        return 0;
    qoz::SceneData* store = capi::scene_data();
    // The result is kept rather than returned at once, because the engine node with the same id is
    // to be renamed as well.
    const bool scene_named =
        store && store->with_node(qoz::SCENE_NODE_TYPE_NONE, node_id,
                                  [name](qoz::SceneNode& node) { node.set_name(name); });
    vyk::Node* engine_node = core->fetch_vyk_node_from_scene_data_cache(node_id);
    if (engine_node)
        engine_node->set_name(name);
    // One renamed node is enough for 1; 0 means that neither the store nor the core's cache knew
    // the id.
    return engine_node || scene_named ? 1 : 0;
}

QOZ_API int qoz_node_kill(int window_id, int node_id)
{
    qoz::Window3D* window = capi::window(window_id);
    qoz::SceneData* scene = capi::scene_data();
    if (!window || !scene)
        return 0;
    // The refusal comes before any change, so a running script's node stays fully registered. An
    // id without a scene node skips the test.
    if (qoz::SceneNode* node = scene->get_node(node_id); node && refused_while_running(node))
        return 0;
    // Has to precede the kill, because it still needs to find the particle system by its id.
    forget_particle_parts(scene, window->get_scene_data(), node_id);
    // The short circuit matters: the engine node path is tried only when no scene node has this
    // id, so one call ends one node in one way.
    if (!kill_scene_node(scene, window, node_id) && !kill_engine_node(scene, window, node_id))
        return 0;
    // Reached only after a successful kill; a window without a renderer still answers 1.
    if (vyk::Renderer* renderer = window->get_renderer())
        renderer->flush_pipeline();
    return 1;
}

QOZ_API int qoz_node_get_num_children(int node_id, unsigned long* count)
{
    // Counts direct children, the range that qoz_node_get_child_by_index walks from 0 to count -
    // 1.
    vyk::Node* node = node_of(node_id);
    if (!node || !count)
        return 0;
    *count = static_cast<unsigned long>(node->get_num_children());
    return 1;
}

QOZ_API int qoz_node_get_child_by_index(int node_id, unsigned long index, int* child_id)
{
    qoz::Window3D* window = capi::window(0);
    if (!child_id || !window)
        return 0;
    vyk::Node* parent = window->fetch_VYK_node_from_cache(node_id);
    // An unknown parent and a null from get_child end the same way: -1 is written and the answer
    // is 0. Without a window the function has already returned and *child_id keeps its value.
    vyk::Node* child = parent ? parent->get_child(index) : nullptr;
    if (!child) {
        *child_id = -1;
        return 0;
    }
    *child_id = child->getid();
    // A child that came with a loaded file may not be known by id yet. Registering it here is what
    // lets the script pass the returned id to the other node and object functions.
    if (!window->fetch_VYK_node_from_cache(child->getid())) {
        window->add_VYK_node(child);
        // The core's cache gets it too, since the _core3d name functions search there.
        capi::core()->add_vyk_node_to_scene_data_cache(child);
    }
    return 1;
}

QOZ_API int qoz_node_add_child(int parent_id, int child_id)
{
    vyk::Node* parent = node_of(parent_id);
    vyk::Node* child = node_of(child_id);
    // Arguments are child first, then parent: adding is refused when the child is the parent
    // itself or sits above it. With 1 above 2 above 3, putting 1 under 3 would close a loop, and
    // every walk along parents would then run forever.
    if (!parent || !child || is_self_or_ancestor(child, parent))
        return 0;
    parent->add_child(child);
    return 1;
}

QOZ_API int qoz_node_remove_child(int parent_id, int child_id)
{
    vyk::Node* parent = node_of(parent_id);
    vyk::Node* child = node_of(child_id);
    if (!parent || !child)
        return 0;
    // Whether the child really belongs to this parent is not checked here; 1 says that both ids
    // were found.
    parent->remove_child(child);
    return 1;
}

QOZ_API int qoz_node_set_render_state(int node_id, int state, int recursive)
{
    // Acts on the node's own switch; qoz_node_set_children_render_state below handles the separate
    // one for its children.
    return set_render_switch(node_id, state, recursive,
                             [](vyk::Node& node, bool on, vyk::Node* visited) {
                                 node.set_render_state(on, visited);
                             });
}

QOZ_API int qoz_node_get_render_state(int node_id, int* state)
{
    return get_render_switch(node_id, state,
                             [](vyk::Node& node) { return node.get_render_state(); });
}

QOZ_API int qoz_node_set_children_render_state(int node_id, int state, int recursive)
{
    return set_render_switch(node_id, state, recursive,
                             [](vyk::Node& node, bool on, vyk::Node* visited) {
                                 node.set_children_render_state(on, visited);
                             });
}

QOZ_API int qoz_node_get_children_render_state(int node_id, int* state)
{
    // Reads this node's switch for its children, not the states of the children themselves.
    return get_render_switch(node_id, state,
                             [](vyk::Node& node) { return node.get_children_render_state(); });
}

// ---- Objects: creation and transform ----

QOZ_API int qoz_object_create(int* id)
{
    qoz::Core3D* core = capi::core();
    if (!id || !core)
        return 0;
    // The core makes the scene node together with its object; the id written below is what the
    // other object functions take.
    qoz::SceneNodeObject* node = core->_scene_graph_create_default_node_object(nullptr);
    if (!node)
        return 0;
    *id = node->getid();
    // The window is optional. Without one the object exists and its id is returned, but object_of
    // searches the current window and cannot find it there.
    if (qoz::Window3D* window = core->get_window3d(0))
        window->add_scene_node(node);
    return 1;
}

QOZ_API int qoz_object_copy_transform(int object_id, int source_id)
{
    // The source is looked up first, so an unknown source answers 0 and the target is not touched.
    Object* source = object_of(source_id);
    if (!source)
        return 0;
    // Copies the object's own transform, not the absolute one: under different parents the two
    // objects may still end up in different places.
    return with(object_of(object_id),
                [source](Object& object) { object.set_transform(source->get_transform()); });
}

QOZ_API int QOZ_C_Object_Set_Position(int object_id, float x, float y, float z)
{
    // Replaces the position; it does not add to the current one.
    return with(object_of(object_id), [=](Object& object) { object.set_position(x, y, z); });
}

QOZ_API int QOZ_C_Object_Set_Position_ptr(void* object, float x, float y, float z)
{
    return with(live_object(object), [=](Object& found) { found.set_position(x, y, z); });
}

QOZ_API int qoz_object_get_position(int object_id, float* x, float* y, float* z)
{
    // Any of the three outputs may be null, as write skips it.
    return with(object_of(object_id),
                [=](Object& object) { write_xyz(object.get_position(), x, y, z); });
}

QOZ_API int qoz_object_get_position_ptr(void* object, float* x, float* y, float* z)
{
    return with(live_object(object),
                [=](Object& found) { write_xyz(found.get_position(), x, y, z); });
}

QOZ_API int qoz_object_get_absolute_position(int object_id, float* x, float* y, float* z)
{
    // Gives the position after the parents' transforms, where qoz_object_get_position gives the
    // object's own.
    return with(object_of(object_id),
                [=](Object& object) { write_xyz(object.get_absolute_position(), x, y, z); });
}

QOZ_API int qoz_object_get_absolute_position_ptr(void* object, float* x, float* y, float* z)
{
    return with(live_object(object),
                [=](Object& found) { write_xyz(found.get_absolute_position(), x, y, z); });
}

QOZ_API int qoz_object_set_absolute_transform_update_mode(int object_id, int mode)
{
    // The mode is handed on without a range check.
    return with(object_of(object_id),
                [=](Object& object) { object.absolute_transform_set_update_mode(mode); });
}

QOZ_API int qoz_object_set_orientation(int object_id, float x, float y, float z, float w)
{
    // The scalar part w comes last, so no rotation is 0, 0, 0, 1. The values are not normalised
    // here.
    return with(object_of(object_id),
                [=](Object& object) { object.set_orientation(vyk::quat(x, y, z, w)); });
}

QOZ_API int qoz_object_get_orientation(int object_id, float* x, float* y, float* z, float* w)
{
    return with(object_of(object_id), [=](Object& object) {
        const vyk::quat& q = object.get_orientation();
        write(x, q.x);
        write(y, q.y);
        write(z, q.z);
        write(w, q.w);
    });
}

QOZ_API int qoz_object_get_absolute_orientation(int object_id, float* q)
{
    // q needs room for four floats; unlike the function above, which takes single outputs, there
    // is no way to skip a component.
    if (!q)
        return 0;
    return with(object_of(object_id), [=](Object& object) {
        vyk::quat absolute;
        object.get_absolute_orientation(absolute);
        // The components go through a local array in the fixed order x, y, z, w, so the script's
        // layout does not depend on how quat stores its members.
        const float values[4] = {absolute.x, absolute.y, absolute.z, absolute.w};
        memcpy(q, values, sizeof values);
    });
}

QOZ_API int qoz_object_get_orientation_euler_angles(int object_id, float* pitch, float* yaw,
                                                    float* roll)
{
    return with(object_of(object_id), [=](Object& object) {
        // Local variables receive the radians, so the engine always gets valid pointers even when
        // the script passes null for an angle it does not want. The conversion to degrees happens
        // while writing out.
        float angles[3] = {};
        object.get_orientation_euler_angles(&angles[0], &angles[1], &angles[2]);
        write_degrees(pitch, angles[0]);
        write_degrees(yaw, angles[1]);
        write_degrees(roll, angles[2]);
    });
}

QOZ_API int qoz_object_get_absolute_orientation_euler_angles(int object_id, float* pitch,
                                                             float* yaw, float* roll)
{
    return with(object_of(object_id), [=](Object& object) {
        // Same pattern as the getter above, for the orientation with the parents' rotations
        // included.
        float angles[3] = {};
        object.get_absolute_orientation_euler_angles(&angles[0], &angles[1], &angles[2]);
        write_degrees(pitch, angles[0]);
        write_degrees(yaw, angles[1]);
        write_degrees(roll, angles[2]);
    });
}

QOZ_API int qoz_object_get_orientation_vectors(int object_id, float* x_axis, float* y_axis,
                                               float* z_axis)
{
    return with(object_of(object_id), [=](Object& object) {
        // The three pointers go to the engine as given; the null-skipping write helpers are not
        // involved.
        object.get_orientation_vectors_v2(x_axis, y_axis, z_axis);
    });
}

QOZ_API int qoz_object_get_absolute_orientation_vectors(int object_id, float* x_axis,
                                                        float* y_axis, float* z_axis)
{
    return with(object_of(object_id), [=](Object& object) {
        // As above, the outputs are passed straight through.
        object.get_absolute_orientation_vectors_v2(x_axis, y_axis, z_axis);
    });
}

QOZ_API int qoz_object_set_orientation_v2(int object_id, float vx0, float vy0, float vz0,
                                          float vx1, float vy1, float vz1)
{
    return with(object_of(object_id), [=](Object& object) {
        // The rotation is built from the two vectors alone, so it replaces the current orientation
        // instead of adding to it. For (1, 0, 0) and (0, 1, 0) that is a quarter turn about z.
        vyk::quat q;
        q.from_vector_rotation(vyk::vec4(vx0, vy0, vz0, 1.0f), vyk::vec4(vx1, vy1, vz1, 1.0f));
        object.set_orientation(q);
    });
}

QOZ_API int QOZ_C_Object_Set_Orientation_Euler(int object_id, float pitch, float yaw, float roll)
{
    return with(object_of(object_id), [=](Object& object) {
        // The angles are passed on without conversion, while the Euler getters convert their
        // results to degrees.
        object.set_orientation_euler_xyz(pitch, yaw, roll);
    });
}

QOZ_API int QOZ_C_Object_Set_Orientation_Euler_ptr(void* object, float pitch, float yaw,
                                                   float roll)
{
    return with(live_object(object),
                [=](Object& found) { found.set_orientation_euler_xyz(pitch, yaw, roll); });
}

// The tripod leaves its transform as it was for an order it does not know, so such an order
// would freeze the object where it stands: it is refused before it is stored.
QOZ_API int qoz_object_set_transform_order(int object_id, int order)
{
    Object* object = object_of(object_id);
    if (!object)
        return 0;
    vyk::Tripod* tripod = object->get_tripod();
    // The test accepts an unbroken range, 0 to 3 with both ends included: -1 and 4 are refused. A
    // new order in the enum would need this bound and the message changed with it.
    if (order < vyk::TRANSFORM_ORDER_TRS || order > vyk::TRANSFORM_ORDER_RST) {
        vyk::LogMgr::get()->tracef_error(
            "qoz_object_set_transform_order - object %d: transform order %d is not 0 to 3; the "
            "order stays %d.",
            object_id, order, static_cast<int>(tripod->get_transform_order()));
        return 0;
    }
    // Reached only with a value inside the enum's range, so the cast yields a known order.
    tripod->set_transform_order(static_cast<vyk::TRANSFORM_ORDER>(order));
    return 1;
}

QOZ_API int QOZ_C_Object_Set_Scale(int object_id, float x, float y, float z)
{
    // Sets the scale outright, so repeating the call changes nothing; compare
    // qoz_object_transform_update_scale.
    return with(object_of(object_id), [=](Object& object) { object.set_scale(x, y, z); });
}

QOZ_API int QOZ_C_Object_Set_Scale_ptr(void* object, float x, float y, float z)
{
    return with(live_object(object), [=](Object& found) { found.set_scale(x, y, z); });
}

QOZ_API int qoz_object_transform_update_scale(int object_id, float x, float y, float z)
{
    return with(object_of(object_id), [=](Object& object) {
        // This is the object's own matrix, so the lines below change it in place. They multiply
        // the diagonal and the translation: with x = 2, a 1 in m[0] becomes 2 and a 10 in m[12]
        // becomes 20. The effect accumulates, two calls with 2 giving a factor of 4, and a factor
        // of 0 cannot be undone by a later call. The other elements keep their values.
        float* m = object.get_transform_mat4_ptr()->m;
        m[0] *= x;
        m[12] *= x;
        m[5] *= y;
        m[13] *= y;
        m[10] *= z;
        m[14] *= z;
    });
}

// ---- Objects: state switches ----

QOZ_API int qoz_object_set_use_fixed_mvp_matrices_state(int object_id, bool state)
{
    return with(object_of(object_id), [=](Object& object) {
        // The object is passed as the second argument here and in the switches below. The tripod
        // and grid functions pass null there, and in set_render_switch that argument decides
        // whether a change is recursive.
        object.set_use_fixed_mvp_matrices_state(state, &object);
    });
}

QOZ_API int qoz_object_set_use_fixed_mvp_matrices_state_ptr(void* object, bool state)
{
    return with(live_object(object), [=](Object& found) {
        found.set_use_fixed_mvp_matrices_state(state, &found);
    });
}

QOZ_API int qoz_object_use_gl2_vertex_array(int object_id, bool state)
{
    return with(object_of(object_id), [=](Object& object) {
        // The state goes to the object for its later draws; this call itself draws nothing.
        object.set_use_gl2_vertex_array_state(state, &object);
    });
}

QOZ_API int qoz_object_use_gl2_vertex_array_ptr(void* object, bool state)
{
    return with(live_object(object),
                [=](Object& found) { found.set_use_gl2_vertex_array_state(state, &found); });
}

QOZ_API int qoz_object_use_old_opengl(int object_id, bool state)
{
    return with(object_of(object_id), [=](Object& object) {
        // One call for the whole group of old OpenGL states, where the function above sets the
        // vertex array switch alone.
        object.set_opengl_2_3_rendering_states(state, &object);
    });
}

QOZ_API int qoz_object_use_generic_vertex_attribs(int object_id, bool state)
{
    return with(object_of(object_id), [=](Object& object) {
        object.set_use_generic_vertex_attribs_state(state, &object);
    });
}

QOZ_API int qoz_object_set_tessellation_state(int object_id, bool state)
{
    return with(object_of(object_id),
                [=](Object& object) { object.set_tessellation_state(state, &object); });
}

QOZ_API int qoz_object_set_tessellation_state_ptr(void* object, bool state)
{
    return with(live_object(object),
                [=](Object& found) { found.set_tessellation_state(state, &found); });
}

QOZ_API int qoz_object_set_automatic_uniform_state(int object_id, int state, const char* names)
{
    // Tested before the lookup, because strstr must not be given a null string.
    if (!names)
        return 0;
    return with(object_of(object_id), [=](Object& object) {
        // A case-sensitive search for a part of the text: "camera" and "my_camera_matrices" match,
        // "Camera" does not. Names that do not match change nothing and still answer 1.
        if (strstr(names, "camera"))
            object.automatic_uniform_send_camera_matrices(state != 0);
    });
}

// ---- Objects: drawing, tripod and grid ----

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
QOZ_API int qoz_object_render(int window_id, int object_id)
{
    // Window and object are looked up again on each call; the _ptr form takes the renderer and the
    // object directly.
    return draw_in(window_id, object_id,
                   [](vyk::Renderer& r, Object& object) { object.render(&r, &object); });
}

QOZ_API int qoz_object_render_ptr(void* renderer, void* object)
{
    return draw_ptr(renderer, object,
                    [](vyk::Renderer& r, Object& found) { found.render(&r, &found); });
}

QOZ_API int qoz_object_render_geometry(int window_id, int object_id)
{
    // Calls the geometry step on its own, so the script has to set up whatever the drawing needs,
    // such as the active program.
    return draw_in(window_id, object_id,
                   [](vyk::Renderer& r, Object& object) { object.render_geometry(&r); });
}

QOZ_API int qoz_object_render_geometry_ptr(void* renderer, void* object)
{
    return draw_ptr(renderer, object,
                    [](vyk::Renderer& r, Object& found) { found.render_geometry(&r); });
}

QOZ_API int qoz_object_render_geometry_prepare(int window_id, int object_id)
{
    // Prepare, draw and finish are separate calls, and nothing here checks their order or that a
    // finish follows; the script has to keep the sequence.
    return draw_in(window_id, object_id, [](vyk::Renderer& r, Object& object) {
        object.render_geometry_prepare(&r);
    });
}

QOZ_API int qoz_object_render_geometry_prepare_ptr(void* renderer, void* object)
{
    return draw_ptr(renderer, object,
                    [](vyk::Renderer& r, Object& found) { found.render_geometry_prepare(&r); });
}

QOZ_API int qoz_object_render_geometry_draw(int window_id, int object_id)
{
    return draw_in(window_id, object_id,
                   [](vyk::Renderer& r, Object& object) { object.render_geometry_draw(&r); });
}

QOZ_API int qoz_object_render_geometry_finish(int window_id, int object_id)
{
    // Closes the sequence that qoz_object_render_geometry_prepare opened.
    return draw_in(window_id, object_id,
                   [](vyk::Renderer& r, Object& object) { object.render_geometry_finish(&r); });
}

QOZ_API int qoz_object_update_automatic_uniforms(int window_id, int object_id)
{
    return draw_in(window_id, object_id, [](vyk::Renderer& r, Object& object) {
        // The values go to the program that is active at this moment, so the script binds its
        // program first and calls this before drawing.
        object.bind_gpu_program_uniforms(&r, r.gpu_program_get_active_program(),
                                         object.get_use_fixed_mvp_matrices_state());
    });
}

QOZ_API int qoz_object_set_display_tripod_state(int object_id, bool state)
{
    // Stores a switch and draws nothing now; qoz_object_display_tripod is the immediate form.
    return with(object_of(object_id),
                [=](Object& object) { object.set_display_tripod_state(state, nullptr); });
}

QOZ_API int qoz_object_set_display_tripod_state_ptr(void* object, bool state)
{
    return with(live_object(object),
                [=](Object& found) { found.set_display_tripod_state(state, nullptr); });
}

QOZ_API int qoz_object_set_tripod_size(int object_id, float x, float y, float z)
{
    return with(object_of(object_id),
                [=](Object& object) { object.set_tripod_size(x, y, z, nullptr); });
}

QOZ_API int qoz_object_set_tripod_size_ptr(void* object, float x, float y, float z)
{
    return with(live_object(object),
                [=](Object& found) { found.set_tripod_size(x, y, z, nullptr); });
}

QOZ_API int qoz_object_display_tripod(int window_id, int object_id, float x, float y, float z)
{
    return draw_in(window_id, object_id, [=](vyk::Renderer& r, Object& object) {
        // The size is stored in the object, not just used for this drawing, so it replaces what
        // qoz_object_set_tripod_size set before.
        object.set_tripod_size(x, y, z, nullptr);
        object.display_tripod(&r, nullptr);
    });
}

QOZ_API int qoz_object_display_tripod_ptr(void* renderer, void* object, float x, float y,
                                          float z)
{
    return draw_ptr(renderer, object, [=](vyk::Renderer& r, Object& found) {
        // Same order as the by-id form: the size has to be set before the drawing that uses it.
        found.set_tripod_size(x, y, z, nullptr);
        found.display_tripod(&r, nullptr);
    });
}

QOZ_API int qoz_object_set_display_grid_state(int object_id, bool state)
{
    return with(object_of(object_id),
                [=](Object& object) { object.set_display_grid_state(state, nullptr); });
}

QOZ_API int qoz_object_set_display_grid_state_ptr(void* object, bool state)
{
    return with(live_object(object),
                [=](Object& found) { found.set_display_grid_state(state, nullptr); });
}

QOZ_API int qoz_object_set_grid_params(int object_id, float width, float depth, int nsegs_x,
                                       int nsegs_z, bool display_lines, bool display_outlines)
{
    return with(object_of(object_id), [=](Object& object) {
        // Neither the dimensions nor the segment counts are checked here.
        object.set_grid_params(width, depth, nsegs_x, nsegs_z, display_lines, display_outlines);
    });
}

QOZ_API int qoz_object_set_grid_params_ptr(void* object, float width, float depth, int nsegs_x,
                                           int nsegs_z, bool display_lines,
                                           bool display_outlines)
{
    return with(live_object(object), [=](Object& found) {
        found.set_grid_params(width, depth, nsegs_x, nsegs_z, display_lines, display_outlines);
    });
}

QOZ_API int qoz_object_display_grid(int window_id, int object_id)
{
    // Draws the grid at once with the object's stored parameters, so qoz_object_set_grid_params
    // should come earlier.
    return draw_in(window_id, object_id,
                   [](vyk::Renderer& r, Object& object) { object.display_grid(&r, nullptr); });
}

QOZ_API int qoz_object_display_grid_ptr(void* renderer, void* object)
{
    return draw_ptr(renderer, object,
                    [](vyk::Renderer& r, Object& found) { found.display_grid(&r, nullptr); });
}

// ---- Objects: geometry ----

QOZ_API int qoz_object_get_num_vertices(int object_id, unsigned long* count)
{
    // count_into requires the output pointer, so a null count answers 0 here instead of being
    // skipped as in the position getters.
    return count_into(object_of(object_id), count,
                      [](Object& object) { return object.get_num_vertices(nullptr); });
}

QOZ_API int qoz_object_get_num_vertices_v2(int object_id, unsigned long* count)
{
    return count_into(object_of(object_id), count,
                      [](Object& object) { return object.get_num_vertices_v2(nullptr); });
}

QOZ_API int qoz_object_get_num_vertices_ptr(void* object, unsigned long* count)
{
    return count_into(live_object(object), count,
                      [](Object& found) { return found.get_num_vertices(nullptr); });
}

QOZ_API int qoz_object_get_num_faces(int object_id, unsigned long* count)
{
    return count_into(object_of(object_id), count,
                      [](Object& object) { return object.get_num_faces(nullptr); });
}

QOZ_API int qoz_object_get_num_faces_v2(int object_id, unsigned long* count)
{
    return count_into(object_of(object_id), count,
                      [](Object& object) { return object.get_num_faces_v2(nullptr); });
}

QOZ_API int qoz_object_get_num_faces_ptr(void* object, unsigned long* count)
{
    return count_into(live_object(object), count,
                      [](Object& found) { return found.get_num_faces(nullptr); });
}

QOZ_API int qoz_object_compute_faces_normal(int object_id)
{
    // Recomputes normals from the geometry; run it again after edits that change the shape of the
    // faces.
    return with(object_of(object_id), [](Object& object) { object.compute_faces_normal(&object); });
}

QOZ_API int qoz_object_compute_vertices_normal(int object_id)
{
    return with(object_of(object_id),
                [](Object& object) { object.compute_vertices_normal(&object); });
}

QOZ_API int qoz_object_average_vertices_normal(int object_id, float epsilon)
{
    // The epsilon is handed on unchecked.
    return with(object_of(object_id),
                [=](Object& object) { object.average_vertices_normal(epsilon, &object); });
}

QOZ_API int qoz_object_set_vertices_color(int object_id, float r, float g, float b, float a)
{
    return with(object_of(object_id), [=](Object& object) {
        // The four components form one colour that is given to the vertices alike, replacing
        // colours set per vertex.
        object.set_vertices_color(vyk::vec4(r, g, b, a), &object);
    });
}

QOZ_API int qoz_object_translate_vertices_position(int object_id, float dx, float dy, float dz)
{
    return with(object_of(object_id), [=](Object& object) {
        // Edits the vertex data, not the transform: the position reported by
        // qoz_object_get_position is not set here. The vertex functions in this group do not call
        // bounding_volume_update themselves; the script can do so afterwards.
        object.translate_vertices_position(vyk::vec3(dx, dy, dz), &object);
    });
}

QOZ_API int qoz_object_scale_vertices_position(int object_id, float x, float y, float z)
{
    return with(object_of(object_id), [=](Object& object) {
        // The fourth factor is 1, so a component-wise scaling leaves w as it is. A factor of 0
        // flattens the shape for good, since the old positions are not kept here.
        object.scale_vertices_position(vyk::vec4(x, y, z, 1.0f), &object);
    });
}

QOZ_API int qoz_object_rotate_vertices_quaternion(int object_id, float x, float y, float z,
                                                  float w)
{
    return with(object_of(object_id), [=](Object& object) {
        // The quaternion selects one overload of rotate_vertices_position; the Euler function
        // below reaches the other through its three floats.
        object.rotate_vertices_position(vyk::quat(x, y, z, w), &object);
    });
}

QOZ_API int qoz_object_rotate_vertices_euler_xyz(int object_id, float x, float y, float z)
{
    return with(object_of(object_id),
                [=](Object& object) { object.rotate_vertices_position(x, y, z, &object); });
}

QOZ_API int qoz_object_flip_faces(int object_id)
{
    // Changes the faces and does not call flip_vertex_normals; turning a shape inside out with
    // matching lighting takes both calls.
    return with(object_of(object_id), [](Object& object) { object.flip_faces(&object); });
}

QOZ_API int qoz_object_flip_vertex_normals(int object_id)
{
    return with(object_of(object_id), [](Object& object) { object.flip_vertex_normals(&object); });
}

// ---- Objects: materials ----

QOZ_API int qoz_object_set_all_materials_texture_unit_offset(int object_id, unsigned long offset)
{
    return with(object_of(object_id), [=](Object& object) {
        // Passes the object as well, like the vertex functions above, where the material list
        // functions below pass null.
        object.set_all_materials_texture_unit_offset(offset, &object);
    });
}

QOZ_API int qoz_object_get_num_materials(int object_id, unsigned long* count)
{
    return count_into(object_of(object_id), count,
                      [](Object& object) { return object.get_num_materials(); });
}

QOZ_API int qoz_object_get_material(int object_id, unsigned long index, int* material_id)
{
    if (!material_id)
        return 0;
    return with(object_of(object_id), [=](Object& object) {
        // An index without a material writes nothing and still answers 1, so the script should
        // preset *material_id, for example to -1, and compare afterwards.
        if (vyk::Material* material = object.get_material_by_index(index))
            *material_id = material->getid();
    });
}

QOZ_API int qoz_object_add_material(int object_id, int material_id)
{
    return with(object_of(object_id), [=](Object& object) {
        // An unknown material id is skipped without a message. The answer is still 1, because with
        // reports on the object alone.
        if (vyk::Material* material = material_by_id(material_id))
            object.add_material(material, nullptr);
    });
}

QOZ_API int qoz_object_remove_material(int object_id, int material_id)
{
    return with(object_of(object_id), [=](Object& object) {
        // The material is taken off the object; it stays in the material manager as far as this
        // function is concerned.
        if (vyk::Material* material = material_by_id(material_id))
            object.remove_material(material, nullptr);
    });
}

QOZ_API int qoz_object_remove_all_materials(int object_id)
{
    return with(object_of(object_id),
                [](Object& object) { object.remove_all_materials(nullptr, nullptr); });
}

// ---- Objects: bounding volume ----

QOZ_API int qoz_object_bounding_volume_update(int object_id, int flag)
{
    // Any nonzero flag counts as true.
    return with(object_of(object_id),
                [=](Object& object) { object.bounding_volume_update(flag != 0); });
}

QOZ_API int qoz_c_object_update_bounding_volume(int object_id)
{
    // Shorthand for qoz_object_bounding_volume_update with flag 0.
    return with(object_of(object_id), [](Object& object) { object.bounding_volume_update(false); });
}

QOZ_API int qoz_object_bounding_volume_get_center_radius(int object_id, float* out)
{
    if (!out)
        return 0;
    return with(object_of(object_id), [=](Object& object) {
        // out needs four floats: write3 fills the first three with the centre and the radius goes
        // into the fourth. A sphere at (1, 2, 3) with radius 5 arrives as 1, 2, 3, 5.
        write3(object.get_absolute_bounding_volume_center(), out);
        out[3] = object.get_absolute_bounding_sphere_radius();
    });
}

QOZ_API int qoz_object_bounding_volume_get_size(int object_id, float* out)
{
    if (!out)
        return 0;
    return with(object_of(object_id),
                [=](Object& object) { write3(object.get_absolute_bounding_box_size(), out); });
}

QOZ_API int qoz_c_object_get_bounding_volume(int object_id, float* size, float* center,
                                             float* radius)
{
    return with(object_of(object_id), [=](Object& object) {
        // These are the object's own values; qoz_c_object_get_global_bounding_volume reads the
        // absolute ones. Each output may be null, while size and center otherwise need three
        // floats each.
        write3(object.get_bounding_box_size(), size);
        write3(object.get_bounding_volume_center(), center);
        write(radius, object.get_bounding_sphere_radius());
    });
}

QOZ_API int qoz_c_object_get_global_bounding_volume(int object_id, float* size, float* center,
                                                    float* radius)
{
    return with(object_of(object_id), [=](Object& object) {
        // Keep the output layout the same as in the local form above, so that a script can switch
        // between the two.
        write3(object.get_absolute_bounding_box_size(), size);
        write3(object.get_absolute_bounding_volume_center(), center);
        write(radius, object.get_absolute_bounding_sphere_radius());
    });
}

QOZ_API int qoz_object_bounding_volume_set_radius(int object_id, float radius)
{
    // Sets the radius by hand; the box corners have their own setters below, and nothing here
    // brings the two into line.
    return with(object_of(object_id),
                [=](Object& object) { object.bounding_volume_set_sphere_radius(radius); });
}

QOZ_API int qoz_object_bounding_volume_set_aabb_min(int object_id, float x, float y, float z)
{
    return with(object_of(object_id), [=](Object& object) {
        // The corner is a point, hence w = 1. Minimum and maximum are set by separate calls, so
        // between them the box mixes a new corner with an old one; whether minimum lies below
        // maximum is not checked here.
        object.bounding_volume_set_aabb_min(vyk::vec4(x, y, z, 1.0f));
    });
}

QOZ_API int qoz_object_bounding_volume_set_aabb_max(int object_id, float x, float y, float z)
{
    return with(object_of(object_id), [=](Object& object) {
        object.bounding_volume_set_aabb_max(vyk::vec4(x, y, z, 1.0f));
    });
}

QOZ_API int qoz_c_object_get_distance(int object_id, int other_id, float* distance)
{
    if (!distance)
        return 0;
    Object* a = object_of(object_id);
    Object* b = object_of(other_id);
    if (!a || !b)
        return 0;
    // Absolute positions are used so that objects under different parents can be compared.
    const vyk::vec4& pa = a->get_absolute_position();
    const vyk::vec4& pb = b->get_absolute_position();
    // The fourth component is 0, so it adds nothing to the length. For (1, 2, 3) and (4, 6, 3) the
    // difference is (-3, -4, 0) and the distance 5.
    vyk::vec4 difference(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z, 0.0f);
    *distance = difference.length();
    return 1;
}

QOZ_API int qoz_object_get_plane_equation(int object_id, float* a, float* b, float* c, float* d)
{
    // All four outputs are required, because the engine gets the pointers directly; the getters
    // built on write let a null one pass.
    if (!a || !b || !c || !d)
        return 0;
    return with(object_of(object_id),
                [=](Object& object) { object.get_plane_equation(a, b, c, d); });
}

}  // extern "C"
