#include "host/scene/scene_3d.h"

#include "core/foundation/node.h"
#include "core/foundation/scene.h"
#include "host/core/utils.h"
#include "host/scene/scene_data.h"

namespace qoz {

Scene3D::Scene3D() : scene_data(new SceneData), id(Utils::gen_id()) {}

Scene3D::~Scene3D()
{
    delete scene_data;
    scene_data = nullptr;
}

bool Scene3D::add_VYK_node(vyk::Node* node)
{
    if (!node)
        return false;
    vyk::ThreadLockGuard guard(vyk_nodes_lock);
    if (vyk_scene)
        vyk_scene->add_node(node);
    vyk_nodes[node->getid()] = node;
    return true;
}

bool Scene3D::remove_VYK_node(vyk::Node* node)
{
    if (!node)
        return false;
    vyk::ThreadLockGuard guard(vyk_nodes_lock);
    vyk_nodes.erase(node->getid());
    if (vyk_scene)
        vyk_scene->remove_node(node);
    return true;
}

bool Scene3D::kill_VYK_node(vyk::Renderer* renderer, vyk::Node* node)
{
    if (!node)
        return false;
    node->release(renderer, nullptr);
    return true;
}

vyk::Node* Scene3D::get_VYK_node(int id_wanted)
{
    vyk::ThreadLockGuard guard(vyk_nodes_lock);
    auto found = vyk_nodes.find(id_wanted);
    if (found != vyk_nodes.end() && found->second)
        return found->second;
    vyk::Node* node = vyk_scene ? vyk_scene->get_node(id_wanted, nullptr) : nullptr;
    if (node)
        vyk_nodes[id_wanted] = node;
    return node;
}

bool Scene3D::render(vyk::Renderer*, float) { return true; }

}  // namespace qoz
