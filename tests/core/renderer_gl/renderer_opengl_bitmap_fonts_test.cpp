// Bitmap text of the OpenGL renderer, drawn from its own glyph table on a compatibility
// context and checked pixel by pixel.
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "core/gpu/font_data.h"
#include "tests/core/renderer_gl/bitmap_text_pixels.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_bitmap_fonts_test {

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;
using gltest::PixelSet;
using gltest::VIEW_SIZE;

// A typed copy of the macro: glGetError returns an unsigned GLenum, and comparing that with the
// plain integer literal inside EXPECT_EQ would mix signed and unsigned.
const GLenum NO_ERROR = GL_NO_ERROR;

// Takes the raster position in bottom-up window pixels, the same orientation lit_pixels reports,
// so the two sets can be compared directly.
PixelSet expected_pixels(const char* text, int x, int y)
{
    return gltest::bitmap_text_pixels(text, x, y, VIEW_SIZE, VIEW_SIZE);
}

// Pixels that are not black; every one of them must be exactly `color`.
PixelSet lit_pixels(const std::array<int, 4>& color)
{
    glFinish();
    std::vector<unsigned char> rgba(VIEW_SIZE * VIEW_SIZE * 4);
    // With alignment 1 no row is padded, so the index (y * VIEW_SIZE + x) * 4 below is right
    // whatever pack alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PixelSet pixels;
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const unsigned char* p = &rgba[(y * VIEW_SIZE + x) * 4];
            // Alpha is left out of the test because the background is cleared to black with alpha
            // 1; counting it would make the whole window lit.
            if (p[0] || p[1] || p[2]) {
                pixels.insert({x, y});
                // A wrong colour is reported but the pixel still joins the set, so a colour fault
                // and a shape fault show up separately in one run.
                EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), color) << "at " << x << ", " << y;
            }
        }
    return pixels;
}

std::array<float, 4> current_color()
{
    std::array<float, 4> color{};
    glGetFloatv(GL_CURRENT_COLOR, color.data());
    return color;
}

// Bytes here and floats in WHITE, because one is compared with pixels read back and the other with
// GL's current colour state.
const std::array<int, 4> RED{255, 0, 0, 255};
const std::array<float, 4> WHITE{1.0f, 1.0f, 1.0f, 1.0f};

class BitmapFontTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use renderer_
        // without checking it again.
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        // Text y counts down from the top of this viewport, so the height has to be set before a
        // position means anything.
        font_.viewport_width = VIEW_SIZE;
        font_.viewport_height = VIEW_SIZE;
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        // Errors left over from start-up are discarded here; the glGetError checks at the end of
        // the tests then speak for the test's own calls.
        drain_gl_errors();
    }

    InspectableRenderer* renderer_ = nullptr;
    vyk::FontData font_;
};

TEST_F(BitmapFontTest, TextLightsExactlyItsGlyphsCountedFromTheTopOfTheFontViewport)
{
    // raster_y is viewport y + height - y - size - 1. In a 64 pixel window the first case gives 0
    // + 64 - 20 - 14 - 1 = 29, the second 6 + 50 - 20 - 14 - 1 = 21, the third 64 - 0 - 20 - 1 =
    // 43. raster_x is viewport x + x - 1, so x 0 starts at -1, just outside the window.
    const struct {
        int viewport[4];
        uint64_t size;
        int x, y;
        int raster_x, raster_y;  // bottom-up window pixels
    } cases[] = {
        // One pixel left of and below the point that y (from the top) and the size give.
        {{0, 0, VIEW_SIZE, VIEW_SIZE}, 14, 10, 20, 9, 29},
        {{5, 6, 40, 50}, 14, 10, 20, 14, 21},
        {{0, 0, VIEW_SIZE, VIEW_SIZE}, 20, 0, 0, -1, 43},
    };
    for (const auto& c : cases) {
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        font_.viewport_x = c.viewport[0];
        font_.viewport_y = c.viewport[1];
        font_.viewport_width = static_cast<uint32_t>(c.viewport[2]);
        font_.viewport_height = c.viewport[3];
        font_.size = c.size;
        EXPECT_TRUE(renderer_->font_bitmap_linux_render(&font_, c.x, c.y, 1.0f, 0.0f, 0.0f, 1.0f, "Hello", 5));
        const PixelSet expected = expected_pixels("Hello", c.raster_x, c.raster_y);
        // Guards the comparison that follows: two empty sets would be equal and prove nothing.
        EXPECT_GT(expected.size(), 40u);
        EXPECT_EQ(lit_pixels(RED), expected) << "at " << c.x << ", " << c.y;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(BitmapFontTest, TextLeavesTheColourWhiteAndTheViewportButNotTheMatrices)
{
    // Blending and depth test are switched on so that finding them off after the call shows the
    // text call did it and does not restore them.
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glViewport(3, 4, 50, 40);
    glMatrixMode(GL_MODELVIEW);
    // Puts 1 into element 12 of the column-major modelview, the x translation, which the check
    // below expects back at 0.
    glTranslatef(1.0f, 2.0f, 3.0f);
    // A mode the text call has no reason to leave behind, so finding it afterwards proves the mode
    // is put back even though the modelview was replaced.
    glMatrixMode(GL_TEXTURE);

    ASSERT_TRUE(renderer_->font_bitmap_linux_render(&font_, 10, 20, 0.0f, 1.0f, 0.0f, 1.0f, "Hello", 5));
    EXPECT_EQ(current_color(), WHITE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{3, 4, 50, 40}));
    EXPECT_EQ(gl_int(GL_MATRIX_MODE), GL_TEXTURE);
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(modelview[12], 0.0f) << "the modelview stays identity";
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(BitmapFontTest, RefusedTextDrawsNothingAndKeepsTheColour)
{
    vyk::FontData* font = &font_;
    const struct {
        const char* why;
        vyk::FontData* font;
        const char* text;
        size_t length;
    } cases[] = {
        {"no font", nullptr, "Hello", 5},
        {"no text", font, nullptr, 5},
        {"zero length", font, "Hello", 0},
    };
    for (const auto& c : cases) {
        // Green is neither the red asked for nor the white a successful call leaves, so either
        // kind of colour change by a refused call would show.
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        EXPECT_FALSE(renderer_->font_bitmap_linux_render(c.font, 10, 20, 1.0f, 0.0f, 0.0f, 1.0f, c.text, c.length))
            << c.why;
        EXPECT_FALSE(renderer_->font_bitmap_linux_render_3d(c.font, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, c.text,
                                                             c.length))
            << c.why;
        EXPECT_EQ(current_color(), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f})) << c.why;
    }
    // The window is not cleared between the cases, so one check at the end covers what any of the
    // refused calls might have drawn.
    EXPECT_TRUE(lit_pixels(RED).empty());
}

TEST_F(BitmapFontTest, LengthOnlyRefusesZeroAndCharactersOutsideTheTableTakeNoRoom)
{
    ASSERT_TRUE(renderer_->font_bitmap_linux_render(&font_, 10, 20, 1.0f, 0.0f, 0.0f, 1.0f, "Hello", 1));
    const PixelSet whole = expected_pixels("Hello", 9, 29);
    EXPECT_EQ(lit_pixels(RED), whole) << "a short length still draws the whole text";

    // Without this clear the first text would still be on screen and the second comparison could
    // pass with nothing drawn.
    renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
    // The literal is split after \x01 because a hex escape takes as many hex digits as follow, and
    // the e would become part of it. Codes 1, 127 and 255 have no glyph and move nothing, so the
    // pixels equal those of plain Hello.
    ASSERT_TRUE(renderer_->font_bitmap_linux_render(&font_, 10, 20, 1.0f, 0.0f, 0.0f, 1.0f, "H\x01" "e\x7fll\xffo", 9));
    EXPECT_EQ(lit_pixels(RED), whole);
}

TEST_F(BitmapFontTest, GlyphsDrawTheSameWhateverUnpackStateTheCallerLeft)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->gl_functions();
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    // While a buffer is bound here, GL takes bitmap pointers as offsets into it. Glyphs drawn
    // without unbinding it would come from the 0xFF noise instead of the glyph table.
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    const std::vector<unsigned char> noise(4096, 0xFF);
    gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(noise.size()), noise.data(), GL_STATIC_DRAW);
    // Each setting would distort a glyph in its own way: padded rows, a wrong row stride, two
    // skipped rows and reversed bit order.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);

    ASSERT_TRUE(renderer_->font_bitmap_linux_render(&font_, 10, 20, 1.0f, 0.0f, 0.0f, 1.0f, "Hello", 5));
    EXPECT_EQ(lit_pixels(RED), expected_pixels("Hello", 9, 29));

    // The caller's unpack state must come back as it was, including the buffer binding that has to
    // be lifted during the drawing.
    EXPECT_EQ(gl_int(GL_PIXEL_UNPACK_BUFFER_BINDING), static_cast<GLint>(buffer));
    EXPECT_EQ(gl_int(GL_UNPACK_ALIGNMENT), 8);
    EXPECT_EQ(gl_int(GL_UNPACK_ROW_LENGTH), 7);
    EXPECT_EQ(gl_int(GL_UNPACK_SKIP_ROWS), 2);
    EXPECT_EQ(gl_int(GL_UNPACK_LSB_FIRST), GL_TRUE);
    EXPECT_EQ(glGetError(), NO_ERROR);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.glDeleteBuffers(1, &buffer);
}

TEST_F(BitmapFontTest, Text3DStartsAtItsPointThroughTheCurrentMatrices)
{
    // With only a translation, a pixel is (translate + coordinate + 1) / 2 * 64. For the second
    // case that is (-0.5 + 0 + 1) * 32 = 16 in x and (-0.5 + 1) * 32 = 16 in y; for the third, 8
    // and 48. Unlike the 2D call there is no offset of one pixel.
    const struct {
        float translate_x;
        float x, y, z;
        int raster_x, raster_y;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 32, 32},
        {-0.5f, 0.0f, -0.5f, 0.25f, 16, 16},
        {0.0f, -0.75f, 0.5f, 0.0f, 8, 48},
    };
    for (const auto& c : cases) {
        renderer_->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
        // Resets the matrices for each case; otherwise the -0.5 translation of the second case
        // would still shift the third.
        renderer_->gl2_matrix_load_identity(true, true, false);
        glTranslatef(c.translate_x, 0.0f, 0.0f);
        glEnable(GL_DEPTH_TEST);
        EXPECT_TRUE(renderer_->font_bitmap_linux_render_3d(&font_, c.x, c.y, c.z, 1.0f, 0.0f, 0.0f, 1.0f, "Hi", 2));
        EXPECT_EQ(lit_pixels(RED), expected_pixels("Hi", c.raster_x, c.raster_y)) << c.x << ", " << c.y;
        EXPECT_EQ(current_color(), WHITE);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

// These entry points exist on this renderer but must refuse even a valid font and text, and leave
// the window black.
TEST_F(BitmapFontTest, WindowsFontOperationsAnswerFalse)
{
    vyk::FontData* f = &font_;
    EXPECT_FALSE(renderer_->font_bitmap_windows_create(f));
    EXPECT_FALSE(renderer_->font_bitmap_windows_kill(f));
    EXPECT_FALSE(renderer_->font_bitmap_windows_render(f, 1, 2, 1.0f, 1.0f, 1.0f, 1.0f, "a", 1));
    EXPECT_FALSE(renderer_->font_bitmap_windows_render_3d(f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f, "a", 1));
    EXPECT_FALSE(renderer_->font_bitmap_windows_render_prepare(f, 1, 2, 1.0f, 1.0f, 1.0f, 1.0f, "a", 1));
    EXPECT_FALSE(renderer_->font_bitmap_windows_render_draw(f, 1, 2, 1.0f, 1.0f, 1.0f, 1.0f, "a", 1));
    EXPECT_FALSE(renderer_->font_bitmap_windows_render_finish(f, 1, 2, 1.0f, 1.0f, 1.0f, 1.0f, "a", 1));
    EXPECT_TRUE(lit_pixels(RED).empty());
}

}  // namespace

}  // namespace renderer_opengl_bitmap_fonts_test
