// The process-wide list of scenes: makes and kills them, and gives a scene's node tree back,
// resources to their managers and every other node by one release.
#pragma once

#include <cstdint>

namespace vyk {

class Node;
class Renderer;
class Scene;

// The list is safe to use from several threads. A scene found through it is only valid until
// some thread kills it.
class SceneMgr {
public:
    static SceneMgr* get();
    static SceneMgr* instance_ptr;

    // Cleans up and deletes every remaining scene.
    virtual ~SceneMgr();
    SceneMgr(const SceneMgr&) = delete;
    SceneMgr& operator=(const SceneMgr&) = delete;

    virtual bool init(Renderer* renderer);
    // Kills every scene.
    virtual bool cleanup(Renderer* renderer);

    Scene* create_scene();
    // False when the scene is not listed; else releases its node tree and deletes it.
    bool kill_scene(Renderer* renderer, Scene* scene);
    bool kill_all_scenes(Renderer* renderer);
    // Releases the scene's node tree once; the scene is left without a root.
    bool cleanup_scene(Renderer* renderer, Scene* scene);
    // Children before their parent: each resource goes back to its manager, every other node
    // gives one reference back; the child lists are emptied on the way.
    bool release_scene_node(Renderer* renderer, Node* node);

    unsigned get_num_scenes();
    // Null out of range.
    Scene* get_scene_by_index(unsigned long index);
    // The first listed scene with that id, or null.
    Scene* get_scene(int32_t id);

private:
    SceneMgr();

    struct Data;
    Data* d;
};

}  // namespace vyk
