// The vector-graphics context's state on the CPU: frame defaults, the state stack, global
// alpha, transforms and scissors, seen through a recording back end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_transform.h"
#include "tests/core/gui/vg_paint_eval.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vg_state_test {

using namespace vyk;
using vgtest::RecordingContext;

namespace {

const float PI = 3.14159265f;

// Compares channel by channel, so a failure shows which one differs.
void expect_color(const NVGcolor& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// Elements 0 to 3 hold the scale and rotation, 4 and 5 the translation.
void expect_identity(const float* t)
{
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(t[i], identity[i]) << "element " << i;
}

// Everything a state holds set away from its default.
void disturb_state(NVGcontext* ctx)
{
    nvgFillColor(ctx, nvgRGBA(1, 2, 3, 4));
    nvgGlobalAlpha(ctx, 0.3f);
    nvgTranslate(ctx, 5, 6);
    nvgScissor(ctx, 0, 0, 10, 10);
    // The remaining fields are written straight into the top level of the stack, without going
    // through the drawing calls.
    VgState& s = vg_state(ctx);
    s.stroke_width = 7;
    s.miter_limit = 2;
    s.line_cap = NVG_ROUND;
    s.line_join = NVG_BEVEL;
    s.font_size = 30;
    s.text_align = NVG_ALIGN_CENTER;
}

// Shared by the tests for a new context, a new frame and a reset, which must all arrive at the
// same values.
void expect_default_state(const VgState& s)
{
    expect_color(s.fill.innerColor, 1, 1, 1, 1);
    expect_color(s.fill.outerColor, 1, 1, 1, 1);
    expect_color(s.stroke.innerColor, 0, 0, 0, 1);
    expect_identity(s.fill.xform);
    EXPECT_FLOAT_EQ(s.fill.feather, 1.0f);
    EXPECT_FLOAT_EQ(s.stroke_width, 1.0f);
    EXPECT_EQ(s.line_cap, NVG_BUTT);
    EXPECT_EQ(s.line_join, NVG_MITER);
    EXPECT_FLOAT_EQ(s.miter_limit, 10.0f);
    EXPECT_FLOAT_EQ(s.alpha, 1.0f);
    expect_identity(s.xform);
    // A negative extent means that no scissor is set. Zero would not do, as it stands for a
    // scissor that lets nothing through.
    EXPECT_LT(s.scissor.extent[0], 0.0f);
    EXPECT_FLOAT_EQ(s.font_size, 16.0f);
    EXPECT_EQ(s.text_align, NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE);
}

// The window-space point the context records for a local point under its current transform.
void recorded_point(NVGcontext* ctx, float x, float y, float* wx, float* wy)
{
    // Starting a new path drops the commands recorded so far, so the values read below belong to
    // this point alone.
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, x, y);
    // One move is stored as three floats: the command, then x and y. A failure here leaves only
    // this helper, not the calling test, and the two results stay unset.
    ASSERT_EQ(ctx->commands.size(), 3u);
    *wx = ctx->commands[1];
    *wy = ctx->commands[2];
}

}  // namespace

TEST(VgState, AFrameStartsFromTheDefaultStateWithTolerancesOfItsPixelRatio)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    // The defaults are in place even before the first frame begins.
    expect_default_state(vg_state(ctx));

    disturb_state(ctx);
    // Leaves two levels on the stack, both away from the defaults, so the new frame has to drop
    // one and reset the other.
    nvgSave(ctx);
    nvgBeginFrame(ctx, 320, 200, 2);
    EXPECT_EQ(ctx->nstates, 1);
    expect_default_state(vg_state(ctx));
    // Tolerances and fringe shrink with the pixel ratio, here 2: 0.25 / 2 = 0.125, 0.01 / 2 =
    // 0.005 and 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(ctx->tess_tol, 0.125f);
    EXPECT_FLOAT_EQ(ctx->dist_tol, 0.005f);
    EXPECT_FLOAT_EQ(ctx->fringe_width, 0.5f);
    EXPECT_FLOAT_EQ(rc.recorder().view[0], 320);
    EXPECT_FLOAT_EQ(rc.recorder().view[1], 200);
    EXPECT_FLOAT_EQ(rc.recorder().view[2], 2);

    nvgEndFrame(ctx);
    // The flush happens although nothing was drawn in the frame.
    EXPECT_EQ(rc.recorder().flushes, 1);
}

TEST(VgState, RestoreBringsBackTheSavedStateAndAnUnmatchedRestoreDoesNothing)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    // Set before the save, so green is what the restore has to bring back over the red.
    nvgFillColor(ctx, nvgRGBAf(0, 1, 0, 1));
    nvgSave(ctx);
    nvgFillColor(ctx, nvgRGBAf(1, 0, 0, 1));
    nvgTranslate(ctx, 3, 4);
    nvgRestore(ctx);
    expect_color(vg_state(ctx).fill.innerColor, 0, 1, 0, 1);
    expect_identity(vg_state(ctx).xform);

    // The one save is already matched. These two find only the bottom level, which has to stay
    // with its colour.
    nvgRestore(ctx);
    nvgRestore(ctx);
    EXPECT_EQ(ctx->nstates, 1);
    expect_color(vg_state(ctx).fill.innerColor, 0, 1, 0, 1);
}

TEST(VgState, TheStackHoldsThirtyTwoLevelsAndSavesBeyondThemAreIgnored)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    // The stack starts with one level, so the saves up to level 31 fill it to 32. Those for 32 to
    // 39 are ignored, yet their alphas still land on the top level.
    for (int level = 1; level < 40; ++level) {
        nvgSave(ctx);
        nvgGlobalAlpha(ctx, level / 100.0f);
    }
    EXPECT_EQ(ctx->nstates, VG_MAX_STATES);
    // The saves past the limit changed the top level in place.
    EXPECT_FLOAT_EQ(vg_state(ctx).alpha, 0.39f);
    // The level below the top was last written in round 30, hence 0.30.
    nvgRestore(ctx);
    EXPECT_FLOAT_EQ(vg_state(ctx).alpha, 0.30f);
    // More restores than there are levels left; the surplus ones do nothing once the bottom is
    // reached.
    for (int i = 0; i < 40; ++i)
        nvgRestore(ctx);
    EXPECT_EQ(ctx->nstates, 1);
    // The loop saved before it first set an alpha, so the bottom level still has its default.
    EXPECT_FLOAT_EQ(vg_state(ctx).alpha, 1.0f);
}

TEST(VgState, ResetGivesTheTopLevelItsDefaultsAndLeavesTheSavedOnes)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    disturb_state(ctx);
    // The save copies the disturbed state, so the reset works on the copy and the original waits
    // underneath.
    nvgSave(ctx);
    nvgReset(ctx);
    expect_default_state(vg_state(ctx));
    nvgRestore(ctx);
    EXPECT_FLOAT_EQ(vg_state(ctx).alpha, 0.3f);
    EXPECT_FLOAT_EQ(vg_state(ctx).xform[4], 5.0f);
}

TEST(VgState, GlobalAlphaIsKeptWithinZeroAndOne)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    // The calls follow each other on one context, and each replaces the alpha instead of
    // multiplying it: 3 gives 1 even after the 0 before it. NaN fails every ordered comparison, so
    // it needs a case of its own and ends up as fully opaque.
    const struct {
        float given, kept;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 1.0f}};
    for (const auto& c : cases) {
        nvgGlobalAlpha(ctx, c.given);
        EXPECT_FLOAT_EQ(vg_state(ctx).alpha, c.kept) << c.given;
    }
}

TEST(VgState, EveryCallOnANullContextDoesNothing)
{
    // Wrapped as functions so that one loop can run them all. They have no result to check; the
    // test passes when each one returns.
    const std::function<void()> calls[] = {
        [] { nvgBeginFrame(nullptr, 1, 1, 1); },   [] { nvgEndFrame(nullptr); },
        [] { nvgSave(nullptr); },                  [] { nvgRestore(nullptr); },
        [] { nvgReset(nullptr); },                 [] { nvgGlobalAlpha(nullptr, 1); },
        [] { nvgResetTransform(nullptr); },        [] { nvgTranslate(nullptr, 1, 1); },
        [] { nvgRotate(nullptr, 1); },             [] { nvgScale(nullptr, 1, 1); },
        [] { nvgBeginPath(nullptr); },             [] { nvgMoveTo(nullptr, 1, 1); },
        [] { nvgLineTo(nullptr, 1, 1); },          [] { nvgBezierTo(nullptr, 1, 1, 1, 1, 1, 1); },
        [] { nvgArc(nullptr, 1, 1, 1, 0, 1, NVG_CW); }, [] { nvgRect(nullptr, 1, 1, 1, 1); },
        [] { nvgRoundedRect(nullptr, 1, 1, 1, 1, 1); }, [] { nvgEllipse(nullptr, 1, 1, 1, 1); },
        [] { nvgCircle(nullptr, 1, 1, 1); },       [] { nvgClosePath(nullptr); },
        [] { nvgPathWinding(nullptr, NVG_HOLE); }, [] { nvgFillColor(nullptr, NVGcolor{}); },
        [] { nvgFillPaint(nullptr, NVGpaint{}); }, [] { nvgFill(nullptr); },
        [] { nvgScissor(nullptr, 1, 1, 1, 1); },   [] { nvgIntersectScissor(nullptr, 1, 1, 1, 1); },
        [] { nvgResetScissor(nullptr); },
    };
    for (const auto& call : calls)
        call();
    // Without a back end no context is made, so the caller gets null.
    EXPECT_EQ(vg_create_context(nullptr, 0), nullptr);
    // A gradient has to return some paint even without a context. A feather of 0 marks it as
    // blank, since gradients made with a context have at least 1.
    const NVGpaint none = nvgLinearGradient(nullptr, 0, 0, 1, 1, NVGcolor{}, NVGcolor{});
    EXPECT_EQ(none.feather, 0.0f);
}

// ---- transforms ----

TEST(VgTransform, TheAffineHelpersComposeInvertAndMeasure)
{
    float t[6], s[6];
    vg_xform_translate(t, 10, 20);
    vg_xform_scale(s, 2, 3);
    vg_xform_multiply(t, s);  // translate, then scale
    float x, y;
    // The point (1, 1) moves to (11, 21) and is then scaled to (22, 63).
    vg_xform_point(&x, &y, t, 1, 1);
    EXPECT_FLOAT_EQ(x, 22);
    EXPECT_FLOAT_EQ(y, 63);

    // Set afresh because the multiply above wrote its result into t.
    vg_xform_translate(t, 10, 20);
    vg_xform_premultiply(t, s);  // scale, then translate
    // In this order (1, 1) is scaled to (2, 3) first and then moved to (12, 23).
    vg_xform_point(&x, &y, t, 1, 1);
    EXPECT_FLOAT_EQ(x, 12);
    EXPECT_FLOAT_EQ(y, 23);

    float r[6], inverse[6];
    vg_xform_rotate(r, 0.7f);
    vg_xform_multiply(t, r);
    // A round trip through scale, translation and rotation: the point sent through t must come
    // back through the inverse. Without an inverse the checks below would mean nothing, so the
    // test stops.
    ASSERT_TRUE(vg_xform_inverse(inverse, t));
    float bx, by;
    vg_xform_point(&x, &y, t, 3, -4);
    vg_xform_point(&bx, &by, inverse, x, y);
    EXPECT_NEAR(bx, 3, 1e-4);
    EXPECT_NEAR(by, -4, 1e-4);

    // A scale of 0 flattens the plane to a line, which cannot be undone. The output is still
    // filled, with the identity, so a caller never reads unset values.
    vg_xform_scale(s, 0, 5);
    EXPECT_FALSE(vg_xform_inverse(inverse, s));
    expect_identity(inverse);

    // The axes are stretched by 2 and 4, which averages 3; the rotation added after it does not
    // change their lengths.
    vg_xform_scale(s, 2, 4);
    vg_xform_multiply(s, r);
    EXPECT_NEAR(vg_xform_average_scale(s), 3.0f, 1e-5);
}

TEST(VgTransform, EachCallActsInTheLocalSpaceOfTheOnesBefore)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    // Points pass through these in reverse: the scale given last acts first, the translation given
    // first acts last.
    nvgTranslate(ctx, 10, 0);
    nvgRotate(ctx, PI / 2);
    nvgScale(ctx, 2, 3);
    float x, y;
    // (1, 1) scaled to (2, 3), turned a quarter clockwise on screen to (-3, 2), moved to (7, 2).
    recorded_point(ctx, 1, 1, &x, &y);
    EXPECT_NEAR(x, 7, 1e-4);
    EXPECT_NEAR(y, 2, 1e-4);

    // Points already recorded keep the transform they were recorded under.
    nvgLineTo(ctx, 0, 0);
    nvgResetTransform(ctx);
    nvgLineTo(ctx, 0, 0);
    // Three commands of three floats each, so index 4 is the x of the first line and index 7 that
    // of the second. The same local point gives 10 before the reset and 0 after it.
    ASSERT_EQ(ctx->commands.size(), 9u);
    EXPECT_NEAR(ctx->commands[4], 10, 1e-4);
    EXPECT_NEAR(ctx->commands[7], 0, 1e-4);
}

// ---- scissor ----

TEST(VgScissor, ARectangleIsKeptCentredInItsOwnSpaceUnderTheTransform)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    nvgTranslate(ctx, 10, 20);
    nvgScale(ctx, 2, 2);
    nvgScissor(ctx, 1, 2, 8, 4);
    const VgScissor& s = vg_state(ctx).scissor;
    // Half sizes stay in local units, 8 / 2 and 4 / 2; the scale of 2 is carried by the scissor's
    // transform. The samples below lie half a pixel to either side of the window edges.
    EXPECT_FLOAT_EQ(s.extent[0], 4);
    EXPECT_FLOAT_EQ(s.extent[1], 2);
    // The rectangle covers window x 12..28, y 24..32.
    EXPECT_TRUE(vgtest::inside_scissor(s, 12.5f, 24.5f));
    EXPECT_TRUE(vgtest::inside_scissor(s, 27.5f, 31.5f));
    EXPECT_FALSE(vgtest::inside_scissor(s, 11.5f, 28));
    EXPECT_FALSE(vgtest::inside_scissor(s, 20, 32.5f));

    // A negative width is raised to 0, giving an empty scissor. Kept as it is, it would read as no
    // scissor at all.
    nvgScissor(ctx, 0, 0, -5, 3);
    EXPECT_FLOAT_EQ(vg_state(ctx).scissor.extent[0], 0);
    nvgResetScissor(ctx);
    EXPECT_LT(vg_state(ctx).scissor.extent[0], 0);
    EXPECT_LT(vg_state(ctx).scissor.extent[1], 0);
}

TEST(VgScissor, ARotatedScissorClipsAlongItsTiltedEdge)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    nvgTranslate(ctx, 32, 32);
    nvgRotate(ctx, PI / 4);
    nvgScissor(ctx, -10, -10, 20, 20);
    const VgScissor& s = vg_state(ctx).scissor;
    // A diamond with corners 14.1 px from the centre along the axes.
    EXPECT_TRUE(vgtest::inside_scissor(s, 32 + 13.5f, 32));
    // Along the diagonal the edge is only 10 from the centre, while this point is 14.1 away. An
    // upright box around the diamond would wrongly let it in.
    EXPECT_FALSE(vgtest::inside_scissor(s, 32 + 10, 32 + 10));
    // The tilted edge is pinned from both sides: 6.5 on each axis is 9.2 from the centre, inside
    // 10, and 7.5 is 10.6, outside.
    EXPECT_TRUE(vgtest::inside_scissor(s, 32 + 6.5f, 32 + 6.5f));
    EXPECT_FALSE(vgtest::inside_scissor(s, 32 + 7.5f, 32 + 7.5f));
}

TEST(VgScissor, IntersectingKeepsTheOverlapAsAnAxisAlignedRectangle)
{
    // The two scissors are given as x, y, width, height but the result as corners. In the first
    // case 10 to 30 meets 20 to 50 across and 15 to 45 down, which leaves 20 to 30 and 15 to 30.
    const struct {
        const char* name;
        float first[4];
        float rotate;  // applied between the two calls
        float second[4];
        float window[4];  // expected min x, min y, max x, max y; empty when max < min
    } cases[] = {
        {"overlap", {10, 10, 20, 20}, 0, {20, 15, 30, 30}, {20, 15, 30, 30}},
        {"inside", {10, 10, 40, 40}, 0, {20, 20, 5, 5}, {20, 20, 25, 25}},
        {"disjoint", {0, 0, 10, 10}, 0, {20, 20, 10, 10}, {0, 0, -1, -1}},
        // A square turned by 45 degrees seen from the turned space is a bigger square.
        {"turned", {-10, -10, 20, 20}, PI / 4, {-100, -100, 200, 200},
         {-14.142f, -14.142f, 14.142f, 14.142f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingContext rc;
        NVGcontext* ctx = rc.ctx();
        nvgBeginFrame(ctx, 64, 64, 1);
        nvgScissor(ctx, c.first[0], c.first[1], c.first[2], c.first[3]);
        // Rotating after the first scissor makes the second one live in another space. Seen from
        // there the half size of the first grows to 10 * cos 45 + 10 * sin 45 = 14.142, and the
        // second is large enough to cut nothing off.
        nvgRotate(ctx, c.rotate);
        nvgIntersectScissor(ctx, c.second[0], c.second[1], c.second[2], c.second[3]);
        const VgScissor& s = vg_state(ctx).scissor;
        // With no overlap the area has to be zero, but the extent must not be negative, or
        // clipping would be switched off instead of hiding everything.
        if (c.window[2] < c.window[0]) {
            EXPECT_EQ(s.extent[0] * s.extent[1], 0.0f);
            EXPECT_GE(s.extent[0], 0.0f);
            continue;
        }
        // Back in the space the rectangle was given in, it is axis-aligned with these corners.
        float inverse[6], to_local[6];
        // The scissor's transform leads from its own space to the window. Following it with the
        // inverse of the current transform gives its place in local space.
        vg_xform_inverse(inverse, vg_state(ctx).xform);
        // Worked on as a copy, since the multiply writes into its first argument and the state is
        // only read here.
        for (int i = 0; i < 6; ++i)
            to_local[i] = s.xform[i];
        vg_xform_multiply(to_local, inverse);
        // Elements 1 and 2 are the tilt, so zeros mean that the sides run along the local axes.
        EXPECT_NEAR(to_local[1], 0, 1e-5);
        EXPECT_NEAR(to_local[2], 0, 1e-5);
        // Elements 4 and 5 are the centre; taking away or adding the half sizes gives the corners.
        EXPECT_NEAR(to_local[4] - s.extent[0], c.window[0], 1e-3);
        EXPECT_NEAR(to_local[5] - s.extent[1], c.window[1], 1e-3);
        EXPECT_NEAR(to_local[4] + s.extent[0], c.window[2], 1e-3);
        EXPECT_NEAR(to_local[5] + s.extent[1], c.window[3], 1e-3);
    }
}

TEST(VgScissor, IntersectingWithNoScissorSetsTheRectangle)
{
    RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
    nvgBeginFrame(ctx, 64, 64, 1);
    // An unset scissor counts as no limit, so the rectangle is kept whole: its centre is (4 + 10 /
    // 2, 6 + 20 / 2) = (9, 16) and its half sizes are 5 and 10.
    nvgIntersectScissor(ctx, 4, 6, 10, 20);
    const VgScissor& s = vg_state(ctx).scissor;
    EXPECT_FLOAT_EQ(s.xform[4], 9);
    EXPECT_FLOAT_EQ(s.xform[5], 16);
    EXPECT_FLOAT_EQ(s.extent[0], 5);
    EXPECT_FLOAT_EQ(s.extent[1], 10);
}

}  // namespace vg_state_test
