// Text drawn by the GL 3 back end and read back: lit pixels stay inside the measured bounds,
// centred alignment centres them, a blur spreads past them, and accented letters draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/gui/vg/vg.h"
#include "tests/core/gui/vg_gl_fixture.h"

namespace vg_text_gl_test {

using namespace vyk;
using vgtest::VgFrame;

namespace {

const char* SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The smallest pixel box holding every pixel brighter than `threshold` (x0, y0, x1, y1, ends
// excluded); x0 == x1 when none is.
struct LitBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int count = 0;
};

LitBox lit_box(const VgFrame& frame, int threshold = 8)
{
    LitBox box;
    box.x0 = box.y0 = gltest::VIEW_SIZE;
    for (int y = 0; y < gltest::VIEW_SIZE; ++y) {
        for (int x = 0; x < gltest::VIEW_SIZE; ++x) {
            const vgtest::Rgba p = frame.at(x, y);
            if (std::max({p[0], p[1], p[2]}) <= threshold)
                continue;
            ++box.count;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    if (box.count == 0)
        box = LitBox{};
    return box;
}

class VgTextGLTest : public vgtest::VgGLTest {
protected:
    // Draws the text as `style` sets it up and keeps its measured bounds (in window pixels for
    // the untransformed cases).
    VgFrame draw_text(const std::function<void(NVGcontext*)>& style, float x, float y,
                      const char* text, float* bounds)
    {
        return draw([&](NVGcontext* ctx) {
            if (nvgFindFont(ctx, "sans") < 0) {
                ASSERT_EQ(0, nvgCreateFont(ctx, "sans", SANS));
            }
            nvgFontFace(ctx, "sans");
            nvgFontSize(ctx, 24);
            nvgFillColor(ctx, nvgRGBA(255, 255, 255, 255));
            style(ctx);
            nvgTextBounds(ctx, x, y, text, nullptr, bounds);
            nvgText(ctx, x, y, text, nullptr);
        });
    }
};

}  // namespace

TEST_F(VgTextGLTest, TextLightsPixelsOnlyInsideItsBounds)
{
    const struct {
        const char* name;
        std::function<void(NVGcontext*)> style;
        float x, y;
        const char* text;
    } cases[] = {
        {"left, baseline", [](NVGcontext*) {}, 4, 40, "Hgj"},
        {"right, top", [](NVGcontext* ctx) { nvgTextAlign(ctx, NVG_ALIGN_RIGHT | NVG_ALIGN_TOP); },
         60, 10, "Wy"},
        {"spaced, small", [](NVGcontext* ctx) {
             nvgFontSize(ctx, 13);
             nvgTextLetterSpacing(ctx, 3);
         }, 2, 30, "a b c"},
        {"coloured, faded", [](NVGcontext* ctx) {
             nvgFillColor(ctx, nvgRGBA(255, 64, 0, 255));
             nvgGlobalAlpha(ctx, 0.5f);
         }, 6, 44, "Qp"},
    };
    for (const auto& c : cases) {
        float b[4];
        const VgFrame frame = draw_text(c.style, c.x, c.y, c.text, b);
        const LitBox lit = lit_box(frame, 0);
        ASSERT_GT(lit.count, 20) << c.name;
        EXPECT_GE(lit.x0, int(std::floor(b[0]))) << c.name;
        EXPECT_GE(lit.y0, int(std::floor(b[1]))) << c.name;
        EXPECT_LE(lit.x1, int(std::ceil(b[2]))) << c.name;
        EXPECT_LE(lit.y1, int(std::ceil(b[3]))) << c.name;
        // And it fills most of them: no glyph went missing.
        EXPECT_GT(lit.x1 - lit.x0, int(b[2] - b[0]) - 4) << c.name;
    }
}

TEST_F(VgTextGLTest, CentreAndMiddleAlignmentCentreTheTextOnItsPoint)
{
    float b[4];
    const VgFrame frame = draw_text(
        [](NVGcontext* ctx) { nvgTextAlign(ctx, NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE); }, 32, 32,
        "HOH", b);
    EXPECT_NEAR(32.0f, (b[0] + b[2]) / 2, 1.0f);
    EXPECT_NEAR(32.0f, (b[1] + b[3]) / 2, 1.0f);
    const LitBox lit = lit_box(frame);
    ASSERT_GT(lit.count, 50);
    EXPECT_NEAR(32.0f, (lit.x0 + lit.x1) / 2.0f, 1.5f);
    // Capitals stand on the baseline, half the descender below the middle: centred to within it.
    EXPECT_NEAR(32.0f, (lit.y0 + lit.y1) / 2.0f, 4.0f);
    EXPECT_LT(lit.y0, 32);
    EXPECT_GT(lit.y1, 32);
}

TEST_F(VgTextGLTest, BlurSpreadsTheTextPastItsBounds)
{
    float sharp_bounds[4], blurred_bounds[4];
    const LitBox sharp = lit_box(draw_text([](NVGcontext*) {}, 10, 40, "Il", sharp_bounds), 0);
    const LitBox blurred = lit_box(
        draw_text([](NVGcontext* ctx) { nvgFontBlur(ctx, 4); }, 10, 40, "Il", blurred_bounds), 0);
    ASSERT_GT(sharp.count, 20);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(sharp_bounds[i], blurred_bounds[i]);
    EXPECT_LT(blurred.x0, int(std::floor(blurred_bounds[0])));
    EXPECT_GT(blurred.x1, int(std::ceil(blurred_bounds[2])));
    EXPECT_GT(blurred.count, sharp.count * 2);
}

TEST_F(VgTextGLTest, AnAccentedLetterDrawsItsAccentAboveTheLetter)
{
    float b[4];
    const LitBox plain = lit_box(draw_text([](NVGcontext*) {}, 20, 40, "e", b));
    const LitBox accented = lit_box(draw_text([](NVGcontext*) {}, 20, 40, "\xC3\xA9", b));
    ASSERT_GT(plain.count, 10);
    EXPECT_GT(accented.count, plain.count);
    EXPECT_LT(accented.y0, plain.y0 - 2);
    EXPECT_EQ(plain.y1, accented.y1);
}

}  // namespace vg_text_gl_test
