// The window pixels that the renderer's bitmap text lights, worked out from its glyph table.
#pragma once

#include <set>
#include <utility>

#include "core/renderer_gl/bitmap_glyphs.h"

namespace gltest {

typedef std::set<std::pair<int, int>> PixelSet;

// The pixels the glyph table lights for `text` with the raster position at window pixel
// (x, y), as far as they fall inside a view of width × height.
inline PixelSet bitmap_text_pixels(const char* text, int x, int y, int width, int height)
{
    using vyk::BitmapGlyphs;
    PixelSet pixels;
    int pen = x;
    for (const char* c = text; *c; ++c) {
        const BitmapGlyphs::Glyph* glyph = BitmapGlyphs::find(static_cast<unsigned char>(*c));
        if (!glyph)
            continue;
        for (int row = 0; row < BitmapGlyphs::HEIGHT; ++row)
            for (int column = 0; column < glyph->width; ++column) {
                const int px = pen + column, py = y - BitmapGlyphs::DESCENT + row;
                if ((glyph->rows[row] & (0x80 >> column)) && px >= 0 && px < width && py >= 0 && py < height)
                    pixels.insert({px, py});
            }
        pen += glyph->advance;
    }
    return pixels;
}

}  // namespace gltest
