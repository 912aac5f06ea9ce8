// The one loaded scene of the 3D core: its node store, the engine scene that holds its
// engine nodes, and a map of those engine nodes by id.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/foundation/thread_lock.h"

namespace vyk {
class Node;
class Renderer;
class Scene;
}  // namespace vyk

namespace qoz {

class SceneData;

class Scene3D {
public:
    // An empty store, no engine scene, an id from the process-wide counter.
    Scene3D();
    // Destroys the store, and with it the nodes it owns; the engine scene is not touched.
    ~Scene3D();
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    int getid() const { return id; }
    SceneData* get_scene_data() { return scene_data; }
    // Null until an engine scene is made for this scene.
    vyk::Scene* get_VYK_scene() { return vyk_scene; }

    // ---- Engine nodes ----
    // Enters the node in the map; with an engine scene the node also becomes a child of the
    // scene's root, which takes a reference on it. False for null.
    bool add_VYK_node(vyk::Node* node);
    // Erases the node from the map and detaches it from its parent. False for null.
    bool remove_VYK_node(vyk::Node* node);
    // Drops one reference (the node's children are released too). The map and the engine
    // scene are not touched: callers remove the node first. False for null.
    bool kill_VYK_node(vyk::Renderer* renderer, vyk::Node* node);
    // The map's node, else the engine scene's node with that id, which is then entered.
    vyk::Node* get_VYK_node(int id);
    // A frame is drawn by the scripts: nothing to draw here.
    bool render(vyk::Renderer* renderer, float elapsed);

private:
    SceneData* scene_data;
    float elapsed_time = 0.0f;
    vyk::Scene* vyk_scene = nullptr;
    std::unordered_map<int32_t, vyk::Node*> vyk_nodes;
    // Render threads of several windows add and look up engine nodes.
    vyk::ThreadLock vyk_nodes_lock;
    int32_t id;
};

}  // namespace qoz
