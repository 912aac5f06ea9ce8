// Counts the program's calls of operator new, so a test can show that an operation refused its
// input before it allocated anything. Linking allocation_count.cpp into a test program replaces
// the global operator new and delete of that whole program.
#pragma once

#include <cstdint>

namespace allocation_count {

// Calls of any form of operator new (except the aligned ones) since the program started.
uint64_t allocations();

}  // namespace allocation_count
