// The font module on a headless window: built-in TrueType text queued, laid out and drawn,
// the text width and texture as ints, and failed creations that give 0 and leave no font.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "tests/host/font_text_drawing.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_font_test {

using py_outcome::outcome_of;

// Scripts keep the font and texture ids in Python globals, so a later snippet in the same test can
// name what an earlier one made.
class PyLibFontTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        // The base makes the window that text.make needs two lines further down, so it has to come
        // first and succeed.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_font"));
        ASSERT_NO_FATAL_FAILURE(text.make(window));
    }

    // Counts the font nodes of the whole scene, so a font left behind by a failed creation is seen
    // even though the script never got its id.
    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    // Runs `queue`, then, with the font's texture and the program bound, `draw`; the window's
    // lit pixels.
    hosttest::PixelSet lit_after(const std::string& queue, int texture_id,
                                 const std::string& draw)
    {
        // The drawing helper takes the function that runs its snippets, and expects an
        // AssertionResult from it. The lambda supplies Python's run and turns its bool into one.
        return text.lit_after(WIDTH, HEIGHT, queue, texture_id, draw, [](const std::string& code) {
            return ::testing::AssertionResult(python_test::run(code));
        });
    }

    font_text::TextDrawing text;
};

TEST_F(PyLibFontTest, QueuedTextsDrawAndAClearedQueueDrawsNothing)
{
    // The texture is built before its id is asked for, and the id is then used for all the drawing
    // below.
    ASSERT_TRUE(python_test::run("font = kq_font.create_v2('roboto_bold', 32, 512, 512)\n"
                                 "kq_font.build_texture(font, 0)\n"
                                 "texture = kq_font.get_texture(font)\n"));
    // Comparing the type itself is stricter than isinstance, which would let a bool pass as an
    // int.
    EXPECT_EQ(outcome_of("type(font) is int and font > 0"), "True");
    EXPECT_EQ(outcome_of("type(texture) is int and texture > 0"), "True");
    // Asking again must give the same id and not make another texture.
    EXPECT_EQ(outcome_of("kq_font.get_texture(font) == texture"), "True");
    const int texture = std::stoi(python_test::global_repr("texture"));

    // The same letter is queued near x = 1 and x = 40, one in each half of the window. The queue
    // is cleared before and updated after, so that the drawing shows these two texts and nothing
    // older.
    const hosttest::PixelSet both = lit_after("kq_font.clear(font)\n"
                                              "kq_font.text_2d(font, 1, 30, 1, 1, 1, 1, 'I')\n"
                                              "kq_font.text_2d(font, 40, 30, 1, 1, 1, 1, 'I')\n"
                                              "kq_font.update(font, 0)",
                                              texture, "kq_font.render(font)");
    // Each lit pixel is counted by its x in one half. More than 10 on both sides proves that both
    // texts were drawn, which a single total could not.
    int left = 0;
    int right = 0;
    for (const auto& pixel : both)
        ++(pixel.first < WIDTH / 2 ? left : right);
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // The update after the clear matters: it hands the emptied queue on to the drawing, which
    // would otherwise have the earlier texts to show.
    EXPECT_TRUE(lit_after("kq_font.clear(font)\nkq_font.update(font, 0)", texture,
                          "kq_font.render(font)")
                    .empty());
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

TEST_F(PyLibFontTest, TextWidthIsAnIntThatGrowsWithTheText)
{
    // No texture is built in this test, so the width must be available from the created font
    // alone.
    ASSERT_TRUE(python_test::run("font = kq_font.create_v2('roboto_bold', 32, 512, 512)"));
    EXPECT_EQ(outcome_of("type(kq_font.get_text_width(font, 'abc')) is int"), "True");
    // A chained comparison: the longer text must be wider than the shorter one, and the shorter
    // one wider than 0.
    EXPECT_EQ(outcome_of("kq_font.get_text_width(font, 'abcabc') > "
                         "kq_font.get_text_width(font, 'abc') > 0"),
              "True");
    EXPECT_EQ(outcome_of("kq_font.get_text_width(999, 'abc')"), "0");
}

// The rows without results give None, on a font as on an id that names nothing.
TEST_F(PyLibFontTest, TheOtherRowsGiveNone)
{
    ASSERT_TRUE(python_test::run("font = kq_font.create_v2('roboto_bold', 32, 512, 512)"));
    // The id is pasted into the calls as source text: "font" is the Python variable set above, 999
    // a literal that names nothing.
    for (const char* id : {"font", "999"}) {
        const std::string f = id;
        // The calls run in this order on the same font, whose texture was never built. The layer
        // update also names a texture, 999, that does not exist.
        for (const std::string& call : {
                 "kq_font.text_2d_v2(" + f + ", 1, 1, 1, 1, 'abc')",
                 "kq_font.text_3d(" + f + ", 0, 0, 0, 1, 1, 1, 1, 'abc')",
                 "kq_font.set_scale(" + f + ", 2.0)",
                 "kq_font.map_gpu_memory_for_update(" + f + ", 1)",
                 "kq_font.update_texture_2d_array_layer(" + f + ", 999, 0)",
                 "kq_font.update(" + f + ", 1)",
                 "kq_font.render(" + f + ")",
                 "kq_font.clear(" + f + ")",
             })
            EXPECT_EQ(outcome_of(call), "None") << call;
    }
}

TEST_F(PyLibFontTest, FailedCreationsGiveZeroAndLeaveNoFont)
{
    // The cases mix arguments that the engine refuses, which give 0, with ones that the parser
    // refuses, which raise a TypeError. The last one asks for the texture of a missing font.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_font.create_v2('no_such_font', 32, 512, 512)", "0"},
        {"kq_font.create('/nonexistent/font.ttf', 32, 512, 512)", "0"},
        // -1 wraps to the largest bitmap width, which the engine refuses.
        {"kq_font.create_v2('roboto_bold', 32, -1, 512)", "0"},
        {"kq_font.create_v2(5, 32, 512, 512)", "TypeError: argument 1 must be str, not int"},
        {"kq_font.create_v2('roboto_bold', 32, 512)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"kq_font.get_texture(999)", "0"},
    };
    // The count is checked after each call, so a font left behind is blamed on the call that made
    // it.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
        EXPECT_EQ(num_fonts(), 0u) << c.call;
    }
    // The same font with good sizes works and is counted, so the zeros above come from the bad
    // arguments and not from a count that misses fonts.
    EXPECT_EQ(outcome_of("kq_font.create_v2('roboto_bold', 32, 512, 512) > 0"), "True");
    EXPECT_EQ(num_fonts(), 1u);
}

}  // namespace py_lib_font_test
