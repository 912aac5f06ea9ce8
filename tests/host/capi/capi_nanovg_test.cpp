// The vector-graphics script functions without a context: what init and terminate answer
// without a core, a window or an OpenGL renderer, and every drawing function's 1 before init.
#include "host/capi/capi_nanovg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/gui/nvg_wrapper.h"
#include "host/core/kernel.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

// Calls the nanovg script functions where no NanoVG context exists and checks their answers and
// side effects. The setup grows from test to test: no core, then a started core without a window,
// then a window on the recording renderer. Contexts are counted through
// vyk::nvg::get_num_contexts, and g_nvg_initialized shows whether a refused init left the module
// marked as ready.
TEST(CapiNanoVGNoCore, InitAndTerminateAnswerZeroWithoutACore)
{
    ASSERT_EQ(qoz::Kernel::get()->get_core3d(), nullptr);
    EXPECT_EQ(qoz_nanovg_init(true), 0);
    EXPECT_EQ(qoz_nanovg_terminate(), 0);
    EXPECT_FALSE(vyk::g_nvg_initialized);
    // No fixture cleans up after a plain TEST, so the kernel that Kernel::get() handed out above
    // is killed here, before the fixture tests start a core of their own.
    qoz::Kernel::kill();
}

// Adds nothing to StartedCore; it only gives the tests below their suite name.
class CapiNanoVG : public capitest::StartedCore {};

// The window comes from a call to window(), which this test leaves out on purpose.
TEST_F(CapiNanoVG, InitAndTerminateAnswerZeroWithoutAWindow)
{
    EXPECT_EQ(qoz_nanovg_init(true), 0);
    EXPECT_EQ(qoz_nanovg_terminate(), 0);
    EXPECT_FALSE(vyk::g_nvg_initialized);
}

// The recording renderer is not the OpenGL one: no entry points reach the back end.
TEST_F(CapiNanoVG, InitOnAWindowThatDrawsWithoutOpenGLFailsWithItsMessage)
{
    // This call makes the window as well as checking it; without it the test would repeat the case
    // above.
    ASSERT_NE(window(), nullptr);
    // Must be alive before init runs, or the message would be missed.
    LogCapture log;
    EXPECT_EQ(qoz_nanovg_init(false), 0);
    EXPECT_EQ(log.count("NanoVG - unable to initialize!"), 1u);
    EXPECT_EQ(vyk::nvg::get_num_contexts(), 0u);
    // With a window present terminate answers 1 although init failed, so a 1 does not show that
    // there was a context to delete.
    EXPECT_EQ(qoz_nanovg_terminate(), 1);
}

TEST_F(CapiNanoVG, BeforeInitEveryDrawingFunctionAnswersOneAndLoadingAFontOrTheDemoZero)
{
    ASSERT_NE(window(), nullptr);
    // Colours for the gradient calls, one with components up to 1 and one up to 255. The lambdas
    // hold these arrays by reference, so they are declared before the list.
    const float red[4] = {1, 0, 0, 1};
    const float red_255[4] = {255, 0, 0, 255};
    // Seeded with -7 so that a write by text_bounds would show at the end.
    float bounds[4] = {-7, -7, -7, -7};
    const std::vector<std::function<int()>> drawing = {
        [] { return qoz_nanovg_begin_frame(64, 64, 1); },
        [] { return qoz_nanovg_text_draw(16, "sans", 0, 1, 1, 1, 1, 4, 20, "text"); },
        [] { return qoz_nanovg_text_prepare(16, "sans", 0); },
        [] { return qoz_nanovg_text_render(1, 1, 1, 1, 4, 20, "text"); },
        [] { return qoz_nanovg_font_params(16, "sans", 0); },
        [] { return qoz_nanovg_text_params(1, 0, 1); },
        [] { return qoz_nanovg_text(4, 20, "text"); },
        [&] { return qoz_nanovg_text_bounds(4, 20, bounds, "text"); },
        [] { return qoz_nanovg_rounded_rect_draw_fill_color(8, 8, 2, 1, 1, 1, 0, 0, 1); },
        [&] { return qoz_nanovg_rounded_rect_draw_fill_gradient(8, 8, 2, 1, 1, red, red_255); },
        [] { return qoz_nanovg_rounded_rect_draw_stroke(8, 8, 2, 1, 1, 1, 0, 0, 1, 2); },
        [] { return qoz_nanovg_circle_draw_stroke(5, 10, 10, 1, 0, 0, 1, 2); },
        [] { return qoz_nanovg_circle_draw_fill_color(5, 10, 10, 1, 0, 0, 1); },
        [&] { return qoz_nanovg_circle_draw_fill_gradient(5, 10, 10, red, red_255); },
        [] { return qoz_nanovg_begin_path(); },
        [] { return qoz_nanovg_move_to(1, 1); },
        [] { return qoz_nanovg_line_to(9, 9); },
        [] { return qoz_nanovg_bezier_to(1, 2, 3, 4, 5, 6); },
        [] { return qoz_nanovg_rect(1, 1, 8, 8); },
        [] { return qoz_nanovg_rounded_rect(1, 1, 8, 8, 2); },
        [] { return qoz_nanovg_circle(5, 10, 10); },
        [] { return qoz_nanovg_ellipse(5, 3, 10, 10); },
        [] { return qoz_nanovg_path_winding(2); },
        [] { return qoz_nanovg_close_path(); },
        [] { return qoz_nanovg_stroke(1, 1, 1, 1, 2); },
        [] { return qoz_nanovg_fill_color(1, 1, 1, 1); },
        [&] { return qoz_nanovg_fill_paint_linear_gradient(0, 0, 9, 9, red, red); },
        [&] { return qoz_nanovg_fill_paint_box_gradient(0, 0, 9, 9, 2, 3, red, red); },
        [&] { return qoz_nanovg_fill_paint_radial_gradient(5, 5, 1, 4, red, red); },
        [] { return qoz_nanovg_reset(); },
        [] { return qoz_nanovg_save(); },
        [] { return qoz_nanovg_restore(); },
        [] { return qoz_nanovg_reset_transform(); },
        [] { return qoz_nanovg_translate(3, 4); },
        [] { return qoz_nanovg_rotate(0.5f); },
        [] { return qoz_nanovg_scale(2, 2); },
        [&] { return qoz_nanovg_check_box_draw(1, 1, 30, 10, true, "box", red, red); },
        [&] { return qoz_nanovg_slider_draw(0.5f, 1, 1, 30, 10, red); },
        [&] { return qoz_nanovg_label_draw("label", 1, 1, 30, 10, red); },
        [&] { return qoz_nanovg_button_draw(0, "button", 1, 1, 30, 10, red); },
        [&] { return qoz_nanovg_window_draw("window", 1, 1, 30, 30, red, red); },
        [] { return qoz_nanovg_demo_graph_draw(1, 1, 30, 30, 1); },
        [] { return qoz_nanovg_demo_eyes_draw(1, 1, 30, 30, 5, 5, 1); },
        [] { return qoz_nanovg_end_frame(); },
    };
    // The number in a failure is the zero-based place in the list: function 0 is begin_frame,
    // function 7 is text_bounds. EXPECT lets the loop go on after a wrong answer.
    for (size_t i = 0; i < drawing.size(); ++i)
        EXPECT_EQ(drawing[i](), 1) << "function " << i;
    // An answer of 1 is therefore no sign that the out array was filled.
    for (float value : bounds)
        EXPECT_EQ(value, -7) << "text_bounds wrote nothing";
    // These two answer 0 in the same state, so the callers of this API cannot treat one value as
    // the refusal everywhere.
    EXPECT_EQ(qoz_nanovg_load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    EXPECT_EQ(qoz_nanovg_render_demo(64, 64, 0, 0, 1), 0);
    // None of the calls above may create a context as a side effect.
    EXPECT_EQ(vyk::nvg::get_num_contexts(), 0u);
}

}  // namespace
