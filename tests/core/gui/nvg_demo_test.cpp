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

const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The paragraph in its column at (300, 50), 150 wide, with "sans" loaded.
class NvgParagraph : public ::testing::Test {
protected:
    static constexpr float X = 300, Y = 50, WIDTH = 150;

    void SetUp() override
    {
        ASSERT_GE(nvgCreateFont(ctx, "sans", SANS), 0);
        nvgBeginFrame(ctx, 800, 600, 1);
    }

    std::vector<vgtest::RecordedCall> draw(float mx, float my)
    {
        rc.recorder().calls.clear();
        NVG_drawParagraph(ctx, X, Y, WIDTH, 100, mx, my);
        return rc.recorder().calls;
    }

    // The tooltip's bubble: its grey whatever the alpha.
    static const vgtest::RecordedCall* bubble(const std::vector<vgtest::RecordedCall>& calls)
    {
        for (const vgtest::RecordedCall& call : calls) {
            const NVGcolor c = call.paint.innerColor;
            if (call.kind == vgtest::CallKind::FILL && nvgtest::same_color(c, nvgRGBAf(220 / 255.0f, 220 / 255.0f, 220 / 255.0f, c.a)))
                return &call;
        }
        return nullptr;
    }

    vgtest::RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
};

// The caret and the amber line number appear only while the mouse is inside the column over a
// row, and that row alone is lit.
TEST_F(NvgParagraph, TheCaretAndLineNumberShowOnlyWhileTheMouseIsOverARow)
{
    struct Case {
        const char* name;
        float mx, my;
        size_t amber, lit;
    };
    const Case cases[] = {
        {"over the first row", X + 20, Y + 2, 2, 1},
        {"over the second row", X + 20, Y + 25, 2, 1},
        {"left of the column", X - 1, Y + 2, 0, 0},
        {"on its right edge", X + WIDTH, Y + 2, 0, 0},
        {"above it", X + 20, Y - 1, 0, 0},
        {"below the rows", X + 20, Y + 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<vgtest::RecordedCall> calls = draw(c.mx, c.my);
        EXPECT_EQ(nvgtest::solid_fills(calls, nvgRGBA(255, 192, 0, 255)).size(), c.amber);
        EXPECT_EQ(nvgtest::solid_fills(calls, nvgRGBA(255, 255, 255, 64)).size(), c.lit);
        EXPECT_GT(nvgtest::solid_fills(calls, nvgRGBA(255, 255, 255, 16)).size(), 3u);
    }
}

// The tooltip is gone while the mouse is over its box and fully there from one box size past
// its edge; in between it fades with the distance from the box's centre.
TEST_F(NvgParagraph, TheTooltipFadesOutAsTheMouseComesNear)
{
    const std::vector<vgtest::RecordedCall> away = draw(5000, 5000);
    const vgtest::RecordedCall* far_bubble = bubble(away);
    ASSERT_NE(far_bubble, nullptr);
    EXPECT_FLOAT_EQ(far_bubble->paint.innerColor.a, 1);
    // The bubble is the box grown by 2 with a tip 10 above the box.
    const float* b = far_bubble->bounds;
    const float box_width = b[2] - b[0] - 4;
    const float centre_x = (b[0] + b[2]) / 2;
    const float centre_y = (b[1] + 10 + b[3] - 2) / 2;
    ASSERT_GT(box_width, 100);

    struct Case {
        const char* name;
        float mx, my;
        float alpha;
    };
    const Case cases[] = {
        {"over the box", centre_x, centre_y, 0},
        {"three quarters of a width off", centre_x + 0.75f * box_width, centre_y, 0.25f},
        {"a width past its edge", centre_x - 1.5f * box_width, centre_y, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<vgtest::RecordedCall> calls = draw(c.mx, c.my);
        const vgtest::RecordedCall* drawn = bubble(calls);
        ASSERT_NE(drawn, nullptr);
        EXPECT_NEAR(drawn->paint.innerColor.a, c.alpha, 0.02f);
    }
}

}  // namespace
}  // namespace vyk
