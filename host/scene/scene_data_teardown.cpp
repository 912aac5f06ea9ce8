// Taking nodes out of the store for good: one node, every node, and the store's clean-up,
// releasing the engine resources of the nodes that a given 3D window owns.
#include <algorithm>
#include <unordered_set>

#include "core/foundation/node.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_system.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"

namespace qoz {

namespace {

// How a node that the torn-down window owns gives its engine node back.
enum class Release {
    NONE,
    // set_VYK_node(renderer, nullptr).
    STANDARD,
    // The system's emitters and actions leave the engine-node map, then the standard step.
    PARTICLES,
    // The manager that lists the resource is asked first.
    RESOURCE,
};

struct TeardownStep {
    SCENE_NODE_TYPE type;
    Release release;
};

// Drawn objects go before the GPU programs, textures and materials they may hold. Script and
// window nodes keep their binding, whoever owns them.
const TeardownStep TEARDOWN_ORDER[] = {
    {SCENE_NODE_TYPE_CAMERA, Release::STANDARD},
    {SCENE_NODE_TYPE_OBJECT, Release::STANDARD},
    {SCENE_NODE_TYPE_MESH, Release::STANDARD},
    {SCENE_NODE_TYPE_MODEL, Release::STANDARD},
    {SCENE_NODE_TYPE_FONT, Release::STANDARD},
    {SCENE_NODE_TYPE_VERTEX_POOL, Release::STANDARD},
    {SCENE_NODE_TYPE_PARTICLE_SYSTEM, Release::PARTICLES},
    {SCENE_NODE_TYPE_POLYLINE, Release::STANDARD},
    {SCENE_NODE_TYPE_SPLINE, Release::STANDARD},
    {SCENE_NODE_TYPE_SKYBOX, Release::STANDARD},
    {SCENE_NODE_TYPE_LIGHT, Release::STANDARD},
    {SCENE_NODE_TYPE_LED_BAR, Release::STANDARD},
    {SCENE_NODE_TYPE_GRID, Release::STANDARD},
    {SCENE_NODE_TYPE_GPU_PROGRAM, Release::RESOURCE},
    {SCENE_NODE_TYPE_TEXTURE, Release::RESOURCE},
    {SCENE_NODE_TYPE_MATERIAL, Release::RESOURCE},
    {SCENE_NODE_TYPE_GPU_BUFFER, Release::STANDARD},
    {SCENE_NODE_TYPE_ARTIFACT_SCANNER, Release::STANDARD},
    {SCENE_NODE_TYPE_SCRIPT, Release::NONE},
    {SCENE_NODE_TYPE_WINDOW, Release::NONE},
};

// The order in which _cleanup_all_nodes destroys the lists.
const SCENE_NODE_TYPE CLEANUP_ORDER[] = {
    SCENE_NODE_TYPE_WINDOW,        SCENE_NODE_TYPE_CAMERA,
    SCENE_NODE_TYPE_GPU_PROGRAM,   SCENE_NODE_TYPE_MATERIAL,
    SCENE_NODE_TYPE_OBJECT,        SCENE_NODE_TYPE_MESH,
    SCENE_NODE_TYPE_MODEL,         SCENE_NODE_TYPE_TEXTURE,
    SCENE_NODE_TYPE_SCRIPT,        SCENE_NODE_TYPE_FONT,
    SCENE_NODE_TYPE_VERTEX_POOL,   SCENE_NODE_TYPE_POLYLINE,
    SCENE_NODE_TYPE_SPLINE,        SCENE_NODE_TYPE_SKYBOX,
    SCENE_NODE_TYPE_ARTIFACT_SCANNER, SCENE_NODE_TYPE_PARTICLE_SYSTEM,
    SCENE_NODE_TYPE_LIGHT,         SCENE_NODE_TYPE_LED_BAR,
    SCENE_NODE_TYPE_GRID,          SCENE_NODE_TYPE_GPU_BUFFER,
};

void destroy(SceneNode* node)
{
    node->cleanup();
    delete node;
}

// A resource goes back through the manager that lists it: when others still hold it (the
// manager answers references left), the node then drops its own reference. When the manager
// destroyed it, the node only forgets the pointer, the way the base clean-up does: a second
// release would free it again, and a node of a view-mode store outlives the teardown.
void release_resource(SceneNode* node, vyk::Renderer* renderer)
{
    vyk::Node* bound = node->get_VYK_node();
    if (!bound)
        return;
    // The manager may destroy a texture, and with it the record the outside image is kept by:
    // the image goes first. A texture that others still hold then takes the standard step
    // without it: the plug-in would be handed a record whose image it has already released.
    SceneNode::release_outside_image(bound);
    int32_t left = 0;
    if (SceneNode::release_to_manager(renderer, bound, &left) && left <= 0)
        node->SceneNode::cleanup();
    else
        node->unbind_VYK_node_image_released(renderer);
}

}  // namespace

SceneData::~SceneData()
{
    cleanup(nullptr, 0);
    vyk::ThreadLockGuard links(views_lock());
    unlink_locked();
}

void SceneData::forget_particle_nodes(SceneNode* node)
{
    vyk::Node* bound = node->get_VYK_node();
    if (!bound || !bound->is_type_of(vyk::NODE_TYPE_PARTICLE_SYSTEM))
        return;
    auto* system = dynamic_cast<vyk::ParticleSystem*>(bound);
    if (!system)
        return;
    for (int i = 0; i < system->get_num_emitters(); ++i) {
        vyk_nodes_by_id.erase(system->get_emitter_by_index(i)->getid());
        ++data_version;
    }
    for (int i = 0; i < system->get_num_actions(); ++i) {
        vyk_nodes_by_id.erase(system->get_action_by_index(i)->getid());
        ++data_version;
    }
}

bool SceneData::kill_node(SceneNode* node, vyk::Renderer* renderer, int win3d_id)
{
    if (!node)
        return false;
    ViewsHold hold(this, node);
    {
        Changing guard(*this);
        // A node listed twice goes from every entry, since it is destroyed below.
        if (unfile(node)) {
            NodeList* list = list_of(node->get_type());
            size_t before = list->size();
            list->erase(std::remove(list->begin(), list->end(), node), list->end());
            if (list->size() != before)
                ++data_version;
        }
    }
    if (node->get_owner_win3d_id() == win3d_id)
        node->set_VYK_node(renderer, nullptr);
    if (!view_mode)
        destroy(node);
    return true;
}

bool SceneData::kill_all_nodes(vyk::Renderer* renderer, int win3d_id)
{
    ViewsHold hold(this, nullptr);
    Changing guard(*this);
    kill_all_nodes_unlocked(renderer, win3d_id);
    return true;
}

void SceneData::kill_all_nodes_unlocked(vyk::Renderer* renderer, int win3d_id)
{
    if (renderer)
        renderer->wait_for_gpu_completion(renderer->renderer_gpu_get_current());
    // A node listed twice is handled, and destroyed, once.
    std::unordered_set<SceneNode*> done;
    for (const TeardownStep& step : TEARDOWN_ORDER) {
        NodeList& list = lists[step.type - 1];
        for (SceneNode* node : list) {
            if (!done.insert(node).second)
                continue;
            auto entry = nodes_by_id.find(node->getid());
            if (entry != nodes_by_id.end() && entry->second == node)
                nodes_by_id.erase(entry);
            if (step.release != Release::NONE && node->get_owner_win3d_id() == win3d_id) {
                // The engine node may die here: the map must not answer it any longer.
                if (vyk::Node* bound = node->get_VYK_node()) {
                    vyk_nodes_by_id.erase(bound->getid(), bound);
                }
                if (step.release == Release::PARTICLES)
                    forget_particle_nodes(node);
                if (step.release == Release::RESOURCE)
                    release_resource(node, renderer);
                else
                    node->set_VYK_node(renderer, nullptr);
            }
            if (!view_mode)
                destroy(node);
        }
        list.clear();
    }
    // Entries under ids that the nodes had before they took another.
    for (auto entry = nodes_by_id.begin(); entry != nodes_by_id.end();) {
        if (done.count(entry->second))
            entry = nodes_by_id.erase(entry);
        else
            ++entry;
    }
}

bool SceneData::cleanup(vyk::Renderer* renderer, int win3d_id)
{
    {
        ViewsHold hold(this, nullptr);
        Changing guard(*this);
        kill_all_nodes_unlocked(renderer, win3d_id);
        nodes_by_id.clear();
        vyk_nodes_by_id.clear();
        if (renderer) {
            renderer->gpu_render_target_killall(nullptr);
            vyk::MaterialMgr::get()->release_all_resources(renderer, nullptr);
            vyk::TextureMgr::get()->release_all_textures(renderer, nullptr);
            vyk::GpuProgramMgr::get()->release_all_resources(renderer, nullptr);
        }
    }
    data_version = 0;
    return true;
}

bool SceneData::_cleanup_all_nodes(vyk::Renderer*)
{
    ViewsHold hold(this, nullptr);
    Changing guard(*this);
    nodes_by_id.clear();
    vyk_nodes_by_id.clear();
    std::unordered_set<SceneNode*> done;
    for (SCENE_NODE_TYPE type : CLEANUP_ORDER) {
        NodeList& list = lists[type - 1];
        if (!view_mode)
            for (SceneNode* node : list)
                if (done.insert(node).second)
                    destroy(node);
        list.clear();
    }
    return true;
}

bool SceneData::_clear_all_lists()
{
    Changing guard(*this);
    nodes_by_id.clear();
    vyk_nodes_by_id.clear();
    for (NodeList& list : lists)
        list.clear();
    return true;
}

}  // namespace qoz
