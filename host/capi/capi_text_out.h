// Texts that the device functions copy into their callers' buffers, which the script libraries
// size at 128 bytes.
#pragma once

#include <cstddef>

namespace qoz {
namespace capi {

constexpr size_t TEXT_OUT_SIZE = 128;

// Fills all 128 bytes: at most 127 characters of the text, zeros after them, so the copy ends
// in a terminator however long the text was. A null text copies as the empty one.
void copy_text_out(char* out, const char* text);

}  // namespace capi
}  // namespace qoz
