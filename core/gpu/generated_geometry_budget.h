// The bytes that the generated meshes of the whole process hold together. A mesh generator
// reserves the bytes it plans before it allocates them, and its geometry gives them back when
// its arrays go: however many meshes a script makes, their arrays stay within one limit.
#pragma once

#include <cstdint>

namespace vyk {

class GeneratedGeometryBudget {
public:
    // As much as one generated mesh may take: a single mesh can still use it all, and two
    // meshes of that size no longer take a gigabyte.
    static constexpr uint64_t LIMIT = uint64_t{512} << 20;

    // True with the bytes reserved; false, with nothing reserved, when the meshes would then
    // hold more than LIMIT. Safe from any thread.
    static bool reserve(uint64_t bytes);
    static void release(uint64_t bytes);
    // What is reserved now.
    static uint64_t held();
};

}  // namespace vyk
