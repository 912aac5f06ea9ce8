// An engine scene: a root object under which the engine nodes of a loaded scene are placed.
#pragma once

#include <cstdint>

namespace vyk {

class Node;
class Object;

class Scene {
public:
    // A new id and the name "scene_" with the id; a new root object.
    Scene();
    // Frees the scene's own record only: the root and the nodes below it are released by
    // whoever ends the scene.
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int32_t get_id() const;
    const char* get_name() const;
    Node* get_root() const;

    // The node becomes a child of the root, which takes a reference on it. False for null.
    bool add_node(Node* node);
    // Only the node's parent link is cleared: the root keeps it listed, and keeps its
    // reference. False for null.
    bool remove_node(Node* node);
    // The node with that id below the start node (the root when null), or null.
    Node* get_node(int32_t id, Node* start);

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
