// The font library's Lua rules, and the utilities library's charset font from a data library, in
// a script state of a headless window: what every text rule queues for each kind of value, the
// bitmap made into a texture once, and a charset glyph drawn. What both languages share is tested
// in tests/host/script_docs/font_test.cpp.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/engine/kernel.h"
#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/scene/font.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "tests/host/font_text_drawing.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_font_gl_test {

namespace {

namespace capi = qoz::capi;

class LuaLibFontGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(text.make(window));
    }

    double number_of(const std::string& expression)
    {
        const int top = lua_gettop(state);
        double value = -1;
        if (luaL_dostring(state, ("return " + expression).c_str()) == LUA_OK &&
            lua_type(state, -1) == LUA_TNUMBER)
            value = lua_tonumber(state, -1);
        else
            ADD_FAILURE() << expression << ": " << lua_tostring(state, -1);
        lua_settop(state, top);
        return value;
    }

    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    vyk::Font* font_of(int id) { return capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT); }

    // Runs `queue` (Lua), then, with the texture `texture_id` and the program bound, `draw`
    // (Lua); the window's lit pixels.
    hosttest::PixelSet lit_after(const std::string& queue, int texture_id,
                                 const std::string& draw)
    {
        return text.lit_after(WIDTH, HEIGHT, queue, texture_id, draw,
                              [this](const std::string& code) { return lua_runs(state, code); });
    }

    // A built-in font with its texture, known to the script as `font`.
    int roboto_bold()
    {
        EXPECT_TRUE(lua_runs(state, "font = kq_font.create_v2('roboto_bold', 32, 512, 512)\n"
                                    "kq_font.build_texture(font, 0)"));
        return static_cast<int>(number_of("font"));
    }

    font_text::TextDrawing text;
};

TEST_F(LuaLibFontGLTest, TheBitmapBecomesATextureOnce)
{
    const int font = roboto_bold();
    vyk::Font* engine = font_of(font);
    ASSERT_NE(engine, nullptr);
    vyk::Texture* first = engine->stbttf_get_font_texture();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(lua_runs(state, "kq_font.build_texture(font, 0)\n"
                                "kq_font.build_texture(font, 'unit')"));
    EXPECT_EQ(engine->stbttf_get_font_texture(), first);
}

// Each text rule, by what it queues: the number of strings and of characters.
TEST_F(LuaLibFontGLTest, TextRulesQueueWhatEachValueShowsAs)
{
    const int font = roboto_bold();
    vyk::Font* engine = font_of(font);
    ASSERT_NE(engine, nullptr);
    struct Case {
        const char* call;
        unsigned long strings;
        unsigned long chars;
    };
    const Case cases[] = {
        // Text A.
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, 'abc')", 1, 3},
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, 2.5)", 1, 8},    // 2.500000
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1)", 1, 3},         // nil
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, nil)", 1, 3},    // nil
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, {})", 1, 0},     // empty
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, print)", 1, 0},  // empty
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, true)", 1, 1},   // 0
        {"kq_font.text_2d(font, 0, 0, 1, 1, 1, 1, 1e30)", 1, 31},  // cut
        {"kq_font.text_2d_v2(font, 1, 1, 1, 1, 2.5)", 1, 8},
        {"kq_font.text_2d_v2(font, 1, 1, 1, 1, {})", 1, 0},
        // Text B.
        {"kq_font.text_3d(font, 0, 0, 0, 1, 1, 1, 1, 'abc')", 1, 3},
        {"kq_font.text_3d(font, 0, 0, 0, 1, 1, 1, 1, 2.5)", 1, 8},
        {"kq_font.text_3d(font, 0, 0, 0, 1, 1, 1, 1)", 1, 5},        // [nil]
        {"kq_font.text_3d(font, 0, 0, 0, 1, 1, 1, 1, {})", 1, 15},   // [_NOT_ALLOWED_]
        {"kq_font.text_3d(font, 0, 0, 0, 1, 1, 1, 1, true)", 1, 15},
        // Text W: a string's bytes are wide characters, read up to a zero one or the end.
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, string.pack('=i4i4i4', 72, 105, 33))", 1, 3},
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, string.pack('=i4i4i4', 72, 105, 33) .. 'x')",
         1, 3},
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, string.pack('=i4i4i4', 72, 0, 33))", 1, 1},
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, 'xyz')", 1, 0},  // no whole character
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, 2.5)", 1, 8},
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, 1e30)", 1, 30},  // cut to 30
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1)", 1, 5},         // [nil]
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, {})", 1, 15},
        {"kq_font.wtext_2d(font, 0, 0, 1, 1, 1, 1, true)", 1, 15},
        {"kq_font.wtext_2d_v2(font, 1, 1, 1, 1, string.pack('=i4i4', 72, 105))", 1, 2},
        {"kq_font.wtext_2d_v2(font, 1, 1, 1, 1)", 1, 5},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(lua_runs(state, std::string("kq_font.clear(font)\n") + c.call)) << c.call;
        EXPECT_EQ(engine->bm_get_num_strings(), c.strings) << c.call;
        EXPECT_EQ(engine->bm_get_num_chars(), c.chars) << c.call;
    }
}

// The data library's charset: 'A' is a white 10 x 12 block drawn 1 right of and 2 below the pen.
TEST_F(LuaLibFontGLTest, CharsetFontFromADataLibraryDrawsItsGlyph)
{
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
    const std::string library = std::string(ZORVANE_TEST_DATALIB_DIR) + "datalib_test_all_x64.so";
    lua_pushstring(state, library.c_str());
    lua_setglobal(state, "library");
    EXPECT_EQ(number_of("kq_utils.font_bm_create_from_dynlib(library, 1, 'absent.xml')"), 0);
    EXPECT_EQ(number_of("kq_utils.font_bm_create_from_dynlib(library, 1, 5)"), 0);
    EXPECT_EQ(number_of("kq_utils.font_bm_create_from_dynlib(library, 1)"), 0);
    EXPECT_EQ(number_of("kq_utils.font_bm_create_from_dynlib()"), 0);
    EXPECT_EQ(num_fonts(), 0u);

    ASSERT_TRUE(lua_runs(state, "bm = kq_utils.font_bm_create_from_dynlib(library, 1, "
                                "'blocks.xml')\n"
                                "assert(bm > 0)"));
    EXPECT_EQ(num_fonts(), 1u);
    const int texture = static_cast<int>(number_of("kq_utils.font_bm_get_charset_texture(bm)"));
    ASSERT_GT(texture, 0);
    const hosttest::PixelSet lit = lit_after("kq_utils.font_bm_draw_reset(bm)\n"
                                             "kq_utils.font_bm_draw_text_2d(bm, 8, 10, 1, 1, "
                                             "1, 1, 'A')\n"
                                             "kq_utils.font_bm_update(bm, 0)",
                                             texture, "kq_utils.font_bm_render(bm)");
    hosttest::PixelSet glyph;
    for (int y = HEIGHT - 24; y < HEIGHT - 12; ++y)
        for (int x = 9; x < 19; ++x)
            glyph.insert({x, y});
    EXPECT_EQ(lit, glyph);
}

}  // namespace

}  // namespace lua_lib_font_gl_test
