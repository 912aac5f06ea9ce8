// The vector-drawing wrapper on a real OpenGL renderer: its registry of contexts, what its
// operations hand the layer, the pixels of its one-call shapes, what it refuses to draw, its
// ownership by the initialising thread, and its failure on a GL 2.1 context.
#include "core/gui/nvg_wrapper.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/gui/vg/vg_context.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"
#include "tests/host/gl_quad.h"

namespace nvg_wrapper_gl_test {

namespace {

namespace nvg = vyk::nvg;
using hosttest::Pixel;

const int SIZE = gltest::VIEW_SIZE;
const Pixel BLACK = {0, 0, 0, 255};
const float OPAQUE_RED[4] = {1, 0, 0, 1};
// Opaque red counted to 255. The gradient circle takes its first colour counted to 1 and its
// second counted to 255; the registry test expects both ends to come out as (1, 0, 0, 1).
const float OPAQUE_RED_255[4] = {255, 0, 0, 255};

// The pixel at (x, y) counted from the top-left corner, as the layer places its shapes.
Pixel pixel_at(int x, int y)
{
    // Rows are read from the bottom up, so the top row 0 becomes SIZE - 1.
    return hosttest::read_pixel(x, SIZE - 1 - y);
}

// Clears the stencil along with the colour, so that no frame starts from stencil values an earlier
// one left behind.
void clear_black()
{
    glViewport(0, 0, SIZE, SIZE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Starts a renderer for each test but leaves the wrapper uninitialised, since when and how often
// init runs is part of what the tests check. Tests either call init themselves or go through
// run_on_fresh_wrapper.
class NvgWrapperGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base only returns from the base's SetUp; the macro makes this one
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(gltest::RendererGLTest::SetUp());
        renderer = start_renderer(gl_major());
        ASSERT_NE(renderer, nullptr) << platform::last_error();
    }
    // The contexts' GL objects go while their GL context is still there.
    void TearDown() override
    {
        // Also reached when a test has already terminated the wrapper or when its init failed, so
        // terminate has to cope with a wrapper that is not initialised.
        nvg::terminate(renderer);
        gltest::RendererGLTest::TearDown();
    }
    // The GL major version SetUp asks for; a derived fixture overrides it to run the same set-up
    // on an older context.
    virtual int gl_major() const { return 3; }

    // A frame over the cleared view with whatever `draw` adds.
    static void frame(const std::function<void()>& draw)
    {
        // The caller reads pixels only after this returns, once end_frame has finished the
        // drawing.
        clear_black();
        nvg::begin_frame(SIZE, SIZE, 1);
        draw();
        nvg::end_frame();
    }

    struct Case {
        const char* name;
        std::function<void()> run;
    };

    // Each case on a wrapper initialised afresh.
    void run_on_fresh_wrapper(const std::vector<Case>& cases)
    {
        // An ASSERT that fails inside a case leaves only that case's function, so terminate still
        // runs and the next case starts clean. A failed init, in contrast, ends the whole loop.
        // The GL error is read after terminate, so that it covers set-up, case and clean-up
        // together.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(nvg::init(renderer, true));
            c.run();
            nvg::terminate(renderer);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    // Needs an initialised wrapper, which all cases share. Each case gets a frame of its own over
    // black, so a single lit pixel points to the case that drew it.
    static void expect_each_draws_nothing(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            frame(c.run);
            EXPECT_EQ(hosttest::lit_pixels(SIZE, SIZE), hosttest::PixelSet{});
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    vyk::Renderer* renderer = nullptr;
};

// ---- registry ----

TEST_F(NvgWrapperGLTest, RegistryEdgeCases)
{
    run_on_fresh_wrapper({
        {"a second init answers true, lists nothing more and hands no entry point over again",
         [this] {
             const auto handed_over = vyk::glGenVertexArrays.load();
             // Nulling the pointer makes a second hand-over visible: had init loaded the entry
             // points again, it would no longer be null. It is put back before anything else needs
             // it.
             vyk::glGenVertexArrays = nullptr;
             EXPECT_TRUE(nvg::init(renderer, false));
             EXPECT_EQ(vyk::glGenVertexArrays.load(), nullptr);
             vyk::glGenVertexArrays = handed_over;
             EXPECT_EQ(nvg::get_num_contexts(), 1u);
         }},
        {"create_context lists fresh ids while the first context stays current",
         [this] {
             vyk::NVGcontext* first = vyk::vgctx;
             const int first_id = nvg::get_context_id(0);
             // Contexts can be created with or without a renderer, and neither call moves vgctx or
             // NVG away from the first entry. The new ones are found by id or by list index, and
             // both ways must lead to the same context: index 1 is second_id.
             const int second_id = nvg::create_context(nullptr, true);
             const int third_id = nvg::create_context(renderer, false);
             EXPECT_NE(second_id, 0);
             EXPECT_NE(third_id, 0);
             EXPECT_NE(second_id, first_id);
             EXPECT_NE(third_id, second_id);
             EXPECT_EQ(nvg::get_num_contexts(), 3u);
             EXPECT_EQ(vyk::vgctx, first);
             EXPECT_EQ(vyk::NVG, vyk::g_nvg_list[0]);
             EXPECT_EQ(nvg::get_context_id(2), third_id);
             EXPECT_NE(vyk::NVG_get_context(second_id), nullptr);
             EXPECT_EQ(vyk::NVG_get_context(second_id), vyk::NVG_get_context_nvg(1));
             EXPECT_NE(vyk::NVG_get_context_nvg(1), first);
         }},
        {"an index equal to the count and an id nobody has find nothing",
         [] {
             // With one context the count is 1 and the last valid index 0, so this index is just
             // past the end. An id of 0 means no context, which is why the ids created above must
             // differ from 0.
             const unsigned long count = nvg::get_num_contexts();
             EXPECT_EQ(nvg::get_context_id(count), 0);
             EXPECT_EQ(vyk::NVG_get_context_nvg(count), nullptr);
             EXPECT_EQ(vyk::NVG_get_context(nvg::get_context_id(0) + 1000), nullptr);
             EXPECT_EQ(vyk::NVG_get_context(nvg::get_context_id(0)), vyk::vgctx);
         }},
        {"terminate then init lists one new record with a new id",
         [this] {
             // Kept to show that ids are not reused across terminate: an id held from before must
             // not match the new record.
             const int old_id = nvg::get_context_id(0);
             LogCapture log;
             nvg::terminate(renderer);
             EXPECT_EQ(log.count("NanoVG - terminated ok."), 1u);
             EXPECT_FALSE(vyk::g_nvg_initialized);
             EXPECT_EQ(nvg::get_num_contexts(), 0u);
             EXPECT_TRUE(nvg::init(renderer, true));
             EXPECT_EQ(log.count("NanoVG - initialized ok."), 1u);
             EXPECT_EQ(nvg::get_num_contexts(), 1u);
             EXPECT_NE(nvg::get_context_id(0), old_id);
         }},
        {"contexts killed without terminate: init answers true and makes nothing",
         [this] {
             // Killing the contexts empties the list but leaves the initialised flag set, and init
             // goes by the flag: it answers true and creates nothing. With no current context,
             // load_font fails too. The terminate that follows the case clears the flag, so the
             // next case gets a context again.
             vyk::NVG_kill_all_contexts();
             EXPECT_TRUE(vyk::g_nvg_initialized);
             EXPECT_EQ(vyk::vgctx, nullptr);
             EXPECT_EQ(vyk::NVG, nullptr);
             EXPECT_TRUE(nvg::init(renderer, true));
             EXPECT_EQ(nvg::get_num_contexts(), 0u);
             EXPECT_EQ(nvg::context_of_caller(), nullptr);
             EXPECT_FALSE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
         }},
        {"a gradient circle of radius 10 at (100, 100) runs from (100, 100) to (100, 120)",
         [] {
             nvg::begin_frame(SIZE, SIZE, 1);
             nvg::circle_draw_fill_gradient(10, 100, 100, OPAQUE_RED, OPAQUE_RED_255);
             // The shape leaves its paint in the current state, so it can be read before the frame
             // ends, without looking at pixels.
             const vyk::NVGpaint& paint = vyk::vg_state(vyk::vgctx).fill;
             // Down the y axis: the paint's x axis is (dy, -dx) = (1, 0), over a length of 20.
             EXPECT_FLOAT_EQ(paint.xform[0], 1);
             EXPECT_FLOAT_EQ(paint.xform[1], 0);
             // The gradient has no x component, so the paint's origin keeps the circle's x.
             EXPECT_FLOAT_EQ(paint.xform[4], 100);
             // NanoVG builds a linear gradient as a huge box with one feathered edge: one extent
             // is a large number, the other that number plus half the length. The difference is
             // therefore 20 / 2 = 10, while the feather is the full 20.
             EXPECT_FLOAT_EQ(paint.extent[1] - paint.extent[0], 10);
             EXPECT_FLOAT_EQ(paint.feather, 20);
             for (const vyk::NVGcolor& colour : {paint.innerColor, paint.outerColor}) {
                 EXPECT_FLOAT_EQ(colour.r, 1);
                 EXPECT_FLOAT_EQ(colour.g, 0);
                 EXPECT_FLOAT_EQ(colour.b, 0);
                 EXPECT_FLOAT_EQ(colour.a, 1);
             }
             nvg::end_frame();
         }},
    });
}

// ---- text ----

TEST_F(NvgWrapperGLTest, TextEdgeCases)
{
    run_on_fresh_wrapper({
        {"text_prepare with alignment 0 aligns left; text_params passes 0 on",
         [] {
             // Both calls set the same field, so the order matters: the 0 expected last can only
             // come from text_params, as text_prepare has just put the left alignment there.
             nvg::text_prepare(16, "sans", 0);
             EXPECT_EQ(vyk::vg_state(vyk::vgctx).text_align, vyk::NVG_ALIGN_LEFT);
             nvg::text_params(0, 0, 1);
             EXPECT_EQ(vyk::vg_state(vyk::vgctx).text_align, 0);
         }},
        {"text_bounds with a null text or a null array writes nothing",
         [] {
             ASSERT_TRUE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
             nvg::text_prepare(16, "sans", 0);
             // A value no measurement here should give, so that any write shows.
             float bounds[4] = {-7, -7, -7, -7};
             nvg::text_bounds(4, 20, bounds, nullptr);
             nvg::text_bounds(4, 20, nullptr, "text");
             for (float value : bounds)
                 EXPECT_EQ(value, -7);
             // Shows that the font and size were fit for measuring, so the untouched array above
             // is due to the nulls. Left as it was, the array would fail this check, since -7 is
             // not less than -7.
             nvg::text_bounds(4, 20, bounds, "text");
             EXPECT_LT(bounds[0], bounds[2]) << "the same call with both measures";
         }},
    });
}

// ---- pixels ----

TEST_F(NvgWrapperGLTest, OneCallShapesFillAndStrokeWhereTheirSizeAndPositionSay)
{
    ASSERT_TRUE(nvg::init(renderer, false));
    frame([] {
        // Sizes come before positions. The green circle of radius 6 at (48, 12) ends at y = 18, so
        // y = 20 is outside. The ellipse with radii 10 and 4 at (16, 48) reaches x = 26 and y =
        // 52, so (24, 48) is inside and (16, 54) outside. The samples keep some distance from the
        // edges, where smoothing blends colours.
        nvg::rounded_rect_draw_fill_color(20, 10, 0, 4, 6, 1, 0, 0, 1);
        nvg::circle_draw_fill_color(6, 48, 12, 0, 1, 0, 1);
        nvg::ellipse_draw_fill_color(10, 4, 16, 48, 0, 0, 1, 1);
        nvg::circle_draw_fill_gradient(6, 48, 48, OPAQUE_RED, OPAQUE_RED_255);
    });
    EXPECT_EQ(pixel_at(14, 10), hosttest::RED) << "inside the rectangle";
    EXPECT_EQ(pixel_at(26, 10), BLACK) << "past its width";
    EXPECT_EQ(pixel_at(48, 12), hosttest::GREEN) << "the circle's centre";
    EXPECT_EQ(pixel_at(48, 20), BLACK) << "past its radius";
    EXPECT_EQ(pixel_at(24, 48), hosttest::BLUE) << "along the ellipse's long axis";
    EXPECT_EQ(pixel_at(16, 54), BLACK) << "past its short radius";
    // The gradient runs from the centre, y = 48, over twice the radius to y = 60. These samples
    // lie before its start and a third of the way along it, so both colours take part.
    EXPECT_EQ(pixel_at(48, 44), hosttest::RED) << "both gradient ends are opaque red";
    EXPECT_EQ(pixel_at(48, 52), hosttest::RED);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a script may hand over null: nothing is drawn, and the frame goes on.
TEST_F(NvgWrapperGLTest, NullColoursDrawNothing)
{
    ASSERT_TRUE(nvg::init(renderer, false));
    // The path covers the whole view, so a fill with any visible paint would light pixels.
    auto square = [] {
        nvg::begin_path();
        nvg::rect(0, 0, SIZE, SIZE);
    };
    expect_each_draws_nothing({
        {"linear gradient, no start",
         [&] {
             square();
             nvg::fill_paint_linear_gradient(0, 0, 64, 0, nullptr, OPAQUE_RED);
         }},
        {"linear gradient, no end",
         [&] {
             square();
             nvg::fill_paint_linear_gradient(0, 0, 64, 0, OPAQUE_RED, nullptr);
         }},
        {"box gradient",
         [&] {
             square();
             nvg::fill_paint_box_gradient(0, 0, 64, 64, 4, 8, nullptr, nullptr);
         }},
        {"radial gradient",
         [&] {
             square();
             nvg::fill_paint_radial_gradient(32, 32, 4, 40, OPAQUE_RED, nullptr);
         }},
        {"gradient rounded rectangle",
         [] { nvg::rounded_rect_draw_fill_gradient(64, 64, 0, 0, 0, nullptr, OPAQUE_RED_255); }},
        {"gradient circle",
         [] { nvg::circle_draw_fill_gradient(40, 32, 32, OPAQUE_RED, nullptr); }},
        {"gradient ellipse",
         [] { nvg::ellipse_draw_fill_gradient(40, 40, 32, 32, nullptr, nullptr); }},
    });
    // The counterpart to the cases above: it shows that the wrapper still draws after the refused
    // calls and that the null was what stopped the circle.
    frame([] { nvg::circle_draw_fill_gradient(40, 32, 32, OPAQUE_RED, OPAQUE_RED_255); });
    EXPECT_EQ(pixel_at(32, 32), hosttest::RED) << "the same circle with both colours";
}

// Covers a null text in each of the drawing calls and a null face with a real text. At size 64 a
// drawn letter could hardly be missed.
TEST_F(NvgWrapperGLTest, NullTextsDrawNothing)
{
    ASSERT_TRUE(nvg::init(renderer, false));
    ASSERT_TRUE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    expect_each_draws_nothing({
        {"text", [] { nvg::text_draw(64, "sans", 0, 1, 1, 1, 1, 0, 60, nullptr); }},
        {"text in a null face", [] { nvg::text_draw(64, nullptr, 0, 1, 1, 1, 1, 0, 60, "W"); }},
        {"text with the current font", [] { nvg::text(0, 60, nullptr); }},
        {"text over a background",
         [] { nvg::text_color_background(0, 60, 1, 1, 1, 1, 0, nullptr); }},
    });
    // Without this a font that failed to draw would let every case above pass.
    frame([] { nvg::text_draw(64, "sans", 0, 1, 1, 1, 1, 0, 60, "W"); });
    EXPECT_NE(hosttest::lit_pixels(SIZE, SIZE), hosttest::PixelSet{}) << "the same text draws";
}

// ---- threads ----

// Another thread has no GL context of the wrapper's: its calls must neither draw nor change
// the owner's frame, and each such thread is told once.
TEST_F(NvgWrapperGLTest, AnotherThreadsCallsChangeNothing)
{
    ASSERT_TRUE(nvg::init(renderer, false));
    clear_black();
    nvg::begin_frame(SIZE, SIZE, 1);
    nvg::begin_path();
    // The owner's path is left open and unfilled while the other thread runs. It covers only the
    // left half, so that damage shows: a begin_path let through would lose this rectangle, and a
    // rect let through would add the right half.
    nvg::rect(0, 0, SIZE / 2, SIZE);
    // Starts after init, so that the message init logs is not counted with the other thread's
    // line.
    LogCapture log;
    // Refused calls answer with null, false or 0, and those without a result simply return. The
    // list runs from queries through drawing to kill and terminate, the calls that would do the
    // owner the most harm.
    std::thread other([this] {
        EXPECT_EQ(nvg::context_of_caller(), nullptr);
        EXPECT_FALSE(nvg::init(renderer, true));
        EXPECT_EQ(nvg::create_context(renderer, true), 0);
        EXPECT_FALSE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        nvg::begin_path();
        nvg::rect(SIZE / 2, 0, SIZE / 2, SIZE);
        nvg::fill_color(0, 1, 0, 1);
        nvg::end_frame();
        vyk::NVG_kill_all_contexts();
        nvg::terminate(renderer);
    });
    // Joining first means that the log and the wrapper's globals are read only after the other
    // thread has finished with them.
    other.join();
    // Ten calls were refused, yet the thread is told only at the first.
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the thread";
    EXPECT_TRUE(vyk::g_nvg_initialized);
    EXPECT_EQ(nvg::get_num_contexts(), 1u);
    EXPECT_NE(nvg::context_of_caller(), nullptr);

    // Fills the path begun before the thread ran. Red on the left and black on the right show that
    // the path is neither lost nor extended.
    nvg::fill_color(1, 0, 0, 1);
    nvg::end_frame();
    EXPECT_EQ(pixel_at(SIZE / 4, SIZE / 2), hosttest::RED) << "the owner's half";
    EXPECT_EQ(pixel_at(3 * SIZE / 4, SIZE / 2), BLACK) << "the other thread's half";
}

TEST_F(NvgWrapperGLTest, TheOwningRenderersEndTerminatesOnItsThreadAndForgetsOnAnother)
{
    gltest::InspectableRenderer* other_renderer = make_renderer();
    ASSERT_TRUE(nvg::init(renderer, false));
    // Neither a different renderer nor null matches the one given to init, so both calls must
    // leave the context listed.
    nvg::terminate_for(other_renderer);
    nvg::terminate_for(nullptr);
    EXPECT_EQ(nvg::get_num_contexts(), 1u) << "another renderer's end leaves the wrapper";

    nvg::terminate_for(renderer);
    EXPECT_FALSE(vyk::g_nvg_initialized);
    EXPECT_EQ(nvg::get_num_contexts(), 0u);

    ASSERT_TRUE(nvg::init(renderer, false));
    // The same call from a thread without the GL context. The records and the flag must still go,
    // so that the owner's thread finds no context afterwards.
    std::thread([this] { nvg::terminate_for(renderer); }).join();
    EXPECT_FALSE(vyk::g_nvg_initialized);
    EXPECT_EQ(nvg::get_num_contexts(), 0u);
    EXPECT_EQ(nvg::context_of_caller(), nullptr);

    ASSERT_TRUE(nvg::init(renderer, false)) << "the next init starts afresh";
    // Fills the whole view to show that the context made after the forgotten one really draws, not
    // just that init answers true.
    frame([] { nvg::rounded_rect_draw_fill_color(SIZE, SIZE, 0, 0, 0, 1, 0, 0, 1); });
    EXPECT_EQ(pixel_at(SIZE / 2, SIZE / 2), hosttest::RED);
}

// ---- GL 2.1 ----

// Mesa capped at GL 2.1 has no GLSL 1.50: the back end makes no context.
class NvgWrapperGL21Test : public NvgWrapperGLTest {
protected:
    // The renderer itself must still start on this version, as SetUp asserts; only the wrapper's
    // init is expected to fail.
    int gl_major() const override { return 2; }
};

TEST_F(NvgWrapperGL21Test, InitFailsWithItsMessageAndListsNothing)
{
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "2.1". On a newer context init could succeed, and the checks below would then fail
    // for the wrong reason.
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).rfind("2.1", 0),
              0u);
    LogCapture log;
    EXPECT_FALSE(nvg::init(renderer, true));
    EXPECT_EQ(log.count("NanoVG - unable to initialize!"), 1u);
    // A failed init must leave the flag down, because a set flag would make the next init answer
    // true without creating a context.
    EXPECT_FALSE(vyk::g_nvg_initialized);
    EXPECT_EQ(nvg::get_num_contexts(), 0u);
}

}  // namespace

}  // namespace nvg_wrapper_gl_test
