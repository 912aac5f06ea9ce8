// The renderer's own bitmap font: 12-pixel proportional glyphs for the printable ASCII
// characters, laid out for glBitmap. The table (bitmap_glyphs.cpp) is generated from the
// designs in scripts/gen_bitmap_glyphs.py.
#pragma once

#include <cstdint>

namespace vyk {

class BitmapGlyphs {
public:
    static constexpr unsigned FIRST = 32;
    static constexpr unsigned LAST = 126;
    static constexpr unsigned COUNT = LAST - FIRST + 1;
    // Every glyph has this many rows; the baseline has DESCENT rows below it.
    static constexpr int HEIGHT = 12;
    static constexpr int DESCENT = 3;

    struct Glyph {
        uint8_t width;
        // How far the pen moves right after the glyph.
        uint8_t advance;
        // Bottom row first, one byte per row, leftmost pixel in the high bit.
        uint8_t rows[HEIGHT];
    };

    // Null for a character outside the table.
    static const Glyph* find(unsigned char c)
    {
        return c >= FIRST && c <= LAST ? &TABLE[c - FIRST] : nullptr;
    }

private:
    static const Glyph TABLE[COUNT];
};

}  // namespace vyk
