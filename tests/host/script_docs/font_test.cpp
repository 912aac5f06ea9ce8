// kq_font in both languages on a headless window: built-in TrueType text queued, laid out and
// drawn, the text width, the functions without results, and failed creations that give 0 and
// leave no font. Lua's text rules and wide texts are tested with its other libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "tests/host/font_text_drawing.h"
#include "tests/host/gl_quad.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace font_test {

using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;
using script_languages::ZERO;

class FontTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_font"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(text.make(window));
    }

    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    // Runs `queue`, then, with the font's texture and the program bound, `draw`; the window's
    // lit pixels.
    hosttest::PixelSet lit_after(const std::string& queue, int texture_id,
                                 const std::string& draw)
    {
        return text.lit_after(WIDTH, HEIGHT, queue, texture_id, draw,
                              [this](const std::string& code) {
                                  return ::testing::AssertionResult(run(code));
                              });
    }

    // A built-in font, known to scripts as `font`.
    bool roboto_bold() { return run("font = kq_font.create_v2('roboto_bold', 32, 512, 512)"); }

    font_text::TextDrawing text;
};

TEST_P(FontTest, QueuedTextsDrawAndAClearedQueueDrawsNothing)
{
    ASSERT_TRUE(roboto_bold());
    ASSERT_TRUE(run("kq_font.build_texture(font, 0)\n"
                    "texture = kq_font.get_texture(font)"));
    EXPECT_GT(whole_number("font"), 0);
    const int texture = whole_number("texture");
    ASSERT_GT(texture, 0);
    EXPECT_EQ(whole_number("kq_font.get_texture(font)"), texture);

    const std::string two_texts = "kq_font.clear(font)\n"
                                  "kq_font.text_2d(font, 1, 30, 1, 1, 1, 1, 'I')\n"
                                  "kq_font.text_2d(font, 40, 30, 1, 1, 1, 1, 'I')\n";
    const hosttest::PixelSet both =
        lit_after(two_texts + "kq_font.update(font, 0)", texture, "kq_font.render(font)");
    int left = 0;
    int right = 0;
    for (const auto& pixel : both)
        ++(pixel.first < WIDTH / 2 ? left : right);
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    EXPECT_TRUE(lit_after("kq_font.clear(font)\nkq_font.update(font, 0)", texture,
                          "kq_font.render(font)")
                    .empty());
    // Laid out through mapped GPU memory the texts draw the same.
    EXPECT_EQ(lit_after(two_texts + "kq_font.update(font, 1)", texture, "kq_font.render(font)"),
              both);
    if (lua())
        return;
    // A text given as bytes is refused before anything is queued.
    EXPECT_TRUE(lit_after("kq_font.clear(font)\n"
                          "try:\n"
                          "    kq_font.text_2d(font, 1, 30, 1, 1, 1, 1, b'I')\n"
                          "except TypeError:\n"
                          "    pass\n"
                          "kq_font.update(font, 0)",
                          texture, "kq_font.render(font)")
                    .empty());
}

// Lua reads a missing or mistyped argument as 0 or none, which names no font; Python's parser
// refuses the call.
TEST_P(FontTest, FailedCreationsGiveZeroAndLeaveNoFont)
{
    const Case cases[] = {
        {In::Both, "kq_font.create_v2('no_such_font', 32, 512, 512)", ZERO},
        {In::Both, "kq_font.create_v2('', 32, 512, 512)", ZERO},
        {In::Both, "kq_font.create('/nonexistent/font.ttf', 32, 512, 512)", ZERO},
        // -1 wraps to the largest bitmap width, which the engine refuses.
        {In::Both, "kq_font.create_v2('roboto_bold', 32, -1, 512)", ZERO},
        {In::Both, "kq_font.create_v2(5, 32, 512, 512)",
         {"0.0", "TypeError: argument 1 must be str, not int"}},
        {In::Both, "kq_font.create(5, 32, 512, 512)",
         {"0.0", "TypeError: argument 1 must be str, not int"}},
        {In::Both, "kq_font.create_v2()",
         {"0.0", "TypeError: function takes exactly 4 arguments (0 given)"}},
        {In::PythonOnly, "kq_font.create_v2('roboto_bold', 32, 512)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {In::LuaOnly, "kq_font.create_v3('/nonexistent/font.ttf', 32, 512, 512, 32, 96)", ZERO},
        {In::LuaOnly, "kq_font.create_v3()", ZERO},
        {In::Both, "kq_font.get_texture(999)", ZERO},
    };
    for (const Case& c : cases) {
        if (!runs_here(c.in))
            continue;
        const std::string call = expected(c.call);
        EXPECT_EQ(outcome(call), expected(c.outcome)) << call;
        EXPECT_EQ(num_fonts(), 0u) << call;
    }
    ASSERT_TRUE(roboto_bold());
    EXPECT_GT(whole_number("font"), 0);
    EXPECT_EQ(num_fonts(), 1u);
}

TEST_P(FontTest, TextWidthGrowsWithTheTextAndIsZeroForNoTextOrFont)
{
    ASSERT_TRUE(roboto_bold());
    const int three = whole_number("kq_font.get_text_width(font, 'abc')");
    EXPECT_GT(three, 0);
    EXPECT_GT(whole_number("kq_font.get_text_width(font, 'abcabc')"), three);
    const Case cases[] = {
        {In::Both, "kq_font.get_text_width(font, '')", ZERO},
        {In::Both, "kq_font.get_text_width(999, 'Hi')", ZERO},
        {In::Both, "kq_font.get_text_width(font, 5)",
         {"0.0", "TypeError: argument 2 must be str, not int"}},
        {In::LuaOnly, "kq_font.get_text_width()", ZERO},
        {In::LuaOnly, "kq_font.get_texture()", ZERO},
        {In::LuaOnly, "kq_font.create()", ZERO},
    };
    expect_outcomes(cases);
}

// The functions without results give nothing (Python: None), on a font as on an id that names
// nothing; Lua's give nothing called without arguments too.
TEST_P(FontTest, TheOtherFunctionsGiveNothing)
{
    ASSERT_TRUE(roboto_bold());
    for (const std::string id : {"font", "999"}) {
        for (const std::string& call : {
                 "kq_font.build_texture(" + id + ", 0)",
                 "kq_font.text_2d(" + id + ", 1, 1, 1, 1, 1, 1, 'abc')",
                 "kq_font.text_2d_v2(" + id + ", 1, 1, 1, 1, 'abc')",
                 "kq_font.text_3d(" + id + ", 0, 0, 0, 1, 1, 1, 1, 'abc')",
                 "kq_font.set_scale(" + id + ", 2.0)",
                 "kq_font.map_gpu_memory_for_update(" + id + ", 1)",
                 "kq_font.update_texture_2d_array_layer(" + id + ", 999, 0)",
                 "kq_font.update(" + id + ", 1)",
                 "kq_font.render(" + id + ")",
                 "kq_font.clear(" + id + ")",
             })
            EXPECT_EQ(outcome(call), "") << call;
    }
    if (!lua())
        return;
    EXPECT_TRUE(run("local functions = {'build_texture', 'clear', 'map_gpu_memory_for_update',\n"
                    "  'update_texture_2d_array_layer', 'render', 'set_scale', 'text_2d',\n"
                    "  'text_2d_v2', 'text_3d', 'wtext_2d', 'wtext_2d_v2', 'update'}\n"
                    "for _, name in ipairs(functions) do\n"
                    "  assert(select('#', kq_font[name]()) == 0, name)\n"
                    "  assert(select('#', kq_font[name](999, 1, 1, 1, 1, 1, 1, 1, 'a')) == 0,"
                    " name)\n"
                    "end"));
}

INSTANTIATE_IN_BOTH_LANGUAGES(FontTest);

}  // namespace font_test
