// A font's private record: its name and size, the viewport that 2D text is placed in, and the
// renderer that owns it. The renderer's platform text reads the whole record to place a string.
#pragma once

#include <cstdint>

namespace vyk {

class FontData {
public:
    static constexpr int NAME_SIZE = 128;

    FontData();
    ~FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    // At most NAME_SIZE - 1 characters, always terminated.
    char name[NAME_SIZE];
    // Platform text is placed this many pixels lower than the y it is given.
    uint64_t size = 14;
    // The viewport that 2D text is placed in: x and y of a string count from its left and top.
    int32_t viewport_x = 0;
    int32_t viewport_y = 0;
    uint32_t viewport_width = 0;
    int32_t viewport_height = 0;
    uint32_t renderer_id = 0;
};

}  // namespace vyk
