// The vector-graphics module on a headless window: the arguments each method takes and refuses,
// what it gives back without a context, and the frames its drawing methods paint, read back from
// GL and compared with the same drawing through the script API in the export's own argument
// order.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/capi/capi_nanovg.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_nvg_test {

using hosttest::BLUE;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::PixelSet;
using hosttest::read_pixel;
using hosttest::RED;
using py_outcome::outcome_of;

// Both fonts are read from the machine that runs the test, so DejaVu has to be installed at these
// paths for text to be measured and drawn.
const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Each test starts and ends without a vector-graphics context, and one that draws calls init
// itself. The helpers turn a drawing, given as a script or as C++ calls, into the window's pixels,
// so that the two routes can be compared.
class PyLibNvgTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // No context is left over from another test.
        ASSERT_EQ(qoz_nanovg_terminate(), 1);
        // `nvg` is a second name for the module and keeps the scripts below short.
        ASSERT_TRUE(python_test::run("import kq_nvg\nnvg = kq_nvg"));
    }
    void TearDown() override
    {
        // Done before the base class tears down, while the window the context draws in still
        // exists. The result is not checked, because a test may have terminated the context
        // already or never made one.
        qoz_nanovg_terminate();
        py_outcome::PyModuleGLTest::TearDown();
    }

    // Returns void because the ASSERT macros need it. A failure here leaves only this function, so
    // the caller still goes on to draw and the test is marked as failed.
    static void clear() { ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1); }

    // The window after the script `drawing` ran on a cleared window.
    static std::vector<Pixel> frame_of_script(const std::string& drawing)
    {
        // Clearing first keeps the previous drawing out of the frame; two frames can be compared
        // only if both began black.
        clear();
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        // After a failed script the frame is still read and returned.
        EXPECT_TRUE(python_test::run(drawing)) << drawing;
        return hosttest::read_frame(WIDTH, HEIGHT);
    }

    // The same for calls of the script API.
    static std::vector<Pixel> frame_of_calls(const std::function<void()>& drawing)
    {
        clear();
        drawing();
        return hosttest::read_frame(WIDTH, HEIGHT);
    }

    // `drawing` in a frame as large as the window.
    static std::string script_in_frame(const std::string& drawing)
    {
        // The literal 64 and 48 have to agree with WIDTH and HEIGHT, which calls_in_frame passes:
        // a different size on one side would make the frames differ for a reason unrelated to the
        // method under test.
        return "nvg.begin_frame(64, 48, 1)\n" + drawing + "\nnvg.end_frame()";
    }
    static std::function<void()> calls_in_frame(const std::function<void()>& drawing)
    {
        // Captured by value, because the returned function runs after this call has ended and a
        // reference to the parameter would then dangle.
        return [drawing] {
            qoz_nanovg_begin_frame(WIDTH, HEIGHT, 1);
            drawing();
            qoz_nanovg_end_frame();
        };
    }

    // How many pixels of two frames differ, so that a failure shows a number, not two frames.
    static size_t differing(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
    {
        // Pixels that only one frame has count as different. The smaller size is taken from the
        // larger, as unsigned subtraction the other way would wrap: sizes 5 and 3 start the count
        // at 2.
        size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i] != b[i];
        return count;
    }

    // Looks at the first three components of each pixel and ignores any after them. A frame
    // without pixels counts as black, so a test that expects a drawing fails on an empty one too.
    static bool black(const std::vector<Pixel>& frame)
    {
        for (const Pixel& p : frame)
            if (p[0] || p[1] || p[2])
                return false;
        return true;
    }
};

// Every method parses exactly its own arguments, one letter each: one more or one fewer, or a
// value of the wrong type anywhere, raises TypeError before the engine is reached; the right
// ones give None (text_bounds its four zeros, as no context exists).
TEST_F(PyLibNvgTest, EachMethodTakesExactlyItsArgumentsAndGivesNoneWithoutAContext)
{
    // The table holds one letter per argument, and the script derives the calls from it. For rect,
    // 'ffff', it tries five arguments, then three, then four with a string in each place in turn,
    // and last the right four. Methods without arguments skip the "one fewer" step. Faults are
    // collected instead of raised, so one run reports them all. init gets no valid call here,
    // because the context it makes would spoil the later rows.
    ASSERT_TRUE(python_test::run(
        "FORMATS = {\n"
        "    'init': 'i', 'terminate': '', 'begin_frame': 'iif', 'end_frame': '',\n"
        "    'load_font': 'ss', 'text_draw': 'fsiffffffs', 'check_box_draw': 'ffffisffffffff',\n"
        "    'button_draw': 'isffffffff', 'slider_draw': 'fffffffff',\n"
        "    'label_draw': 'sffffffff', 'window_draw': 'sffff',\n"
        "    'window_draw_v2': 'sffffffffffff', 'demo_draw': 'iiiif',\n"
        "    'demo_graph_draw': 'fffff', 'demo_eyes_draw': 'fffffff', 'begin_path': '',\n"
        "    'close_path': '', 'path_winding': 'i', 'move_to': 'ff', 'line_to': 'ff',\n"
        "    'bezier_to': 'ffffff', 'circle': 'fff', 'ellipse': 'ffff',\n"
        "    'rounded_rect': 'fffff', 'rect': 'ffff', 'font_params': 'fsf',\n"
        "    'text_params': 'iff', 'text': 'ffs', 'text_bounds': 'ffs', 'stroke': 'fffff',\n"
        "    'fill_color': 'ffff', 'fill_paint_linear_gradient': 'f' * 12,\n"
        "    'fill_paint_box_gradient': 'f' * 14, 'fill_paint_radial_gradient': 'f' * 12,\n"
        "    'reset': '', 'save': '', 'restore': '', 'reset_transform': '', 'translate': 'ff',\n"
        "    'rotate': 'f', 'scale': 'ff',\n"
        "}\n"
        "GOOD = {'i': 1, 'f': 0.5, 's': 'sans'}\n"
        "BAD = {'i': 'x', 'f': 'x', 's': 1.0}\n"
        "def refused(method, args):\n"
        "    try:\n"
        "        method(*args)\n"
        "    except TypeError:\n"
        "        return True\n"
        "    return False\n"
        "faults = []\n"
        "for name, letters in FORMATS.items():\n"
        "    method = getattr(nvg, name)\n"
        "    args = [GOOD[letter] for letter in letters]\n"
        "    if not refused(method, args + [1]):\n"
        "        faults.append(name + ' takes one more')\n"
        "    if args and not refused(method, args[:-1]):\n"
        "        faults.append(name + ' takes one fewer')\n"
        "    for i, letter in enumerate(letters):\n"
        "        if not refused(method, args[:i] + [BAD[letter]] + args[i + 1:]):\n"
        "            faults.append('%s takes argument %d as no %s' % (name, i + 1, letter))\n"
        "    if name != 'init':\n"
        "        expected = (0.0, 0.0, 0.0, 0.0) if name == 'text_bounds' else None\n"
        "        try:\n"
        "            given = repr(method(*args))\n"
        "        except Exception as error:\n"
        "            given = type(error).__name__\n"
        "        if given != repr(expected):\n"
        "            faults.append(name + ' gives ' + given)\n"
        "listed = sorted(FORMATS) == sorted(name for name in dir(nvg) if not "
        "name.startswith('_'))\n"));
    // On failure the printed list names each method and what it did wrong.
    EXPECT_EQ(python_test::global_repr("faults"), "[]");
    // A method added to the module without an entry in FORMATS makes this False, so new methods
    // cannot go unchecked.
    EXPECT_EQ(python_test::global_repr("listed"), "True") << "every method is in the table";
    // The counts named where they matter most.
    EXPECT_EQ(outcome_of("nvg.begin_frame(64, 48, 1, 0, 0, 0, 0)"),
              "TypeError: function takes exactly 3 arguments (7 given)");
    // These pass 13, 14 and 11 integers, the counts around the right one. Searching backwards from
    // position 0 can match only at the start, so the test is whether the outcome begins with
    // "TypeError: ".
    for (const char* call : {"nvg.fill_paint_radial_gradient(*range(13))",
                             "nvg.fill_paint_radial_gradient(*range(14))",
                             "nvg.fill_paint_radial_gradient(*range(11))"})
        EXPECT_EQ(outcome_of(call).rfind("TypeError: ", 0), 0u) << call;
    // Twelve integers are accepted where the table says floats.
    EXPECT_EQ(outcome_of("nvg.fill_paint_radial_gradient(*range(12))"), "None");
}

TEST_F(PyLibNvgTest, TextBoundsAreZerosBeforeInitAndTheMeasuredBoxAfter)
{
    // Has to run before init: SetUp left no context, and that is the case being checked.
    EXPECT_EQ(outcome_of("nvg.text_bounds(4, 20, 'text')"), "(0.0, 0.0, 0.0, 0.0)");
    // The font must be loaded and then chosen before the text is measured. That choice stays in
    // the context, so the C++ call below measures with the same font and size as the script did.
    ASSERT_TRUE(python_test::run("nvg.init(1)\n"
                                 "nvg.load_font('sans', '" + std::string(SANS) + "')\n"
                                 "nvg.font_params(16, 'sans', 0)\n"
                                 "bounds = nvg.text_bounds(4, 20, 'text')"));
    float box[4] = {};
    ASSERT_EQ(qoz_nanovg_text_bounds(4, 20, box, "text"), 1);
    // These four show that a real box was measured, since the four zeros given without a context
    // would fail the first. The right edge lies beyond the starting x of 4, and the top is less
    // than 20 because y grows downwards.
    EXPECT_LT(box[0], box[2]);
    EXPECT_GT(box[2], 4.0f);
    EXPECT_LT(box[1], 20.0f);
    EXPECT_LT(box[1], box[3]);
    // Each %.17g takes at most 24 characters, so four of them, 18 characters of fixed text and the
    // terminator need 115.
    char expected[160];
    // Seventeen significant digits bring a double back exactly, so Python can compare the tuples
    // with == and no tolerance.
    std::snprintf(expected, sizeof expected, "bounds == (%.17g, %.17g, %.17g, %.17g)", box[0],
                  box[1], box[2], box[3]);
    EXPECT_EQ(outcome_of(expected), "True") << python_test::global_repr("bounds");
}

// A rectangle filled in one colour lights exactly its pixels; init takes any non-zero number as
// true, and after terminate nothing draws until the next init.
TEST_F(PyLibNvgTest, AFillColorRectangleLightsItsPixelsWhileAContextExists)
{
    const std::string rectangle = script_in_frame("nvg.begin_path()\n"
                                                  "nvg.rect(8, 6, 16, 10)\n"
                                                  "nvg.fill_color(1, 0, 0, 1)");
    // No context exists yet: the script runs without an error and paints nothing.
    EXPECT_TRUE(black(frame_of_script(rectangle))) << "before init";
    // Without antialiasing the rectangle's edges do not spread into neighbouring pixels, which
    // allows the exact comparison below.
    ASSERT_TRUE(python_test::run("nvg.init(0)"));
    // The returned frame is not needed; the checks that follow read the window itself.
    frame_of_script(rectangle);
    // Drawing counts rows from the top and GL from the bottom, so each y is flipped. With a height
    // of 48, drawn rows 6 to 15 become GL rows 41 down to 32, and 16 columns by 10 rows give 160
    // pixels.
    PixelSet expected;
    for (int x = 8; x < 24; ++x)
        for (int y = 6; y < 16; ++y)
            expected.insert({x, HEIGHT - 1 - y});
    EXPECT_EQ(hosttest::lit_pixels(WIDTH, HEIGHT), expected);
    // The set above says which pixels are lit but not in what colour; this one lies inside the
    // rectangle.
    EXPECT_EQ(read_pixel(15, HEIGHT - 1 - 10), RED);

    ASSERT_TRUE(python_test::run("nvg.terminate()"));
    EXPECT_TRUE(black(frame_of_script(rectangle))) << "after terminate";

    // Antialiasing shows at the edge of a circle: init(2) is init(1), not init(0).
    const std::string disc = script_in_frame("nvg.begin_path()\n"
                                             "nvg.circle(32, 24, 13.3)\n"
                                             "nvg.fill_color(1, 1, 1, 1)");
    const auto frame_after_init = [&](const char* init) {
        // Terminating first makes init build a new context, so each frame is drawn with the
        // argument just given and not with the one before.
        EXPECT_TRUE(python_test::run(std::string("nvg.terminate()\n") + init));
        return frame_of_script(disc);
    };
    const auto sharp = frame_after_init("nvg.init(0)");
    const auto smooth = frame_after_init("nvg.init(1)");
    // This has to hold for the next check to mean anything: if antialiasing changed no pixel,
    // init(2) would match init(1) whatever it did.
    EXPECT_NE(differing(smooth, sharp), 0u);
    EXPECT_EQ(differing(frame_after_init("nvg.init(2)"), smooth), 0u);
}

// Each row reaches its export with the script's arguments where the export takes them: the
// same frame as the calls of the script API in their own order, and something drawn.
TEST_F(PyLibNvgTest, EachDrawingRowPaintsWhatItsExportPaintsFromTheSameArguments)
{
    // One context and its fonts serve every row below. Both sides of a comparison draw with the
    // same loaded fonts, so using the plain file under two names does not affect the result.
    ASSERT_TRUE(python_test::run("nvg.init(1)\n"
                                 "nvg.load_font('sans', '" + std::string(SANS) + "')\n"
                                 "nvg.load_font('sans-bold', '" + std::string(SANS_BOLD) + "')\n"
                                 "nvg.load_font('icons', '" + std::string(SANS) + "')"));
    // The exports take a colour as an array of four floats where scripts pass four numbers. The
    // arrays are static, so the lambdas below can use them without a capture.
    static const float RED_RGBA[4] = {1, 0, 0, 1};
    static const float BLUE_RGBA[4] = {0, 0, 1, 1};
    static const float ORANGE_RGBA[4] = {1, 0.5f, 0, 1};
    static const float CYAN_RGBA[4] = {0, 1, 1, 0.75f};
    // One drawing written twice, as a script and as C++ calls, which must paint the same pixels.
    struct Case {
        const char* script;
        std::function<void()> calls;
        // Left false, the loop wraps both versions in a frame. A row that sets it would otherwise
        // have its frame begun inside another.
        bool own_frame = false;  // the row begins and ends a frame itself
    };
    // The numbers are uneven so that a mix-up shows. If circle(20, 30, 8) were handed on in script
    // order, the export would take 20 as the radius and (30, 8) as the centre, and paint a
    // different disc.
    const Case cases[] = {
        // Centre first in scripts, radii first in the script API.
        {"nvg.begin_path()\nnvg.circle(20, 30, 8)\nnvg.fill_color(1, 1, 1, 1)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_circle(8, 20, 30);
             qoz_nanovg_fill_color(1, 1, 1, 1);
         }},
        {"nvg.begin_path()\nnvg.ellipse(40, 16, 12, 5)\nnvg.fill_color(1, 1, 1, 1)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_ellipse(12, 5, 40, 16);
             qoz_nanovg_fill_color(1, 1, 1, 1);
         }},
        // Position before colour in scripts, colour first in the script API.
        {"nvg.text_draw(20, 'sans', 1, 8, 30, 0, 1, 0.5, 1, 'Hi')",
         [] { qoz_nanovg_text_draw(20, "sans", 1, 0, 1, 0.5f, 1, 8, 30, "Hi"); }},
        {"nvg.text_draw(20, 'sans', 0, 8, 30, 1, 1, 1, 1, 'Hi')",
         [] { qoz_nanovg_text_draw(20, "sans", 1, 1, 1, 1, 1, 8, 30, "Hi"); }},  // 0 is left
        {"nvg.begin_path()\nnvg.fill_color(1, 1, 0, 1)\nnvg.font_params(18, 'sans', 0)\n"
         "nvg.text_params(2, 1, 1)\nnvg.text(32, 30, 'Hi')",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_fill_color(1, 1, 0, 1);
             qoz_nanovg_font_params(18, "sans", 0);
             qoz_nanovg_text_params(2, 1, 1);
             qoz_nanovg_text(32, 30, "Hi");
         }},
        // Any non-zero tick is ticked.
        {"nvg.check_box_draw(4, 4, 56, 28, 2, 'x', 1, 0, 0, 1, 0, 0, 1, 1)",
         [] { qoz_nanovg_check_box_draw(4, 4, 56, 28, true, "x", RED_RGBA, BLUE_RGBA); }},
        {"nvg.button_draw(0, 'Go', 4, 4, 56, 28, 1, 0.5, 0, 1)",
         [] { qoz_nanovg_button_draw(0, "Go", 4, 4, 56, 28, ORANGE_RGBA); }},
        {"nvg.slider_draw(0.25, 4, 4, 56, 28, 0, 1, 1, 0.75)",
         [] { qoz_nanovg_slider_draw(0.25f, 4, 4, 56, 28, CYAN_RGBA); }},
        {"nvg.label_draw('Hi', 4, 4, 56, 40, 1, 0.5, 0, 1)",
         [] { qoz_nanovg_label_draw("Hi", 4, 4, 56, 40, ORANGE_RGBA); }},
        {"nvg.window_draw('W', 2, 2, 60, 44)",
         [] { qoz_nanovg_window_draw("W", 2, 2, 60, 44, nullptr, nullptr); }},
        {"nvg.window_draw_v2('W', 2, 2, 60, 44, 1, 0, 0, 1, 0, 0, 1, 1)",
         [] { qoz_nanovg_window_draw("W", 2, 2, 60, 44, RED_RGBA, BLUE_RGBA); }},
        {"nvg.begin_path()\nnvg.move_to(4, 4)\nnvg.line_to(60, 8)\n"
         "nvg.bezier_to(50, 40, 20, 10, 6, 44)\nnvg.close_path()\nnvg.fill_color(1, 1, 1, 1)\n"
         "nvg.begin_path()\nnvg.rounded_rect(20, 10, 30, 20, 6)\nnvg.stroke(0, 1, 0, 1, 3)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_move_to(4, 4);
             qoz_nanovg_line_to(60, 8);
             qoz_nanovg_bezier_to(50, 40, 20, 10, 6, 44);
             qoz_nanovg_close_path();
             qoz_nanovg_fill_color(1, 1, 1, 1);
             // Starts a new path, so the stroke outlines only the rounded rectangle and not the
             // shape filled before it.
             qoz_nanovg_begin_path();
             qoz_nanovg_rounded_rect(20, 10, 30, 20, 6);
             qoz_nanovg_stroke(0, 1, 0, 1, 3);
         }},
        // A hole wound the other way.
        {"nvg.begin_path()\nnvg.rect(4, 4, 56, 40)\nnvg.circle(32, 24, 10)\n"
         "nvg.path_winding(2)\nnvg.fill_color(1, 1, 1, 1)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_rect(4, 4, 56, 40);
             qoz_nanovg_circle(10, 32, 24);
             // Winding applies to the shape added last, so the call belongs after the circle and
             // before the fill. Placed after the rectangle, it would turn that one instead.
             qoz_nanovg_path_winding(2);
             qoz_nanovg_fill_color(1, 1, 1, 1);
         }},
        {"nvg.save()\nnvg.translate(10, 4)\nnvg.rotate(0.3)\nnvg.scale(1.5, 0.5)\n"
         "nvg.begin_path()\nnvg.rect(0, 0, 20, 20)\nnvg.fill_color(1, 0, 0, 1)\nnvg.restore()\n"
         "nvg.translate(30, 30)\nnvg.reset_transform()\n"
         "nvg.begin_path()\nnvg.rect(40, 2, 8, 8)\nnvg.fill_color(0, 0, 1, 1)",
         [] {
             // Saved before the transform changes, so that restore can bring back the untouched
             // state for the second rectangle.
             qoz_nanovg_save();
             qoz_nanovg_translate(10, 4);
             qoz_nanovg_rotate(0.3f);
             qoz_nanovg_scale(1.5f, 0.5f);
             qoz_nanovg_begin_path();
             qoz_nanovg_rect(0, 0, 20, 20);
             qoz_nanovg_fill_color(1, 0, 0, 1);
             qoz_nanovg_restore();
             qoz_nanovg_translate(30, 30);
             // Undoes the translation just made. If it stayed, the second rectangle would start at
             // x = 40 + 30 = 70, outside the 64-pixel window, and no blue would be seen.
             qoz_nanovg_reset_transform();
             qoz_nanovg_begin_path();
             qoz_nanovg_rect(40, 2, 8, 8);
             qoz_nanovg_fill_color(0, 0, 1, 1);
         }},
        {"nvg.begin_path()\nnvg.rect(0, 0, 64, 48)\n"
         "nvg.fill_paint_linear_gradient(8, 4, 56, 40, 1, 0, 0, 1, 0, 0, 1, 1)",
         [] {
             qoz_nanovg_begin_path();
             // The rectangle covers the whole window, so the gradient is compared at every pixel,
             // here and in the two rows that follow.
             qoz_nanovg_rect(0, 0, 64, 48);
             qoz_nanovg_fill_paint_linear_gradient(8, 4, 56, 40, RED_RGBA, BLUE_RGBA);
         }},
        {"nvg.begin_path()\nnvg.rect(0, 0, 64, 48)\n"
         "nvg.fill_paint_box_gradient(12, 8, 40, 30, 4, 6, 1, 0.5, 0, 1, 0, 1, 1, 0.75)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_rect(0, 0, 64, 48);
             qoz_nanovg_fill_paint_box_gradient(12, 8, 40, 30, 4, 6, ORANGE_RGBA, CYAN_RGBA);
         }},
        {"nvg.begin_path()\nnvg.rect(0, 0, 64, 48)\n"
         "nvg.fill_paint_radial_gradient(30, 20, 4, 16, 0, 1, 1, 0.75, 1, 0, 0, 1)",
         [] {
             qoz_nanovg_begin_path();
             qoz_nanovg_rect(0, 0, 64, 48);
             qoz_nanovg_fill_paint_radial_gradient(30, 20, 4, 16, CYAN_RGBA, RED_RGBA);
         }},
        {"nvg.demo_graph_draw(2, 4, 60, 40, 1.5)",
         [] { qoz_nanovg_demo_graph_draw(2, 4, 60, 40, 1.5f); }},
        {"nvg.demo_eyes_draw(4, 4, 56, 40, 10, 30, 1.5)",
         [] { qoz_nanovg_demo_eyes_draw(4, 4, 56, 40, 10, 30, 1.5f); }},
        {"nvg.demo_draw(64, 48, 10, 20, 0.5)", [] { qoz_nanovg_render_demo(64, 48, 10, 20, 0.5f); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The script's frame is read back before the C++ calls run, because both draw in the same
        // window and the second clears it.
        const auto by_script =
            frame_of_script(c.own_frame ? c.script : script_in_frame(c.script));
        // Two blank frames would be equal as well, so equality counts only once something has been
        // painted.
        EXPECT_FALSE(black(by_script));
        EXPECT_EQ(differing(by_script,
                            frame_of_calls(c.own_frame ? c.calls : calls_in_frame(c.calls))),
                  0u);
    }
}

// The gradients take their two colours from two runs of four arguments, inner then outer.
TEST_F(PyLibNvgTest, GradientsFillWithTheirTwoColoursInArgumentOrder)
{
    ASSERT_TRUE(python_test::run("nvg.init(0)"));
    struct Case {
        const char* paint;
        // Two points to read, the first where only the inner colour should show and the second
        // where only the outer should. They are window coordinates as GL counts them, from the
        // bottom.
        int inner_x, inner_y, outer_x, outer_y;
        Pixel inner, outer;
    };
    // The points lie well away from the blend. The linear gradient runs from x = 16 to 48, so x =
    // 4 is still pure red and x = 60 already pure blue. The radial one blends between radii 4 and
    // 6 around (32, 24), and (2, 2) is about 37 away. The box begins at (16, 12), and the corner
    // point is outside it.
    const Case cases[] = {
        {"nvg.fill_paint_linear_gradient(16, 0, 48, 0, 1, 0, 0, 1, 0, 0, 1, 1)", 4, 24, 60, 24,
         RED, BLUE},
        {"nvg.fill_paint_radial_gradient(32, 24, 4, 6, 0, 1, 0, 1, 1, 0, 0, 1)", 32, 24, 2, 2,
         GREEN, RED},
        {"nvg.fill_paint_box_gradient(16, 12, 32, 24, 0, 2, 0, 0, 1, 1, 0, 1, 0, 1)", 32, 24, 2,
         2, BLUE, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paint);
        // Only the drawing matters here; the returned frame is dropped and the two pixels are read
        // from the window.
        frame_of_script(
            script_in_frame(std::string("nvg.begin_path()\nnvg.rect(0, 0, 64, 48)\n") + c.paint));
        // Exact equality works because neither point has any of the other colour mixed in. Swapped
        // colour arguments would fail both checks.
        EXPECT_EQ(read_pixel(c.inner_x, c.inner_y), c.inner);
        EXPECT_EQ(read_pixel(c.outer_x, c.outer_y), c.outer);
    }
}

}  // namespace py_lib_nvg_test
