// The widgets' texts and icons, as textured triangles handed to the recording back end, with
// Debian's DejaVu faces loaded under the names the widgets choose.
#include "core/gui/nvg_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/core/gui/nvg_recorded_shapes.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vyk {
namespace nvg_widgets_text_test {
namespace {

const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// DejaVu Sans has the check mark and the cross at their own code points, and no magnifier; its
// private-use glyphs are not Font Awesome's pictures.
const int CHECK_MARK = 0x2713;

class NvgWidgetTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(nvgCreateFont(ctx, "sans", SANS), 0);
        ASSERT_GE(nvgCreateFont(ctx, "sans-bold", SANS_BOLD), 0);
        ASSERT_GE(nvgCreateFont(ctx, "icons", SANS), 0);
        nvgBeginFrame(ctx, 400, 300, 1);
    }

    std::vector<vgtest::RecordedCall> texts()
    {
        std::vector<vgtest::RecordedCall> found =
            nvgtest::calls_of(rc.recorder().calls, vgtest::CallKind::TRIANGLES);
        rc.recorder().calls.clear();
        return found;
    }

    static float left_of(const vgtest::RecordedCall& call)
    {
        float left = 1e9f;
        for (const VgVertex& v : call.triangles)
            left = std::min(left, v.x);
        return left;
    }

    vgtest::RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
};

// A check box draws its label, and its check mark only when checked; each in its given colour
// or its default.
TEST_F(NvgWidgetTexts, ACheckBoxDrawsItsMarkOnlyWhenCheckedInItsColours)
{
    const float text_rgba[4] = {1, 0, 0, 1};
    const float check_rgba[4] = {0, 1, 0, 0.5f};
    struct Case {
        const char* name;
        bool checked;
        const float* text;
        const float* check;
        std::vector<NVGcolor> colors;
    };
    const Case cases[] = {
        {"unchecked", false, nullptr, nullptr, {nvgRGBA(255, 255, 255, 160)}},
        {"checked", true, nullptr, nullptr,
         {nvgRGBA(255, 255, 255, 160), nvgRGBA(255, 255, 255, 128)}},
        {"checked, coloured", true, text_rgba, check_rgba,
         {nvgRGBAf(1, 0, 0, 1), nvgRGBAf(0, 1, 0, 0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NVG_drawCheckBox(ctx, "Remember me", 60, 40, 140, 28, c.checked, c.text, c.check);
        const std::vector<vgtest::RecordedCall> drawn = texts();
        ASSERT_EQ(drawn.size(), c.colors.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FALSE(drawn[i].triangles.empty());
            EXPECT_TRUE(nvgtest::solid(drawn[i], c.colors[i])) << i;
        }
    }
}

TEST_F(NvgWidgetTexts, ALabelIsDrawnInItsColourOrHalfWhite)
{
    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1};
    NVG_drawLabel(ctx, "Login", 60, 180, 280, 20, nullptr);
    NVG_drawLabel(ctx, "Login", 60, 180, 280, 20, rgba);
    const std::vector<vgtest::RecordedCall> drawn = texts();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(nvgtest::solid(drawn[0], nvgRGBA(255, 255, 255, 128)));
    EXPECT_TRUE(nvgtest::solid(drawn[1], nvgRGBAf(0.25f, 0.5f, 0.75f, 1)));
}

// Without an icon the text is centred; an icon stands left of it and moves it right by a
// quarter of the icon's width (its advance at 1.3 h plus 0.15 h).
TEST_F(NvgWidgetTexts, AButtonsIconPushesItsTextRightByAQuarterOfTheIconsWidth)
{
    const float x = 40, y = 30, w = 160, h = 28;
    const NVGcolor blue = nvgRGBA(0, 96, 128, 255);
    char utf8[8];
    nvgFontSize(ctx, h * 1.3f);
    nvgFontFace(ctx, "icons");
    const float icon_width = nvgTextBounds(ctx, 0, 0, encode_utf8(CHECK_MARK, utf8), nullptr,
                                           nullptr) + h * 0.15f;
    ASSERT_GT(icon_width, h * 0.15f);

    NVG_drawButton(ctx, 0, "Sign in", x, y, w, h, blue);
    const std::vector<vgtest::RecordedCall> plain = texts();
    NVG_drawButton(ctx, CHECK_MARK, "Sign in", x, y, w, h, blue);
    const std::vector<vgtest::RecordedCall> with_icon = texts();

    // The text twice: a dark copy a pixel higher, then the light one.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_TRUE(nvgtest::solid(plain[0], nvgRGBA(0, 0, 0, 160)));
    EXPECT_TRUE(nvgtest::solid(plain[1], nvgRGBA(255, 255, 255, 160)));
    ASSERT_EQ(with_icon.size(), 3u);
    EXPECT_TRUE(nvgtest::solid(with_icon[0], nvgRGBA(255, 255, 255, 96)));
    // Glyph quads stand on whole pixels.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(left_of(with_icon[i + 1]) - left_of(plain[i]), icon_width * 0.25f, 1.0f);
    EXPECT_LT(left_of(with_icon[0]), left_of(with_icon[1]) - icon_width * 0.75f + 1);
}

// The search box's icons follow its height; its text stays at size 20.
TEST_F(NvgWidgetTexts, TheSearchBoxsIconsGrowWithItsHeightAndItsTextDoesNot)
{
    auto heights = [&](float h) {
        NVG_drawSearchBox(ctx, "Search", 60, 20, 280, h);
        std::vector<float> spans;
        for (const vgtest::RecordedCall& call : texts()) {
            float top = 1e9f, bottom = -1e9f;
            for (const VgVertex& v : call.triangles) {
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            spans.push_back(bottom - top);
        }
        return spans;
    };
    // U+1F50D is in none of the faces: the magnifier draws nothing.
    const std::vector<float> small = heights(25);
    const std::vector<float> large = heights(50);
    ASSERT_EQ(small.size(), 2u);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_NEAR(large[0], small[0], 0.5f) << "the text";
    EXPECT_GT(large[1], small[1] * 1.6f) << "the cross";
}

}  // namespace
}  // namespace nvg_widgets_text_test
}  // namespace vyk
