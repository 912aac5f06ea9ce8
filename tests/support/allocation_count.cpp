// The replaced global operator new and delete behind allocation_count::allocations(). Every
// form that is replaced pairs with a replaced release through malloc and free, so the address
// checker still sees each block freed the way it was taken; the aligned forms keep the runtime's
// own pair.
#include "tests/support/allocation_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_largest{0};
std::atomic<uint64_t> g_bytes{0};
// Blocks of operator new that are not freed yet, by the allocator's own sizes, and the most
// they reached since the last reset.
std::atomic<uint64_t> g_live{0};
std::atomic<uint64_t> g_peak{0};

void add_live(void* block)
{
    const uint64_t live =
        g_live.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) +
        malloc_usable_size(block);
    uint64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void release(void* block) noexcept
{
    if (block)
        g_live.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

void* counted_malloc(std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    uint64_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest &&
           !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    if (size > allocation_count::LARGEST_BLOCK_GIVEN)
        return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        add_live(block);
    return block;
}

void* counted_or_throw(std::size_t size)
{
    if (void* block = counted_malloc(size))
        return block;
    throw std::bad_alloc();
}

}  // namespace

namespace allocation_count {

uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }

uint64_t allocated_bytes() { return g_bytes.load(std::memory_order_relaxed); }

uint64_t largest_allocation() { return g_largest.load(std::memory_order_relaxed); }

void reset_largest_allocation() { g_largest.store(0, std::memory_order_relaxed); }

uint64_t live_bytes() { return g_live.load(std::memory_order_relaxed); }

uint64_t peak_live_bytes() { return g_peak.load(std::memory_order_relaxed); }

void reset_peak_live_bytes() { g_peak.store(g_live.load(std::memory_order_relaxed)); }

}  // namespace allocation_count

void* operator new(std::size_t size) { return counted_or_throw(size); }
void* operator new[](std::size_t size) { return counted_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
