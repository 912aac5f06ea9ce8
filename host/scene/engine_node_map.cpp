/*
 * Keeps the id entries and the holder registrations on their nodes in step. A death is only noted
 * by forget; the next call that reads or changes the entries runs drop_dead first, so a node
 * already noted dead is neither answered nor unregistered.
 */
#include "host/scene/engine_node_map.h"

#include <algorithm>

#include "core/foundation/node.h"
#include "host/base/lookup_epoch.h"
#include "host/scene/engine_node_cache.h"

namespace qoz {

EngineNodeMap::EngineNodeMap(EngineNodeCache& answers) : answers_(answers) {}

EngineNodeMap::~EngineNodeMap() { clear(); }

vyk::Node* EngineNodeMap::find(int id)
{
    drop_dead();
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second;
}

void EngineNodeMap::put(int id, vyk::Node* node)
{
    drop_dead();
    if (!node)
        return;
    auto found = entries_.find(id);
    if (found != entries_.end()) {
        // The entry already has its registration; going on would add a second one.
        if (found->second == node)
            return;
        found->second->remove_holder(this);
        found->second = node;
    } else {
        entries_.emplace(id, node);
    }
    node->add_holder(this);
}

void EngineNodeMap::erase(int id)
{
    drop_dead();
    auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    found->second->remove_holder(this);
    entries_.erase(found);
}

void EngineNodeMap::erase(int id, const vyk::Node* node)
{
    drop_dead();
    auto found = entries_.find(id);
    if (found != entries_.end() && found->second == node)
        erase(id);
}

void EngineNodeMap::clear()
{
    drop_dead();
    // Goes before the clear, since the entries alone tell which nodes carry a registration.
    unregister_all();
    entries_.clear();
}

EngineNodeMap::Entries EngineNodeMap::entries()
{
    drop_dead();
    return entries_;
}

void EngineNodeMap::assign(const Entries& entries)
{
    clear();
    for (const auto& entry : entries)
        put(entry.first, entry.second);
}

void EngineNodeMap::unregister_all()
{
    for (const auto& entry : entries_)
        entry.second->remove_holder(this);
}

void EngineNodeMap::forget(vyk::Node* dead)
{
    {
        std::lock_guard<std::mutex> guard(dead_lock_);
        dead_.push_back(dead);
        any_dead_.store(true, std::memory_order_release);
    }
    // Follows the listing: a lookup that misses the stale cache and reaches find then sees the
    // flag and sweeps.
    answers_.forget_all();
    LookupEpoch::advance();
}

void EngineNodeMap::drop_dead()
{
    if (!any_dead_.load(std::memory_order_acquire))
        return;
    std::vector<vyk::Node*> dead;
    {
        std::lock_guard<std::mutex> guard(dead_lock_);
        // Swapped out so the sweep runs without dead_lock_; a death noted meanwhile raises the
        // flag again.
        dead.swap(dead_);
        any_dead_.store(false, std::memory_order_relaxed);
    }
    // Scans the whole map, as one node may stand under several ids.
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (std::find(dead.begin(), dead.end(), entry->second) != dead.end())
            entry = entries_.erase(entry);
        else
            ++entry;
    }
}

}  // namespace qoz
