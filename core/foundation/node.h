// The root class of the scene graph: identity, type chain, reference-counted children and the
// recursive operations whose hooks every engine object overrides.
#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/node_type.h"

namespace vyk {

class NodeHolder;
class Renderer;
class Thread;

// Always allocated on the heap: the end of its life (`_kill`) deletes it.
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- Recursive operations and their hooks ----
    // The trailing node selects whose children are visited (this node when null); the hook
    // that runs is always this node's own.
    virtual bool init(Renderer* renderer, Node* node);
    virtual bool cleanup(Renderer* renderer, Node* node);
    virtual bool update(float dt, Node* node);
    virtual bool build(Node* node);
    virtual void render(Renderer* renderer, Node* node);
    virtual bool _init(Renderer* renderer);
    virtual bool _cleanup(Renderer* renderer);
    virtual bool _update(float dt);
    virtual bool _build();
    virtual void _render(Renderer* renderer);
    virtual bool kill(Renderer* renderer, Node* node);
    // Subclasses let go of what they hold, then end with the base `_kill`, which frees the node.
    virtual bool _kill(Renderer* renderer);

    // Null keeps the name. Overrides call the base, which writes it under the names' lock.
    virtual void set_name(const char* name);
    virtual int32_t get_renderer_id();
    virtual void set_renderer_id(int32_t id);
    // With a node given, the flag also goes down into that node's whole subtree.
    virtual void set_render_state(bool state, Node* node);
    virtual void set_children_render_state(bool state, Node* node);

    // ---- Identity and type ----
    int32_t get_id() const;
    int32_t getid() const { return id_; }
    void set_type(NODE_TYPE type);
    NODE_TYPE get_type() const;
    bool is_type_of(NODE_TYPE type) const;
    // Unguarded: for the thread that renames the node, and for a holder of NodeName::lock()
    // (node_name.h). Any other thread, whatever may rename the node meanwhile, reads a copy.
    const char* get_name() const;
    std::string copy_name() const;
    // Whether the pointer names an engine node that is alive now: pointers that scripts hand
    // back to the engine are checked against every node constructed and not yet destroyed.
    static bool is_live(const void* pointer);

    // ---- Children ----
    uint64_t get_num_children() const;
    Node* get_child(unsigned long index) const;
    void add_child(Node* child);
    int32_t remove_child(Node* child);
    Node* find_child(const char* name, Node* node);
    Node* find_child(int32_t id, Node* node);
    void clear_children_list();
    Node* get_parent() const;
    void set_parent(Node* parent);

    // ---- References and end of life ----
    int32_t add_ref();
    int32_t remove_ref();
    int32_t get_ref() const;
    void reset_ref();
    int32_t release(Renderer* renderer, Node* node);
    int32_t _release(Renderer* renderer);

    // ---- Holders: what keeps this node and is told when it dies (node_holder.h) ----
    // A holder added n times is told n times, and removed one addition at a time.
    void add_holder(NodeHolder* holder);
    void remove_holder(NodeHolder* holder);

    // ---- State ----
    bool get_render_state() const;
    bool get_children_render_state() const;
    Thread& get_thread();
    Thread* get_thread_ptr();
    void update_thread();
    bool check_thread() const;
    void set_user_data_ptr(void* data);
    void* get_user_data_ptr() const;
    void set_layer(int32_t layer);
    int32_t get_layer() const;

private:
    struct Data;

    // For a parent that lets go of this node or ends: a node added to a second parent since
    // keeps that one.
    void leave_parent(const Node* parent);

    int32_t id_;
    Data* d;
};

}  // namespace vyk
