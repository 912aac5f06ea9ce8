#include "core/scene/scene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/base/utils.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/foundation/resource.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"

namespace vyk {

struct Scene::Data {
    int32_t id = 0;
    std::string name;
    Object* root = nullptr;
    std::vector<Camera*> cameras;
    std::vector<Model*> models;
    MeshDataVertexAttribsAllocParams mesh_alloc_params;
};

namespace {

// The camera and model lists hold their nodes without a reference: a node leaves its list
// either released (kill) or handed over (remove).
template <class T>
bool list_remove(std::vector<T*>& list, T* node)
{
    if (!node)
        return false;
    auto found = std::find(list.begin(), list.end(), node);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

template <class T>
void list_kill_all(std::vector<T*>& list, Renderer* renderer)
{
    // Emptied first: a release may reach code that reads the list.
    std::vector<T*> nodes = std::exchange(list, {});
    for (T* node : nodes)
        node->release(renderer, nullptr);
}

template <class T>
T* list_get_by_index(const std::vector<T*>& list, unsigned long index)
{
    return index < list.size() ? list[index] : nullptr;
}

template <class T>
T* list_get(const std::vector<T*>& list, int32_t id)
{
    for (T* node : list)
        if (node->getid() == id)
            return node;
    return nullptr;
}

}  // namespace

Scene::Scene() : d(new Data)
{
    d->id = utils::gen_id();
    d->name = "scene_" + std::to_string(d->id);
    d->root = new Object;
}

Scene::~Scene()
{
    camera_kill_all(nullptr);
    model_kill_all(nullptr);
    if (Node* root = take_root())
        release_tree(nullptr, root, nullptr);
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

Node* Scene::take_root() { return std::exchange(d->root, nullptr); }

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
void Scene::release_tree(Renderer* renderer, Node* node, Node* holder)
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
    if (!camera_remove(camera))
        return false;
    camera->release(renderer, nullptr);
    return true;
}

void Scene::camera_kill_all(Renderer* renderer) { list_kill_all(d->cameras, renderer); }

bool Scene::camera_remove(Camera* camera) { return list_remove(d->cameras, camera); }

unsigned Scene::camera_get_num() const { return static_cast<unsigned>(d->cameras.size()); }

Camera* Scene::camera_get_by_index(unsigned long index) const
{
    return list_get_by_index(d->cameras, index);
}

Camera* Scene::camera_get(int32_t id) const { return list_get(d->cameras, id); }

// ---- Models ----

void Scene::set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params)
{
    d->mesh_alloc_params = params;
}

Model* Scene::model_create()
{
    Model* model = new Model;
    model->set_mesh_vertex_alloc_params(d->mesh_alloc_params);
    d->models.push_back(model);
    return model;
}

bool Scene::model_kill(Renderer* renderer, Model* model)
{
    if (!model_remove(model))
        return false;
    model->release(renderer, nullptr);
    return true;
}

void Scene::model_kill_all(Renderer* renderer) { list_kill_all(d->models, renderer); }

bool Scene::model_remove(Model* model) { return list_remove(d->models, model); }

unsigned Scene::model_get_num() const { return static_cast<unsigned>(d->models.size()); }

Model* Scene::model_get_by_index(unsigned long index) const
{
    return list_get_by_index(d->models, index);
}

Model* Scene::model_get(int32_t id) const { return list_get(d->models, id); }

}  // namespace vyk
