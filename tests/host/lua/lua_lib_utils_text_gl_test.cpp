// The utilities library's text rows on a headless compatibility-context window: the window
// font drawn at once, its address forms, and the queue rows of charset fonts.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "core/foundation/renderer.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Each test builds its objects in Lua globals through one chunk, then draws with further chunks; a
// local would be gone by the next lua_runs call.
class LuaLibUtilsTextGLTest : public luatest::LuaScriptGLTest {
protected:
    int gl_major() const override { return 2; }

    // Text is placed through the viewport, so it is set to the whole window before each measured
    // draw and not just once.
    void clear()
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    // Pixels of the window that are not black.
    int lit_pixels() { return static_cast<int>(hosttest::lit_pixels(WIDTH, HEIGHT).size()); }

    // The clear ties the count to this code alone. A script error is recorded but does not end the
    // test, so the count still comes back and the remaining cases run.
    int lit_after(const char* code)
    {
        clear();
        EXPECT_TRUE(lua_runs(state, code)) << code;
        return lit_pixels();
    }
};

TEST_F(LuaLibUtilsTextGLTest, WindowFontDrawsAnyValueAsTextAtOnce)
{
    // ASSERT is used because the draws below read the global font. The second font_create shows
    // that a call without arguments still makes a font, under an id of its own.
    ASSERT_TRUE(lua_runs(state,
                         "font = kq_utils.font_create('unused.ttf', 12)\n"
                         "assert(math.type(font) == 'float' and font > 0)\n"
                         "assert(kq_utils.font_create() ~= font)"));
    // A number, nil and a table are drawn as their texts; an empty string draws nothing.
    const char* drawn[] = {
        "kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, 'Hi')",
        "kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, 3.25)",
        "kq_utils.font_render(font, 2, 2, 1, 1, 1, 1)",
        "kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, {})",
    };
    // Lit pixels are counted, not compared with a picture, so the exact shape of the glyphs does
    // not matter here.
    for (const char* code : drawn)
        EXPECT_GT(lit_after(code), 0) << code;
    // 999 is the id of no font: the row must draw nothing and also raise no error, since lit_after
    // expects the chunk to run.
    const char* blank[] = {
        "kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, '')",
        "kq_utils.font_render(999, 2, 2, 1, 1, 1, 1, 'Hi')",
    };
    for (const char* code : blank)
        EXPECT_EQ(lit_after(code), 0) << code;
    // The longer text lights more.
    EXPECT_GT(lit_after("kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, 1e30)"),
              lit_after("kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, 3.25)"));
}

TEST_F(LuaLibUtilsTextGLTest, WindowFontAddressFormsTakeTheirObjectsInScriptOrder)
{
    ASSERT_TRUE(lua_runs(state,
                         "font = kq_utils.font_create('', 0)\n"
                         "font_ptr = kq_utils.font_getptr(font)\n"
                         "assert(type(font_ptr) == 'userdata')\n"
                         "renderer = kq_utils.renderer_getptr()\n"
                         "render_window = kq_utils.render_window_getptr()\n"
                         "kq_utils.font_set_viewport_info_ptr(font_ptr, 0, 0, 64, 48)"));
    // The order is renderer, window, font, then position, colour and text. This draw is the
    // control for the cases below, which differ from it in an argument or two.
    EXPECT_GT(lit_after("kq_utils.font_render_ptr(renderer, render_window, font_ptr, 2, 2, "
                        "1, 1, 1, 1, 'Hi')"),
              0);
    // In turn: no font, renderer and font exchanged, no text, and a 3D row without its renderer. A
    // missing text draws nothing here, while font_render by id draws it as the text of nil.
    const char* nothing[] = {
        "kq_utils.font_render_ptr(renderer, render_window, nil, 2, 2, 1, 1, 1, 1, 'Hi')",
        "kq_utils.font_render_ptr(font_ptr, render_window, renderer, 2, 2, 1, 1, 1, 1, 'Hi')",
        "kq_utils.font_render_ptr(renderer, render_window, font_ptr, 2, 2, 1, 1, 1, 1)",
        "kq_utils.font_render3d_ptr(nil, font_ptr, 0, 0, 0, 1, 1, 1, 1, 'Hi')",
    };
    for (const char* code : nothing)
        EXPECT_EQ(lit_after(code), 0) << code;
}

TEST_F(LuaLibUtilsTextGLTest, CharsetFontRowsTakeOnlyStringsAndNameNothingWhenTheyFail)
{
    // The creator answers 0 for a file that is not there and for a name given as a number. The
    // other rows get the unknown id 999 and must pass without a Lua error, even with 5 as the
    // text.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_utils.font_bm_create('missing.fnt', '/nonexistent/', 1) == 0)\n"
                         "assert(kq_utils.font_bm_create(5, '/', 1) == 0)\n"
                         "assert(kq_utils.font_bm_get_charset_texture(999) == 0)\n"
                         "kq_utils.font_bm_draw_text_2d(999, 0, 0, 1, 1, 1, 1, 5)\n"
                         "kq_utils.font_bm_update(999, 2)\n"
                         "kq_utils.font_bm_render(999)"));
}

}  // namespace
