#include "core/foundation/scene_mgr.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/resource.h"
#include "core/foundation/scene.h"
#include "core/foundation/thread_lock.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/material_mgr.h"

namespace vyk {

// The lock covers the list only. Scenes are taken off the list under it and cleaned up and
// deleted after it is let go: releasing a tree runs node hooks that may read the list, and the
// lock is not recursive. A scene off the list is seen by no other caller, so two threads never
// kill the same scene.
struct SceneMgr::Data {
    std::vector<Scene*> scenes;  // owned
    ThreadLock lock;
};

SceneMgr* SceneMgr::instance_ptr = nullptr;

SceneMgr* SceneMgr::get()
{
    // Never destroyed: scenes may still be deleted while the process ends.
    static std::once_flag created;
    std::call_once(created, [] { instance_ptr = new SceneMgr; });
    return instance_ptr;
}

SceneMgr::SceneMgr() : d(new Data) {}

SceneMgr::~SceneMgr()
{
    cleanup(nullptr);
    delete d;
}

bool SceneMgr::init(Renderer*) { return true; }

bool SceneMgr::cleanup(Renderer* renderer)
{
    kill_all_scenes(renderer);
    return true;
}

Scene* SceneMgr::create_scene()
{
    Scene* scene = new Scene;
    ThreadLockGuard guard(d->lock);
    d->scenes.push_back(scene);
    return scene;
}

bool SceneMgr::kill_scene(Renderer* renderer, Scene* scene)
{
    {
        ThreadLockGuard guard(d->lock);
        auto found = std::find(d->scenes.begin(), d->scenes.end(), scene);
        if (found == d->scenes.end())
            return false;
        d->scenes.erase(found);
    }
    cleanup_scene(renderer, scene);
    delete scene;
    return true;
}

bool SceneMgr::kill_all_scenes(Renderer* renderer)
{
    std::vector<Scene*> scenes;
    {
        ThreadLockGuard guard(d->lock);
        scenes.swap(d->scenes);
    }
    for (Scene* scene : scenes) {
        cleanup_scene(renderer, scene);
        delete scene;
    }
    return true;
}

bool SceneMgr::cleanup_scene(Renderer* renderer, Scene* scene)
{
    if (!scene)
        return false;
    Node* root = scene->take_root();
    return root ? release_scene_node(renderer, root) : true;
}

// ---- Releasing a node tree ----

// Which manager a resource goes back to, by the node type of its class.
static ResourceMgr* manager_of(NODE_TYPE type)
{
    switch (type) {
    case NODE_TYPE_GPU_PROGRAM:
        return GpuProgramMgr::get();
    case NODE_TYPE_TEXTURE:
        return TextureMgr::get();
    case NODE_TYPE_MATERIAL:
        return MaterialMgr::get();
    default:
        return nullptr;
    }
}

// The holder is the parent whose child list holds one reference on the node, null for the top
// of the tree. A node that outlives the release (someone else still holds it) keeps no link to
// a parent that no longer lists it.
static void release_tree(Renderer* renderer, Node* node, Node* holder)
{
    std::vector<Node*> children;
    for (uint64_t i = 0, count = node->get_num_children(); i < count; ++i)
        children.push_back(node->get_child(i));
    // Emptied first: each child that dies would otherwise search the list to leave it.
    node->clear_children_list();
    for (Node* child : children)
        release_tree(renderer, child, node);

    if (holder && node->get_parent() == holder)
        node->set_parent(nullptr);
    ResourceMgr* mgr = manager_of(node->get_type());
    Resource* resource = mgr ? dynamic_cast<Resource*>(node) : nullptr;
    if (!resource) {
        node->release(renderer, nullptr);
        return;
    }
    // The manager lets go only of a resource that no holder but itself still counts, so the
    // parent's reference is given back first; left counted, a resource that the manager lists
    // would stay listed for ever under a parent that is gone.
    if (holder)
        resource->remove_ref();
    // A texture goes through its manager's own release, which frees the CPU images first.
    if (Texture* texture = dynamic_cast<Texture*>(resource))
        TextureMgr::get()->release_texture(renderer, texture, nullptr);
    else
        mgr->release_resource(renderer, resource, nullptr);
}

bool SceneMgr::release_scene_node(Renderer* renderer, Node* node)
{
    if (!node)
        return false;
    release_tree(renderer, node, nullptr);
    return true;
}

// ---- Lookups ----

unsigned SceneMgr::get_num_scenes()
{
    ThreadLockGuard guard(d->lock);
    return static_cast<unsigned>(d->scenes.size());
}

Scene* SceneMgr::get_scene_by_index(unsigned long index)
{
    ThreadLockGuard guard(d->lock);
    return index < d->scenes.size() ? d->scenes[index] : nullptr;
}

Scene* SceneMgr::get_scene(int32_t id)
{
    ThreadLockGuard guard(d->lock);
    for (Scene* scene : d->scenes)
        if (scene->get_id() == id)
            return scene;
    return nullptr;
}

}  // namespace vyk
