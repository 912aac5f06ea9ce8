// UTF-8 decoding for text drawn by the vector-graphics layer: one code point at a time, never
// reading past the end it is given.
#pragma once

#include <cstdint>

namespace vyk {

const uint32_t VG_REPLACEMENT_CHAR = 0xFFFD;

// The code point starting at *p (which must lie before end); *p moves past it. A malformed,
// overlong or cut-off sequence, or a surrogate, counts as one byte and answers U+FFFD, so text
// from anywhere lays out without losing its place.
uint32_t vg_utf8_next(const char** p, const char* end);

}  // namespace vyk
