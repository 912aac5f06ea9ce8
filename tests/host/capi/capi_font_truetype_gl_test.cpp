// The script API's TrueType fonts on a real headless window whose render thread is the test's:
// built-in text drawn and read back, the baked bitmap used once, the font texture registered as
// a texture node, its release, and the layout of texts that continue the previous one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>

#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace {

namespace capi = qoz::capi;

const int WIDTH = 128;
const int HEIGHT = 64;
const float PIXEL_HEIGHT = 32.0f;

// Text positions are window pixels, x to the right and y up from the top edge.
const char* const TEXT_VERTEX_150 =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec2 uv;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    gl_Position = vec4(qoz3d_Position.x * 2.0 / 128.0 - 1.0,\n"
    "                       qoz3d_Position.y * 2.0 / 64.0 + 1.0, 0.0, 1.0);\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "    colour = qoz3d_Color;\n"
    "}\n";

// The font texture holds coverage in its one channel.
const char* const TEXT_PIXEL_150 =
    "#version 150\n"
    "uniform sampler2D glyphs;\n"
    "in vec2 uv;\n"
    "in vec4 colour;\n"
    "out vec4 result;\n"
    "void main() { result = vec4(colour.rgb * texture(glyphs, uv).r, 1.0); }\n";

// Window pixels, x from the left and y from the bottom.
using hosttest::PixelSet;

class CapiFontTrueTypeGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("font", WIDTH, HEIGHT));
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        store = core->get_scene3d()->get_scene_data();
        program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, TEXT_VERTEX_150, TEXT_PIXEL_150, nullptr, nullptr, nullptr, nullptr,
            "truetype text");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
    }

    // A built-in font with its texture made.
    int roboto_bold_with_texture()
    {
        int id = 0;
        EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(0, &id, "roboto_bold", PIXEL_HEIGHT, 512,
                                                     512),
                  1);
        EXPECT_EQ(qoz_utils_stbtt_font_build_texture(0, id, 0), 1);
        return id;
    }

    // The frame after the queue() calls, laid out with the update flag and drawn the way a
    // script does it: texture and program bound, then render.
    template <class Queue>
    PixelSet draw(int font, Queue queue, int mapped = 0)
    {
        int texture_id = 0;
        EXPECT_EQ(qoz_utils_stbtt_font_get_texture(0, font, &texture_id), 1);
        auto* texture = capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
        EXPECT_NE(texture, nullptr);
        if (!texture)
            return {};
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(qoz_utils_stbtt_font_draw_reset(0, font), 1);
        queue();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "A";
        EXPECT_EQ(qoz_utils_stbtt_font_update(0, font, mapped), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "B";
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "C";
        EXPECT_EQ(qoz_utils_stbtt_font_render(0, font), 1);
        program->unbind(renderer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return lit_pixels();
    }

    static PixelSet lit_pixels() { return hosttest::lit_pixels(WIDTH, HEIGHT); }

    size_t num_textures() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE); }

    vyk::Renderer* renderer = nullptr;
    qoz::SceneData* store = nullptr;
    vyk::GpuProgram* program = nullptr;
};

TEST_F(CapiFontTrueTypeGL, RobotoBoldTextLightsPixelsAtItsPosition)
{
    const int font = roboto_bold_with_texture();
    unsigned long width = 0;
    ASSERT_EQ(qoz_utils_stbttf_get_string_width(0, font, "Hello", &width), 1);
    ASSERT_GT(width, 40u);
    const PixelSet lit = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 4, 40, 1, 1, 1, 1, "Hello"), 1);
    });
    EXPECT_GT(lit.size(), 200u);
    // From the pen at x 4 on the baseline 40 pixels below the top: no glyph reaches left of the
    // pen, past the advances (whole pixels, each rounded down), below the baseline or above the
    // pixel height.
    for (const auto& pixel : lit) {
        EXPECT_GE(pixel.first, 4 - 1);
        EXPECT_LE(pixel.first, 4 + static_cast<int>(width) + 5);
        EXPECT_GE(pixel.second, HEIGHT - 40 - 2);
        EXPECT_LE(pixel.second, HEIGHT - 40 + static_cast<int>(PIXEL_HEIGHT));
    }
}

// The failed creations take their node away again with the window's own renderer.
TEST_F(CapiFontTrueTypeGL, FailedCreationsLeaveNoNodeAndWidthsGrowWithTheText)
{
    int id = 55;
    EXPECT_EQ(qoz_utils_stbtt_font_load_built_in(0, &id, "ROBOTO_BOLD", PIXEL_HEIGHT, 512, 512),
              0);
    EXPECT_EQ(qoz_utils_stbtt_font_load(0, &id, "/nonexistent/font.ttf", PIXEL_HEIGHT, 512, 512,
                                        32, 96),
              0);
    EXPECT_EQ(id, 55);
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT), 0u);
    EXPECT_EQ(window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT), 0u);

    const int font = roboto_bold_with_texture();
    unsigned long previous = 0;
    for (const char* text : {"W", "Wi", "Wid", "Widt", "Width"}) {
        unsigned long width = 0;
        ASSERT_EQ(qoz_utils_stbttf_get_string_width(0, font, text, &width), 1);
        EXPECT_GT(width, previous) << text;
        previous = width;
    }
}

TEST_F(CapiFontTrueTypeGL, BakedBitmapMakesOneTextureOnly)
{
    int font = 0;
    ASSERT_EQ(qoz_utils_stbtt_font_load_built_in(0, &font, "roboto_bold", PIXEL_HEIGHT, 512, 512),
              1);
    EXPECT_EQ(qoz_utils_stbtt_font_build_texture(0, font, 0), 1);
    vyk::Font* engine = capi::node_as<vyk::Font>(0, font, vyk::NODE_TYPE_FONT);
    ASSERT_NE(engine, nullptr);
    vyk::Texture* first = engine->stbttf_get_font_texture();
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(qoz_utils_stbtt_font_build_texture(0, font, 0), 0);
    EXPECT_EQ(engine->stbttf_get_font_texture(), first) << "the first texture stays";
    const PixelSet lit = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 4, 40, 1, 1, 1, 1, "Hi"), 1);
    });
    EXPECT_GT(lit.size(), 50u);
}

TEST_F(CapiFontTrueTypeGL, FontTextureBecomesOneTextureNodeOfTheWindow)
{
    const int font = roboto_bold_with_texture();
    const size_t before = num_textures();
    int first = 0;
    int second = 0;
    ASSERT_EQ(qoz_utils_stbtt_font_get_texture(0, font, &first), 1);
    ASSERT_EQ(qoz_utils_stbtt_font_get_texture(0, font, &second), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(num_textures(), before + 1);
    vyk::Font* engine = capi::node_as<vyk::Font>(0, font, vyk::NODE_TYPE_FONT);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(capi::node_as<vyk::Texture>(0, first, vyk::NODE_TYPE_TEXTURE),
              engine->stbttf_get_font_texture());
}

// A registered texture outlives the kill in its texture node; the font no longer has one.
TEST_F(CapiFontTrueTypeGL, KillLetsGoOfTheTextureAndKeepsTheFontId)
{
    const int font = roboto_bold_with_texture();
    int texture_id = 0;
    ASSERT_EQ(qoz_utils_stbtt_font_get_texture(0, font, &texture_id), 1);
    const int unregistered = roboto_bold_with_texture();

    for (int id : {font, unregistered}) {
        EXPECT_EQ(qoz_utils_stbtt_font_kill(0, id), 1);
        int after = 55;
        EXPECT_EQ(qoz_utils_stbtt_font_get_texture(0, id, &after), 0);
        EXPECT_EQ(after, 55);
        EXPECT_EQ(qoz_utils_stbtt_font_draw_reset(0, id), 1) << "the id stays valid";
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, id, 0, 10, 1, 1, 1, 1, "x"), 1);
        EXPECT_EQ(qoz_utils_stbtt_font_update(0, id, 0), 1);
        EXPECT_EQ(qoz_utils_stbtt_font_render(0, id), 1);
    }
    EXPECT_NE(capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE), nullptr);
}

// "Hi" queued as "H" at a position and "i" continuing after it lights the same pixels as "Hi".
TEST_F(CapiFontTrueTypeGL, SecondFormTextContinuesRightAfterThePreviousText)
{
    const int font = roboto_bold_with_texture();
    const PixelSet whole = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 6, 40, 1, 1, 1, 1, "Hi"), 1);
    });
    const PixelSet continued = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 6, 40, 1, 1, 1, 1, "H"), 1);
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d_v2(0, font, 1, 1, 1, 1, "i"), 1);
    });
    const PixelSet wide = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d(0, font, 6, 40, 1, 1, 1, 1, L"H"), 1);
        EXPECT_EQ(qoz_utils_stbtt_font_draw_wtext_2d_v2(0, font, 1, 1, 1, 1, L"i"), 1);
    });
    const PixelSet h_only = draw(font, [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 6, 40, 1, 1, 1, 1, "H"), 1);
    });
    EXPECT_GT(whole.size(), h_only.size());
    EXPECT_TRUE(continued == whole);
    EXPECT_TRUE(wide == whole);
}

// Only the value 1 maps the GPU buffer; every value lays the same text out.
TEST_F(CapiFontTrueTypeGL, UpdateFlagsDrawTheSameText)
{
    const int font = roboto_bold_with_texture();
    const auto queue = [&] {
        EXPECT_EQ(qoz_utils_stbtt_font_draw_text_2d(0, font, 4, 40, 1, 0, 0, 1, "Font"), 1);
    };
    const PixelSet unmapped = draw(font, queue, 0);
    EXPECT_GT(unmapped.size(), 100u);
    for (int mapped : {1, 2})
        EXPECT_TRUE(draw(font, queue, mapped) == unmapped) << "flag " << mapped;
}

TEST_F(CapiFontTrueTypeGL, ArrayLayerTakesTheBakedBitmapOnce)
{
    vyk::Texture* array =
        vyk::TextureMgr::get()->create_texture_2d_array(256, 256, 2, vyk::PIXEL_FORMAT_R_U8, true);
    ASSERT_NE(array, nullptr);
    qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
    ASSERT_NE(node, nullptr);
    node->set_VYK_node(renderer, array);
    ASSERT_TRUE(window->add_scene_node(node));
    const int array_id = array->getid();

    int font = 0;
    ASSERT_EQ(qoz_utils_stbtt_font_load_built_in(0, &font, "roboto_bold", 24.0f, 256, 256), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_update_texture_2d_array_layer(0, font, font, 1), 0)
        << "a font is no texture";
    EXPECT_EQ(qoz_utils_stbtt_font_update_texture_2d_array_layer(0, font, array_id, 1), 1);
    EXPECT_EQ(qoz_utils_stbtt_font_update_texture_2d_array_layer(0, font, array_id, 0), 0);
    EXPECT_EQ(qoz_utils_stbtt_font_build_texture(0, font, 0), 0);

    const vyk::Image& layer = array->get_data_ptr()->texture_array.layers[1];
    const unsigned char* pixels = layer.get_u8_ptr();
    ASSERT_NE(pixels, nullptr);
    size_t covered = 0;
    for (size_t i = 0; i < 256 * 256; ++i)
        covered += pixels[i] != 0;
    EXPECT_GT(covered, 1000u) << "the baked glyphs";
}

}  // namespace
