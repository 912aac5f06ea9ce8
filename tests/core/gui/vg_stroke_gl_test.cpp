// Strokes drawn by the GL 3 back end and read back: where caps end, which joins reach a corner,
// the miter limit, stencil strokes blending each pixel once, thin lines, and antialiased edges.
// White on black, so a pixel's red byte is the stroke's coverage times its alpha.
#include <gtest/gtest.h>

#include <cmath>

#include "core/gui/vg/vg.h"
#include "tests/core/gui/vg_gl_fixture.h"

namespace vg_stroke_gl_test {

namespace {

using namespace vyk;

const int PLAIN = NVG_STENCIL_STROKES;
const int SMOOTH = NVG_ANTIALIAS | NVG_STENCIL_STROKES;

class VgStrokeGLTest : public vgtest::VgGLTest {};

bool lit(const vgtest::VgFrame& frame, int x, int y) { return frame.at(x, y)[0] > 127; }

// The first and last lit pixel of a row, -1 when none is.
std::pair<int, int> lit_span(const vgtest::VgFrame& frame, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < gltest::VIEW_SIZE; ++x) {
        if (lit(frame, x, y)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

void white_line(NVGcontext* ctx, float x0, float y0, float x1, float y1)
{
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, x0, y0);
    nvgLineTo(ctx, x1, y1);
    nvgStrokeColor(ctx, nvgRGBA(255, 255, 255, 255));
    nvgStroke(ctx);
}

TEST_F(VgStrokeGLTest, CapsOfAWidthEightLineEndZeroOrFourPixelsPastItsEnd)
{
    // Lines from x 16 to 48, rows 8..15, 28..35 and 48..55. On a line's top row the pixels
    // 4 past its ends are a square cap's corners, outside a round cap's disc.
    const struct {
        int cap;
        int y;
        int first, last;
        bool corner_lit;
    } cases[] = {
        {NVG_BUTT, 12, 16, 47, false},
        {NVG_SQUARE, 32, 12, 51, true},
        {NVG_ROUND, 52, 12, 51, false},
    };
    for (const int flags : {PLAIN, SMOOTH}) {
        const vgtest::VgFrame frame = draw(
            [&](NVGcontext* ctx) {
                nvgStrokeWidth(ctx, 8);
                for (const auto& c : cases) {
                    nvgLineCap(ctx, c.cap);
                    white_line(ctx, 16, static_cast<float>(c.y), 48, static_cast<float>(c.y));
                }
            },
            flags);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "cap " << c.cap << " flags " << flags);
            EXPECT_EQ(lit_span(frame, c.y), std::make_pair(c.first, c.last));
            EXPECT_EQ(lit(frame, 12, c.y - 4), c.corner_lit);
            EXPECT_EQ(lit(frame, 51, c.y - 4), c.corner_lit);
        }
    }
}

TEST_F(VgStrokeGLTest, OnlyAMiterLightsTheOuterCornerOfARightAngle)
{
    // Right along y 20, then down along x 30, width 8: the outer corner is at (34, 16); a round
    // join still reaches (32, 17), a bevel cuts it off.
    const struct {
        int join;
        bool corner_lit, near_corner_lit;
    } cases[] = {
        {NVG_MITER, true, true},
        {NVG_ROUND, false, true},
        {NVG_BEVEL, false, false},
    };
    for (const auto& c : cases) {
        const vgtest::VgFrame frame = draw(
            [&](NVGcontext* ctx) {
                nvgStrokeWidth(ctx, 8);
                nvgLineJoin(ctx, c.join);
                nvgBeginPath(ctx);
                nvgMoveTo(ctx, 8, 20);
                nvgLineTo(ctx, 30, 20);
                nvgLineTo(ctx, 30, 56);
                nvgStrokeColor(ctx, nvgRGBA(255, 255, 255, 255));
                nvgStroke(ctx);
            },
            PLAIN);
        SCOPED_TRACE(testing::Message() << "join " << c.join);
        EXPECT_TRUE(lit(frame, 30, 18));
        EXPECT_EQ(lit(frame, 33, 16), c.corner_lit);
        EXPECT_EQ(lit(frame, 32, 17), c.near_corner_lit);
        EXPECT_FALSE(lit(frame, 35, 15));
    }
}

TEST_F(VgStrokeGLTest, ATenDegreeMiterFallsBackToABevelUnderTheDefaultLimit)
{
    // Right to (50, 30), then back at 10 degrees: a miter would reach some 23 px past x 50.
    const float back = 10 * 3.14159265f / 180;
    const auto sharp_corner = [&](NVGcontext* ctx) {
        nvgStrokeWidth(ctx, 4);
        nvgBeginPath(ctx);
        nvgMoveTo(ctx, 8, 30);
        nvgLineTo(ctx, 50, 30);
        nvgLineTo(ctx, 50 - 40 * std::cos(back), 30 + 40 * std::sin(back));
        nvgStrokeColor(ctx, nvgRGBA(255, 255, 255, 255));
        nvgStroke(ctx);
    };
    const auto lit_past_corner = [](const vgtest::VgFrame& frame) {
        int count = 0;
        for (int y = 0; y < gltest::VIEW_SIZE; ++y)
            for (int x = 53; x < gltest::VIEW_SIZE; ++x)
                count += lit(frame, x, y);
        return count;
    };
    EXPECT_EQ(lit_past_corner(draw(sharp_corner, PLAIN)), 0);
    const vgtest::VgFrame raised = draw(
        [&](NVGcontext* ctx) {
            nvgMiterLimit(ctx, 20);
            sharp_corner(ctx);
        },
        PLAIN);
    EXPECT_GT(lit_past_corner(raised), 5);
}

TEST_F(VgStrokeGLTest, AHalfAlphaSelfCrossingStrokeBlendsEachPixelOnceWithStencilStrokes)
{
    // A "Z" closed into an hourglass crossing itself at (32, 32); (20, 20) is on one stroke only.
    const struct {
        int flags;
        bool blended_once;
    } cases[] = {
        {PLAIN, true},
        {SMOOTH, true},
        {NVG_ANTIALIAS, false},
    };
    for (const auto& c : cases) {
        const vgtest::VgFrame frame = draw(
            [](NVGcontext* ctx) {
                nvgStrokeWidth(ctx, 6);
                nvgBeginPath(ctx);
                nvgMoveTo(ctx, 10, 10);
                nvgLineTo(ctx, 54, 54);
                nvgLineTo(ctx, 54, 10);
                nvgLineTo(ctx, 10, 54);
                nvgStrokeColor(ctx, nvgRGBA(255, 255, 255, 128));
                nvgStroke(ctx);
            },
            c.flags);
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        EXPECT_TRUE(frame.near(20, 20, {128, 128, 128, 255}));
        if (c.blended_once) {
            EXPECT_TRUE(frame.near(32, 32, {128, 128, 128, 255}));
        } else {
            EXPECT_GT(frame.at(32, 32)[0], 180);
        }
    }
}

TEST_F(VgStrokeGLTest, AQuarterPixelLineDrawsOnePixelWideAtQuarterAlpha)
{
    // Along the middle of row 20; a scale of 4 makes the same width a full pixel.
    const struct {
        int flags;
        float scale;
        int value;
    } cases[] = {
        {PLAIN, 1, 64},
        {SMOOTH, 1, 64},
        {SMOOTH, 4, 255},
    };
    for (const auto& c : cases) {
        const vgtest::VgFrame frame = draw(
            [&](NVGcontext* ctx) {
                nvgScale(ctx, c.scale, c.scale);
                nvgStrokeWidth(ctx, 0.25f);
                white_line(ctx, 8 / c.scale, 20.5f / c.scale, 56 / c.scale, 20.5f / c.scale);
            },
            c.flags);
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " scale " << c.scale);
        EXPECT_TRUE(frame.near(32, 20, {c.value, c.value, c.value, 255}, 2));
        EXPECT_TRUE(frame.black(32, 19));
        EXPECT_TRUE(frame.black(32, 21));
    }
}

TEST_F(VgStrokeGLTest, AntialiasingGivesACirclesEdgesIntermediateValuesAndNoneWithoutIt)
{
    const auto intermediate_pixels = [](const vgtest::VgFrame& frame) {
        int count = 0;
        for (int y = 0; y < gltest::VIEW_SIZE; ++y)
            for (int x = 0; x < gltest::VIEW_SIZE; ++x) {
                const int red = frame.at(x, y)[0];
                count += red > 16 && red < 239;
            }
        return count;
    };
    for (const bool stroke : {true, false}) {
        for (const int flags : {PLAIN, SMOOTH}) {
            const vgtest::VgFrame frame = draw(
                [&](NVGcontext* ctx) {
                    nvgBeginPath(ctx);
                    nvgCircle(ctx, 32, 32, 20);
                    if (stroke) {
                        nvgStrokeWidth(ctx, 3);
                        nvgStrokeColor(ctx, nvgRGBA(255, 255, 255, 255));
                        nvgStroke(ctx);
                    } else {
                        nvgFillColor(ctx, nvgRGBA(255, 255, 255, 255));
                        nvgFill(ctx);
                    }
                },
                flags);
            SCOPED_TRACE(testing::Message() << (stroke ? "stroke" : "fill") << " flags " << flags);
            EXPECT_TRUE(lit(frame, 32, stroke ? 12 : 32));
            if (flags & NVG_ANTIALIAS) {
                EXPECT_GT(intermediate_pixels(frame), 40);
            } else {
                EXPECT_EQ(intermediate_pixels(frame), 0);
            }
        }
    }
}

}  // namespace

}  // namespace vg_stroke_gl_test
