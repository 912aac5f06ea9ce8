/*
 * Starts each font record with a default name.
 */
#include "core/gpu/font_data.h"

#include <cstring>

namespace vyk {

FontData::FontData()
{
    std::memset(name, 0, sizeof name);
    // Copying at most size - 1 characters keeps the zeroed last byte as terminator.
    std::strncpy(name, "Arial", sizeof name - 1);
}

FontData::~FontData() = default;

}  // namespace vyk
