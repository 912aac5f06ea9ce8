/*
 * Checks what the widgets hand to a recording back end instead of looking at pixels. The encoder
 * and the black test are called directly, with no context. The fixture opens one frame, and the
 * calls are emptied before each widget is drawn and read straight after it, with the frame still
 * open. Order carries meaning here: a window's body and a button's colour, where it has one, are
 * the first fill, while the gloss of a button or a slider's knob is the last.
 */
#include "core/gui/nvg_widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/core/gui/nvg_recorded_shapes.h"
#include "tests/core/gui/vg_recording_renderer.h"

namespace vyk {
namespace {

// Each length's first and last code point, and the two icons the widgets draw.
TEST(NvgWidgetsUtf8, CodePointsTakeOneToSixBytesAndEndInAZero)
{
    struct Case {
        int code_point;
        std::string bytes;
    };
    // Each continuation byte carries six bits, and the lead byte holds the rest. For 0x7FF the
    // upper five bits give 0xC0 | 0x1F = 0xDF and the lower six give 0x80 | 0x3F = 0xBF.
    const Case cases[] = {
        {0x41, "\x41"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2713, "\xE2\x9C\x93"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F50D, "\xF0\x9F\x94\x8D"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_point);
        char buffer[8];
        // A non-zero filler, so that neither the terminating zero nor an untouched byte after it
        // can pass by luck.
        std::memset(buffer, 0x55, sizeof buffer);
        EXPECT_EQ(encode_utf8(c.code_point, buffer), buffer);
        EXPECT_EQ(std::string(buffer), c.bytes);
        EXPECT_EQ(buffer[c.bytes.size()], '\0');
        // The longest encoding has six bytes, with its zero at index 6, so the byte looked at here
        // is at most index 7, the buffer's last.
        if (c.bytes.size() < 7) {
            EXPECT_EQ(buffer[c.bytes.size() + 1], 0x55) << "written past the terminating zero";
        }
    }
}

TEST(NvgWidgetsUtf8, CodePointZeroIsTheEmptyText)
{
    // The first byte is non-zero on purpose: without a zero written over it the text would read
    // "xx".
    char buffer[8] = {'x', 'x'};
    EXPECT_STREQ(encode_utf8(0, buffer), "");
}

TEST(NvgWidgetsColor, OnlyAllFourComponentsZeroIsBlack)
{
    EXPECT_TRUE(isBlack(NVGcolor{0, 0, 0, 0}));
    // Components are compared exactly, not after rounding to bytes: a green of 1e-6 would round to
    // 0 of 255 and still is not black.
    const NVGcolor not_black[] = {{0, 0, 0, 1}, {0, 0, 0, 1.0f / 255}, {1, 0, 0, 0}, {0, 0, 1, 0},
                                  {0, 1e-6f, 0, 0}};
    for (const NVGcolor& c : not_black)
        EXPECT_FALSE(isBlack(c)) << c.r << " " << c.g << " " << c.b << " " << c.a;
}

// Widgets drawn on a context of their own over the recording back end.
class NvgWidgetsRecorded : public ::testing::Test {
protected:
    void SetUp() override { nvgBeginFrame(ctx, 400, 300, 1); }

    const std::vector<vgtest::RecordedCall>& calls() const { return rc.recorder().calls; }

    // Must stay declared before ctx, whose initialiser calls it; members are initialised in the
    // order of declaration.
    vgtest::RecordingContext rc;
    NVGcontext* ctx = rc.ctx();
};

// Only an all-zero colour counts as black: it gets no colour fill and a fainter gloss.
TEST_F(NvgWidgetsRecorded, AButtonIsFilledWithItsColourUnlessBlackThenGlossed)
{
    struct Case {
        const char* name;
        NVGcolor color;
        size_t fills;
        int gloss_alpha;
    };
    const Case cases[] = {
        {"black", {0, 0, 0, 0}, 1, 16},
        {"black, alpha 1", {0, 0, 0, 1}, 2, 32},
        {"sign-in blue", nvgRGBA(0, 96, 128, 255), 2, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one recorder, so fills left from the case before would spoil the count.
        rc.recorder().calls.clear();
        NVG_drawButton(ctx, 0, "OK", 10, 20, 140, 28, c.color);

        const std::vector<vgtest::RecordedCall> fills =
            nvgtest::calls_of(calls(), vgtest::CallKind::FILL);
        ASSERT_EQ(fills.size(), c.fills);
        if (c.fills == 2) {
            EXPECT_TRUE(nvgtest::solid(fills[0], c.color));
        }
        const NVGpaint& gloss = fills.back().paint;
        EXPECT_TRUE(nvgtest::same_color(gloss.innerColor, nvgRGBA(255, 255, 255, c.gloss_alpha)));
        EXPECT_TRUE(nvgtest::same_color(gloss.outerColor, nvgRGBA(0, 0, 0, c.gloss_alpha)));
        // Both fills lie one pixel inside the button: 10 + 1 = 11 and 20 + 1 = 21, then 10 + 140 -
        // 1 = 149 and 20 + 28 - 1 = 47.
        for (const vgtest::RecordedCall& fill : fills) {
            EXPECT_FLOAT_EQ(fill.bounds[0], 11);
            EXPECT_FLOAT_EQ(fill.bounds[1], 21);
            EXPECT_FLOAT_EQ(fill.bounds[2], 149);
            EXPECT_FLOAT_EQ(fill.bounds[3], 47);
        }
    }
}

// The knob's centre is x + cut(position * w), y + cut(h / 2); its radius cut(h / 4) - 1.
TEST_F(NvgWidgetsRecorded, TheSliderKnobSitsAtWholePixelsAlongTheSlot)
{
    struct Case {
        float position, x, y, w, h;
        float knob_x, knob_y, knob_radius;
    };
    // Only the offset is cut, not the sum, so a fraction in x or y survives: 0.25 * 50 = 12.5 is
    // cut to 12, and 5.5 + 12 = 17.5. At position 1 and width 100.7 the offset is 100, which gives
    // 110.
    const Case cases[] = {
        {0.0f, 10, 20, 100.7f, 28, 10, 34, 6},
        {1.0f, 10, 20, 100.7f, 28, 110, 34, 6},
        {0.4f, 60, 348, 170, 28, 128, 362, 6},
        {0.5f, 0, 0, 33, 31, 16, 15, 6},
        {0.25f, 5.5f, 0.5f, 50, 40, 17.5f, 20.5f, 9},
    };
    const NVGcolor knob_base = nvgRGBA(40, 43, 48, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", w " << c.w << ", h " << c.h);
        rc.recorder().calls.clear();
        NVG_drawSlider(ctx, c.position, c.x, c.y, c.w, c.h, nullptr);

        const std::vector<vgtest::RecordedCall> knobs = nvgtest::solid_fills(calls(), knob_base);
        // One fill with one path makes sure that the extent below is the knob's alone.
        ASSERT_EQ(knobs.size(), 1u);
        ASSERT_EQ(knobs[0].paths.size(), 1u);
        const nvgtest::Extent knob = nvgtest::extent_of(knobs[0].paths[0]);
        EXPECT_NEAR(knob.centre_x(), c.knob_x, 0.01f);
        EXPECT_NEAR(knob.centre_y(), c.knob_y, 0.01f);
        // The fan's edge may lie a little off the nominal radius; 0.6 still tells a radius from
        // its whole-pixel neighbours.
        EXPECT_NEAR(knob.width() / 2, c.knob_radius, 0.6f);
    }
}

// The knob's gloss runs from the knob colour, or its faint white default, to faint black.
TEST_F(NvgWidgetsRecorded, NullColoursTakeTheWidgetsDefaults)
{
    const float given[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    const NVGcolor given_color = nvgRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    struct Case {
        const char* name;
        const float* rgba;
        NVGcolor body;
        NVGcolor knob;
    };
    // The null row picks the defaults; the other passes one array for both window colours and for
    // the knob.
    const Case cases[] = {
        {"defaults", nullptr, nvgRGBA(28, 30, 34, 192), nvgRGBA(255, 255, 255, 16)},
        {"given", given, given_color, given_color},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.recorder().calls.clear();
        NVG_drawWindow(ctx, "Title", 10, 10, 200, 150, c.rgba, c.rgba);
        const std::vector<vgtest::RecordedCall> window =
            nvgtest::calls_of(calls(), vgtest::CallKind::FILL);
        ASSERT_FALSE(window.empty());
        EXPECT_TRUE(nvgtest::solid(window[0], c.body));

        rc.recorder().calls.clear();
        NVG_drawSlider(ctx, 0.5f, 10, 10, 100, 28, c.rgba);
        const std::vector<vgtest::RecordedCall> slider =
            nvgtest::calls_of(calls(), vgtest::CallKind::FILL);
        ASSERT_FALSE(slider.empty());
        // The last fill is the knob's gloss. The given colour replaces only its inner end; the
        // outer end is the same faint black in both cases.
        EXPECT_TRUE(nvgtest::same_color(slider.back().paint.innerColor, c.knob));
        EXPECT_TRUE(nvgtest::same_color(slider.back().paint.outerColor, nvgRGBA(0, 0, 0, 16)));
    }
}

}  // namespace
}  // namespace vyk
