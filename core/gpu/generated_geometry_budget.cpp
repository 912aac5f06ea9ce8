/*
 * Keeps one process-wide byte count in an atomic, without a lock.
 */
#include "core/gpu/generated_geometry_budget.h"

#include <atomic>

namespace vyk {

namespace {

// Every window's render thread builds meshes.
std::atomic<uint64_t> g_held{0};

}  // namespace

bool GeneratedGeometryBudget::reserve(uint64_t bytes)
{
    uint64_t held = g_held.load(std::memory_order_relaxed);
    do {
        // Testing bytes first keeps LIMIT - bytes from wrapping. With 500 MiB held, 12 MiB more
        // fits and 13 does not. A failed exchange reloads held, so the test runs again on the
        // current value.
        if (bytes > LIMIT || held > LIMIT - bytes)
            return false;
    } while (!g_held.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    return true;
}

void GeneratedGeometryBudget::release(uint64_t bytes)
{
    // Must match an earlier reserve: subtracting more than is held would wrap the unsigned count
    // and block later reservations.
    g_held.fetch_sub(bytes, std::memory_order_relaxed);
}

uint64_t GeneratedGeometryBudget::held() { return g_held.load(std::memory_order_relaxed); }

}  // namespace vyk
