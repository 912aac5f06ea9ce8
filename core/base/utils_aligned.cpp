// The aligned arrays of plain numbers and vectors.
#include <cstdint>

#include "core/base/aligned_array.h"
#include "core/base/utils.h"
#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace vyk {

using aligned_array::Init;

// The caller keeps both pointers, the returned one to reach the elements and the raw one, because
// AlignedDelete_u32 takes the two back together.
uint32_t* AlignedNew_u32(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<uint32_t, Init::DEFAULT>(count, alignment, raw);
}

vec2* AlignedNew_vec2(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<vec2, Init::DEFAULT>(count, alignment, raw);
}

// The alignment holds for the start of the array, not for each element: a vec3 is 12 bytes, so
// with an alignment of 16 the second one begins at byte 12.
vec3* AlignedNew_vec3(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<vec3, Init::DEFAULT>(count, alignment, raw);
}

vec4* AlignedNew_vec4(unsigned long count, int alignment, unsigned char** raw)
{
    return aligned_array::make<vec4, Init::DEFAULT>(count, alignment, raw);
}

// The count goes unused: the release works from the two pointers alone, and plain numbers need no
// destructor run per element.
void AlignedDelete_u32(uint32_t** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_vec2(vec2** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_vec3(vec3** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

void AlignedDelete_vec4(vec4** aligned, unsigned long, unsigned char** raw)
{
    aligned_array::release(aligned, raw);
}

}  // namespace vyk
