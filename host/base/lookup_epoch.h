// The count that every change of what the script API's lookups by id answer advances: a window
// registered or taken out, a node store's lists or maps changed, a window's store or the host's
// core gone. A thread keeps the answers it found, each stamped with the count it read before it
// looked, and gives one again only while the count has not moved (capi_lookup.cpp).
//
// A change advances the count once it is done, before it returns: a lookup that starts after the
// change has returned reads a newer count and looks again, so it never answers what the change
// took out. A lookup that runs alongside the change may answer from before it, as it could when
// it took the lock first.
#pragma once

#include <atomic>
#include <cstdint>

namespace qoz {

class LookupEpoch {
public:
    // Never 0: a kept answer stamped 0 is none.
    static uint64_t now() { return count_.load(std::memory_order_acquire); }
    // After a change, from the thread that made it.
    static void advance() { count_.fetch_add(1, std::memory_order_acq_rel); }

private:
    static std::atomic<uint64_t> count_;
};

}  // namespace qoz
