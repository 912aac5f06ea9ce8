// A TrueType font at one pixel size, rasterised by FreeType glyph by glyph into a texture
// atlas. Glyphs are kept once loaded; one asked for that is not there yet is loaded then, and
// the atlas uploaded again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "plugins/ftgl/ftgl/texture_atlas.h"
#include "plugins/ftgl/ftgl/texture_glyph.h"

struct texture_font_freetype_t;

struct texture_font_t {
    texture_atlas_t* atlas;  // not owned; fonts may share one
    float size;              // pixels per em
    // 0 fills the glyphs; 1 strokes their outlines, 2 keeps the outer and 3 the inner border
    // of that stroke, `outline_thickness` pixels wide. Read whenever a glyph is loaded; other
    // types fill.
    int outline_type;
    float outline_thickness;
    // Baseline to baseline, baseline to the top of the tallest glyphs, and baseline to the bottom
    // of the lowest (negative), in pixels.
    float height;
    float ascender;
    float descender;

    texture_font_freetype_t* freetype;
    // Every code point asked for so far; null for one that could not be loaded, so that it is
    // neither retried nor reported twice.
    std::unordered_map<uint32_t, std::unique_ptr<texture_glyph_t>> glyphs;
};

// Null when the file or the bytes are no font FreeType can open at that size, the size is not a
// positive pixel size FreeType takes, or the atlas is missing or of depth 4. A depth-3 atlas
// gets glyphs rendered with sub-pixel (LCD) filtering, each texel holding red, green and blue
// coverage; a depth-1 atlas plain coverage.
texture_font_t* texture_font_new_from_file(texture_atlas_t* atlas, float pt_size,
                                           const char* filename);
// The bytes are copied: the caller's may go at once.
texture_font_t* texture_font_new_from_memory(texture_atlas_t* atlas, float pt_size,
                                             const void* data, size_t size);
// Leaves the atlas and the texels the font put there.
void texture_font_delete(texture_font_t* font);

// The glyph of the code point, loaded into the atlas (which is then uploaded) when the font has
// not loaded it yet. Null when the font has no glyph for it, FreeType cannot render it or the
// atlas has no room for it; the last two are reported on standard error once.
texture_glyph_t* texture_font_get_glyph(texture_font_t* font, uint32_t codepoint);
// Loads the glyphs of a zero-terminated code point list and uploads the atlas once; answers
// how many of its characters have no glyph.
size_t texture_font_load_glyphs(texture_font_t* font, const wchar_t* codepoints);
