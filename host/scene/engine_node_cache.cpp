/*
 * Fills the slots that find reads without a lock, and makes all of them stale at once by raising
 * the generation.
 */
#include "host/scene/engine_node_cache.h"

namespace qoz {

void EngineNodeCache::fill(int id, vyk::Node* node)
{
    if (!node)
        return;
    Slot& slot = slots[slot_of(id)];
    const uint64_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    // Keeps the odd sequence ahead of the field writes for readers that load them.
    std::atomic_thread_fence(std::memory_order_release);
    slot.id.store(id, std::memory_order_relaxed);
    slot.generation.store(generation.load(std::memory_order_relaxed), std::memory_order_relaxed);
    slot.node.store(node, std::memory_order_relaxed);
    slot.sequence.store(sequence + 2, std::memory_order_release);
}

void EngineNodeCache::forget_all() { generation.fetch_add(1, std::memory_order_release); }

}  // namespace qoz
