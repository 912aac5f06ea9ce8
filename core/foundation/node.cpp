#include "core/foundation/node.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/thread.h"
#include "core/base/utils.h"
#include "core/foundation/node_holder.h"
#include "core/foundation/node_name.h"

namespace vyk {

// What a draw reads (the two states and the children) first, in one cache line: a draw's other
// work leaves little of the data cache from one draw to the next.
struct alignas(64) Node::Data {
    bool render_state = true;
    bool children_render_state = true;
    std::vector<Node*> children;  // each entry holds one reference
    NodeName name;
    int32_t ref = 0;
    Thread thread;
    std::vector<NODE_TYPE> types;
    Node* parent = nullptr;
    int32_t layer = 0;
    int32_t renderer_id = 0;
    void* user_data = nullptr;
    std::vector<NodeHolder*> holders;  // under holders_lock()
};

namespace {

// Every node between its constructor and its destructor. Never destroyed, so that nodes that
// outlive the process's static objects still find it.
struct LiveNodes {
    std::mutex lock;
    std::unordered_set<const void*> nodes;
};

LiveNodes& live_nodes()
{
    static LiveNodes* live = new LiveNodes;
    return *live;
}

// Held only to change a node's list of holders: never while a holder is told, so that holders
// may keep and let go of nodes under any lock of theirs.
std::mutex& holders_lock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

}  // namespace

Node::Node() : id_(utils::gen_id()), d(new Data)
{
    d->name.set(("node_" + std::to_string(id_)).c_str());
    set_type(NODE_TYPE_NODE);
    LiveNodes& live = live_nodes();
    std::lock_guard<std::mutex> guard(live.lock);
    live.nodes.insert(this);
}

// The children and the counts belong to whoever ends the node's life; only the links to this
// node go with it, so that neither its parent's list, nor a child that outlives it, nor a
// holder keeps pointing at freed memory. Clearing a child list or setting a parent by hand may
// have left links to nodes that are gone, so only live nodes are touched. The holders are told
// here, the one step that every road to a node's death passes through.
Node::~Node()
{
    std::vector<NodeHolder*> holders;
    {
        std::lock_guard<std::mutex> guard(holders_lock());
        holders.swap(d->holders);
    }
    for (NodeHolder* holder : holders)
        holder->forget(this);
    LiveNodes& live = live_nodes();
    {
        std::lock_guard<std::mutex> guard(live.lock);
        live.nodes.erase(this);
        Node* parent = d->parent;
        if (parent && live.nodes.count(parent)) {
            std::vector<Node*>& siblings = parent->d->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        }
        for (Node* child : d->children)
            if (live.nodes.count(child))
                child->leave_parent(this);
    }
    delete d;
}

void Node::leave_parent(const Node* parent)
{
    if (d->parent == parent)
        d->parent = nullptr;
}

bool Node::is_live(const void* pointer)
{
    if (!pointer)
        return false;
    LiveNodes& live = live_nodes();
    std::lock_guard<std::mutex> guard(live.lock);
    return live.nodes.count(pointer) != 0;
}

// ---- Recursive operations ----

// Hooks may add or remove children of the visited node while it is walked, so the walk goes by
// index over the live list instead of holding iterators.
template <typename Visit>
static void for_each_child(Node* node, Visit visit)
{
    for (uint64_t i = 0; i < node->get_num_children(); ++i)
        visit(node->get_child(i));
}

bool Node::init(Renderer* renderer, Node* node)
{
    _init(renderer);
    for_each_child(node ? node : this, [renderer](Node* child) { child->init(renderer, nullptr); });
    return true;
}

bool Node::cleanup(Renderer* renderer, Node* node)
{
    for_each_child(node ? node : this, [renderer](Node* child) { child->cleanup(renderer, nullptr); });
    return _cleanup(renderer);
}

bool Node::update(float dt, Node* node)
{
    _update(dt);
    for_each_child(node ? node : this, [dt](Node* child) { child->update(dt, nullptr); });
    return true;
}

// The node's own hook decides the answer (a mesh whose geometry could not be made must not
// pass as built); each child answers for itself when built on its own.
bool Node::build(Node* node)
{
    const bool built = _build();
    for_each_child(node ? node : this, [](Node* child) { child->build(nullptr); });
    return built;
}

void Node::render(Renderer* renderer, Node* node)
{
    if (d->render_state)
        _render(renderer);
    if (d->children_render_state)
        for_each_child(node ? node : this, [renderer](Node* child) { child->render(renderer, nullptr); });
}

bool Node::_init(Renderer*) { return true; }
bool Node::_cleanup(Renderer*) { return true; }
bool Node::_update(float) { return true; }
bool Node::_build() { return true; }
void Node::_render(Renderer*) {}

bool Node::kill(Renderer* renderer, Node* node)
{
    Node* visited = node ? node : this;
    // The list is taken before the children die: each dying child would otherwise search it to
    // leave it. A child listed twice is killed once, since a second kill would free it again.
    std::vector<Node*> children;
    children.swap(visited->d->children);
    std::unordered_set<Node*> killed;
    for (Node* child : children)
        if (killed.insert(child).second)
            child->kill(renderer, nullptr);
    return _kill(renderer);
}

// The destructor takes the node out of its parent's list before the parent link goes.
bool Node::_kill(Renderer*)
{
    d->ref = 0;
    delete this;
    return true;
}

// ---- Names, renderer and render flags ----

void Node::set_name(const char* name) { d->name.set(name); }

const char* Node::get_name() const { return d->name.c_str(); }

std::string Node::copy_name() const { return d->name.copy(); }

int32_t Node::get_renderer_id() { return d->renderer_id; }

void Node::set_renderer_id(int32_t id) { d->renderer_id = id; }

void Node::set_render_state(bool state, Node* node)
{
    d->render_state = state;
    if (node)
        for_each_child(node, [state](Node* child) { child->set_render_state(state, child); });
}

void Node::set_children_render_state(bool state, Node* node)
{
    d->children_render_state = state;
    if (node)
        for_each_child(node, [state](Node* child) { child->set_children_render_state(state, child); });
}

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
bool Node::get_render_state() const { return d->render_state; }

[[gnu::hot]]
bool Node::get_children_render_state() const { return d->children_render_state; }

// ---- Identity and type ----

int32_t Node::get_id() const { return id_; }

void Node::set_type(NODE_TYPE type) { d->types.push_back(type); }

NODE_TYPE Node::get_type() const { return d->types.back(); }

bool Node::is_type_of(NODE_TYPE type) const
{
    return std::find(d->types.begin(), d->types.end(), type) != d->types.end();
}

// ---- Children ----

[[gnu::hot]]
uint64_t Node::get_num_children() const { return d->children.size(); }

Node* Node::get_child(unsigned long index) const
{
    return index < d->children.size() ? d->children[index] : nullptr;
}

// No duplicate test: a node added twice is listed twice and holds two references.
void Node::add_child(Node* child)
{
    if (!child)
        return;
    child->add_ref();
    d->children.push_back(child);
    child->set_parent(this);
}

int32_t Node::remove_child(Node* child)
{
    if (!child)
        return -1;
    auto found = std::find(d->children.begin(), d->children.end(), child);
    if (found != d->children.end()) {
        d->children.erase(found);
        child->set_parent(nullptr);
        return child->remove_ref();
    }
    for (Node* own : d->children) {
        int32_t left = own->remove_child(child);
        if (left >= 0)
            return left;
    }
    return -1;
}

// Every level compares all its direct children before any of them searches deeper.
template <typename Match>
static Node* find_below(Node* self, Match match, Node* node)
{
    for (uint64_t i = 0; i < self->get_num_children(); ++i)
        if (match(self->get_child(i)))
            return self->get_child(i);
    if (!node)
        return nullptr;
    for (uint64_t i = 0; i < node->get_num_children(); ++i) {
        Node* child = node->get_child(i);
        if (Node* found = find_below(child, match, child))
            return found;
    }
    return nullptr;
}

Node* Node::find_child(const char* name, Node* node)
{
    if (!name)
        return nullptr;
    return find_below(this, [name](Node* child) { return std::strcmp(child->get_name(), name) == 0; }, node);
}

Node* Node::find_child(int32_t id, Node* node)
{
    return find_below(this, [id](Node* child) { return child->getid() == id; }, node);
}

void Node::clear_children_list() { d->children.clear(); }

Node* Node::get_parent() const { return d->parent; }

void Node::set_parent(Node* parent) { d->parent = parent; }

// ---- References and end of life ----

int32_t Node::add_ref() { return ++d->ref; }

int32_t Node::remove_ref() { return --d->ref; }

int32_t Node::get_ref() const { return d->ref; }

void Node::reset_ref() { d->ref = 0; }

// ---- Holders ----

void Node::add_holder(NodeHolder* holder)
{
    if (!holder)
        return;
    std::lock_guard<std::mutex> guard(holders_lock());
    d->holders.push_back(holder);
}

void Node::remove_holder(NodeHolder* holder)
{
    std::lock_guard<std::mutex> guard(holders_lock());
    auto found = std::find(d->holders.begin(), d->holders.end(), holder);
    if (found != d->holders.end())
        d->holders.erase(found);
}

// The children are released even when this node survives: a holder that lets go of a node
// takes its subtree with it (the host's node kill relies on this). A child that someone else
// still holds is no longer listed here, so it no longer names this node as its parent.
int32_t Node::release(Renderer* renderer, Node* node)
{
    Node* visited = node ? node : this;
    // Taken before the children go, as in kill.
    std::vector<Node*> children;
    children.swap(visited->d->children);
    for (Node* child : children)
        if (child->release(renderer, nullptr) > 0)
            child->leave_parent(visited);
    return _release(renderer);
}

int32_t Node::_release(Renderer* renderer)
{
    int32_t left = --d->ref;
    if (left > 0)
        return left;
    _cleanup(renderer);
    _kill(renderer);
    return 0;
}

// ---- State ----

Thread& Node::get_thread() { return d->thread; }

Thread* Node::get_thread_ptr() { return &d->thread; }

void Node::update_thread() { d->thread.update(); }

bool Node::check_thread() const { return Thread() == d->thread; }

void Node::set_user_data_ptr(void* data) { d->user_data = data; }

void* Node::get_user_data_ptr() const { return d->user_data; }

void Node::set_layer(int32_t layer) { d->layer = layer; }

int32_t Node::get_layer() const { return d->layer; }

}  // namespace vyk
