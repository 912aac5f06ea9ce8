#include "core/scene/scene_mgr.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "core/base/thread_lock.h"
#include "core/scene/scene.h"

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

bool SceneMgr::release_scene_node(Renderer* renderer, Node* node)
{
    if (!node)
        return false;
    Scene::release_tree(renderer, node, nullptr);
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
