// Vertex records: the interleaved engine vertex (the stride of interleaved vertex buffers)
// and the fixed-size records that aligned vertex blocks are made of.
#pragma once

#include "core/base/vec4.h"

namespace vyk {

struct Vertex {
    vec4 position;
    vec4 uv0;
    vec4 normal;
    vec4 color;
};

// Raw records: blocks of them are handed out uninitialised and filled by their users.
struct Vertex_64 {
    float data[16];
};

struct Vertex_32 {
    float data[8];
};

struct Vertex_PhysXCloth {
    float data[16];
};

static_assert(sizeof(Vertex) == 64, "the interleaved vertex is 64 bytes");
static_assert(sizeof(Vertex_64) == 64, "Vertex_64 is 64 bytes");
static_assert(sizeof(Vertex_32) == 32, "Vertex_32 is 32 bytes");
static_assert(sizeof(Vertex_PhysXCloth) == 64, "Vertex_PhysXCloth is 64 bytes");

// ---- Aligned blocks ----
// As the base's AlignedNew_ functions, but the records are left as allocated.
Vertex* AlignedNew_Vertex(unsigned long count, int alignment, unsigned char** raw);
Vertex_64* AlignedNew_Vertex_64(unsigned long count, int alignment, unsigned char** raw);
Vertex_32* AlignedNew_Vertex_32(unsigned long count, int alignment, unsigned char** raw);
Vertex_PhysXCloth* AlignedNew_Vertex_PhysXCloth(unsigned long count, int alignment,
                                                unsigned char** raw);

void AlignedDelete_Vertex(Vertex** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_Vertex_64(Vertex_64** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_Vertex_32(Vertex_32** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_Vertex_PhysXCloth(Vertex_PhysXCloth** aligned, unsigned long count,
                                     unsigned char** raw);

}  // namespace vyk
