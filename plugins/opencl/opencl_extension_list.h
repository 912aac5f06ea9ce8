// Extension lists as OpenCL reports them: one text of names, each ended by a blank.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vyk {

// The names of `text` cut at blanks, each kept to 127 characters. Names of `min_length`
// characters or fewer are dropped (device lists drop the stray one- and two-character tokens
// some drivers report; platform lists keep every name). A last name without a closing blank is
// kept as well.
std::vector<std::string> split_extension_list(const char* text, size_t min_length);

}  // namespace vyk
