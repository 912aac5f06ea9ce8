// Aligned blocks of vertex records.
#include "core/gpu/vertex.h"

#include "core/base/aligned_array.h"

namespace vyk {

using aligned_array::Init;

// Vertex blocks are left as allocated: their users fill every record.
Vertex* AlignedNew_Vertex(unsigned long count, int alignment, unsigned char** raw)
{
    // The count is in records, not bytes: 100 of these take 6400 bytes, 100 of Vertex_32 take
    // 3200. Keep raw with the returned pointer, as AlignedDelete_Vertex takes both.
    return aligned_array::make<Vertex, Init::NONE>(count, alignment, raw);
}

Vertex_64* AlignedNew_Vertex_64(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<Vertex_64, Init::NONE>(count, alignment, raw);
}

Vertex_32* AlignedNew_Vertex_32(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<Vertex_32, Init::NONE>(count, alignment, raw);
}

// Same size and layout as Vertex_64 but a distinct type, so its pointers do not fit the Vertex_64
// functions without a cast.
Vertex_PhysXCloth* AlignedNew_Vertex_PhysXCloth(unsigned long count, int alignment,
                                                unsigned char** raw)
{
    return aligned_array::make<Vertex_PhysXCloth, Init::NONE>(count, alignment, raw);
}

// The count is ignored here and in the other deletes: release works from the two pointers alone,
// and gets both by address.
void AlignedDelete_Vertex(Vertex** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_Vertex_64(Vertex_64** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_Vertex_32(Vertex_32** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_Vertex_PhysXCloth(Vertex_PhysXCloth** aligned, unsigned long,
                                     unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

}  // namespace vyk
