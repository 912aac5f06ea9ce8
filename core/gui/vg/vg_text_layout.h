// Text laid out with a state's font settings: glyphs and their pen positions, alignment,
// bounds, metrics, rows broken to a width and glyph positions. Measuring, breaking and drawing
// all walk the glyphs through here, so they agree.
#pragma once

#include <cstdint>

#include "core/gui/vg/vg.h"

namespace vyk {

class VgFontStore;
struct VgGlyphBox;

// The font settings of a drawing state that text is laid out with.
struct VgTextStyle {
    int font_id;  // -1: none
    float font_size;
    float letter_spacing;
    float line_height;  // a multiple of the face's own
    float font_blur;
    int text_align;
    const float* xform;  // local units to window pixels
};

// One code point of a text: its bytes [str, next), its glyph (0: the face has none), and its pen
// position and advance in the text's own units, from a pen starting at 0.
struct VgLaidGlyph {
    const char* str;
    const char* next;
    uint32_t code_point;
    int glyph;
    float x;
    float advance;
};

// Where a walk over a text stands.
struct VgGlyphCursor {
    const char* p;
    const char* end;
    float x;
    int previous_glyph;  // 0 before the first glyph the face has
};

class VgTextLayout {
public:
    // The text's units are the state's local units; glyphs are rasterised at the font size times
    // the pixel ratio times the transform's scale.
    VgTextLayout(const VgFontStore& store, const VgTextStyle& style, float ratio);

    // A face is chosen and the size is above zero.
    bool usable() const;
    int face() const { return face_; }
    // Raster pixels per unit of the text, and the pixel size glyphs are rasterised at.
    float raster_scale() const { return raster_scale_; }
    float pixel_size() const { return size_ * raster_scale_; }

    VgGlyphCursor begin(const char* s, const char* e) const;
    // The next glyph; false at the end. Letter spacing and kerning go between glyphs the face
    // has; a code point it lacks takes no room.
    bool next(VgGlyphCursor& cursor, VgLaidGlyph& glyph) const;
    float advance(const char* s, const char* e) const;

    // Where text of the given advance starts for the horizontal alignment at x, and where its
    // baseline lies for the vertical alignment at y.
    float aligned_x(float x, float advance) const;
    float baseline(float y) const;
    // The texels a glyph may light for a pen at (pen_x, baseline), in the text's units: min x,
    // min y, max x, max y; false when it lights none. Pen positions snap to raster pixels.
    bool ink_box(const VgLaidGlyph& glyph, float pen_x, float baseline, float* box) const;
    // Snaps a pen coordinate to the raster pixel the glyph is drawn from.
    float snapped_raster(float coordinate) const;

    void metrics(float* ascender, float* descender, float* line_height) const;
    // Min x, min y, max x, max y of the text as drawn at (x, y); answers its advance.
    float bounds(float x, float y, const char* s, const char* e, float* box) const;
    int glyph_positions(float x, float y, const char* s, const char* e,
                        NVGglyphPosition* positions, int max_positions) const;
    // Rows of at most `width`: breaks at blanks and newlines, and inside a word wider than the
    // row. Blanks opening a row are skipped, so a row never starts with one.
    int break_lines(const char* s, const char* e, float width, NVGtextRow* rows,
                    int max_rows) const;

private:
    NVGtextRow break_row(const char* s, const char* e, float width) const;
    void row_extent(NVGtextRow& row) const;

    const VgFontStore& store_;
    int face_;
    float size_;
    float spacing_;
    float line_height_;
    int align_;
    float raster_scale_;
};

}  // namespace vyk
