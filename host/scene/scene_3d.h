// The one loaded scene of the 3D core: its node store, the engine scene that holds its
// engine nodes, a map of those engine nodes by id and the time the scene has run.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "core/base/thread_lock.h"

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
    // Destroys the store, and with it the nodes it owns, as cleanup does; an engine scene that
    // cleanup did not kill goes too.
    ~Scene3D();
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    int getid() const { return id; }
    SceneData* get_scene_data() { return scene_data; }
    // Null before init and after cleanup.
    vyk::Scene* get_VYK_scene();

    // ---- Life cycle ----
    // Makes the engine scene unless there is one already. Always true.
    bool init(vyk::Renderer* renderer);
    // Unloads the scene: the windows' copies of the store are emptied, every node of the store
    // is destroyed with its engine object given back, the data version becomes 0 and the engine
    // scene is killed. The renderer (may be null) is the one of the window concerned: the
    // objects of nodes that no window owns are released with it, those of nodes that a window
    // still open owns without a renderer. The elapsed time stays. Always true.
    bool cleanup(vyk::Renderer* renderer);
    // cleanup's part for the store: views emptied, every node destroyed with its engine object
    // given back, lists and maps empty, data version 0. The engine scene stays.
    void kill_nodes(vyk::Renderer* renderer);

    // ---- Elapsed time, in seconds ----
    void set_elapsed_time(float seconds) { elapsed_time = seconds; }
    float get_elapsed_time() const { return elapsed_time; }
    void update_elapsed_time(float seconds);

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
    // Kills the engine scene when there is one.
    void kill_VYK_scene(vyk::Renderer* renderer);

    SceneData* scene_data;
    // Render threads of several windows add their frame times.
    std::atomic<float> elapsed_time{0.0f};
    vyk::Scene* vyk_scene = nullptr;
    std::unordered_map<int32_t, vyk::Node*> vyk_nodes;
    // Render threads of several windows add and look up engine nodes; the engine scene is made
    // and killed under it too.
    vyk::ThreadLock vyk_nodes_lock;
    int32_t id;
};

}  // namespace qoz
