// The name of an engine or scene node. Render threads rename nodes (scripts, live coding) while
// other threads read names (the script calls of other windows, the live-update server's
// listings, lookups by name), so every name is written under one process-wide lock and read
// under it by any thread that does not rename the node itself: as a copy, or in a search that
// holds the lock across its comparisons.
#pragma once

#include <mutex>
#include <string>

namespace vyk {

class NodeName {
public:
    NodeName() = default;
    NodeName(const NodeName&) = delete;
    NodeName& operator=(const NodeName&) = delete;

    // Null keeps the name.
    void set(const char* text);
    // For any thread.
    std::string copy() const;
    // Unguarded: for the thread that renames the node, and for a holder of lock(). The text
    // lives until the next rename.
    const char* c_str() const { return text_.c_str(); }

    // The one lock of every name. Nothing else is taken while it is held, so any lock may be
    // held when it is taken.
    static std::mutex& lock();

private:
    std::string text_;
};

}  // namespace vyk
