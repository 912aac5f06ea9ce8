#include "core/foundation/scene.h"

#include <string>

#include "core/foundation/object.h"
#include "core/foundation/utils.h"

namespace vyk {

struct Scene::Data {
    int32_t id = utils::gen_id();
    std::string name = "scene_" + std::to_string(id);
    Object* root = new Object;
};

Scene::Scene() : d(new Data) {}

Scene::~Scene() { delete d; }

int32_t Scene::get_id() const { return d->id; }

const char* Scene::get_name() const { return d->name.c_str(); }

Node* Scene::get_root() const { return d->root; }

bool Scene::add_node(Node* node)
{
    if (!node)
        return false;
    d->root->add_child(node);
    return true;
}

bool Scene::remove_node(Node* node)
{
    if (!node)
        return false;
    node->set_parent(nullptr);
    return true;
}

Node* Scene::get_node(int32_t id, Node* start)
{
    Node* from = start ? start : d->root;
    return from->find_child(id, from);
}

}  // namespace vyk
