// The answers of a node store's lookup of engine nodes by id, kept where every thread reads
// them without a lock: a script call looks a node up by id on every call, and the store's lock
// would make every script thread of every window queue behind the others and behind a render
// thread that files nodes.
//
// The cache holds what the store answered, each answer stamped with the store's generation at
// the time. The store takes a new generation for every change of its lists and maps, under its
// lock and before the change is done: an answer of an older generation is never given again.
// So a lookup that starts after a change has returned never answers a node that the change
// took out, as a lookup under the store's lock would not. A lookup that runs alongside a
// change may answer the node the change is taking out, as it could under the lock (it took the
// lock first); what the caller does with a node that its owner then destroys is the caller's
// rule, as before.
//
// Threads: `find` from any thread, without a lock. `fill` and `forget_all` only with the
// store's lock held: that lock orders them, so one writer at a time touches a slot.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vyk {
class Node;
}

namespace qoz {

class EngineNodeCache {
public:
    EngineNodeCache() = default;
    EngineNodeCache(const EngineNodeCache&) = delete;
    EngineNodeCache& operator=(const EngineNodeCache&) = delete;

    // The engine node answered for that id in the current generation; null when there is none.
    // Inline: it is the whole of a script call's node lookup when the answer is cached.
    vyk::Node* find(int id) const;
    // Keeps the store's answer for the id (null is not kept). Store's lock held.
    void fill(int id, vyk::Node* node);
    // Every answer kept so far goes stale. Store's lock held, before the change it announces.
    void forget_all();

private:
    // One answer, written as a sequence lock: the sequence is odd while its writer works, so a
    // reader that saw the same even sequence before and after its reads read one answer whole.
    struct Slot {
        std::atomic<uint64_t> sequence{0};
        std::atomic<int32_t> id{0};
        std::atomic<uint64_t> generation{0};
        std::atomic<vyk::Node*> node{nullptr};
    };

    // Ids come from one process-wide counter, so the nodes of a scene have neighbouring ids:
    // taken modulo the slot count they rarely share a slot.
    static constexpr size_t SLOTS = 256;

    static size_t slot_of(int id) { return static_cast<uint32_t>(id) % SLOTS; }

    // 0 marks a slot never filled; 64 bits never wrap.
    std::atomic<uint64_t> generation{1};
    Slot slots[SLOTS];
};

inline vyk::Node* EngineNodeCache::find(int id) const
{
    // Read first: an answer stamped with this generation or a later one was filled after every
    // change that had returned before this lookup began.
    const uint64_t current = generation.load(std::memory_order_acquire);
    const Slot& slot = slots[slot_of(id)];
    const uint64_t before = slot.sequence.load(std::memory_order_acquire);
    if (before & 1)
        return nullptr;
    const int32_t cached_id = slot.id.load(std::memory_order_relaxed);
    const uint64_t stamped = slot.generation.load(std::memory_order_relaxed);
    vyk::Node* node = slot.node.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.sequence.load(std::memory_order_relaxed) != before)
        return nullptr;
    return cached_id == id && stamped == current ? node : nullptr;
}

}  // namespace qoz
