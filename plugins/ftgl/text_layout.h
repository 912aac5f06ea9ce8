// Glyph quads of a text, shared by the text nodes and the demo: each glyph becomes four
// vertices (position x, y, z, 1 | atlas s, t, 1, 1 | colour r, g, b, a) and six indices.
#pragma once

#include "core/base/vec3.h"
#include "core/base/vec4.h"

struct texture_font_t;
struct vertex_buffer_t;

namespace ftgl_plugin {

// The vertex format of text nodes made without one, and of the demo.
extern const char* const DEFAULT_TEXT_VERTEX_FORMAT;

// Appends the glyphs of `text` from the pen `pen`, which is not carried over to the next text.
// Glyphs the font does not have yet are loaded into its atlas; a character without a glyph
// (none in the font, a full atlas) is left out and does not move the pen.
void layout_text(vertex_buffer_t* buffer, texture_font_t* font, const wchar_t* text,
                 vyk::vec3 pen, const vyk::vec4& colour);

}  // namespace ftgl_plugin
