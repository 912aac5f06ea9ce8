// Aligned arrays: the data starts on an alignment boundary inside a larger raw block, and
// the owner keeps both pointers to free the block later.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/foundation/utils.h"
#include "core/foundation/vec2.h"
#include "core/foundation/vec3.h"
#include "core/foundation/vec4.h"
#include "core/gpu/vertex.h"

namespace vyk {

namespace {

enum class Init { DEFAULT, NONE };

// A bad alignment or a size that overflows gives null (and a null raw block) instead of an
// address outside the block.
template <typename T, Init init>
T* aligned_new(unsigned long count, int alignment, unsigned char** raw)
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
void aligned_delete(T** aligned, unsigned char** raw)
{
    if (aligned != nullptr)
        *aligned = nullptr;
    if (raw != nullptr && *raw != nullptr) {
        free(*raw);
        *raw = nullptr;
    }
}

}  // namespace

uint32_t* AlignedNew_u32(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<uint32_t, Init::DEFAULT>(count, alignment, raw);
}

vec2* AlignedNew_vec2(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<vec2, Init::DEFAULT>(count, alignment, raw);
}

vec3* AlignedNew_vec3(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<vec3, Init::DEFAULT>(count, alignment, raw);
}

vec4* AlignedNew_vec4(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<vec4, Init::DEFAULT>(count, alignment, raw);
}

// Vertex blocks are left as allocated: their users fill every record.
Vertex* AlignedNew_Vertex(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<Vertex, Init::NONE>(count, alignment, raw);
}

Vertex_64* AlignedNew_Vertex_64(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<Vertex_64, Init::NONE>(count, alignment, raw);
}

Vertex_32* AlignedNew_Vertex_32(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_new<Vertex_32, Init::NONE>(count, alignment, raw);
}

Vertex_PhysXCloth* AlignedNew_Vertex_PhysXCloth(unsigned long count, int alignment,
                                                unsigned char** raw)
{
    return aligned_new<Vertex_PhysXCloth, Init::NONE>(count, alignment, raw);
}

void AlignedDelete_u32(uint32_t** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_vec2(vec2** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_vec3(vec3** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_vec4(vec4** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_Vertex(Vertex** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_Vertex_64(Vertex_64** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_Vertex_32(Vertex_32** aligned, unsigned long, unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

void AlignedDelete_Vertex_PhysXCloth(Vertex_PhysXCloth** aligned, unsigned long,
                                     unsigned char** raw)
{
    aligned_delete(aligned, raw);
}

}  // namespace vyk
