// The kinds that kq_gpu_buffer's table (gpu_buffer.def) names, for both languages. Every row
// works on the current window and passes byte offsets on as the script gives them: the buffer
// itself refuses a value that does not fit the mapped range.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace gpu_buffer_kinds {

// A byte offset or counter index: Lua reads it as a 64-bit size, Python as an unsigned 32-bit
// int ("I", taken modulo 2^32), as each was bound.
using Offset = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// A mapped range's offset and length, unsigned 32-bit ints in both languages and widened: -1
// asks for 4294967295, which the GL refuses, not for the largest 64-bit value.
using Length = binding::In<unsigned int>;

}  // namespace gpu_buffer_kinds
}  // namespace qoz
