// The vector-drawing wrapper without a context: before init every operation is a no-op, and an
// init that cannot hand GL entry points over fails with its message and lists nothing.
#include "core/gui/nvg_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/null_renderer.h"
#include "tests/core/base/log_capture.h"

namespace {

namespace nvg = vyk::nvg;

// Matched as text against the captured log, where a failed init has to report it exactly once.
const char* const UNABLE_TO_INITIALIZE = "NanoVG - unable to initialize!";

// Reads the empty state through the globals and through the accessor functions, so a change that
// updates just one of the two views is noticed. The checks are EXPECTs: one failure does not hide
// the others, and the caller goes on to its next operation.
void expect_nothing_listed()
{
    EXPECT_FALSE(vyk::g_nvg_initialized);
    EXPECT_EQ(nvg::get_num_contexts(), 0u);
    EXPECT_TRUE(vyk::g_nvg_list.empty());
    EXPECT_EQ(vyk::NVG, nullptr);
    EXPECT_EQ(vyk::vgctx, nullptr);
    EXPECT_EQ(nvg::context_of_caller(), nullptr);
}

TEST(NvgWrapperTest, BeforeInitEveryOperationDoesNothing)
{
    const float colour[4] = {1, 0, 0, 1};
    // A marker that no real bounds of this text would plausibly hold. If text_bounds wrote even
    // one of the four floats, the loop after the operations would see a value other than -7.
    float bounds[4] = {-7, -7, -7, -7};
    // Wrapping the calls in std::function<void()> lets functions of different signatures run in
    // one loop. The lambdas that pass colour or bounds capture by reference, so both arrays have
    // to stay declared ahead of this list.
    const std::vector<std::function<void()>> operations = {
        [] { nvg::begin_frame(64, 64, 1); },
        [] { nvg::text_prepare(16, "sans", 0); },
        [] { nvg::text_draw(16, "sans", 0, 1, 1, 1, 1, 4, 20, "text"); },
        [] { nvg::font_params(16, "sans", 0); },
        [] { nvg::text_params(1, 0, 1); },
        [] { nvg::text(4, 20, "text"); },
        [&] { nvg::text_bounds(4, 20, bounds, "text"); },
        [] { nvg::text_color_background(4, 20, 0, 0, 0, 1, 2, "text"); },
        [] { nvg::begin_path(); },
        [] { nvg::move_to(1, 1); },
        [] { nvg::line_to(9, 9); },
        [] { nvg::bezier_to(1, 2, 3, 4, 5, 6); },
        [] { nvg::circle(5, 10, 10); },
        [] { nvg::ellipse(5, 3, 10, 10); },
        [] { nvg::rounded_rect(1, 1, 8, 8, 2); },
        [] { nvg::rect(1, 1, 8, 8); },
        [] { nvg::path_winding(2); },
        [] { nvg::close_path(); },
        [] { nvg::stroke(1, 1, 1, 1, 2); },
        [] { nvg::fill_color(1, 1, 1, 1); },
        [&] { nvg::fill_paint_linear_gradient(0, 0, 9, 9, colour, colour); },
        [&] { nvg::fill_paint_box_gradient(0, 0, 9, 9, 2, 3, colour, colour); },
        [&] { nvg::fill_paint_radial_gradient(5, 5, 1, 4, colour, colour); },
        [] { nvg::rounded_rect_draw_fill_color(8, 8, 2, 1, 1, 1, 0, 0, 1); },
        [&] { nvg::rounded_rect_draw_fill_gradient(8, 8, 2, 1, 1, colour, colour); },
        [] { nvg::rounded_rect_draw_stroke(8, 8, 2, 1, 1, 1, 0, 0, 1, 2); },
        [] { nvg::circle_draw_fill_color(5, 10, 10, 1, 0, 0, 1); },
        [&] { nvg::circle_draw_fill_gradient(5, 10, 10, colour, colour); },
        [] { nvg::circle_draw_stroke(5, 10, 10, 1, 0, 0, 1, 2); },
        [] { nvg::ellipse_draw_fill_color(5, 3, 10, 10, 1, 0, 0, 1); },
        [&] { nvg::ellipse_draw_fill_gradient(5, 3, 10, 10, colour, colour); },
        [] { nvg::ellipse_draw_stroke(5, 3, 10, 10, 1, 0, 0, 1, 2); },
        [] { nvg::reset(); },
        [] { nvg::save(); },
        [] { nvg::restore(); },
        [] { nvg::reset_transform(); },
        [] { nvg::translate(3, 4); },
        [] { nvg::rotate(0.5f); },
        [] { nvg::scale(2, 2); },
        [] { nvg::end_frame(); },
        [] { vyk::NVG_kill_all_contexts(); },
    };
    // The state is checked after each single operation instead of once at the end, so a failure
    // points to the call that changed it.
    for (size_t i = 0; i < operations.size(); ++i) {
        // The index is the position in the list above, counted from 0: "operation 6" is
        // text_bounds.
        SCOPED_TRACE("operation " + std::to_string(i));
        operations[i]();
        expect_nothing_listed();
    }
    for (float value : bounds)
        EXPECT_EQ(value, -7) << "text_bounds wrote nothing";
    // Kept out of the list because its result matters: without a context the load has to report
    // failure, whether or not the font exists on the machine.
    EXPECT_FALSE(nvg::load_font("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

TEST(NvgWrapperTest, BeforeInitTheRegistryIsEmptyAndCreatesNothing)
{
    vyk::NullRenderer renderer;
    // The renderer passed is a real object, so the 0 returned here comes from the missing init and
    // not from a null argument.
    EXPECT_EQ(nvg::create_context(&renderer, true), 0);
    EXPECT_EQ(nvg::get_num_contexts(), 0u);
    EXPECT_EQ(nvg::get_context_id(0), 0);
    EXPECT_EQ(vyk::NVG_get_context_nvg(0), nullptr);
    EXPECT_EQ(vyk::NVG_get_context(1), nullptr);
    expect_nothing_listed();
}

// Without entry points handed over, the back end would call missing ones: init fails at once.
TEST(NvgWrapperTest, InitWithoutAnOpenGLRendererFailsWithItsMessageAndListsNothing)
{
    // A non-null renderer of the wrong kind: it gets past a plain null check, so init has to
    // refuse it for what it is.
    vyk::NullRenderer not_opengl;
    struct Case {
        const char* name;
        vyk::Renderer* renderer;
    };
    const Case cases[] = {{"no renderer", nullptr}, {"not the OpenGL renderer", &not_opengl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool antialias : {false, true}) {
            // Made anew for each init, so the count of 1 belongs to that call alone. Two renderers
            // with two antialias values give four inits, each of which has to log the message by
            // itself.
            LogCapture log;
            EXPECT_FALSE(nvg::init(c.renderer, antialias));
            EXPECT_EQ(log.count(UNABLE_TO_INITIALIZE), 1u);
            expect_nothing_listed();
        }
    }
}

TEST(NvgWrapperTest, TerminateBeforeInitLogsAndLeavesTheWrapperEmpty)
{
    LogCapture log;
    // Terminating with nothing initialized still logs its success message and must not need a
    // renderer.
    nvg::terminate(nullptr);
    EXPECT_EQ(log.count("NanoVG - terminated ok."), 1u);
    expect_nothing_listed();
    nvg::terminate_for(nullptr);
    expect_nothing_listed();
}

}  // namespace
