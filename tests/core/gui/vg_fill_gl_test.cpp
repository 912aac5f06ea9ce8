// Fills drawn by the GL 3 back end and read back: nonzero filling of concave, self-crossing and
// holed shapes, curves at their extents, transforms and the state stack at hand-worked pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/gui/vg_gl_fixture.h"

namespace vg_fill_gl_test {

using namespace vyk;
using vgtest::Rgba;
using vgtest::VgFrame;

namespace {

const float PI = 3.14159265f;
const Rgba GREEN = {0, 255, 0, 255};
const Rgba RED = {255, 0, 0, 255};

struct Probe {
    int x, y;
    bool lit;
};

void star(NVGcontext* ctx, float outer, float inner, int step)
{
    const int corners = step == 1 ? 10 : 5;
    nvgMoveTo(ctx, 32, 32 - outer);
    for (int i = 1; i < corners; ++i) {
        const float a = -PI / 2 + i * step * 2 * PI / corners;
        const float r = step == 1 && i % 2 ? inner : outer;
        nvgLineTo(ctx, 32 + std::cos(a) * r, 32 + std::sin(a) * r);
    }
    nvgClosePath(ctx);
}

// Holes cut out of a rectangle by a rounded rectangle of the given winding.
void framed(NVGcontext* ctx, int winding)
{
    nvgRect(ctx, 6, 6, 52, 52);
    nvgRoundedRect(ctx, 18, 18, 28, 28, 6);
    nvgPathWinding(ctx, winding);
}

class VgFillGL : public vgtest::VgGLTest {};

}  // namespace

TEST_F(VgFillGL, ShapesFillByTheNonzeroRuleOverAllTheirSubPaths)
{
    // Notch, tip and centre of the star lie on rays from the centre: tips point up and then
    // every 72 degrees, notches halfway between.
    const float notch = -PI / 2 + PI / 5;
    const int notch_x = static_cast<int>(32 + std::cos(notch) * 20);
    const int notch_y = static_cast<int>(32 + std::sin(notch) * 20);
    const struct {
        const char* name;
        std::function<void(NVGcontext*)> shape;
        std::vector<Probe> probes;
    } cases[] = {
        {"concave star", [](NVGcontext* c) { star(c, 28, 11, 1); },
         {{32, 32, true}, {32, 12, true}, {notch_x, notch_y, false}, {32, 60, false}}},
        {"self-crossing pentagram", [](NVGcontext* c) { star(c, 28, 0, 2); },
         {{32, 32, true}, {32, 12, true}, {notch_x, notch_y, false}}},
        {"hole of winding 2", [](NVGcontext* c) { framed(c, NVG_HOLE); },
         {{32, 32, false}, {21, 32, false}, {10, 32, true}, {32, 54, true}, {18, 18, true}}},
        {"sub-path of winding 1", [](NVGcontext* c) { framed(c, NVG_SOLID); },
         {{32, 32, true}, {21, 32, true}, {10, 32, true}}},
        {"circle", [](NVGcontext* c) { nvgCircle(c, 32, 32, 20); },
         {{32, 32, true}, {50, 32, true}, {13, 32, true}, {32, 13, true}, {32, 50, true},
          {54, 32, false}, {9, 32, false}, {32, 9, false}, {32, 54, false}, {47, 47, false}}},
        {"ellipse", [](NVGcontext* c) { nvgEllipse(c, 32, 32, 24, 12); },
         {{54, 32, true}, {10, 32, true}, {32, 42, true}, {32, 21, true},
          {58, 32, false}, {5, 32, false}, {32, 46, false}, {32, 17, false}}},
        // The lower half of a ring: the outer arc forward, the inner one back.
        {"arc ring", [](NVGcontext* c) {
             nvgArc(c, 32, 32, 24, 0, PI, NVG_CW);
             nvgArc(c, 32, 32, 12, PI, 0, NVG_CCW);
             nvgClosePath(c);
         },
         {{32, 50, true}, {14, 34, true}, {49, 34, true}, {32, 54, true},
          {32, 40, false}, {32, 14, false}, {32, 58, false}, {58, 34, false}, {5, 34, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VgFrame frame = draw([&](NVGcontext* ctx) {
            nvgBeginPath(ctx);
            c.shape(ctx);
            nvgFillColor(ctx, nvgRGBA(0, 255, 0, 255));
            nvgFill(ctx);
        });
        for (const Probe& p : c.probes) {
            if (p.lit)
                EXPECT_TRUE(frame.near(p.x, p.y, GREEN));
            else
                EXPECT_TRUE(frame.black(p.x, p.y)) << "(" << p.x << ", " << p.y << ") is "
                                                   << VgFrame::describe(frame.at(p.x, p.y));
        }
    }
}

TEST_F(VgFillGL, TransformsAndTheStateStackPlaceRectanglesAtHandWorkedPixels)
{
    const struct {
        const char* name;
        std::function<void(NVGcontext*)> place;
        float rect[4];
        int lit[4];  // the pixels fully inside: min x, min y, max x, max y
    } cases[] = {
        {"translated", [](NVGcontext* c) { nvgTranslate(c, 10, 20); }, {0, 0, 8, 8}, {10, 20, 17, 27}},
        {"scaled", [](NVGcontext* c) { nvgScale(c, 2, 3); }, {4, 4, 5, 5}, {8, 12, 17, 26}},
        // (x, y) turns to (-y, x): the 20 x 10 rectangle stands 10 wide and 20 high left of x = 40.
        {"turned", [](NVGcontext* c) {
             nvgTranslate(c, 40, 10);
             nvgRotate(c, PI / 2);
         },
         {0, 0, 20, 10}, {30, 10, 39, 29}},
        // Scaled about the rectangle's own corner: the scale comes after the move.
        {"moved then scaled", [](NVGcontext* c) {
             nvgTranslate(c, 20, 20);
             nvgScale(c, 3, 2);
         },
         {0, 0, 10, 10}, {20, 20, 49, 39}},
        {"restored", [](NVGcontext* c) {
             nvgSave(c);
             nvgTranslate(c, 30, 30);
             nvgRestore(c);
             nvgTranslate(c, 4, 6);
         },
         {0, 0, 10, 10}, {4, 6, 13, 15}},
        {"reset", [](NVGcontext* c) {
             nvgScale(c, 5, 5);
             nvgResetTransform(c);
         },
         {10, 10, 6, 6}, {10, 10, 15, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VgFrame frame = draw([&](NVGcontext* ctx) {
            c.place(ctx);
            nvgBeginPath(ctx);
            nvgRect(ctx, c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
            nvgFillColor(ctx, nvgRGBA(0, 255, 0, 255));
            nvgFill(ctx);
        });
        const int* r = c.lit;
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x)
                ASSERT_TRUE(frame.near(x, y, GREEN));
        // The fringe reaches one pixel out; beyond it nothing is drawn.
        EXPECT_TRUE(frame.black(r[0] - 2, (r[1] + r[3]) / 2));
        EXPECT_TRUE(frame.black(r[2] + 2, (r[1] + r[3]) / 2));
        EXPECT_TRUE(frame.black((r[0] + r[2]) / 2, r[1] - 2));
        EXPECT_TRUE(frame.black((r[0] + r[2]) / 2, r[3] + 2));
        const int area = (r[2] - r[0] + 1) * (r[3] - r[1] + 1);
        const int fringe = 2 * (r[2] - r[0] + r[3] - r[1] + 6);
        EXPECT_GE(frame.lit_pixels(), area);
        EXPECT_LE(frame.lit_pixels(), area + fringe);
    }
}

TEST_F(VgFillGL, SavedStatesDrawWithWhatTheyHeld)
{
    const VgFrame frame = draw([](NVGcontext* ctx) {
        nvgFillColor(ctx, nvgRGBA(0, 255, 0, 255));
        nvgSave(ctx);
        nvgTranslate(ctx, 30, 30);
        nvgFillColor(ctx, nvgRGBA(255, 0, 0, 255));
        nvgBeginPath(ctx);
        nvgRect(ctx, 0, 0, 6, 6);
        nvgFill(ctx);
        nvgRestore(ctx);
        nvgBeginPath(ctx);
        nvgRect(ctx, 0, 0, 6, 6);
        nvgFill(ctx);
    });
    EXPECT_TRUE(frame.near(2, 2, GREEN));
    EXPECT_TRUE(frame.near(33, 33, RED));
    EXPECT_TRUE(frame.black(20, 20));
}

TEST_F(VgFillGL, AnAntialiasedCircleHasSoftEdgePixelsAndAPlainOneNone)
{
    const struct {
        int flags;
        bool soft;
    } cases[] = {{NVG_ANTIALIAS | NVG_STENCIL_STROKES, true}, {NVG_STENCIL_STROKES, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const VgFrame frame = draw(
            [](NVGcontext* ctx) {
                nvgBeginPath(ctx);
                nvgCircle(ctx, 32, 32, 20.3f);
                nvgFillColor(ctx, nvgRGBA(0, 255, 0, 255));
                nvgFill(ctx);
            },
            c.flags);
        int between = 0, full = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int g = frame.at(x, y)[1];
                between += g > 16 && g < 240;
                full += g >= 240;
            }
        // Every edge pixel of the circle's outline, some 2 pi r of them, is partly covered.
        if (c.soft)
            EXPECT_GT(between, 100);
        else
            EXPECT_EQ(between, 0);
        EXPECT_NEAR(full, PI * 20.3f * 20.3f, 2 * PI * 20.3f);
    }
}

}  // namespace vg_fill_gl_test
