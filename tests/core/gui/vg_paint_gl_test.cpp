// Paints and scissors drawn by the GL 3 back end and read back: gradients from their inner to
// their outer colour, HSLA and global alpha, scissors straight, turned and emptied.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/gui/vg_gl_fixture.h"

namespace vg_paint_gl_test {

using namespace vyk;
using vgtest::Rgba;
using vgtest::VgFrame;

namespace {

// nvgRotate takes radians, so the quarter of this used below is a 45 degree turn.
const float PI = 3.14159265f;
const Rgba RED = {255, 0, 0, 255};
const Rgba BLUE = {0, 0, 255, 255};
const NVGcolor RED_COLOR = {1, 0, 0, 1};
const NVGcolor BLUE_COLOR = {0, 0, 1, 1};

// Fills with whatever paint, transform and scissor the context holds at the call, so a test sets
// these first.
void fill_rect(NVGcontext* ctx, float x, float y, float w, float h)
{
    // Starting a new path drops the previous rectangle; without it, a second call in the same
    // frame would fill both.
    nvgBeginPath(ctx);
    nvgRect(ctx, x, y, w, h);
    nvgFill(ctx);
}

class VgPaintGL : public vgtest::VgGLTest {};

}  // namespace

TEST_F(VgPaintGL, ALinearGradientRunsFromRedToBlueSteadily)
{
    const VgFrame frame = draw([](NVGcontext* ctx) {
        const NVGcolor red = nvgRGBA(255, 0, 0, 255), blue = nvgRGBA(0, 0, 255, 255);
        // The gradient's ends match the sides of the filled rectangle, so columns 8 to 55 show the
        // whole ramp.
        nvgFillPaint(ctx, nvgLinearGradient(ctx, 8, 0, 56, 0, red, blue));
        fill_rect(ctx, 8, 8, 48, 48);
    });
    // Colours are sampled at pixel centres, so column 8 is already 0.5 / 48 of the way along: blue
    // is about 3, red about 252, just inside the default tolerance of 3.
    EXPECT_TRUE(frame.near(8, 32, RED));
    EXPECT_TRUE(frame.near(55, 32, BLUE));
    // Starts at 9 because column 7, the left neighbour of column 8, is unpainted black.
    for (int x = 9; x < 56; ++x) {
        const Rgba left = frame.at(x - 1, 32), here = frame.at(x, 32);
        EXPECT_LE(here[0], left[0]) << x;
        EXPECT_GE(here[2], left[2]) << x;
        // Evenly: the pixel's centre is (x + 0.5 - 8) / 48 of the way along.
        const int blue = static_cast<int>(255 * (x + 0.5f - 8) / 48 + 0.5f);
        // At x = 32 the fraction is 24.5 / 48, giving blue 130 and red 125.
        EXPECT_TRUE(frame.near(x, 32, {255 - blue, 0, blue, 255}));
    }
    // The ramp does not change across its line.
    EXPECT_EQ(frame.at(20, 10), frame.at(20, 50));
}

TEST_F(VgPaintGL, RadialAndBoxGradientsAreInnerInsideAndOuterBeyond)
{
    const struct {
        const char* name;
        std::function<NVGpaint(NVGcontext*)> paint;
        // Probes clear of the feather. Radial: (34, 33) is about 2.9 from the centre, under 8, and
        // (55, 32) is 23.5 away, over 20. Box: the ramp spans 4 px either side of the edge; (22,
        // 40) lies 6.5 inside it and (32, 6) lies 9.5 beyond.
        int inner_x, inner_y, outer_x, outer_y;
    } cases[] = {
        {"radial", [](NVGcontext* c) { return nvgRadialGradient(c, 32, 32, 8, 20, RED_COLOR, BLUE_COLOR); },
         34, 33, 32 + 23, 32},
        {"box", [](NVGcontext* c) { return nvgBoxGradient(c, 16, 16, 32, 32, 4, 8, RED_COLOR, BLUE_COLOR); },
         22, 40, 32, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing by reference is sound because draw() runs the lambda before it returns.
        const VgFrame frame = draw([&](NVGcontext* ctx) {
            nvgFillPaint(ctx, c.paint(ctx));
            fill_rect(ctx, 2, 2, 60, 60);
        });
        EXPECT_TRUE(frame.near(c.inner_x, c.inner_y, RED));
        EXPECT_TRUE(frame.near(c.outer_x, c.outer_y, BLUE));
        // The fill starts at 2, so this corner shows that the outer colour carries on past the
        // ramp.
        EXPECT_TRUE(frame.near(4, 4, BLUE));
    }
}

TEST_F(VgPaintGL, HslaColoursAndGlobalAlphaReachThePixels)
{
    const struct {
        const char* name;
        std::function<void(NVGcontext*)> paint;
        Rgba expected;
    } cases[] = {
        {"green", [](NVGcontext* c) { nvgFillColor(c, nvgHSLA(1.0f / 3, 1, 0.5f, 255)); }, {0, 255, 0, 255}},
        {"dark cyan", [](NVGcontext* c) { nvgFillColor(c, nvgHSLA(0.5f, 1, 0.25f, 255)); },
         {0, 128, 128, 255}},
        {"half white", [](NVGcontext* c) {
             nvgFillColor(c, nvgRGBA(255, 255, 255, 255));
             nvgGlobalAlpha(c, 0.5f);
         },
         {128, 128, 128, 255}},
        {"half of half red", [](NVGcontext* c) {
             nvgFillColor(c, nvgRGBA(255, 0, 0, 128));
             // The two alphas multiply: 128 / 255 * 0.5 is about 0.25, which over black leaves red
             // at 64.
             nvgGlobalAlpha(c, 0.5f);
         },
         {64, 0, 0, 255}},
        {"half gradient", [](NVGcontext* c) {
             // Set before the paint here and after the colour in the cases above, so both orders
             // are covered.
             nvgGlobalAlpha(c, 0.5f);
             // Both ends are the same blue, so position has no effect and the result depends on
             // alpha alone.
             nvgFillPaint(c, nvgLinearGradient(c, 0, 0, 0, 64, BLUE_COLOR, BLUE_COLOR));
         },
         {0, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VgFrame frame = draw([&](NVGcontext* ctx) {
            c.paint(ctx);
            fill_rect(ctx, 8, 8, 48, 48);
        });
        EXPECT_TRUE(frame.near(32, 32, c.expected, 2));
        EXPECT_TRUE(frame.black(4, 4));
    }
}

TEST_F(VgPaintGL, AScissorLetsOnlyItsRectangleChange)
{
    const VgFrame frame = draw([](NVGcontext* ctx) {
        nvgFillColor(ctx, nvgRGBA(0, 0, 255, 255));
        fill_rect(ctx, 0, 0, 64, 64);
        nvgTranslate(ctx, 8, 8);
        nvgScissor(ctx, 8, 8, 16, 16);  // window 16..32
        // The scissor keeps the transform it was set under, so this moves the next fill back to
        // the window's origin and leaves the clip at 16..32.
        nvgResetTransform(ctx);
        nvgFillColor(ctx, nvgRGBA(255, 0, 0, 255));
        fill_rect(ctx, 0, 0, 64, 64);
    });
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 16 && x < 32 && y >= 16 && y < 32;
            // Stops at the first wrong pixel, which near() names, instead of reporting up to 4096
            // of them.
            ASSERT_TRUE(frame.near(x, y, inside ? RED : BLUE));
        }
}

TEST_F(VgPaintGL, ATurnedScissorClipsAlongItsTiltedEdge)
{
    const VgFrame frame = draw([](NVGcontext* ctx) {
        // Translating before rotating turns the box about (32, 32); the other order would swing
        // its centre to about (0, 45).
        nvgTranslate(ctx, 32, 32);
        nvgRotate(ctx, PI / 4);
        nvgScissor(ctx, -12, -12, 24, 24);
        nvgResetTransform(ctx);
        nvgFillColor(ctx, nvgRGBA(255, 0, 0, 255));
        fill_rect(ctx, 0, 0, 64, 64);
    });
    // A diamond reaching 16.97 px from its centre along the axes, its edges 12 px from it.
    const struct {
        // (46, 32) and (41, 41) tell a turned clip from an upright one: an upright box covers
        // 20..44, which would leave the first dark and light the second. Turned, their centres lie
        // about 10.6 and 13.4 px from the middle, measured across the edges, against a limit of
        // 12.
        int x, y;
        bool lit;
    } probes[] = {{32, 32, true}, {46, 32, true}, {32, 17, true}, {38, 38, true},
                  {41, 41, false}, {22, 22, false}, {50, 32, false}, {32, 50, false}, {46, 20, false}};
    for (const auto& p : probes) {
        if (p.lit)
            EXPECT_TRUE(frame.near(p.x, p.y, RED));
        else
            EXPECT_TRUE(frame.black(p.x, p.y)) << p.x << ", " << p.y;
    }
}

TEST_F(VgPaintGL, IntersectedScissorsDrawTheirOverlapAndNothingWhenDisjoint)
{
    const struct {
        const char* name;
        // x, y, width and height of the second scissor.
        float second[4];
        int lit_pixels;
    } cases[] = {
        {"overlap", {20, 10, 30, 30}, 12 * 20},  // x 20..32, y 10..30
        {"disjoint", {40, 40, 10, 10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VgFrame frame = draw([&](NVGcontext* ctx) {
            // Covers x 4..32 and y 4..30, which the second rectangle then narrows.
            nvgScissor(ctx, 4, 4, 28, 26);
            nvgIntersectScissor(ctx, c.second[0], c.second[1], c.second[2], c.second[3]);
            nvgFillColor(ctx, nvgRGBA(255, 0, 0, 255));
            fill_rect(ctx, 0, 0, 64, 64);
        });
        // Counting the whole view also catches an empty overlap treated as no scissor, which would
        // light all 4096 pixels. The exact count relies on edges at whole pixels, which leave none
        // partly covered.
        EXPECT_EQ(frame.lit_pixels(), c.lit_pixels);
    }
}

}  // namespace vg_paint_gl_test
