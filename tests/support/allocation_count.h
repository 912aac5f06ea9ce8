// Counts the program's calls of operator new, so a test can show that an operation refused its
// input before it allocated anything, and refuses blocks past a gigabyte. Linking
// allocation_count.cpp into a test program replaces the global operator new and delete of that
// whole program.
#pragma once

#include <cstdint>

namespace allocation_count {

// Calls of any form of operator new (except the aligned ones) since the program started.
uint64_t allocations();

// The largest block asked of operator new since the last reset (or the program's start), to
// show that an operation did not size a block from a count it had not checked.
uint64_t largest_allocation();
void reset_largest_allocation();

// The bytes asked of operator new since the program started, freed ones included: the
// difference over an operation that frees nothing it made is the memory it took.
uint64_t allocated_bytes();

// The bytes of the blocks of operator new not freed yet (as the allocator sizes them), and the
// most they reached since the last reset: what an operation needed at its peak, over what was
// live before it.
uint64_t live_bytes();
uint64_t peak_live_bytes();
void reset_peak_live_bytes();

// A block larger than this is refused (operator new throws std::bad_alloc, the nothrow forms
// answer null) after it is counted: a test of a missing size check then fails on the block it
// asked for instead of taking gigabytes of the machine's memory.
constexpr uint64_t LARGEST_BLOCK_GIVEN = uint64_t{1} << 30;

}  // namespace allocation_count
