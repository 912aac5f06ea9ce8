// One glyph of a texture font: where its coverage stands in the font's atlas and how it moves
// the pen.
#pragma once

#include <cstddef>
#include <cstdint>

struct texture_font_t;

struct texture_glyph_t {
    uint32_t codepoint;
    // The coverage rectangle in texels; 0 x 0 for a glyph that draws nothing (a space).
    size_t width;
    size_t height;
    // From the pen to the rectangle's left edge, and up from the baseline to its top edge.
    int offset_x;
    int offset_y;
    float advance_x;
    float advance_y;
    // The rectangle in texture coordinates: (s0, t0) its top-left, (s1, t1) its bottom-right
    // corner, t growing downwards with the atlas's rows.
    float s0;
    float t0;
    float s1;
    float t1;
    // The font that loaded it (and owns it) and the glyph's index in its face, for kerning.
    const texture_font_t* font;
    unsigned int glyph_index;
};

// The horizontal adjustment, in pixels, between the character `left_codepoint` and this glyph
// following it; negative brings them closer. 0 when the font has no kerning for the pair.
float texture_glyph_get_kerning(const texture_glyph_t* glyph, uint32_t left_codepoint);
