// A gate that the test user library's frame waits at, shared by address between a test and the
// library: the test passes "gate <address>" as the frame's message. The library counts the
// calls that reached it, holds them until the test opens it, and marks it when the library's
// code is unloaded, so a test sees whether the library was closed under a running call.
#pragma once

#include <atomic>

struct UserLibraryGate {
    std::atomic<int> entered{0};
    std::atomic<bool> open{false};
    std::atomic<bool> unloaded{false};
};
