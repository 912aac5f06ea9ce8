#include "core/gui/nvg_demo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/gui/nvg_recorded_shapes.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vyk {
namespace {

const float PI = 3.14159265f;

class NvgDemoRecorded : public ::testing::Test {
protected:
    void SetUp() override { nvgBeginFrame(ctx, 800, 600, 1); }

    const std::vector<vgtest::RecordedCall>& calls() const { return rc.recorder().calls; }

    vgtest::RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
};

// At t = 0 each sample is (1 + sin C) / 2, C the third constant of its wave; the points stand
// w / 5 apart and 0.8 h of the box's height holds their range. The dots are two fills of six
// circles each: the coloured ring under the light centre.
TEST_F(NvgDemoRecorded, AtTimeZeroTheGraphsPointsStandWhereTheirWavesStart)
{
    const float x = 10, y = 20, w = 200, h = 100;
    const float third_constants[6] = {0.44f, 1.55f, 1.24f, 0.14f, 0.3f, 0.6f};
    NVG_drawGraph(ctx, x, y, w, h, 0);

    struct Dots {
        NVGcolor color;
        float radius;
    };
    const Dots dots[] = {{nvgRGBA(0, 160, 192, 255), 4}, {nvgRGBA(220, 220, 220, 255), 2}};
    for (const Dots& d : dots) {
        SCOPED_TRACE(testing::Message() << "radius " << d.radius);
        const std::vector<vgtest::RecordedCall> fills = nvgtest::solid_fills(calls(), d.color);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(fills[0].paths.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const nvgtest::Extent dot = nvgtest::extent_of(fills[0].paths[k]);
            EXPECT_NEAR(dot.centre_x(), x + k * w / 5, 0.01f);
            EXPECT_NEAR(dot.centre_y(), y + h * (1 + std::sin(third_constants[k])) / 2 * 0.8f,
                        0.01f);
            EXPECT_NEAR(dot.width() / 2, d.radius, 0.6f);
        }
    }
}

// The pupils follow the mouse as the right eye sees it, at most 0.4 ex across and 0.5 ey down;
// when sin(t / 2) is 1 they shrink to a fifth of their height and drop by 0.2 ey.
TEST_F(NvgDemoRecorded, ThePupilsFollowTheMouseAndBlink)
{
    const float x = 0, y = 0, w = 150, h = 100;
    const float ex = w * 0.23f, ey = h * 0.5f;
    const float left_x = x + ex, right_x = x + w - ex, eye_y = y + ey;
    const float br = std::min(ex, ey) * 0.5f;
    struct Case {
        const char* name;
        float mx, my, t;
        float shift_x, shift_y, height;
    };
    const Case cases[] = {
        {"on the right eye", right_x, eye_y, 0, 0, 0, 2 * br},
        {"far right", right_x + 1000, eye_y, 0, 0.4f * ex, 0, 2 * br},
        {"far below", right_x, eye_y + 1000, 0, 0, 0.5f * ey, 2 * br},
        {"near, up left", right_x - 0.5f * ex, eye_y - 0.5f * ey, 0, -0.05f * 0.4f * ex,
         -0.05f * 0.5f * ey, 2 * br},
        {"blinking", right_x, eye_y, PI, 0, 0.25f * ey * 0.8f, 2 * br * 0.2f},
    };
    const NVGcolor pupil = nvgRGBA(32, 32, 32, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.recorder().calls.clear();
        NVG_drawEyes(ctx, x, y, w, h, c.mx, c.my, c.t);

        const std::vector<vgtest::RecordedCall> pupils = nvgtest::solid_fills(calls(), pupil);
        ASSERT_EQ(pupils.size(), 2u);
        const float centres[2] = {left_x, right_x};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(pupils[i].paths.size(), 1u);
            const nvgtest::Extent p = nvgtest::extent_of(pupils[i].paths[0]);
            EXPECT_NEAR(p.centre_x(), centres[i] + c.shift_x, 0.02f);
            EXPECT_NEAR(p.centre_y(), eye_y + c.shift_y, 0.02f);
            EXPECT_NEAR(p.height(), c.height, 1.2f);
        }
    }
}

// Scripts choose the boxes: an empty one, and a paragraph without its face, still give only
// finite geometry (no division by a zero size reaches the back end).
TEST_F(NvgDemoRecorded, EmptyBoxesAndAMissingFaceDrawOnlyFiniteGeometry)
{
    NVG_drawEyes(ctx, 10, 10, 0, 0, 50, 50, 1);
    NVG_drawGraph(ctx, 10, 10, 0, 0, 1);
    NVG_drawParagraph(ctx, 10, 10, 0, 0, 10, 10);
    NVG_drawParagraph(ctx, 10, 10, 150, 100, 20, 12);
    NVG_drawColorwheel(ctx, 10, 10, 0, 0, 1);
    NVG_drawLines(ctx, 10, 10, 0, 0, 1);
    NVG_drawWidths(ctx, 10, 10, 0);
    NVG_drawCaps(ctx, 10, 10, 0);
    NVG_drawScissor(ctx, 10, 10, 1);
    ASSERT_FALSE(calls().empty());
    for (const vgtest::RecordedCall& call : calls()) {
        EXPECT_TRUE(std::isfinite(call.paint.innerColor.a));
        for (const vgtest::RecordedPath& path : call.paths) {
            for (const VgVertex& v : path.fill)
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            for (const VgVertex& v : path.stroke)
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
}

}  // namespace
}  // namespace vyk
