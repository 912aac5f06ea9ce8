// The node store of a scene: one list of scene nodes per node kind, a map of scene nodes by id
// in front of the lists, a map of engine nodes by id, and a data version that counts changes.
// The scene's store owns its nodes; each 3D window keeps a copy in view mode, which lists the
// same nodes without owning them.
//
// Safe to use from several threads: one lock guards the lists, the maps and their caching.
// The lookup of engine nodes by id, which every script call makes, first reads a cache of its
// answers without the lock (engine_node_cache.h); every change of the lists or maps makes the
// cached answers stale before it changes anything. Nodes themselves are not guarded, but for
// their names, which have a lock of their own (node_name.h), taken after the store's by the
// lookups by name. A store that copies another's lists becomes its view; one process-wide lock,
// always taken before any store's own, guards those links. Operations return 1 or a node on
// success, 0 or null otherwise, and log nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/base/thread_lock.h"
#include "host/scene/engine_node_cache.h"
#include "host/scene/engine_node_map.h"
#include "host/scene/scene_node_type.h"

namespace vyk {
class Node;
class Renderer;
}  // namespace vyk

namespace qoz {

class SceneNode;
class SceneNodeArtifactScanner;
class SceneNodeCamera;
class SceneNodeFont;
class SceneNodeGpuBuffer;
class SceneNodeGpuProgram;
class SceneNodeGrid;
class SceneNodeLedBar;
class SceneNodeLight;
class SceneNodeMaterial;
class SceneNodeMesh;
class SceneNodeModel;
class SceneNodeParticleSystem;
class SceneNodeScript;
class SceneNodeSkybox;
class SceneNodeSpline;
class SceneNodeTexture;
class SceneNodeVertexPool;
class SceneNodeWindow;
class SceneNodePolyline;

class SceneData {
public:
    SceneData();
    // Tears the store down with no renderer: an owner store empties its views and destroys its
    // nodes. A view leaves the store it copied.
    ~SceneData();
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    bool init(vyk::Renderer* renderer);
    void set_view_mode(bool state) { view_mode = state; }
    bool get_view_mode() const { return view_mode; }
    void set_data_version(int version) { data_version = version; }
    int get_data_version() const { return data_version; }
    void inc_data_version() { ++data_version; }

    // ---- Filing ----
    // Lists the node under its kind (a node of no kind goes into the map only) and enters it,
    // and its bound engine node, in the maps. A node added twice is listed twice.
    bool add_node(SceneNode* node);
    // Takes the node's first list entry out; forgets the node and its bound engine node in
    // the maps even when the node is not listed (then 0).
    bool remove_node(SceneNode* node);
    bool add_VYK_node(vyk::Node* node);
    bool remove_VYK_node(vyk::Node* node);

    // ---- Lookups: each successful one enters the node in the map under its id ----
    // A map entry counts only while its node still has that id.
    SceneNode* get_node(int id);
    // Names match when their first 127 characters agree.
    SceneNode* get_node(const char* name);
    // The scene node bound to the engine node.
    SceneNode* get_node_qoz3d(vyk::Node* node);
    // The map's engine node, else the one bound to the scene node with that id.
    vyk::Node* get_VYK_node(int id);

    SceneNodeWindow* get_window(int id);
    SceneNodeCamera* get_camera(int id);
    SceneNodeGpuProgram* get_gpu_program(int id);
    SceneNodeMesh* get_mesh(int id);
    SceneNodeModel* get_model(int id);
    SceneNodeTexture* get_texture(int id);
    SceneNodeMaterial* get_material(int id);
    SceneNodeScript* get_script(int id);
    SceneNodeFont* get_font(int id);
    SceneNodeVertexPool* get_vertex_pool(int id);
    SceneNodePolyline* get_polyline(int id);
    SceneNodeSpline* get_spline(int id);
    SceneNodeSkybox* get_skybox(int id);
    SceneNodeArtifactScanner* get_artifact_scanner(int id);
    SceneNodeParticleSystem* get_particle_system(int id);
    SceneNodeLight* get_light(int id);
    SceneNodeLedBar* get_led_bar(int id);
    SceneNodeGrid* get_grid(int id);
    SceneNodeGpuBuffer* get_gpu_buffer(int id);
    // Objects, meshes, models and cameras, in this order.
    SceneNode* get_object(int id);
    SceneNode* get_object(const char* name);
    SceneNodeGpuProgram* get_gpu_program(const char* name);
    SceneNodeMaterial* get_material(const char* name);
    SceneNodeTexture* get_texture(const char* name);
    SceneNodeScript* get_script(const char* name);
    SceneNodeGpuProgram* get_gpu_program_by_index(size_t index);
    SceneNodeScript* get_script_by_index(size_t index);
    size_t get_num_script_nodes();

    // ---- The lists of one kind, read under the lock ----
    size_t get_num_nodes(SCENE_NODE_TYPE type);
    // Null at or past the end.
    SceneNode* get_node_by_index(SCENE_NODE_TYPE type, size_t index);
    // A copy of the list, in filing order.
    std::vector<SceneNode*> get_nodes(SCENE_NODE_TYPE type);

    // ---- Node texts that other threads read ----
    // Runs the action on a listed node with the lock held: by kind and id (SCENE_NODE_TYPE_NONE:
    // any kind, in the search order of the lookups) or by kind and list index. The stage
    // sources of GPU programs and the sources of scripts are read and replaced only this way,
    // since the live-update server reads them while render threads replace them. False, nothing
    // run, when no node matches. The action must not call into the store: its lock is not
    // re-entrant.
    using NodeAction = std::function<void(SceneNode& node)>;
    bool with_node(SCENE_NODE_TYPE type, int id, const NodeAction& action);
    bool with_node_by_index(SCENE_NODE_TYPE type, size_t index, const NodeAction& action);

    // ---- Copies: pointers only ----
    // dst takes this store's lists, maps and data version; it keeps its view mode. dst becomes
    // a view of this store (and of no other) until it is destroyed.
    bool copy_all_lists(SceneData* dst);
    bool copy_scripts_list(SceneData* dst);

    // ---- Views: the stores that list this store's nodes ----
    // An owner store empties its views before it destroys nodes (kill_node takes out the one
    // node), so that no window reads a destroyed node through its copy.
    size_t get_num_views();
    // Every view loses its lists and maps; its data version becomes 0.
    bool empty_views();

    // ---- Teardown ----
    // Takes the node out of this store, releases its engine node when window win3d_id owns
    // it, and destroys it unless the store is in view mode.
    bool kill_node(SceneNode* node, vyk::Renderer* renderer, int win3d_id);
    // The same for every listed node, kind by kind; scripts and windows keep their binding.
    bool kill_all_nodes(vyk::Renderer* renderer, int win3d_id);
    // kill_all_nodes, then empty maps; with a renderer also its render targets and what the
    // material, texture and GPU-program managers hold for it. The data version becomes 0.
    bool cleanup(vyk::Renderer* renderer, int win3d_id);
    // Empty maps; every listed node cleaned up and destroyed unless in view mode, without
    // releasing engine nodes.
    bool _cleanup_all_nodes(vyk::Renderer* renderer);
    // Empty maps and lists; the nodes stay as they are.
    bool _clear_all_lists();

private:
    using NodeList = std::vector<SceneNode*>;

    // Held by an owner store across a teardown, with its views emptied first (or, given a
    // node, rid of that node): a view copying the lists meanwhile would list nodes about to be
    // destroyed. Holds nothing for a view.
    class ViewsHold {
    public:
        ViewsHold(SceneData* store, SceneNode* node);
        ~ViewsHold();
        ViewsHold(const ViewsHold&) = delete;
        ViewsHold& operator=(const ViewsHold&) = delete;

    private:
        bool held;
    };

    // The lock, held to change the lists or maps: the cached answers go stale first, while
    // the lock is held, so that no lookup answers from them once the change has returned; the
    // lookup epoch advances at the end, still under the lock.
    class Changing {
    public:
        explicit Changing(SceneData& store);
        ~Changing();
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;

    private:
        vyk::ThreadLockGuard guard;
    };

    bool view_mode = false;
    std::atomic<int> data_version{0};
    NodeList lists[NUM_SCENE_NODE_TYPES];
    vyk::ThreadLock lock;
    // Answers of get_VYK_node, filled under the lock, read without it.
    EngineNodeCache engine_node_cache;
    std::unordered_map<int, SceneNode*> nodes_by_id;
    EngineNodeMap vyk_nodes_by_id{engine_node_cache};
    // Under views_lock.
    SceneData* view_of = nullptr;
    std::vector<SceneData*> views;

    static vyk::ThreadLock& views_lock();
    // ---- With views_lock held ----
    void link_view(SceneData* dst);
    void empty_views_locked();
    // The node leaves every view's lists and maps.
    void drop_from_views_locked(SceneNode* node);
    void unlink_locked();

    // ---- With the lock held ----
    NodeList* list_of(int type);
    SceneNode* cache(SceneNode* node);
    SceneNode* probe(int id);
    void forget(SceneNode* node);
    bool unfile(SceneNode* node);
    SceneNode* find_by_id(int type, int id);
    SceneNode* find_by_name(int type, const char* name);
    SceneNode* find_by_engine_node(int type, vyk::Node* node);
    SceneNode* find_any_by_id(int id);
    SceneNode* find_by_index(int type, size_t index);
    void kill_all_nodes_unlocked(vyk::Renderer* renderer, int win3d_id);
    void forget_particle_nodes(SceneNode* node);

    // ---- Lock taken here ----
    // get_VYK_node when the cache has no answer. A function of its own, so that the cached
    // answer's road stays a few instructions long.
    vyk::Node* get_VYK_node_locked(int id);
    SceneNode* get_of_type(int type, int id);
    SceneNode* get_of_type(int type, const char* name);
    template <class Kind>
    Kind* get_kind(int id);
    template <class Kind>
    Kind* get_kind(const char* name);
};

}  // namespace qoz
