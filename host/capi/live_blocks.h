// The blocks of bytes that the script API hands out (a vertex pool's arrays, its mapped vertex
// buffer) and the bytes a script language lends for the length of one call, kept so that a
// function that reads or writes through a pointer a script passed can check the pointer and its
// byte count against a block that is still alive. Several render threads hand blocks out and
// check pointers at once: every step takes the registry's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vyk {
class Node;
}

namespace qoz {
namespace capi {

// A run of bytes: null start for none.
struct BlockSpan {
    const void* start = nullptr;
    uint64_t bytes = 0;
};

class LiveBlocks {
public:
    // Where the owner's block of one kind lies now; a null start when it has none.
    using Locate = BlockSpan (*)(vyk::Node* owner);

    static LiveBlocks& get();

    // Records a block handed out by its owner node: it stays live while the node lives and
    // `locate` still finds that very block in it (a pool that reallocates or unmaps no longer
    // does). The same owner's block of the same kind handed out again replaces the record.
    void hand_out(BlockSpan span, vyk::Node* owner, Locate locate);

    // Whether `bytes` bytes from `pointer` lie inside one live block. A count of 0 still
    // needs a live block around the pointer.
    bool holds(const void* pointer, uint64_t bytes);

    // A block the caller holds itself (a script language's bytes), live until the object goes.
    class Lent {
    public:
        Lent(const void* start, uint64_t bytes);
        ~Lent();
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;

    private:
        BlockSpan span_;
    };

    // How many records there are, those of owners that died since included (for the tests).
    size_t count();

private:
    struct Record {
        BlockSpan span;
        vyk::Node* owner;  // null for a lent block
        Locate locate;
    };

    bool alive(const Record& record) const;
    // Drops the records whose owners died or no longer hold their block; under the lock.
    void drop_dead();
    void lend(BlockSpan span);
    void end_loan(BlockSpan span);

    std::mutex lock_;
    std::vector<Record> records_;
};

// The one check of the script functions that read or write through a pointer a script passed:
// true when `bytes` bytes from `pointer` lie inside a live block (LiveBlocks). Otherwise one
// error line names the function, the pointer and the count, and says when the pointer is an
// engine object's (kq_node.getptr, renderer_getptr), which holds no bytes a script may read.
bool block_holds(const char* function, const void* pointer, uint64_t bytes);

}  // namespace capi
}  // namespace qoz
