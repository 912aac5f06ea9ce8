// Fonts drawn on a real compatibility context: platform text, bitmap-font text and TrueType
// text each light pixels inside the boxes of their glyphs, and nowhere else, with the renderer
// making their buffers and textures.
#include <stb/stb_truetype.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/renderer_gl/bitmap_glyphs.h"
#include "core/scene/font.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"
#include "tests/core/scene/font_test_util.h"

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
using vyk::Font;

// Draws text along three paths of Font and compares the pixels read back, as sets of window
// coordinates, with boxes worked out separately. The fixture starts a renderer, clears the view to
// black and sets matrices under which text coordinates are pixels; each test then loads what it
// needs, draws, and sets lit_pixels() against pixels_of(). Text is placed downwards from the top
// edge while window rows count up from the bottom, so expected rows are VIEW_SIZE minus the
// distance down.
typedef std::set<std::pair<int, int>> PixelSet;

// A box of window pixels, x from the left and y from the bottom, ends excluded.
struct Box {
    int x0, y0, x1, y1;
};

PixelSet pixels_of(const std::vector<Box>& boxes)
{
    PixelSet pixels;
    // With ends excluded, x0 = 10 and x1 = 30 give the 20 columns 10 to 29. Where boxes overlap,
    // the set keeps a pixel once, and a box whose ends meet or cross adds nothing.
    for (const Box& box : boxes)
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                pixels.insert({x, y});
    return pixels;
}

// Pixels that are not black.
PixelSet lit_pixels()
{
    glFinish();
    std::vector<unsigned char> rgba(VIEW_SIZE * VIEW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PixelSet pixels;
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const unsigned char* p = &rgba[(y * VIEW_SIZE + x) * 4];
            // Alpha is left out because the clear sets it to 1, which would make the whole
            // background count as lit.
            if (p[0] || p[1] || p[2])
                pixels.insert({x, y});
        }
    return pixels;
}

class FontGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = new gltest::InspectableRenderer;
        renderers_.emplace_back(renderer_);
        window_ = renderer_->render_window_create();
        vyk::RenderWindowData data = gltest::window_data(make_view(), 2);
        ASSERT_TRUE(renderer_->render_window_initialize(window_, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);

        stb_ = new vyk::ImageCodecStb;
        stb_->add_ref();
        vyk::TextureMgr::get()->register_image_codec_plugin(stb_);
        font_ = new Font;
        font_->add_ref();

        glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Text coordinates are window pixels with y going up from the top edge's -64.
        vyk::mat4 ortho;
        ortho.identity();
        ortho.m[0] = 2.0f / VIEW_SIZE;
        ortho.m[5] = 2.0f / VIEW_SIZE;
        ortho.m[10] = -1.0f;
        ortho.m[12] = -1.0f;
        ortho.m[13] = 1.0f;
        vyk::mat4 identity;
        identity.identity();
        renderer_->set_projection_matrix(ortho, true);
        renderer_->set_view_matrix(identity, true);
    }

    void TearDown() override
    {
        // The font and the textures go first, while the renderer they are released with still
        // exists; the base fixture's teardown comes last. The null checks cover a SetUp that
        // stopped at one of its assertions before the font and codec were made.
        if (font_)
            font_->release(renderer_, nullptr);
        vyk::TextureMgr::get()->stop(renderer_);
        if (stb_)
            stb_->release();
        gltest::RendererGLTest::TearDown();
    }

    // Sampled by the fixed-function pipeline, modulating the vertex colour.
    static void use_texture(vyk::Texture* texture)
    {
        ASSERT_NE(texture, nullptr);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        // Modulating multiplies texel by vertex colour, so a white texel in a string of colour (1,
        // 1, 0) reads back as 255, 255, 0.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    vyk::RenderWindow* window_ = nullptr;
    vyk::ImageCodecStb* stb_ = nullptr;
    Font* font_ = nullptr;
};

TEST_F(FontGLTest, PlatformTextLightsItsGlyphBox)
{
    font_->set_viewport_info(0, 0, VIEW_SIZE, VIEW_SIZE);
    ASSERT_TRUE(font_->bitmap_font_linux_render(renderer_, window_, 4, 10, 1, 0, 0, 1, "H", 1));
    const vyk::BitmapGlyphs::Glyph* glyph = vyk::BitmapGlyphs::find('H');
    ASSERT_NE(glyph, nullptr);
    // The renderer's raster position: one font size (14) below y = 10 from the top, and one
    // pixel left and down.
    const int left = 4 - 1;
    // With a view of 64 pixels this is 64 - 14 - 10 - 1 = 39, counted from the bottom.
    const int baseline = VIEW_SIZE - 14 - 10 - 1;
    // Row 0 of a glyph lies DESCENT pixels under the baseline, so the box starts there and is
    // HEIGHT rows tall.
    const PixelSet box = pixels_of({{left, baseline - vyk::BitmapGlyphs::DESCENT, left + glyph->width,
                                     baseline - vyk::BitmapGlyphs::DESCENT + vyk::BitmapGlyphs::HEIGHT}});
    const PixelSet lit = lit_pixels();
    // Without a minimum, a draw that lit nothing would pass the loop below.
    EXPECT_GT(lit.size(), 10u);
    for (const auto& pixel : lit)
        EXPECT_EQ(box.count(pixel), 1u) << "lit at " << pixel.first << ", " << pixel.second;
}

TEST_F(FontGLTest, BitmapTextLightsExactlyItsGlyphQuads)
{
    ASSERT_TRUE(font_->bm_load_charset_from_memory(fonttest::BMFONT_XML));
    std::vector<unsigned char> page = fonttest::page_png();
    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory(renderer_, page.data(), page.size()));
    use_texture(font_->bm_get_charset_texture());
    font_->bm_set_scale(2.0f);
    ASSERT_TRUE(font_->bm_draw_text_2d(8, 10, 1, 1, 0, 1, "AB"));
    ASSERT_TRUE(font_->bm_update_vb(renderer_, false));
    font_->bm_render_vb(renderer_);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // From pen 8: A spans x 10 to 30 and 14 to 38 pixels down from the top; from pen 32, B
    // spans x 28 to 44 and 16 to 40.
    const PixelSet expected = pixels_of({{10, VIEW_SIZE - 38, 30, VIEW_SIZE - 14},
                                         {28, VIEW_SIZE - 40, 44, VIEW_SIZE - 16}});
    // Equality fails on missing pixels as well as stray ones. The two quads share columns 28 and
    // 29.
    EXPECT_TRUE(lit_pixels() == expected);
    unsigned char centre[4] = {};
    // The middle of A's quad: x is (10 + 30) / 2 = 20, and (14 + 38) / 2 = 26 pixels down from the
    // top.
    glReadPixels(20, VIEW_SIZE - 26, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0) << "the string's colour";
}

TEST_F(FontGLTest, TrueTypeTextLightsItsGlyphBox)
{
    std::vector<unsigned char> dejavu = fonttest::read_file(fonttest::DEJAVU);
    ASSERT_FALSE(dejavu.empty());
    ASSERT_TRUE(font_->stbttf_load_font_texture_from_memory(renderer_, dejavu.data(), dejavu.size(),
                                                            24.0f, 256, 256));
    ASSERT_TRUE(font_->stbttf_build_font_texture(renderer_, 0));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // This test has no texture pointer to hand to use_texture(), so the draw samples whatever is
    // bound; nothing may bind another texture before the render.
    ASSERT_NE(bound, 0) << "the font texture, left bound by its upload";
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    ASSERT_TRUE(font_->bm_draw_text_2d(8, 40, 1, 1, 1, 1, "H"));
    ASSERT_TRUE(font_->stbtt_update_vb(renderer_, false));
    font_->stbtt_render_vb(renderer_);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The glyph's box as stb_truetype places it, from the origin (8, -40).
    std::vector<stbtt_bakedchar> table(256);
    std::vector<unsigned char> bitmap(256 * 256);
    // The reference bake has to repeat the height of 24 and the 256 × 256 bitmap given to the font
    // above, or its boxes would not describe the same glyphs. Its table starts at character 32,
    // which puts 'H' (72) at index 40.
    stbtt_BakeFontBitmap(dejavu.data(), 0, 24.0f, bitmap.data(), 256, 256, 32, 256, table.data());
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(table.data(), 256, 256, 'H' - 32, &x, &y, &q, 1);
    // The quad is measured from a pen at (0, 0) with y going down, so its lower edge y1 becomes
    // the box's first row. If y0 were -17 and y1 were 0, a 64-pixel view would give rows 64 - 40 -
    // 0 = 24 up to 64 - 40 + 17 = 41, the end excluded. The OpenGL fill rule chosen by the last
    // argument keeps the corners whole, so the casts lose nothing.
    const Box box = {8 + static_cast<int>(q.x0), VIEW_SIZE - 40 - static_cast<int>(q.y1),
                     8 + static_cast<int>(q.x1), VIEW_SIZE - 40 - static_cast<int>(q.y0)};
    ASSERT_GT(box.x1 - box.x0, 4);
    ASSERT_GT(box.y1 - box.y0, 10);
    const PixelSet inside = pixels_of({box});
    const PixelSet lit = lit_pixels();
    // An H leaves gaps in its box, so the test asks for enough lit pixels and none outside, not
    // for a full box.
    EXPECT_GT(lit.size(), 40u) << "two stems and a bar";
    for (const auto& pixel : lit)
        EXPECT_EQ(inside.count(pixel), 1u) << "lit at " << pixel.first << ", " << pixel.second;
}

}  // namespace
