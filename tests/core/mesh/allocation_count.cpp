// The replaced global operator new and delete behind allocation_count::allocations(). Every
// form that is replaced pairs with a replaced release through malloc and free, so the address
// checker still sees each block freed the way it was taken; the aligned forms keep the runtime's
// own pair.
#include "tests/core/mesh/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_largest{0};

void* counted_malloc(std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    uint64_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest &&
           !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    return std::malloc(size == 0 ? 1 : size);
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

uint64_t largest_allocation() { return g_largest.load(std::memory_order_relaxed); }

void reset_largest_allocation() { g_largest.store(0, std::memory_order_relaxed); }

}  // namespace allocation_count

void* operator new(std::size_t size) { return counted_or_throw(size); }
void* operator new[](std::size_t size) { return counted_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
