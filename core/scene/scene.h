// A scene of the engine: the root object under which its nodes are placed and the cameras and
// models that belong to it. Made and killed by the scene manager, or constructed directly for a scene that
// lives only while a loader fills it.
#pragma once

#include <cstdint>

namespace vyk {

class Camera;
class Model;
class Node;
class Renderer;
struct MeshDataVertexAttribsAllocParams;

// Not locked: a scene is used on the render thread of the window that shows it.
class Scene {
public:
    Scene();
    // Releases what the scene still holds: the listed cameras and models and, unless the scene
    // manager has already released it, the node tree under the root.
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool init(Renderer* renderer);
    // Kills the listed cameras; the models and the node tree stay.
    bool cleanup(Renderer* renderer);

    int32_t get_id() const;
    // Null keeps the name.
    void set_name(const char* name);
    const char* get_name() const;
    // Null once the scene manager has released the node tree.
    Node* get_root() const;

    // ---- Nodes under the root ----
    // The root takes one reference on the node.
    bool add_node(Node* node);
    // Takes the node out of the scene's tree and gives the root's reference back without
    // releasing it: the caller owns the node from then on. False for a node outside the tree.
    bool remove_node(Node* node);
    // Searches the whole tree below the start node, or below the root when it is null.
    Node* get_node(int32_t id, Node* start);

    // ---- Cameras: listed only, never placed under the root ----
    Camera* camera_create();
    // Releases the camera and takes it off the list; false when it is not listed.
    bool camera_kill(Renderer* renderer, Camera* camera);
    void camera_kill_all(Renderer* renderer);
    // Takes the camera off the list without releasing it: the caller owns it from then on.
    bool camera_remove(Camera* camera);
    unsigned camera_get_num() const;
    // Null out of range.
    Camera* camera_get_by_index(unsigned long index) const;
    // The first listed camera with that node id, or null.
    Camera* camera_get(int32_t id) const;

    // ---- Models: listed only, never placed under the root ----
    // Models made later get these parameters; models made before keep theirs.
    void set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    // A new model with the scene's vertex allocation parameters.
    Model* model_create();
    // Releases the model and takes it off the list; false when it is not listed.
    bool model_kill(Renderer* renderer, Model* model);
    void model_kill_all(Renderer* renderer);
    // Takes the model off the list without releasing it: the caller owns it from then on.
    bool model_remove(Model* model);
    unsigned model_get_num() const;
    // Null out of range.
    Model* model_get_by_index(unsigned long index) const;
    // The first listed model with that node id, or null.
    Model* model_get(int32_t id) const;

private:
    friend class SceneMgr;

    // Hands the root over to the scene manager, which releases the tree.
    Node* take_root();
    // Children before their parent: each resource goes back to its manager, every other node
    // gives one reference back; the child lists are emptied on the way. The scene manager
    // releases a scene's tree through this, and so does a scene that still holds its own.
    static void release_tree(Renderer* renderer, Node* node, Node* holder);

    struct Data;
    Data* d;
};

}  // namespace vyk
