// Counts the program's calls of operator new, so a test can show that an operation refused its
// input before it allocated anything. Linking allocation_count.cpp into a test program replaces
// the global operator new and delete of that whole program.
#pragma once

#include <cstdint>

namespace allocation_count {

// Calls of any form of operator new (except the aligned ones) since the program started.
uint64_t allocations();

// The largest block asked of operator new since the last reset (or the program's start), to
// show that an operation did not size a block from a count it had not checked.
uint64_t largest_allocation();
void reset_largest_allocation();

}  // namespace allocation_count
