// Colours and paints on the CPU: bytes, floats and HSLA; the three gradients read as the back
// end reads them; paints carried by the transform; fills handing over the paint times alpha.
#include <gtest/gtest.h>

#include <cmath>

#include "core/gui/vg/vg_context.h"
#include "tests/core/gui/vg_paint_eval.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vg_paint_test {

using namespace vyk;
using vgtest::paint_ramp;
using vgtest::RecordingContext;

namespace {

// The two ends share no colour channel, so a check on r or b alone shows which end of a paint it
// reads.
const NVGcolor RED = {1, 0, 0, 1};
const NVGcolor BLUE = {0, 0, 1, 1};

class VgPaints : public ::testing::Test {
protected:
    // Each test draws inside an open frame of 64 by 64 at pixel ratio 1, so one unit is one pixel
    // and the fringe is 1.
    void SetUp() override { nvgBeginFrame(ctx, 64, 64, 1); }
    RecordingContext rc;
    // Initialised from rc, so it must stay declared below it. The context belongs to rc and is
    // deleted with it.
    NVGcontext* ctx = rc.ctx();
};

}  // namespace

TEST(VgColor, BytesFloatsAndHueSaturationLightnessGiveTheirColours)
{
    // Bytes are divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    const NVGcolor bytes = nvgRGBA(255, 0, 51, 102);
    EXPECT_FLOAT_EQ(bytes.r, 1);
    EXPECT_FLOAT_EQ(bytes.b, 0.2f);
    EXPECT_FLOAT_EQ(bytes.a, 0.4f);
    const NVGcolor floats = nvgRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(floats.g, 0.2f);

    // Hue is a fraction of a full turn, so 1/3 is green, 2/3 is blue and -1/3 lands on 2/3. For
    // the dark cyan, lightness 0.25 at full saturation lets the channels run from 0 to 0.5. Alpha
    // is a byte, unlike the other three.
    const struct {
        float h, s, l;
        unsigned char a;
        NVGcolor expected;
    } cases[] = {
        {0, 1, 0.5f, 255, {1, 0, 0, 1}},
        {1.0f / 3, 1, 0.5f, 255, {0, 1, 0, 1}},
        {2.0f / 3, 1, 0.5f, 255, {0, 0, 1, 1}},
        {-1.0f / 3, 1, 0.5f, 255, {0, 0, 1, 1}},   // hue wraps round
        {1.0f / 6, 1, 0.5f, 0, {1, 1, 0, 0}},       // yellow, alpha from its byte
        {0.5f, 1, 0.25f, 51, {0, 0.5f, 0.5f, 0.2f}}, // dark cyan
        {0.3f, 0, 0.6f, 255, {0.6f, 0.6f, 0.6f, 1}}, // no saturation: grey
        {0.3f, 2, 1.5f, 255, {1, 1, 1, 1}},          // clamped: white
    };
    for (const auto& c : cases) {
        const NVGcolor got = nvgHSLA(c.h, c.s, c.l, c.a);
        SCOPED_TRACE(testing::Message() << "h " << c.h << " s " << c.s << " l " << c.l);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5);
        EXPECT_NEAR(got.a, c.expected.a, 1e-5);
    }
}

TEST_F(VgPaints, ALinearGradientRampsAlongItsLineAndHoldsItsEndColoursBeyond)
{
    // The line goes 40 across and 30 down, so its unit direction is (0.8, 0.6), which the sample
    // points below are built from.
    const NVGpaint paint = nvgLinearGradient(ctx, 10, 20, 50, 50, RED, BLUE);  // 50 long
    EXPECT_FLOAT_EQ(paint.innerColor.r, 1);
    EXPECT_FLOAT_EQ(paint.outerColor.b, 1);
    const struct {
        float along, across, ramp;
    } cases[] = {{0, 0, 0}, {50, 0, 1}, {25, 0, 0.5f}, {10, 30, 0.2f}, {-40, -7, 0}, {90, 12, 1}};
    // Each sample is given as a distance along the line and one at right angles to it; only the
    // first may change the ramp. For along 10, across 30 the point is (10 + 8 - 18, 20 + 6 + 24) =
    // (0, 50) and the ramp 10 / 50 = 0.2.
    for (const auto& c : cases) {
        const float x = 10 + c.along * 0.8f - c.across * 0.6f;
        const float y = 20 + c.along * 0.6f + c.across * 0.8f;
        EXPECT_NEAR(paint_ramp(paint, x, y), c.ramp, 1e-3) << "along " << c.along << " across " << c.across;
    }
    // No length: the ramp runs downward over one pixel.
    const NVGpaint point = nvgLinearGradient(ctx, 5, 5, 5, 5, RED, BLUE);
    // The one-pixel ramp is centred on the point, from y 4.5 to y 5.5, and x plays no part.
    EXPECT_NEAR(paint_ramp(point, 100, 4.5f), 0.0f, 1e-3);
    EXPECT_NEAR(paint_ramp(point, 100, 5.5f), 1.0f, 1e-3);
}

TEST_F(VgPaints, RadialAndBoxGradientsGiveTheInnerColourInsideAndTheOuterBeyond)
{
    const NVGpaint radial = nvgRadialGradient(ctx, 32, 32, 10, 30, RED, BLUE);
    const struct {
        float distance, ramp;
    } radial_cases[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {45, 1}};
    // Sampled to the right and upward, since the ramp depends on distance alone: at 20 it is (20 -
    // 10) / (30 - 10) = 0.5.
    for (const auto& c : radial_cases) {
        EXPECT_NEAR(paint_ramp(radial, 32 + c.distance, 32), c.ramp, 1e-3) << c.distance;
        EXPECT_NEAR(paint_ramp(radial, 32, 32 - c.distance), c.ramp, 1e-3) << c.distance;
    }

    // A 40 x 20 box at (10, 10), corner radius 4, feather 6: the ramp is centred on its edge.
    const NVGpaint box = nvgBoxGradient(ctx, 10, 10, 40, 20, 4, 6, RED, BLUE);
    // The box spans x 10 to 50 and y 10 to 30, and the ramp runs from 3 inside an edge to 3
    // outside it. The point (30, 11.5) lies 1.5 inside the top edge, giving (3 - 1.5) / 6 = 0.25.
    const struct {
        float x, y, ramp;
    } box_cases[] = {{30, 20, 0}, {13, 20, 0}, {10, 20, 0.5f}, {7, 20, 1}, {30, 7, 1}, {30, 11.5f, 0.25f}};
    for (const auto& c : box_cases)
        EXPECT_NEAR(paint_ramp(box, c.x, c.y), c.ramp, 1e-3) << c.x << ", " << c.y;

    // A feather below one pixel is one pixel.
    EXPECT_FLOAT_EQ(nvgBoxGradient(ctx, 0, 0, 5, 5, 0, 0, RED, BLUE).feather, 1);
    // Equal radii leave a ramp of no length, which is widened to one pixel in the same way.
    EXPECT_FLOAT_EQ(nvgRadialGradient(ctx, 0, 0, 5, 5, RED, BLUE).feather, 1);
}

TEST_F(VgPaints, APaintIsPlacedByTheTransformInForceWhenItIsSet)
{
    nvgTranslate(ctx, 100, 0);
    nvgScale(ctx, 2, 2);
    // The paint is given in local units: x 0 to 10 becomes window x 100 to 120 under the scale of
    // 2 and the shift of 100.
    nvgFillPaint(ctx, nvgLinearGradient(ctx, 0, 0, 10, 0, RED, BLUE));
    nvgResetTransform(ctx);  // changes nothing for the paint already set
    const NVGpaint& fill = vg_state(ctx).fill;
    EXPECT_NEAR(paint_ramp(fill, 100, 7), 0, 1e-3);
    EXPECT_NEAR(paint_ramp(fill, 110, 7), 0.5f, 1e-3);
    EXPECT_NEAR(paint_ramp(fill, 120, 7), 1, 1e-3);

    // A plain colour replaces the whole paint, so no placement or second colour of the gradient
    // may be left behind.
    nvgFillColor(ctx, RED);
    EXPECT_FLOAT_EQ(vg_state(ctx).fill.xform[4], 0);
    EXPECT_FLOAT_EQ(vg_state(ctx).fill.outerColor.r, 1);
    EXPECT_FLOAT_EQ(vg_state(ctx).fill.extent[0], 0);
}

TEST_F(VgPaints, AFillHandsOverItsPaintTimesTheGlobalAlphaWithScissorAndBounds)
{
    nvgFillPaint(ctx, nvgLinearGradient(ctx, 0, 0, 0, 10, nvgRGBAf(1, 0, 0, 0.8f), nvgRGBAf(0, 0, 1, 0.4f)));
    nvgGlobalAlpha(ctx, 0.5f);
    nvgScissor(ctx, 1, 2, 30, 40);
    nvgBeginPath(ctx);
    nvgRect(ctx, 4, 5, 20, 10);
    nvgFill(ctx);
    const auto& calls = rc.recorder().calls;
    // Stops the test here if nothing was recorded, as the next line indexes the list.
    ASSERT_EQ(calls.size(), 1u);
    const vgtest::RecordedCall& call = calls[0];
    EXPECT_EQ(call.kind, vgtest::CallKind::FILL);
    // Both ends are scaled by the global alpha: 0.8 * 0.5 = 0.4 and 0.4 * 0.5 = 0.2. The colour
    // channels are not multiplied.
    EXPECT_FLOAT_EQ(call.paint.innerColor.a, 0.4f);
    EXPECT_FLOAT_EQ(call.paint.outerColor.a, 0.2f);
    EXPECT_FLOAT_EQ(call.paint.innerColor.r, 1);
    // A scissor is held as half sizes around a centre: 30 / 2 = 15, and the centre's y is 2 + 40 /
    // 2 = 22.
    EXPECT_FLOAT_EQ(call.scissor.extent[0], 15);
    EXPECT_FLOAT_EQ(call.scissor.xform[5], 22);
    EXPECT_FLOAT_EQ(call.fringe, 1);
    // Bounds are min x, min y, max x, max y, not a position and size: 4 + 20 = 24 and 5 + 10 = 15.
    const float bounds[4] = {4, 5, 24, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(call.bounds[i], bounds[i]);
    // The state's own paint keeps its alpha.
    EXPECT_FLOAT_EQ(vg_state(ctx).fill.innerColor.a, 0.8f);

    // Ending the frame flushes, which moves the recorded calls to the flushed list. The reference
    // named call points into the emptied list, so it must not be read from here on.
    nvgEndFrame(ctx);
    EXPECT_TRUE(rc.recorder().calls.empty());
    EXPECT_EQ(rc.recorder().flushed.size(), 1u);
}

}  // namespace vg_paint_test
