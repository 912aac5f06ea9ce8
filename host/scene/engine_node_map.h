// The engine nodes that a node store answers by id: a script's road to emitters, a model's
// children and materials, a font's texture. The map owns none of them; it holds each through a
// registration on the node (core/foundation/node_holder.h), so that a node that dies by a road
// that does not pass through the store (its model's kill, its system's end, its manager's
// release) is answered no more.
//
// Threads: used under the store's lock, as the store's other maps. The notice of a death may
// come on a thread that holds that lock (a teardown releasing engine nodes) or another's lock,
// so it takes only a lock of its own: the node goes on a list of the dead, the store's kept
// answers go stale at once (lock-free), and the entries go at the map's next use, under the
// store's lock, before anything is read or unregistered.
#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/foundation/node_holder.h"

namespace vyk {
class Node;
}

namespace qoz {

class EngineNodeCache;

class EngineNodeMap : private vyk::NodeHolder {
public:
    using Entries = std::unordered_map<int, vyk::Node*>;

    // `answers` is the store's cache of lookups, which a death makes stale.
    explicit EngineNodeMap(EngineNodeCache& answers);
    ~EngineNodeMap();
    EngineNodeMap(const EngineNodeMap&) = delete;
    EngineNodeMap& operator=(const EngineNodeMap&) = delete;

    // Null when the id has no entry.
    vyk::Node* find(int id);
    // Replaces what the id named.
    void put(int id, vyk::Node* node);
    void erase(int id);
    // The id's entry when it names that node.
    void erase(int id, const vyk::Node* node);
    void clear();
    // The entries as they are, for a copy.
    Entries entries();
    // Replaces every entry by those given.
    void assign(const Entries& entries);

private:
    void forget(vyk::Node* dead) override;
    // Takes out the entries of the nodes that died since the last use.
    void drop_dead();
    void unregister_all();

    EngineNodeCache& answers_;
    Entries entries_;
    std::mutex dead_lock_;
    std::vector<vyk::Node*> dead_;  // under dead_lock_
    std::atomic<bool> any_dead_{false};
};

}  // namespace qoz
