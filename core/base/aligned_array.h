// Aligned arrays: the data starts on an alignment boundary inside a larger raw block, and
// the owner keeps both pointers to free the block later. The typed AlignedNew_ functions of
// the base and of the GPU data are made from these two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace vyk::aligned_array {

// NONE leaves the elements as allocated, for records whose users fill every one.
enum class Init { DEFAULT, NONE };

// A bad alignment or a size that overflows gives null (and a null raw block) instead of an
// address outside the block.
template <typename T, Init init>
T* make(unsigned long count, int alignment, unsigned char** raw)
{
    if (raw != nullptr)
        *raw = nullptr;
    if (alignment <= 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    const size_t slack = static_cast<size_t>(alignment) - 1;
    if (count > (std::numeric_limits<size_t>::max() - slack) / sizeof(T))
        return nullptr;
    unsigned char* block = static_cast<unsigned char*>(malloc(count * sizeof(T) + slack));
    if (block == nullptr)
        return nullptr;
    if (raw != nullptr)
        *raw = block;
    uintptr_t address = (reinterpret_cast<uintptr_t>(block) + slack) & ~uintptr_t(slack);
    T* elements = reinterpret_cast<T*>(address);
    if (init == Init::DEFAULT) {
        for (unsigned long i = 0; i < count; ++i)
            new (elements + i) T();
    }
    return elements;
}

template <typename T>
void release(T** aligned, unsigned char** raw)
{
    if (aligned != nullptr)
        *aligned = nullptr;
    if (raw != nullptr && *raw != nullptr) {
        free(*raw);
        *raw = nullptr;
    }
}

}  // namespace vyk::aligned_array
