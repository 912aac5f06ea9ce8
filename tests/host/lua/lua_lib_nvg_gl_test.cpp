// The vector-graphics library's rows on a headless window: what scripts get back, how frame
// sizes are cut to integers, and the argument orders that the rows map onto the script API.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>
#include <vector>

#include "host/capi/capi_nanovg.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::PixelSet;

// Draws through the kq_nvg rows and checks the window's pixels, against the same drawing made by
// the script API or against known colours. lit_by_script and lit_by_calls each clear the window,
// wrap the drawing in one frame of the window's size and return the lit pixels, so their results
// can be compared directly. Neither creates a context: a test must run kq_nvg.init before using
// them. Two more fixtures follow, one with a larger window for frame sizes and one that adds fonts
// for the widgets.
class LuaLibNvgGL : public luatest::LuaScriptGLTest {
protected:
    void TearDown() override
    {
        // Ends the context that a test's script made with kq_nvg.init, while the base fixture is
        // still up. The context is not part of the Lua state, so it needs this call of its own.
        qoz_nanovg_terminate();
        luatest::LuaScriptGLTest::TearDown();
    }

    // What a frame of `script_drawing` lights on the cleared window.
    PixelSet lit_by_script(const std::string& script_drawing)
    {
        clear();
        // The drawing is spliced into one chunk, with newlines keeping it apart from the frame
        // calls. A Lua error in it skips end_frame. The check is an EXPECT because a function that
        // returns a value cannot use ASSERT.
        EXPECT_TRUE(lua_runs(state, "kq_nvg.begin_frame(" + std::to_string(WIDTH) + ", " +
                                        std::to_string(HEIGHT) + ", 1)\n" + script_drawing +
                                        "\nkq_nvg.end_frame()"))
            << script_drawing;
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    // The same for calls of the script API.
    static PixelSet lit_by_calls(const std::function<void()>& drawing)
    {
        clear();
        // No init here: the calls draw with the context that the script's kq_nvg.init made, which
        // is what makes the two pixel sets comparable.
        qoz_nanovg_begin_frame(WIDTH, HEIGHT, 1);
        drawing();
        qoz_nanovg_end_frame();
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    // ASSERT needs a function returning void. On failure it leaves only this function, and the
    // caller carries on drawing.
    static void clear() { ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1); }
};

TEST_F(LuaLibNvgGL, InitPushesNothingAndTextBoundsPushesFourZerosWithoutContextOrText)
{
    // select('#') counts what was really pushed, so a missing value is not mistaken for nil.
    // text_bounds runs once before init, without a context, and once inside a frame with its text
    // left out.
    ASSERT_TRUE(lua_runs(state, "local function zeros(...)\n"
                                "  local n = select('#', ...)\n"
                                "  assert(n == 4, 'pushed ' .. n)\n"
                                "  for i = 1, 4 do assert(select(i, ...) == 0) end\n"
                                "end\n"
                                "zeros(kq_nvg.text_bounds(4, 20, 'text'))\n"
                                "assert(select('#', kq_nvg.init(1)) == 0)\n"
                                "assert(select('#', kq_nvg.begin_frame(64, 48, 1)) == 0)\n"
                                "zeros(kq_nvg.text_bounds(4, 20))\n"
                                "kq_nvg.end_frame()"));
}

TEST_F(LuaLibNvgGL, TextBoundsPushesTheMeasuredBox)
{
    // The font is read from the system's DejaVu folder, so the file must be installed there. Since
    // y grows downwards, y0 < 20 means that the box starts above the y passed in.
    ASSERT_TRUE(lua_runs(state, "kq_nvg.init(1)\n"
                                "kq_nvg.load_font('sans', "
                                "'/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')\n"
                                "kq_nvg.font_params(16, 'sans', 0)\n"
                                "local x0, y0, x1, y1 = kq_nvg.text_bounds(4, 20, 'text')\n"
                                "assert(x0 < x1 and x1 > 4 and y0 < 20 and y0 < y1)"));
}

// circle and ellipse take the centre first in scripts, the radii first in the script API.
TEST_F(LuaLibNvgGL, CircleAndEllipseLightThePixelsOfTheScriptApiInItsOrder)
{
    ASSERT_TRUE(lua_runs(state, "kq_nvg.init(0)"));
    struct Case {
        const char* script;
        std::function<void()> calls;
        int centre_x, centre_y;
    };
    // The numbers within a case differ, so a wrong order would show: the script's circle(20, 30,
    // 8) has to reach the script API as circle(8, 20, 30).
    const Case cases[] = {
        {"kq_nvg.circle(20, 30, 8)", [] { qoz_nanovg_circle(8, 20, 30); }, 20, 30},
        {"kq_nvg.ellipse(40, 16, 12, 5)", [] { qoz_nanovg_ellipse(12, 5, 40, 16); }, 40, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // fill_color comes after the shape because it is the call that paints the path; there is
        // no separate fill.
        const PixelSet by_script = lit_by_script(std::string("kq_nvg.begin_path()\n") +
                                                 c.script + "\nkq_nvg.fill_color(1, 1, 1, 1)");
        const PixelSet by_calls = lit_by_calls([&] {
            qoz_nanovg_begin_path();
            c.calls();
            qoz_nanovg_fill_color(1, 1, 1, 1);
        });
        EXPECT_EQ(by_script, by_calls);
        // Two blank frames would also be equal, so the centre must be lit. Pixel rows count from
        // the bottom while frame coordinates count from the top, hence a centre at y = 30 is
        // looked up at HEIGHT - 31.
        EXPECT_EQ(by_script.count({c.centre_x, HEIGHT - 1 - c.centre_y}), 1u) << "its centre";
    }
}

// The colours of the gradient rows are read from their runs of four arguments.
TEST_F(LuaLibNvgGL, GradientRowsReadTheirColoursFromFourArgumentsEach)
{
    ASSERT_TRUE(lua_runs(state, "kq_nvg.init(0)"));
    // The gradient runs from x = 16 in red to x = 48 in blue over a rectangle that covers the
    // window. Pixels at x = 4 and x = 60 lie outside that span and so show the pure end colours.
    lit_by_script("kq_nvg.begin_path()\n"
                  "kq_nvg.rect(0, 0, 64, 48)\n"
                  "kq_nvg.fill_paint_linear_gradient(16, 0, 48, 0, 1, 0, 0, 1, 0, 0, 1, 1)");
    EXPECT_EQ(hosttest::read_pixel(4, 24), hosttest::RED) << "before the start";
    EXPECT_EQ(hosttest::read_pixel(60, 24), hosttest::BLUE) << "past the end";
    // Centre (32, 24) with radii 4 and 6: the pixel (2, 2) is about 37 away, well past the outer
    // radius.
    lit_by_script("kq_nvg.begin_path()\n"
                  "kq_nvg.rect(0, 0, 64, 48)\n"
                  "kq_nvg.fill_paint_radial_gradient(32, 24, 4, 6, 0, 1, 0, 1, 1, 0, 0, 1)");
    EXPECT_EQ(hosttest::read_pixel(32, 24), hosttest::GREEN) << "the inner colour";
    EXPECT_EQ(hosttest::read_pixel(2, 2), hosttest::RED) << "the outer colour";
    // The box spans x 16 to 48 and y 12 to 36, with a feather of 2, so (32, 24) is deep inside and
    // (2, 2) well outside.
    lit_by_script("kq_nvg.begin_path()\n"
                  "kq_nvg.rect(0, 0, 64, 48)\n"
                  "kq_nvg.fill_paint_box_gradient(16, 12, 32, 24, 0, 2, 0, 0, 1, 1, 0, 1, 0, 1)");
    EXPECT_EQ(hosttest::read_pixel(32, 24), hosttest::BLUE) << "the inner colour";
    EXPECT_EQ(hosttest::read_pixel(2, 2), hosttest::GREEN) << "the outer colour";
}

TEST_F(LuaLibNvgGL, TextDrawWithAlignmentZeroDrawsLeftAligned)
{
    ASSERT_TRUE(lua_runs(state, "kq_nvg.init(0)\n"
                                "kq_nvg.load_font('sans', "
                                "'/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')"));
    // The third argument is the alignment, followed by the colour, the position and the text.
    // Alignment 1 is the reference that 0 must match and 2 must not.
    const PixelSet left = lit_by_script("kq_nvg.text_draw(24, 'sans', 1, 1, 1, 1, 1, 8, 30, 'Hi')");
    // Without this check, a text that draws nothing would pass the comparison with alignment 0.
    EXPECT_NE(left, PixelSet{});
    EXPECT_EQ(lit_by_script("kq_nvg.text_draw(24, 'sans', 0, 1, 1, 1, 1, 8, 30, 'Hi')"), left);
    EXPECT_NE(lit_by_script("kq_nvg.text_draw(24, 'sans', 2, 1, 1, 1, 1, 8, 30, 'Hi')"), left)
        << "centred differs";
}

// A frame as large as the window: the frame's size maps its coordinates one to one onto the
// window's pixels only when 800.7 and 600.2 are cut to 800 and 600.
class LuaLibNvgFrameGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("nvg frame", 800, 600));
        state = static_cast<lua_State*>(host.create_new_script_state());
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        // Takes down in reverse order: the context and the script state go before the window they
        // were made on.
        qoz_nanovg_terminate();
        host.kill_script_state(state);
        capitest::CapiGLTest::TearDown();
    }

    qoz::Kmod_Lua host;
    // Starts as null so that TearDown, which runs even when SetUp stops early, reads a defined
    // value.
    lua_State* state = nullptr;
};

TEST_F(LuaLibNvgFrameGL, BeginFrameCutsItsSizeToIntegers)
{
    ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    // The rectangle is the frame's last pixel. If 800.7 were kept as the width, its left edge
    // would land at 799 * 800 / 800.7, about 798.3, and touch the neighbouring column too.
    ASSERT_TRUE(lua_runs(state, "kq_nvg.init(0)\n"
                                "kq_nvg.begin_frame(800.7, 600.2, 1)\n"
                                "kq_nvg.begin_path()\n"
                                "kq_nvg.rect(799, 599, 1, 1)\n"
                                "kq_nvg.fill_color(1, 1, 1, 1)\n"
                                "kq_nvg.end_frame()"));
    EXPECT_EQ(hosttest::lit_pixels(800, 600), PixelSet({{799, 0}}))
        << "the frame's last pixel is the window's bottom-right one";
}


// ---- widgets and the demonstration screen ----

class LuaLibNvgWidgetsGL : public LuaLibNvgGL {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibNvgGL::SetUp());
        // The name 'icons' is given the plain sans file, so icon glyphs are not real icons here;
        // the tests compare frames and do not look at glyph shapes.
        ASSERT_TRUE(lua_runs(state,
                             "kq_nvg.init(1)\n"
                             "local sans = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'\n"
                             "kq_nvg.load_font('sans', sans)\n"
                             "kq_nvg.load_font('sans-bold', "
                             "'/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf')\n"
                             "kq_nvg.load_font('icons', sans)"));
    }

    // The whole window after a frame of `script_drawing`.
    std::vector<hosttest::Pixel> frame_of(const std::string& script_drawing)
    {
        // The set of lit pixels is dropped because it says only where something was drawn. The
        // widget tests must also notice a change of colour, so the frame is read back in full.
        lit_by_script(script_drawing);
        return hosttest::read_frame(WIDTH, HEIGHT);
    }
};

TEST_F(LuaLibNvgWidgetsGL, WindowDrawIsWindowDrawV2WithoutColoursAndItsColoursReplaceTheDefaults)
{
    const auto plain = frame_of("kq_nvg.window_draw('W', 2, 2, 60, 44)");
    EXPECT_EQ(frame_of("kq_nvg.window_draw_v2('W', 2, 2, 60, 44)"), plain);
    EXPECT_NE(frame_of("kq_nvg.window_draw_v2('W', 2, 2, 60, 44, 1, 0, 0, 1, 0, 0, 1, 1)"), plain);
}

// A colour given as four zeros is transparent; left out, it is the widget's own.
TEST_F(LuaLibNvgWidgetsGL, ColoursLeftOutAreTheWidgetsOwnAndZerosAreTransparent)
{
    // Shows that the label does draw with this font, so the empty result below comes from the zero
    // colour.
    EXPECT_NE(lit_by_script("kq_nvg.label_draw('Hi', 4, 4, 56, 40)"), PixelSet{});
    EXPECT_EQ(lit_by_script("kq_nvg.label_draw('Hi', 4, 4, 56, 40, 0, 0, 0, 0)"), PixelSet{});
}

TEST_F(LuaLibNvgWidgetsGL, CheckBoxDrawsItsMarkOnlyWhenChecked)
{
    // Both calls differ only in the fifth argument, the checked state, so a difference between the
    // frames can only be the mark.
    const auto unchecked =
        frame_of("kq_nvg.check_box_draw(4, 4, 56, 28, 0, 'x', 1, 1, 1, 1, 1, 1, 1, 1)");
    EXPECT_NE(frame_of("kq_nvg.check_box_draw(4, 4, 56, 28, 1, 'x', 1, 1, 1, 1, 1, 1, 1, 1)"),
              unchecked);
    // true is no number: an argument error, where it once drew an unchecked box.
    EXPECT_FALSE(lua_runs(state, "kq_nvg.check_box_draw(4, 4, 56, 28, true, 'x')"));
}

TEST_F(LuaLibNvgWidgetsGL, DemoDrawCutsSizeAndMouseToIntegers)
{
    clear();
    // demo_draw is called without begin_frame and end_frame, so lit_by_script is not used.
    // Rounding would turn 64.9 into 65; the match with 64, 48, 10 and 10 shows that the fractions
    // are cut. The time 0.5 keeps its fraction.
    ASSERT_TRUE(lua_runs(state, "kq_nvg.demo_draw(64.9, 48.9, 10.7, 10.2, 0.5)"));
    const auto by_script = hosttest::read_frame(WIDTH, HEIGHT);
    clear();
    ASSERT_EQ(qoz_nanovg_render_demo(64, 48, 10, 10, 0.5f), 1);
    EXPECT_EQ(hosttest::read_frame(WIDTH, HEIGHT), by_script);
    // Guards against two blank frames counting as a match.
    EXPECT_NE(hosttest::lit_pixels(WIDTH, HEIGHT), PixelSet{});
}

}  // namespace
