// The host utilities as the script libraries call them: they know the size of the buffer they
// hand over, which the exported C forms have to take on trust.
#pragma once

#include <cstddef>

namespace qoz {
namespace capi {

// The string element of the global array: at most size - 1 characters, terminated, copied
// under the array's lock in one piece, so that a concurrent reallocation never makes it longer
// than the buffer. False when the array is missing or the index is past its count; true
// without writing for a null buffer or a size of 0.
bool global_array_char_get(size_t index, char* buffer, size_t size);

}  // namespace capi
}  // namespace qoz
