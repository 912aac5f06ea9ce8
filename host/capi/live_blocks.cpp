#include "host/capi/live_blocks.h"

#include <algorithm>

#include "core/foundation/node.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"

namespace qoz {
namespace capi {

namespace {

bool same_block_span(const BlockSpan& a, const BlockSpan& b)
{
    return a.start == b.start && a.bytes == b.bytes;
}

// Compared as addresses, in 64 bits: a pointer and a count from a script may point anywhere
// and count anything, and nothing may wrap.
bool span_holds(const BlockSpan& block, const void* pointer, uint64_t bytes)
{
    const auto first = reinterpret_cast<uintptr_t>(block.start);
    const auto at = reinterpret_cast<uintptr_t>(pointer);
    return block.start && at >= first && at - first <= block.bytes &&
           bytes <= block.bytes - (at - first) && (bytes != 0 || at - first < block.bytes);
}

}  // namespace

LiveBlocks& LiveBlocks::get()
{
    static LiveBlocks blocks;
    return blocks;
}

// An owner is asked where its block lies only while it is alive: a killed node's memory is no
// longer its own. The node is killed by the thread of its window, the one that runs the
// scripts that use its blocks.
bool LiveBlocks::alive(const Record& record) const
{
    if (!record.owner)
        return true;
    return vyk::Node::is_live(record.owner) &&
           same_block_span(record.locate(record.owner), record.span);
}

void LiveBlocks::drop_dead()
{
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [this](const Record& record) { return !alive(record); }),
                   records_.end());
}

void LiveBlocks::hand_out(BlockSpan span, vyk::Node* owner, Locate locate)
{
    if (!span.start || !owner || !locate)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    // A record per owner and kind: handing the same block out every frame adds nothing.
    drop_dead();
    for (Record& record : records_) {
        if (record.owner == owner && record.locate == locate) {
            record.span = span;
            return;
        }
    }
    records_.push_back({span, owner, locate});
}

bool LiveBlocks::holds(const void* pointer, uint64_t bytes)
{
    if (!pointer)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    for (const Record& record : records_)
        if (span_holds(record.span, pointer, bytes) && alive(record))
            return true;
    return false;
}

size_t LiveBlocks::count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return records_.size();
}

void LiveBlocks::lend(BlockSpan span)
{
    std::lock_guard<std::mutex> guard(lock_);
    records_.push_back({span, nullptr, nullptr});
}

// Two calls may lend the same bytes at once (one text passed on two threads): one record goes
// for each loan that ends.
void LiveBlocks::end_loan(BlockSpan span)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto loan = std::find_if(records_.begin(), records_.end(), [&span](const Record& record) {
        return !record.owner && same_block_span(record.span, span);
    });
    if (loan != records_.end())
        records_.erase(loan);
}

LiveBlocks::Lent::Lent(const void* start, uint64_t bytes) : span_{start, bytes}
{
    if (span_.start)
        LiveBlocks::get().lend(span_);
}

LiveBlocks::Lent::~Lent()
{
    if (span_.start)
        LiveBlocks::get().end_loan(span_);
}

bool block_holds(const char* function, const void* pointer, uint64_t bytes)
{
    if (LiveBlocks::get().holds(pointer, bytes))
        return true;
    if (vyk::Node::is_live(pointer) || live_renderer(pointer))
        Utils::tracef_error("%s: the pointer %p is an engine object's, not a block of bytes a "
                            "script may read or write",
                            function, pointer);
    else
        Utils::tracef_error("%s: %llu bytes at %p, which no live block the script API handed "
                            "out holds",
                            function, static_cast<unsigned long long>(bytes), pointer);
    return false;
}

}  // namespace capi
}  // namespace qoz
