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

// A shared variable's scalar text, or its string element (an empty text for an index past the
// count or a variable without that array), copied under the store's lock: at most size - 1
// characters, terminated; `length`, when given, receives the whole text's length, so that a
// caller sees a cut. False without a core, for a null name or when no variable has it; true
// without writing for a null buffer or a size of 0.
bool shared_variable_get_value_str(const char* name, char* buffer, size_t size, size_t* length);
bool shared_variable_get_array_value_str(const char* name, size_t index, char* buffer,
                                         size_t size, size_t* length);

}  // namespace capi
}  // namespace qoz
