// What lib3ds 1.3 cannot read or evaluate safely, found by walking a 3DS file's chunks before
// the library sees them: chunks reaching past their parent or the file, counts reaching past
// their chunk, names too long for the library's buffers, faces naming points the mesh does not
// have, node hierarchies that loop, and key tracks that the library fails on.
#pragma once

#include <cstddef>
#include <string>

namespace vyk {
namespace lib3ds_input_check {

// Empty when lib3ds can read the bytes and evaluate their keyframes at time 0; otherwise why
// it cannot, as a phrase for a log line.
std::string refusal(const unsigned char* data, size_t size);

}  // namespace lib3ds_input_check
}  // namespace vyk
