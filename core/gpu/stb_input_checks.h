// Checks that keep from the stb decoder the inputs it would mishandle.
#pragma once

#include <cstddef>

namespace vyk {
namespace stb_input {

// False for data the decoder must not see when asked for `channels` channels: a Radiance run
// that does not advance (it would never return), a 16-bit PNM asked for another channel count
// (its conversion overflows). True for everything else, which the decoder judges itself.
bool decodes_safely(const unsigned char* data, size_t size, int channels);

}  // namespace stb_input
}  // namespace vyk
