/*
 * Walks a text character by character, fetching each glyph from the font, which loads it on
 * demand, and appending one textured quad per glyph to the buffer. The pen carries the position
 * from glyph to glyph, moved by kerning before a quad and by the advance after it.
 */
#include "plugins/ftgl/text_layout.h"

#include <cstdint>

#include "plugins/ftgl/ftgl/texture_font.h"
#include "plugins/ftgl/vertex_buffer.h"

namespace ftgl_plugin {

const char* const DEFAULT_TEXT_VERTEX_FORMAT =
    "qoz3d_Position:4f,qoz3d_TexCoord0:4f,qoz3d_Color:4f";

// File-local names, kept apart from the library's other files in its unity batches.
namespace text_layout {

// Twelve floats, 48 bytes, in the order the default format declares them; the buffer's format has
// to match this layout.
struct TextVertex {
    float x, y, z, w;
    float s, t, p, q;
    float r, g, b, a;
};

void push_indices(vertex_buffer_t* buffer)
{
    // The quad's corners are not in the buffer yet, so the current count is the index of the
    // first: with 8 vertices there, the triangles are 8, 9, 10 and 8, 10, 11.
    const size_t b = vertex_buffer_vertex_count(buffer);
    if (buffer->index_width == 16) {
        const GLushort indices[6] = {
            static_cast<GLushort>(b),     static_cast<GLushort>(b + 1),
            static_cast<GLushort>(b + 2), static_cast<GLushort>(b),
            static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
        vertex_buffer_push_back_indices_u16(buffer, indices, 6);
    } else {
        const GLuint indices[6] = {static_cast<GLuint>(b),     static_cast<GLuint>(b + 1),
                                   static_cast<GLuint>(b + 2), static_cast<GLuint>(b),
                                   static_cast<GLuint>(b + 2), static_cast<GLuint>(b + 3)};
        vertex_buffer_push_back_indices(buffer, indices, 6);
    }
}

}  // namespace text_layout

void layout_text(vertex_buffer_t* buffer, texture_font_t* font, const wchar_t* text,
                 vyk::vec3 pen, const vyk::vec4& colour)
{
    using text_layout::TextVertex;
    if (!buffer || !font || !text)
        return;
    for (size_t i = 0; text[i]; ++i) {
        const auto codepoint = static_cast<uint32_t>(text[i]);
        texture_glyph_t* glyph = texture_font_get_glyph(font, codepoint);
        if (!glyph)
            continue;
        // The first character has no left neighbour. The pair uses the preceding character of the
        // text, even one left out for want of a glyph.
        if (i > 0)
            pen.x += texture_glyph_get_kerning(glyph, static_cast<uint32_t>(text[i - 1]));
        const float x0 = pen.x + static_cast<float>(glyph->offset_x);
        // Here y grows upwards: with the baseline at 100, offset_y 12 and height 15, the top is
        // 112 and the bottom 97.
        const float y0 = pen.y + static_cast<float>(glyph->offset_y);
        const float x1 = x0 + static_cast<float>(glyph->width);
        const float y1 = y0 - static_cast<float>(glyph->height);
        const float r = colour.x, g = colour.y, b = colour.z, a = colour.w;
        const TextVertex corners[4] = {
            {x0, y0, pen.z, 1, glyph->s0, glyph->t0, 1, 1, r, g, b, a},
            {x0, y1, pen.z, 1, glyph->s0, glyph->t1, 1, 1, r, g, b, a},
            {x1, y1, pen.z, 1, glyph->s1, glyph->t1, 1, 1, r, g, b, a},
            {x1, y0, pen.z, 1, glyph->s1, glyph->t0, 1, 1, r, g, b, a}};
        // Indices go first, since they are counted from the vertices already there.
        text_layout::push_indices(buffer);
        vertex_buffer_push_back_vertices(buffer, corners, 4);
        pen.x += glyph->advance_x;
    }
}

}  // namespace ftgl_plugin
