#include "host/scene/scene_3d.h"

#include "core/foundation/node.h"
#include "core/scene/scene.h"
#include "core/scene/scene_mgr.h"
#include "host/base/utils.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"

namespace qoz {

Scene3D::Scene3D() : scene_data(new SceneData), id(Utils::gen_id()) {}

Scene3D::~Scene3D()
{
    kill_nodes(nullptr);
    delete scene_data;
    scene_data = nullptr;
    kill_VYK_scene(nullptr);
}

vyk::Scene* Scene3D::get_VYK_scene()
{
    vyk::ThreadLockGuard guard(vyk_nodes_lock);
    return vyk_scene;
}

// ---- Life cycle ----

bool Scene3D::init(vyk::Renderer* renderer)
{
    {
        vyk::ThreadLockGuard guard(vyk_nodes_lock);
        if (!vyk_scene)
            vyk_scene = vyk::SceneMgr::get()->create_scene();
    }
    scene_data->init(renderer);
    return true;
}

bool Scene3D::cleanup(vyk::Renderer* renderer)
{
    {
        vyk::ThreadLockGuard guard(vyk_nodes_lock);
        vyk_nodes.clear();
    }
    kill_nodes(renderer);
    kill_VYK_scene(renderer);
    return true;
}

// A window that owns nodes gives their objects back in its own teardown, through its copy of
// the lists. A window still open when the scene goes loses that copy first (the store empties
// its views before destroying nodes), so the scene gives those objects back, without that
// window's renderer: their GPU side goes with the window's context.
void Scene3D::kill_nodes(vyk::Renderer* renderer)
{
    scene_data->empty_views();
    for (int type = 1; type <= NUM_SCENE_NODE_TYPES; ++type)
        for (SceneNode* node : scene_data->get_nodes(static_cast<SCENE_NODE_TYPE>(type)))
            if (node->get_owner_win3d_id() != 0 && node->get_VYK_node())
                node->set_VYK_node(nullptr, nullptr);
    scene_data->kill_all_nodes(renderer, 0);
    scene_data->_clear_all_lists();
    scene_data->set_data_version(0);
}

void Scene3D::kill_VYK_scene(vyk::Renderer* renderer)
{
    vyk::ThreadLockGuard guard(vyk_nodes_lock);
    if (!vyk_scene)
        return;
    vyk::SceneMgr::get()->kill_scene(renderer, vyk_scene);
    vyk_scene = nullptr;
}

void Scene3D::update_elapsed_time(float seconds)
{
    float now = elapsed_time.load();
    while (!elapsed_time.compare_exchange_weak(now, now + seconds)) {
    }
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
