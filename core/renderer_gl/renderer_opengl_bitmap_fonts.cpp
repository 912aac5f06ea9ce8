// Platform text: strings drawn at once with glBitmap from the renderer's own glyph table, in
// window pixels or at a 3D raster position. Bitmaps and raster positions are the fixed-function
// pipeline's: these bodies run only on a compatibility context (renderer_opengl_fixed_function
// .cpp). The Windows font operations have no counterpart here and keep the null renderer's
// answer.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/gpu/font_data.h"
#include "core/renderer_gl/bitmap_glyphs.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

GLint clamp_to_gl_int(int64_t value)
{
    return static_cast<GLint>(std::min<int64_t>(std::max<int64_t>(value, INT_MIN), INT_MAX));
}

// Draws the characters of `text` up to its terminating zero from the current raster position;
// characters outside the table draw nothing and leave the pen where it is.
void draw_glyphs(const RendererOpenGLState& gl, const char* text)
{
    // Glyph rows are read from client memory as laid out, whatever unpack state the caller left:
    // a bound unpack buffer would turn them into offsets into it.
    GLint unpack_buffer = 0;
    const bool has_unpack_buffers = gl.func.glBindBuffer && gl.gl_major * 10 + gl.gl_minor >= 21;
    if (has_unpack_buffers) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack_buffer);
        if (unpack_buffer)
            gl.func.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const char* c = text; *c; ++c) {
        const BitmapGlyphs::Glyph* glyph = BitmapGlyphs::find(static_cast<unsigned char>(*c));
        if (glyph)
            glBitmap(glyph->width, BitmapGlyphs::HEIGHT, 0.0f, static_cast<GLfloat>(BitmapGlyphs::DESCENT),
                     glyph->advance, 0.0f, glyph->rows);
    }
    glPopClientAttrib();
    if (unpack_buffer)
        gl.func.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack_buffer));
}

}  // namespace

// Both refuse a null font or text and a zero length, and leave the current colour white. The
// length is only tested for 0: the text is drawn up to its terminating zero. Kept on purpose:
// scripts that pass a shorter length still see their whole text.
bool RendererOpenGL::compatibility_font_bitmap_linux_render(FontData* font, int x, int y, float r,
                                                            float g, float b, float a,
                                                            const char* text, size_t length)
{
    if (!text || length == 0 || !font)
        return false;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(r, g, b, a);

    // y counts down from the top of the font's viewport, and the text hangs one font size
    // below it. An empty viewport whose corner is that pixel puts the raster position there
    // through identity matrices; the viewport comes back, the matrices stay identity.
    glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    compatibility_gl2_matrix_load_identity(true, true, false);
    const int64_t px = static_cast<int64_t>(x) + font->viewport_x;
    const int64_t py = static_cast<int64_t>(font->viewport_y) + font->viewport_height -
                       static_cast<int64_t>(std::min<uint64_t>(font->size, INT_MAX)) - y;
    glViewport(clamp_to_gl_int(px - 1), clamp_to_gl_int(py - 1), 0, 0);
    glRasterPos4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPopAttrib();

    draw_glyphs(*gl_, text);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

bool RendererOpenGL::compatibility_font_bitmap_linux_render_3d(FontData* font, float x, float y,
                                                               float z, float r, float g, float b,
                                                               float a, const char* text,
                                                               size_t length)
{
    if (!text || length == 0 || !font)
        return false;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(r, g, b, a);
    glRasterPos4f(x, y, z, 1.0f);
    draw_glyphs(*gl_, text);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

}  // namespace vyk
