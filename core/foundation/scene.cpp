/*
 * Owns an object tree and a separate list of cameras, and releases both when it ends. The tree can
 * leave earlier: SceneMgr takes the root, releases it with its renderer, then deletes the scene,
 * whose destructor finds no root left. Nothing here locks, so calls on one scene must not overlap
 * across threads.
 */
#include "core/foundation/scene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/object.h"
#include "core/foundation/scene_mgr.h"
#include "core/foundation/utils.h"
#include "core/scene/camera.h"

namespace vyk {

struct Scene::Data {
    int32_t id = 0;
    std::string name;
    Object* root = nullptr;
    std::vector<Camera*> cameras;
};

Scene::Scene() : d(new Data)
{
    d->id = utils::gen_id();
    d->name = "scene_" + std::to_string(d->id);
    d->root = new Object;
}

Scene::~Scene()
{
    camera_kill_all(nullptr);
    if (Node* root = take_root())
        SceneMgr::get()->release_scene_node(nullptr, root);
    delete d;
}

bool Scene::init(Renderer*) { return true; }

bool Scene::cleanup(Renderer* renderer)
{
    camera_kill_all(renderer);
    return true;
}

int32_t Scene::get_id() const { return d->id; }

void Scene::set_name(const char* name)
{
    if (name)
        d->name = name;
}

const char* Scene::get_name() const { return d->name.c_str(); }

Node* Scene::get_root() const { return d->root; }

// Hands the tree to the caller, who must release it. From then on add_node and remove_node return
// false, and get_node finds nothing unless given a start.
Node* Scene::take_root() { return std::exchange(d->root, nullptr); }

// ---- Nodes under the root ----

bool Scene::add_node(Node* node)
{
    if (!node || !d->root)
        return false;
    d->root->add_child(node);
    return true;
}

// The node leaves the child list together with the root's reference: left listed, it would be
// released with the tree after its owner has already freed it.
bool Scene::remove_node(Node* node)
{
    if (!node || !d->root)
        return false;
    return d->root->remove_child(node) >= 0;
}

Node* Scene::get_node(int32_t id, Node* start)
{
    Node* from = start ? start : d->root;
    return from ? from->find_child(id, from) : nullptr;
}

// ---- Cameras ----

Camera* Scene::camera_create()
{
    Camera* camera = new Camera;
    d->cameras.push_back(camera);
    return camera;
}

bool Scene::camera_kill(Renderer* renderer, Camera* camera)
{
    // A camera not listed here is only compared, not touched, so a second kill returns false.
    if (!camera_remove(camera))
        return false;
    camera->release(renderer, nullptr);
    return true;
}

void Scene::camera_kill_all(Renderer* renderer)
{
    // The list is emptied before the first release, so a release that calls back into the scene
    // cannot disturb this loop.
    std::vector<Camera*> cameras = std::exchange(d->cameras, {});
    for (Camera* camera : cameras)
        camera->release(renderer, nullptr);
}

// Drops the camera without releasing it, which leaves that to the caller. Later cameras move down:
// with three listed, removing index 0 turns index 2 into 1.
bool Scene::camera_remove(Camera* camera)
{
    if (!camera)
        return false;
    auto found = std::find(d->cameras.begin(), d->cameras.end(), camera);
    if (found == d->cameras.end())
        return false;
    d->cameras.erase(found);
    return true;
}

unsigned Scene::camera_get_num() const { return static_cast<unsigned>(d->cameras.size()); }

Camera* Scene::camera_get_by_index(unsigned long index) const
{
    return index < d->cameras.size() ? d->cameras[index] : nullptr;
}

Camera* Scene::camera_get(int32_t id) const
{
    for (Camera* camera : d->cameras)
        if (camera->getid() == id)
            return camera;
    return nullptr;
}

}  // namespace vyk
