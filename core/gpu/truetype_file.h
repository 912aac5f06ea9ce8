// TrueType font files as the engine hands them to stb_truetype: read whole, and checked before
// stb_truetype may read them.
#pragma once

#include <cstddef>
#include <memory>

namespace vyk {

// The whole regular file, or null for a missing, unreadable or empty file or a name that is no
// regular file; `refusal`, when not null, then receives why (see utils::open_regular_file).
std::unique_ptr<unsigned char[]> truetype_read_file(const char* filename, size_t* size,
                                                   const char** refusal = nullptr);

// Whether stb_truetype can open the data as a font (the first font of a collection): the table
// directory lies within the data, since stb_truetype trusts its offsets.
bool truetype_data_opens(const unsigned char* data, size_t size);

}  // namespace vyk
