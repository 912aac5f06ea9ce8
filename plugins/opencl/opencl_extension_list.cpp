#include "plugins/opencl/opencl_extension_list.h"

#include <cstring>

namespace vyk {

namespace {

// The record's extension texts are 128 characters with their end.
constexpr size_t EXTENSION_NAME_KEPT = 127;

}  // namespace

std::vector<std::string> split_extension_list(const char* text, size_t min_length)
{
    std::vector<std::string> names;
    if (!text)
        return names;
    const char* at = text;
    while (*at) {
        const size_t length = std::strcspn(at, " ");
        // Two blanks in a row end no name: an empty one is never kept.
        if (length > min_length)
            names.emplace_back(at, length < EXTENSION_NAME_KEPT ? length : EXTENSION_NAME_KEPT);
        at += length;
        if (*at == ' ')
            ++at;
    }
    return names;
}

}  // namespace vyk
