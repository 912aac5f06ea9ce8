// The renderer-side record of a font: what the renderer's bitmap text reads to place a string.
// The font node owns it and keeps the viewport up to date.
#pragma once

#include <cstdint>

namespace vyk {

class FontData {
public:
    // Platform text is placed this many pixels lower than the y it is given.
    uint64_t size = 14;
    // The viewport that 2D text is placed in: x and y of a string count from its left and top.
    int32_t viewport_x = 0;
    int32_t viewport_y = 0;
    uint32_t viewport_width = 0;
    int32_t viewport_height = 0;
};

}  // namespace vyk
