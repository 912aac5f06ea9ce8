// Filing, lookups and copies of the node store; the teardown is in scene_data_teardown.cpp.
#include "host/scene/scene_data.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/foundation/node.h"
#include "core/foundation/node_name.h"
#include "host/base/lookup_epoch.h"
#include "host/scene/scene_node_artifact_scanner.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/scene_node_window.h"

namespace qoz {

namespace {

// The first node of the list that `matches`; null without a list or a match.
template <class Match>
SceneNode* first_match(const std::vector<SceneNode*>* list, Match matches)
{
    // A null list is what list_of gives for a kind out of range, so callers pass its answer on
    // without a check of their own.
    if (list)
        for (SceneNode* node : *list)
            if (matches(*node))
                return node;
    return nullptr;
}

// The order in which lookups by id and by name visit the lists.
const SCENE_NODE_TYPE SEARCH_ORDER[] = {
    SCENE_NODE_TYPE_MESH,           SCENE_NODE_TYPE_POLYLINE,
    SCENE_NODE_TYPE_MODEL,          SCENE_NODE_TYPE_OBJECT,
    SCENE_NODE_TYPE_CAMERA,         SCENE_NODE_TYPE_GPU_PROGRAM,
    SCENE_NODE_TYPE_TEXTURE,        SCENE_NODE_TYPE_MATERIAL,
    SCENE_NODE_TYPE_FONT,           SCENE_NODE_TYPE_SPLINE,
    SCENE_NODE_TYPE_VERTEX_POOL,    SCENE_NODE_TYPE_SCRIPT,
    SCENE_NODE_TYPE_WINDOW,         SCENE_NODE_TYPE_SKYBOX,
    SCENE_NODE_TYPE_ARTIFACT_SCANNER, SCENE_NODE_TYPE_PARTICLE_SYSTEM,
    SCENE_NODE_TYPE_LIGHT,          SCENE_NODE_TYPE_LED_BAR,
    SCENE_NODE_TYPE_GRID,           SCENE_NODE_TYPE_GPU_BUFFER,
};

// The order in which lookups by bound engine node visit the lists.
const SCENE_NODE_TYPE ENGINE_NODE_SEARCH_ORDER[] = {
    SCENE_NODE_TYPE_MESH,           SCENE_NODE_TYPE_POLYLINE,
    SCENE_NODE_TYPE_MODEL,          SCENE_NODE_TYPE_OBJECT,
    SCENE_NODE_TYPE_CAMERA,         SCENE_NODE_TYPE_GPU_PROGRAM,
    SCENE_NODE_TYPE_TEXTURE,        SCENE_NODE_TYPE_MATERIAL,
    SCENE_NODE_TYPE_FONT,           SCENE_NODE_TYPE_VERTEX_POOL,
    SCENE_NODE_TYPE_GPU_BUFFER,     SCENE_NODE_TYPE_GRID,
    SCENE_NODE_TYPE_SPLINE,         SCENE_NODE_TYPE_SKYBOX,
    SCENE_NODE_TYPE_LIGHT,          SCENE_NODE_TYPE_LED_BAR,
    SCENE_NODE_TYPE_PARTICLE_SYSTEM, SCENE_NODE_TYPE_SCRIPT,
    SCENE_NODE_TYPE_WINDOW,         SCENE_NODE_TYPE_ARTIFACT_SCANNER,
};

// The kinds that get_object searches, in order of precedence: when an object and a camera share a
// name, the object is the answer.
const SCENE_NODE_TYPE OBJECT_ORDER[] = {
    SCENE_NODE_TYPE_OBJECT, SCENE_NODE_TYPE_MESH, SCENE_NODE_TYPE_MODEL, SCENE_NODE_TYPE_CAMERA,
};

// Names that agree in their first 127 characters count as equal: two that differ only at the 128th
// are one name to a lookup, and the one filed first in its kind's list answers.
constexpr size_t NAME_COMPARED = 127;

}  // namespace

SceneData::SceneData() = default;

// Scope of a change that can make earlier lookup answers stale. The lock is taken in the
// initializer, before the body runs, and is held until the object goes, so what is written in
// between appears to other threads under the lock as one step.
SceneData::Changing::Changing(SceneData& store) : guard(store.lock)
{
    // get_VYK_node reads this cache before it takes the lock, so it is emptied before the change
    // begins. It is filled only with the lock held, so no old answer can come back while the
    // change runs.
    store.engine_node_cache.forget_all();
}

// The body runs before the guard member is destroyed, so the epoch advances once the change is
// complete and while the lock is still held.
SceneData::Changing::~Changing() { LookupEpoch::advance(); }

// Nothing to set up: the store is usable once constructed, and the renderer is not looked at.
bool SceneData::init(vyk::Renderer*) { return true; }

// ---- With the lock held ----

SceneData::NodeList* SceneData::list_of(int type)
{
    // Kinds count from 1 and the array from 0: kind 1 is lists[0], kind NUM_SCENE_NODE_TYPES is
    // the last element, and kind 0 or a larger one gives null.
    return type >= 1 && type <= NUM_SCENE_NODE_TYPES ? &lists[type - 1] : nullptr;
}

// A null node (nothing found) passes through.
SceneNode* SceneData::cache(SceneNode* node)
{
    // Overwrites what was entered under this id, so of two nodes with one id the one found last
    // answers the next probe.
    if (node)
        nodes_by_id[node->getid()] = node;
    return node;
}

// A node's id changes when it binds an engine node or a window: the entry under its old id
// then points at a node that no longer has that id, and is dropped instead of answered.
SceneNode* SceneData::probe(int id)
{
    // A null answer is not final: the callers then walk the lists, and cache enters the node that
    // has the id now.
    auto found = nodes_by_id.find(id);
    if (found == nodes_by_id.end())
        return nullptr;
    // Reading the id needs a live node, which is why a node has to be forgotten here before it is
    // destroyed.
    if (found->second && found->second->getid() == id)
        return found->second;
    nodes_by_id.erase(found);
    return nullptr;
}

// Every entry that points at the node goes, under whichever id it was entered: the node may
// be destroyed next.
void SceneData::forget(SceneNode* node)
{
    // The whole map is walked because the key cannot be trusted to be the node's present id. erase
    // returns the next entry, so the walk goes on without touching the erased one.
    for (auto entry = nodes_by_id.begin(); entry != nodes_by_id.end();) {
        if (entry->second == node)
            entry = nodes_by_id.erase(entry);
        else
            ++entry;
    }
}

// Needs the lock held, as remove_node does through Changing. The map entries go even when the node
// is in no list; the answer tells only whether it was in the list of its kind.
bool SceneData::unfile(SceneNode* node)
{
    if (vyk::Node* bound = node->get_VYK_node()) {
        vyk_nodes_by_id.erase(bound->getid());
        // Counted apart from the list change below: removing a filed node with an engine node
        // takes the version from 7 to 9, one without from 7 to 8.
        ++data_version;
    }
    forget(node);
    NodeList* list = list_of(node->get_type());
    if (!list)
        return false;
    auto found = std::find(list->begin(), list->end(), node);
    if (found == list->end())
        return false;
    // The nodes behind it keep their order and move up one place, so an index taken before the
    // removal may now name the next node.
    list->erase(found);
    ++data_version;
    return true;
}

SceneNode* SceneData::find_by_id(int type, int id)
{
    // A hit of another kind is no answer. If id 12 is entered as a texture and a mesh is wanted,
    // the mesh list is walked, and a mesh 12 found there takes over the entry.
    SceneNode* hit = probe(id);
    if (hit && hit->get_type() == type)
        return hit;
    return cache(first_match(list_of(type), [id](SceneNode& node) { return node.getid() == id; }));
}

// The map is keyed by id alone, so a name always costs a walk of the list. The node found is
// entered under its id, which makes a later lookup by that id direct.
SceneNode* SceneData::find_by_name(int type, const char* name)
{
    if (!name)
        return nullptr;
    SceneNode* found = nullptr;
    {
        // Render threads rename nodes without the store's lock.
        std::lock_guard<std::mutex> names(vyk::NodeName::lock());
        // The store's lock is already held here, so the order is store lock first, name lock
        // second. Code that holds the name lock must not call a lookup of the store, or two
        // threads can wait for each other.
        found = first_match(list_of(type), [name](SceneNode& node) {
            return strncmp(node.get_name(), name, NAME_COMPARED) == 0;
        });
    }
    return cache(found);
}

// A null engine node would match the first node that has none bound, so callers turn null away
// first, as get_node_qoz3d does.
SceneNode* SceneData::find_by_engine_node(int type, vyk::Node* engine_node)
{
    return cache(first_match(list_of(type), [engine_node](SceneNode& node) {
        return node.get_VYK_node() == engine_node;
    }));
}

SceneNode* SceneData::find_any_by_id(int id)
{
    // A direct hit answers whatever its kind; SEARCH_ORDER decides only when the map has no valid
    // entry for the id.
    if (SceneNode* hit = probe(id))
        return hit;
    for (SCENE_NODE_TYPE type : SEARCH_ORDER)
        if (SceneNode* node = find_by_id(type, id))
            return node;
    return nullptr;
}

SceneNode* SceneData::find_by_index(int type, size_t index)
{
    NodeList* list = list_of(type);
    // The index is unsigned, so this one test covers an empty list as well as an index past the
    // end.
    if (!list || index >= list->size())
        return nullptr;
    return cache((*list)[index]);
}

// ---- Filing ----

bool SceneData::add_node(SceneNode* node)
{
    if (!node)
        return false;
    Changing guard(*this);
    // A node that is already bound makes its engine node findable by id at once; one bound later
    // is picked up by get_VYK_node_locked.
    if (vyk::Node* bound = node->get_VYK_node())
        vyk_nodes_by_id.put(bound->getid(), bound);
    cache(node);
    // A node of a kind without a list is still entered by id and still counts as a change. Nothing
    // looks for the node in the list first: adding it twice files it twice.
    if (NodeList* list = list_of(node->get_type()))
        list->push_back(node);
    ++data_version;
    return true;
}

bool SceneData::remove_node(SceneNode* node)
{
    if (!node)
        return false;
    Changing guard(*this);
    return unfile(node);
}

bool SceneData::add_VYK_node(vyk::Node* node)
{
    if (!node)
        return false;
    {
        Changing guard(*this);
        // No scene node is needed: an engine node entered this way is found by get_VYK_node
        // although no list knows it.
        vyk_nodes_by_id.put(node->getid(), node);
    }
    ++data_version;
    return true;
}

bool SceneData::remove_VYK_node(vyk::Node* node)
{
    if (!node)
        return false;
    {
        Changing guard(*this);
        vyk_nodes_by_id.erase(node->getid());
    }
    ++data_version;
    return true;
}

// ---- Lookups ----

SceneNode* SceneData::get_node(int id)
{
    vyk::ThreadLockGuard guard(lock);
    return find_any_by_id(id);
}

SceneNode* SceneData::get_node(const char* name)
{
    if (!name)
        return nullptr;
    vyk::ThreadLockGuard guard(lock);
    // The order settles a name shared between kinds: a mesh is found before a texture of the same
    // name.
    for (SCENE_NODE_TYPE type : SEARCH_ORDER)
        if (SceneNode* node = find_by_name(type, name))
            return node;
    return nullptr;
}

SceneNode* SceneData::get_node_qoz3d(vyk::Node* node)
{
    if (!node)
        return nullptr;
    vyk::ThreadLockGuard guard(lock);
    for (SCENE_NODE_TYPE type : ENGINE_NODE_SEARCH_ORDER)
        if (SceneNode* found = find_by_engine_node(type, node))
            return found;
    return nullptr;
}

vyk::Node* SceneData::get_VYK_node(int id)
{
    // The fast path, without the store's lock. A miss proves nothing, since each change empties
    // the cache, so the locked search has the last word.
    if (vyk::Node* cached = engine_node_cache.find(id))
        return cached;
    return get_VYK_node_locked(id);
}

vyk::Node* SceneData::get_VYK_node_locked(int id)
{
    vyk::ThreadLockGuard guard(lock);
    if (vyk::Node* found = vyk_nodes_by_id.find(id)) {
        // Filled while the lock is held: after its release a change could empty the cache first,
        // and this pointer would then be put back although its node had been removed.
        engine_node_cache.fill(id, found);
        return found;
    }
    // Reached when the map has no engine node under the id, for example because the scene node was
    // bound after it was filed.
    SceneNode* node = find_any_by_id(id);
    vyk::Node* bound = node ? node->get_VYK_node() : nullptr;
    // A missing node or binding is not remembered, so the next call searches again and sees a
    // binding made since.
    if (bound) {
        vyk_nodes_by_id.put(id, bound);
        engine_node_cache.fill(id, bound);
    }
    return bound;
}

SceneNode* SceneData::get_of_type(int type, int id)
{
    vyk::ThreadLockGuard guard(lock);
    return find_by_id(type, id);
}

SceneNode* SceneData::get_of_type(int type, const char* name)
{
    if (!name)
        return nullptr;
    vyk::ThreadLockGuard guard(lock);
    return find_by_name(type, name);
}

// The kind code guarantees the class: only that class's constructor sets it.
template <class Kind>
Kind* SceneData::get_kind(int id)
{
    return static_cast<Kind*>(get_of_type(Kind::TYPE, id));
}

template <class Kind>
Kind* SceneData::get_kind(const char* name)
{
    return static_cast<Kind*>(get_of_type(Kind::TYPE, name));
}

// For each of these getters Kind::TYPE picks the list searched, so the id of a camera given to
// get_window answers null and not a wrongly cast node.
SceneNodeWindow* SceneData::get_window(int id) { return get_kind<SceneNodeWindow>(id); }
SceneNodeCamera* SceneData::get_camera(int id) { return get_kind<SceneNodeCamera>(id); }
SceneNodeGpuProgram* SceneData::get_gpu_program(int id) { return get_kind<SceneNodeGpuProgram>(id); }
SceneNodeMesh* SceneData::get_mesh(int id) { return get_kind<SceneNodeMesh>(id); }
SceneNodeModel* SceneData::get_model(int id) { return get_kind<SceneNodeModel>(id); }
SceneNodeTexture* SceneData::get_texture(int id) { return get_kind<SceneNodeTexture>(id); }
SceneNodeMaterial* SceneData::get_material(int id) { return get_kind<SceneNodeMaterial>(id); }
SceneNodeScript* SceneData::get_script(int id) { return get_kind<SceneNodeScript>(id); }
SceneNodeFont* SceneData::get_font(int id) { return get_kind<SceneNodeFont>(id); }
SceneNodeVertexPool* SceneData::get_vertex_pool(int id) { return get_kind<SceneNodeVertexPool>(id); }
SceneNodePolyline* SceneData::get_polyline(int id) { return get_kind<SceneNodePolyline>(id); }
SceneNodeSpline* SceneData::get_spline(int id) { return get_kind<SceneNodeSpline>(id); }
SceneNodeSkybox* SceneData::get_skybox(int id) { return get_kind<SceneNodeSkybox>(id); }
SceneNodeLight* SceneData::get_light(int id) { return get_kind<SceneNodeLight>(id); }
SceneNodeLedBar* SceneData::get_led_bar(int id) { return get_kind<SceneNodeLedBar>(id); }
SceneNodeGrid* SceneData::get_grid(int id) { return get_kind<SceneNodeGrid>(id); }
SceneNodeGpuBuffer* SceneData::get_gpu_buffer(int id) { return get_kind<SceneNodeGpuBuffer>(id); }

SceneNodeArtifactScanner* SceneData::get_artifact_scanner(int id)
{
    return get_kind<SceneNodeArtifactScanner>(id);
}

SceneNodeParticleSystem* SceneData::get_particle_system(int id)
{
    return get_kind<SceneNodeParticleSystem>(id);
}

SceneNode* SceneData::get_object(int id)
{
    // One hold of the lock spans all the kinds, so a node cannot be filed or removed between the
    // search of one list and the next.
    vyk::ThreadLockGuard guard(lock);
    for (SCENE_NODE_TYPE type : OBJECT_ORDER)
        if (SceneNode* node = find_by_id(type, id))
            return node;
    return nullptr;
}

SceneNode* SceneData::get_object(const char* name)
{
    if (!name)
        return nullptr;
    vyk::ThreadLockGuard guard(lock);
    for (SCENE_NODE_TYPE type : OBJECT_ORDER)
        if (SceneNode* node = find_by_name(type, name))
            return node;
    return nullptr;
}

SceneNodeGpuProgram* SceneData::get_gpu_program(const char* name)
{
    return get_kind<SceneNodeGpuProgram>(name);
}

SceneNodeMaterial* SceneData::get_material(const char* name)
{
    return get_kind<SceneNodeMaterial>(name);
}

SceneNodeTexture* SceneData::get_texture(const char* name)
{
    return get_kind<SceneNodeTexture>(name);
}

SceneNodeScript* SceneData::get_script(const char* name) { return get_kind<SceneNodeScript>(name); }

SceneNodeGpuProgram* SceneData::get_gpu_program_by_index(size_t index)
{
    // The cast keeps null as null, so an index past the end answers null here too.
    return static_cast<SceneNodeGpuProgram*>(get_node_by_index(SCENE_NODE_TYPE_GPU_PROGRAM, index));
}

SceneNodeScript* SceneData::get_script_by_index(size_t index)
{
    return static_cast<SceneNodeScript*>(get_node_by_index(SCENE_NODE_TYPE_SCRIPT, index));
}

size_t SceneData::get_num_script_nodes() { return get_num_nodes(SCENE_NODE_TYPE_SCRIPT); }

// ---- Node texts that other threads read ----

bool SceneData::with_node(SCENE_NODE_TYPE type, int id, const NodeAction& action)
{
    // The action runs with the lock held, so no other thread can unfile the node meanwhile. It
    // must not start anything that takes the views lock: copies take that one first and a store's
    // lock second.
    vyk::ThreadLockGuard guard(lock);
    // SCENE_NODE_TYPE_NONE stands for a node of any kind. When none is found the action is not run
    // and the answer is false.
    SceneNode* node = type == SCENE_NODE_TYPE_NONE ? find_any_by_id(id) : find_by_id(type, id);
    if (!node)
        return false;
    action(*node);
    return true;
}

bool SceneData::with_node_by_index(SCENE_NODE_TYPE type, size_t index, const NodeAction& action)
{
    vyk::ThreadLockGuard guard(lock);
    SceneNode* node = find_by_index(type, index);
    if (!node)
        return false;
    action(*node);
    return true;
}

// ---- The lists of one kind ----

size_t SceneData::get_num_nodes(SCENE_NODE_TYPE type)
{
    vyk::ThreadLockGuard guard(lock);
    NodeList* list = list_of(type);
    return list ? list->size() : 0;
}

SceneNode* SceneData::get_node_by_index(SCENE_NODE_TYPE type, size_t index)
{
    // The lock is released between a call for the count and this one, so a list may have shrunk
    // meanwhile: a walk by index must be ready for null.
    vyk::ThreadLockGuard guard(lock);
    return find_by_index(type, index);
}

std::vector<SceneNode*> SceneData::get_nodes(SCENE_NODE_TYPE type)
{
    vyk::ThreadLockGuard guard(lock);
    NodeList* list = list_of(type);
    // The caller gets its own list and can walk it while nodes are filed or removed. The pointers
    // are shared, though, and the copy keeps no node alive.
    return list ? *list : NodeList();
}

// ---- Copies ----

// The source is read under its lock and the destination written under its own, never both
// at once: two stores copied into each other by two threads cannot wait for each other.
bool SceneData::copy_all_lists(SceneData* dst)
{
    if (!dst)
        return false;
    // Held from the read to the link. Otherwise a store could clear its views and destroy nodes
    // after the lists were read but before dst was linked, and dst would keep pointers to
    // destroyed nodes.
    vyk::ThreadLockGuard links(views_lock());
    NodeList copied[NUM_SCENE_NODE_TYPES];
    std::unordered_map<int, SceneNode*> nodes;
    EngineNodeMap::Entries engine_nodes;
    int version;
    {
        vyk::ThreadLockGuard guard(lock);
        // Only pointers are copied: both stores then name the same nodes.
        std::copy(std::begin(lists), std::end(lists), std::begin(copied));
        nodes = nodes_by_id;
        engine_nodes = vyk_nodes_by_id.entries();
        version = data_version;
    }
    {
        Changing guard(*dst);
        std::move(std::begin(copied), std::end(copied), std::begin(dst->lists));
        // The old map of dst ends up in the local one and is freed on return, after the lock of
        // dst is released.
        dst->nodes_by_id.swap(nodes);
        dst->vyk_nodes_by_id.assign(engine_nodes);
        // Replaces the version and does not raise it: a source at 9 copied into a store at 4
        // leaves that store at 9.
        dst->data_version = version;
    }
    link_view(dst);
    return true;
}

bool SceneData::copy_scripts_list(SceneData* dst)
{
    if (!dst)
        return false;
    vyk::ThreadLockGuard links(views_lock());
    // get_nodes takes and releases this store's lock, so it is free again before dst is locked.
    NodeList scripts = get_nodes(SCENE_NODE_TYPE_SCRIPT);
    {
        Changing guard(*dst);
        // Only the script list is replaced. The other lists, the maps and the version of dst stay,
        // and a script enters the id map when a lookup first finds it.
        dst->lists[SCENE_NODE_TYPE_SCRIPT - 1].swap(scripts);
    }
    link_view(dst);
    return true;
}

// ---- Views ----

// Never destroyed: a store may outlive the static objects at exit.
vyk::ThreadLock& SceneData::views_lock()
{
    // One lock serves every store because a link has two ends, view_of in the copy and views in
    // its source, and both must change together.
    static vyk::ThreadLock* lock = new vyk::ThreadLock;
    return *lock;
}

size_t SceneData::get_num_views()
{
    vyk::ThreadLockGuard links(views_lock());
    return views.size();
}

bool SceneData::empty_views()
{
    vyk::ThreadLockGuard links(views_lock());
    empty_views_locked();
    return true;
}

void SceneData::link_view(SceneData* dst)
{
    // Repeated copies into the same store add no second link, and a store copied into itself is
    // not its own view.
    if (dst == this || dst->view_of == this)
        return;
    // A store has one source at a time. If B is a view of A and C is a view of B, copying D into B
    // takes B out of A's views and also lets C go. This must come before view_of is set, since it
    // clears it.
    dst->unlink_locked();
    dst->view_of = this;
    views.push_back(dst);
}

void SceneData::empty_views_locked()
{
    // Needs the views lock. The views are locked one after the other and stay linked, so the next
    // teardown still reaches them when they have been filled again.
    for (SceneData* view : views) {
        Changing guard(*view);
        for (NodeList& list : view->lists)
            list.clear();
        view->nodes_by_id.clear();
        view->vyk_nodes_by_id.clear();
        view->data_version = 0;
    }
}

void SceneData::drop_from_views_locked(SceneNode* node)
{
    for (SceneData* view : views) {
        Changing guard(*view);
        // The engine node, id and kind are read from the node itself, so this has to run while the
        // node is alive and still bound.
        if (vyk::Node* bound = node->get_VYK_node()) {
            view->vyk_nodes_by_id.erase(bound->getid(), bound);
        }
        view->forget(node);
        // Takes out every occurrence, where unfile takes out only the first, so a view is left
        // with no pointer to the node in that list.
        if (NodeList* list = view->list_of(node->get_type()))
            list->erase(std::remove(list->begin(), list->end(), node), list->end());
    }
}

// Leaves the store this one copied, and lets its own views go: they keep their lists, which
// no longer change through this store.
void SceneData::unlink_locked()
{
    if (view_of) {
        std::vector<SceneData*>& siblings = view_of->views;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        view_of = nullptr;
    }
    // Without this a view would later reach through view_of into a store that may be gone, when it
    // unlinks itself.
    for (SceneData* view : views)
        view->view_of = nullptr;
    views.clear();
}

// Clears the views before nodes go, then keeps the views lock for the object's lifetime so that no
// copy can pick the nodes up again. With a node only that one is dropped; with null every view is
// emptied. A store in view mode does neither.
SceneData::ViewsHold::ViewsHold(SceneData* store, SceneNode* node) : held(!store->view_mode)
{
    if (!held)
        return;
    views_lock().acquire();
    if (node)
        store->drop_from_views_locked(node);
    else
        store->empty_views_locked();
}

SceneData::ViewsHold::~ViewsHold()
{
    // The choice made at construction is used again, so the lock is released exactly when it was
    // acquired, even if view_mode has changed since.
    if (held)
        views_lock().release();
}

}  // namespace qoz
