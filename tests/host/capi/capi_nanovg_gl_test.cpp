// The vector-graphics script functions on a headless window: what they answer and draw before
// and after init, null colours and texts, calls from a thread that does not own the context,
// and a context that starts afresh on the window that replaced the one it lived in.
#include "host/capi/capi_nanovg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/gui/nvg_wrapper.h"
#include "core/gui/vg/vg_context.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_nanovg_gl_test {

namespace {

using hosttest::Pixel;
using hosttest::PixelSet;

// Small enough to read back whole. The shapes below are placed by these numbers, so a change of
// size means going through the coordinates in the tests.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
// The tests that load this font assert that it loads, so they fail on a machine where the file is
// not installed.
const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The two colours are written on different scales, components up to 1 here and up to 255 for the
// blue. The gradient circle gets one of each and must treat both ends as opaque.
const float OPAQUE_RED[4] = {1, 0, 0, 1};
const float OPAQUE_BLUE_255[4] = {0, 0, 255, 255};

// The pixel at (x, y) counted from the top-left corner, as the layer places its shapes.
Pixel pixel_at(int x, int y)
{
    // OpenGL counts rows from the bottom, so the row is turned round: y = 10 becomes 48 - 1 - 10 =
    // 37.
    return hosttest::read_pixel(x, HEIGHT - 1 - y);
}

// The set holds OpenGL positions, with rows counted from the bottom, unlike pixel_at. An empty set
// means that the whole window is black.
PixelSet lit() { return hosttest::lit_pixels(WIDTH, HEIGHT); }

class CapiNanoVGGL : public capitest::CapiGLTest {
protected:
    // An assertion that fails inside open_window only leaves that function; the wrapper makes
    // SetUp stop as well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("nanovg", WIDTH, HEIGHT)); }
    // The drawing context is ended while the window's GL context still exists, since its GL
    // objects live there. The answer is not checked because a test may have ended the context
    // already.
    void TearDown() override
    {
        qoz_nanovg_terminate();
        capitest::CapiGLTest::TearDown();
    }

    // A frame over the cleared window with whatever `draw` adds; every call answers 1.
    static void frame(const std::function<void()>& draw)
    {
        // Without the clear, pixels from an earlier frame would count as lit. The shapes are only
        // sure to be in the window once the frame has ended, so tests read pixels after this
        // function and not inside draw.
        ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(qoz_nanovg_begin_frame(WIDTH, HEIGHT, 1), 1);
        draw();
        EXPECT_EQ(qoz_nanovg_end_frame(), 1);
    }

    // Covers 8 to 24 on both axes, so (16, 16) is its centre and well away from smoothed edges. No
    // separate fill call follows; the square comes from these three calls.
    static void white_square()
    {
        EXPECT_EQ(qoz_nanovg_begin_path(), 1);
        EXPECT_EQ(qoz_nanovg_rect(8, 8, 16, 16), 1);
        EXPECT_EQ(qoz_nanovg_fill_color(1, 1, 1, 1), 1);
    }

    // If initialised is false, check runs without a context; otherwise run makes one just before
    // it.
    struct Case {
        const char* name;
        bool initialised;
        std::function<void()> check;
    };

    // Each case before init or on a context made for it, terminated afterwards.
    static void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.initialised) {
                ASSERT_EQ(qoz_nanovg_init(false), 1);
            }
            c.check();
            // Expected to answer 1 also where no context was made. Reading the GL error after
            // every case ties an error to the case that caused it and clears it for the next.
            EXPECT_EQ(qoz_nanovg_terminate(), 1);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    // What a script may hand over null: each call answers 1 and its frame stays black.
    static void expect_each_answers_one_and_draws_nothing(
        const std::vector<std::pair<const char*, std::function<int()>>>& cases)
    {
        // Needs a context made beforehand: without one the calls also answer 1 and draw nothing,
        // and the black frames would prove nothing.
        for (const auto& [name, draw] : cases) {
            SCOPED_TRACE(name);
            frame([&] { EXPECT_EQ(draw(), 1); });
            EXPECT_EQ(lit(), PixelSet{});
        }
    }

    // The scene's window goes and another takes its place, with a GL context of its own.
    void replace_window()
    {
        // The core's windows go before the view they draw into. The new view and window are stored
        // in the fixture's members, so teardown closes these and not the old ones. Callers may
        // have killed the windows already.
        core->kill_all_window3d();
        platform::gl_view_destroy(view);
        view = platform::gl_view_create("nanovg again", 0, 0, WIDTH, HEIGHT, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window = core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, WIDTH,
                                          HEIGHT, 32, 24, "Off", nullptr, 3, 2, false, false,
                                          false, false, 0, nullptr);
        ASSERT_NE(window, nullptr);
    }
};

TEST_F(CapiNanoVGGL, EdgeCases)
{
    run({
        {"a drawing call before init answers 1 and draws nothing", false,
         [] {
             frame(white_square);
             EXPECT_EQ(lit(), PixelSet{});
         }},
        {"render_demo without a context answers 0 and draws nothing", false,
         [] {
             ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
             // Called without frame(), as the demo begins and ends a frame itself; only the
             // clearing is left to the test.
             EXPECT_EQ(qoz_nanovg_render_demo(WIDTH, HEIGHT, 0, 0, 1), 0);
             EXPECT_EQ(lit(), PixelSet{});
         }},
        {"render_demo on a context answers 1 and draws its frame", true,
         [] {
             ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
             EXPECT_EQ(qoz_nanovg_render_demo(WIDTH, HEIGHT, 0, 0, 1), 1);
             EXPECT_NE(lit(), PixelSet{});
         }},
        {"init twice answers 1 both times and makes one context", true,
         [] {
             // run has already called init, so this is the second call, here with the other flag.
             // The context count of 1 shows that the first context was kept and no further one
             // added.
             EXPECT_EQ(qoz_nanovg_init(true), 1);
             EXPECT_EQ(vyk::nvg::get_num_contexts(), 1u);
             frame(white_square);
             EXPECT_EQ(pixel_at(16, 16), hosttest::Pixel({255, 255, 255, 255}));
         }},
        {"a gradient circle runs from opaque red at its centre to opaque blue two radii down",
         true,
         [] {
             frame([] {
                 // Radius 20 with the centre at (32, 20). The gradient starts at row 20 and ends
                 // two radii lower at row 60, below the window, so full blue is never visible.
                 EXPECT_EQ(qoz_nanovg_circle_draw_fill_gradient(20, 32, 20, OPAQUE_RED,
                                                                OPAQUE_BLUE_255),
                           1);
             });
             EXPECT_EQ(pixel_at(32, 10), hosttest::RED) << "above the centre: the start colour";
             // Row 38 is 18 rows below the centre, and 18 / 40 = 0.45 of the way. That gives about
             // 115 blue and 140 red, so the limits of 90 and 165 leave room for rounding on either
             // side.
             const Pixel low = pixel_at(32, 38);
             EXPECT_GT(low[2], 90) << "18 of 40 pixels towards blue";
             EXPECT_LT(low[0], 165);
             EXPECT_EQ(low[3], 255) << "both ends opaque";
         }},
    });
}

TEST_F(CapiNanoVGGL, TextEdgeCases)
{
    run({
        {"text_prepare with alignment 0 uses code 1, left", true,
         [] {
             EXPECT_EQ(qoz_nanovg_text_prepare(16, "sans", 0), 1);
             EXPECT_EQ(vyk::vg_state(vyk::vgctx).text_align, 1);
         }},
        {"text_bounds with a null array changes nothing and answers 1", true,
         [] {
             // Measuring needs a loaded face, otherwise the second call could not return a box
             // with any width.
             ASSERT_EQ(qoz_nanovg_load_font("sans", SANS), 1);
             EXPECT_EQ(qoz_nanovg_text_prepare(16, "sans", 0), 1);
             EXPECT_EQ(qoz_nanovg_text_bounds(4, 20, nullptr, "text"), 1);
             float bounds[4] = {};
             EXPECT_EQ(qoz_nanovg_text_bounds(4, 20, bounds, "text"), 1);
             EXPECT_LT(bounds[0], bounds[2]);
         }},
    });
}

TEST_F(CapiNanoVGGL, NullColoursAnswerOneAndDrawNothing)
{
    ASSERT_EQ(qoz_nanovg_init(false), 1);
    // Puts the whole window into the path, so that a paint made from a null colour would show
    // wherever it fell.
    auto whole_window = [] {
        EXPECT_EQ(qoz_nanovg_begin_path(), 1);
        EXPECT_EQ(qoz_nanovg_rect(0, 0, WIDTH, HEIGHT), 1);
    };
    // Null is tried as the first colour, as the second and as both, since each end could be read
    // separately.
    expect_each_answers_one_and_draws_nothing({
        {"linear gradient",
         [&] {
             whole_window();
             return qoz_nanovg_fill_paint_linear_gradient(0, 0, 64, 0, nullptr, OPAQUE_RED);
         }},
        {"box gradient",
         [&] {
             whole_window();
             return qoz_nanovg_fill_paint_box_gradient(0, 0, 64, 48, 4, 8, OPAQUE_RED, nullptr);
         }},
        {"radial gradient",
         [&] {
             whole_window();
             return qoz_nanovg_fill_paint_radial_gradient(32, 24, 4, 40, nullptr, nullptr);
         }},
        {"gradient rounded rectangle",
         [] {
             return qoz_nanovg_rounded_rect_draw_fill_gradient(64, 48, 0, 0, 0, nullptr,
                                                               OPAQUE_BLUE_255);
         }},
        {"gradient circle",
         [] { return qoz_nanovg_circle_draw_fill_gradient(40, 32, 24, OPAQUE_RED, nullptr); }},
    });
}

TEST_F(CapiNanoVGGL, NullTextsAnswerOneAndDrawNothing)
{
    ASSERT_EQ(qoz_nanovg_init(false), 1);
    ASSERT_EQ(qoz_nanovg_load_font("sans", SANS), 1);
    expect_each_answers_one_and_draws_nothing({
        {"text_draw",
         [] { return qoz_nanovg_text_draw(48, "sans", 0, 1, 1, 1, 1, 0, 40, nullptr); }},
        {"text_draw in a null face",
         [] { return qoz_nanovg_text_draw(48, nullptr, 0, 1, 1, 1, 1, 0, 40, "W"); }},
        {"text_render", [] { return qoz_nanovg_text_render(1, 1, 1, 1, 0, 40, nullptr); }},
        {"text", [] { return qoz_nanovg_text(0, 40, nullptr); }},
    });
    // The counter-check: same face, size and place as the first case, but with a text. As this one
    // lights pixels, the black frames above are due to the nulls and not to a missing font or a
    // spot outside the window.
    frame([] { EXPECT_EQ(qoz_nanovg_text_draw(48, "sans", 0, 1, 1, 1, 1, 0, 40, "W"), 1); });
    EXPECT_NE(lit(), PixelSet{}) << "the same text draws";
}

// The context's GL objects live in the owning thread's GL context: another thread's calls
// answer as if drawn, but neither draw nor reach the owner's frame, nor end the context.
TEST_F(CapiNanoVGGL, AnotherThreadsCallsDrawNothing)
{
    ASSERT_EQ(qoz_nanovg_init(false), 1);
    ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    // Begun by hand instead of through frame(), because this frame has to stay open while the
    // other thread runs.
    ASSERT_EQ(qoz_nanovg_begin_frame(WIDTH, HEIGHT, 1), 1);
    std::thread other([] {
        // Calls that would have to create something answer 0 on the wrong thread, while drawing
        // calls and terminate answer 1 and do nothing.
        EXPECT_EQ(qoz_nanovg_init(true), 0);
        EXPECT_EQ(qoz_nanovg_load_font("sans", SANS), 0);
        EXPECT_EQ(qoz_nanovg_begin_frame(WIDTH, HEIGHT, 1), 1);
        EXPECT_EQ(qoz_nanovg_circle_draw_fill_color(10, 48, 24, 0, 1, 0, 1), 1);
        EXPECT_EQ(qoz_nanovg_end_frame(), 1);
        EXPECT_EQ(qoz_nanovg_terminate(), 1);
    });
    // Joined before anything is read or drawn, so the two threads' calls cannot overlap and the
    // checks see all that the other thread did.
    other.join();
    EXPECT_EQ(hosttest::lit_pixels(WIDTH, HEIGHT), PixelSet{}) << "the other thread drew nothing";
    // Drawn into the frame that was opened before the other thread ran. That it appears shows that
    // neither the other thread's end_frame nor its terminate touched the owner's context.
    white_square();
    EXPECT_EQ(qoz_nanovg_end_frame(), 1);
    EXPECT_EQ(pixel_at(16, 16), hosttest::Pixel({255, 255, 255, 255})) << "the owner's square";
    // The centre of the other thread's circle, looked up directly in the set and therefore with
    // its row turned round: 48 - 1 - 24 = 23.
    EXPECT_EQ(lit().count({48, HEIGHT - 1 - 24}), 0u) << "not the other's circle";
}

TEST_F(CapiNanoVGGL, AfterTheOwningWindowsKillANewWindowsInitDraws)
{
    ASSERT_EQ(qoz_nanovg_init(false), 1);
    frame(white_square);
    ASSERT_EQ(pixel_at(16, 16), hosttest::Pixel({255, 255, 255, 255}));

    core->kill_all_window3d();
    EXPECT_FALSE(vyk::g_nvg_initialized) << "the window's clean-up ended the context";
    EXPECT_EQ(vyk::nvg::get_num_contexts(), 0u);
    EXPECT_EQ(qoz_nanovg_init(false), 0) << "no window";
    // With no window left terminate answers 0, unlike the calls elsewhere in these tests that end
    // or skip a context while a window is open.
    EXPECT_EQ(qoz_nanovg_terminate(), 0);

    ASSERT_NO_FATAL_FAILURE(replace_window());
    // A new init is needed here: drawing calls without a context answer 1 too, so only the white
    // pixel below proves that this one works in the new window's GL context.
    ASSERT_EQ(qoz_nanovg_init(false), 1);
    frame(white_square);
    EXPECT_EQ(pixel_at(16, 16), hosttest::Pixel({255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

}  // namespace capi_nanovg_gl_test
