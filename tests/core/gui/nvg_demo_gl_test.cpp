// The demo drawings on the real GL 3 back end, read back on a view as large as the demo's
// layout needs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/gui/nvg_demo.h"
#include "core/gui/nvg_widgets.h"
#include "core/gui/nvg_wrapper.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace vyk {
namespace {

using Rgb = std::array<int, 3>;

const int VIEW_WIDTH = 800;
const int VIEW_HEIGHT = 480;

// A frame read back with the layer's origin, the top left.
class DemoFrame {
public:
    DemoFrame() : rgba_(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT * 4)
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }

    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgba_[((VIEW_HEIGHT - 1 - y) * VIEW_WIDTH + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    ::testing::AssertionResult near(int x, int y, Rgb expected, int tolerance) const
    {
        const Rgb got = at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - expected[c]) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1]
                       << ", " << got[2] << "), not (" << expected[0] << ", " << expected[1]
                       << ", " << expected[2] << ")";
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<unsigned char> rgba_;
};

class NvgDemoGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        platform::GLView* view =
            platform::gl_view_create("vector demo", 0, 0, VIEW_WIDTH, VIEW_HEIGHT, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        views_.push_back(view);
        renderer_ = make_renderer();
        RenderWindow* window = renderer_->render_window_create();
        RenderWindowData data = gltest::window_data(view, 3);
        data.width = VIEW_WIDTH;
        data.height = VIEW_HEIGHT;
        ASSERT_TRUE(renderer_->render_window_initialize(window, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        clear();
    }

    // The wrapper's contexts go while their GL context is still there.
    void TearDown() override
    {
        nvg::terminate(renderer_);
        gltest::RendererGLTest::TearDown();
    }

    // The wrapper initialised on this thread with the faces the widgets choose.
    void start_wrapper()
    {
        ASSERT_TRUE(nvg::init(renderer_, true));
        const char* const sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(nvg::load_font("sans", sans));
        ASSERT_TRUE(nvg::load_font("sans-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        ASSERT_TRUE(nvg::load_font("icons", sans));
    }

    void clear()
    {
        glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

// Each point is a light dot on a coloured ring, where (1 + sin C) / 2 puts it at t = 0.
TEST_F(NvgDemoGLTest, TheGraphsPointsAreDrawnWhereTheirWavesStart)
{
    ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    NVGcontext* ctx = nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
    ASSERT_NE(ctx, nullptr);
    const float x = 20, y = 20, w = 500, h = 200;
    nvgBeginFrame(ctx, VIEW_WIDTH, VIEW_HEIGHT, 1);
    NVG_drawGraph(ctx, x, y, w, h, 0);
    nvgEndFrame(ctx);
    const DemoFrame frame;
    nvgDeleteGL3(ctx);

    const float third_constants[6] = {0.44f, 1.55f, 1.24f, 0.14f, 0.3f, 0.6f};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const float px = x + k * w / 5;
        const float py = y + h * (1 + std::sin(third_constants[k])) / 2 * 0.8f;
        const int ix = static_cast<int>(std::floor(px));
        const int iy = static_cast<int>(std::floor(py));
        EXPECT_TRUE(frame.near(ix, iy, {220, 220, 220}, 4));
        EXPECT_TRUE(frame.near(static_cast<int>(std::lround(px + 2.5f)), iy, {0, 160, 192}, 12));
    }
}

// Without a current context nothing is drawn and the demo answers false; with one it answers
// true and its widget panel shows: the "Sign in" button in its blue under the gloss, the slider's
// knob at 60 + cut(0.4 * 170) on the row of y 348 + 28 / 2.
TEST_F(NvgDemoGLTest, TheDemoDrawsOnlyOnACurrentContextWithItsPanelInPlace)
{
    const float rgba[4] = {1, 0, 0, 1};
    EXPECT_FALSE(nvg::render_demo(VIEW_WIDTH, VIEW_HEIGHT, 0, 0, 0));
    nvg::window_draw("W", 10, 10, 200, 100, rgba, rgba);
    nvg::label_draw("L", 10, 10, 200, 20, rgba);
    nvg::check_box_draw(10, 10, 100, 28, true, "C", rgba, rgba);
    nvg::button_draw(0, "B", 10, 10, 100, 28, rgba);
    nvg::slider_draw(0.5f, 10, 10, 100, 28, rgba);
    nvg::demo_graph_draw(0, 0, 400, 200, 0);
    nvg::demo_eyes_draw(0, 0, 150, 100, 0, 0, 0);
    {
        const DemoFrame frame;
        EXPECT_TRUE(frame.near(60, 60, {0, 0, 0}, 0));
        EXPECT_TRUE(frame.near(200, 100, {0, 0, 0}, 0));
    }

    start_wrapper();
    clear();
    EXPECT_TRUE(nvg::render_demo(VIEW_WIDTH, VIEW_HEIGHT, 0, 0, 0));
    const DemoFrame frame;

    // The button (198, 278, 140, 28): its blue under a gloss of alpha 32 that runs from white at
    // the top to black at the bottom; its text, light, to the right of this spot.
    const int gloss_at_middle = 127 * 32 / 255;
    EXPECT_TRUE(frame.near(203, 292, {gloss_at_middle, 96 * 223 / 255 + gloss_at_middle,
                                      128 * 223 / 255 + gloss_at_middle}, 4));
    int brightest = 0;
    for (int x = 230; x < 310; ++x)
        for (int y = 282; y < 302; ++y)
            brightest = std::max(brightest, frame.at(x, y)[0]);
    EXPECT_GT(brightest, 150) << "no light text on the button";

    // The knob: opaque (40, 43, 48) under a gloss of alpha 16, grey in its middle; radius 6.
    const int knob_gloss = 127 * 16 / 255;
    const Rgb knob = {40 * 239 / 255 + knob_gloss, 43 * 239 / 255 + knob_gloss,
                      48 * 239 / 255 + knob_gloss};
    for (int dx : {-3, 0, 3})
        EXPECT_TRUE(frame.near(128 + dx, 362, knob, 4)) << dx;
    for (int dx : {-9, 9})
        EXPECT_FALSE(frame.near(128 + dx, 362, knob, 4)) << dx;
}

// With Font Awesome as the icon face each widget's icon is a glyph in its place, drawn at the
// code point Font Awesome gives the picture the widget names. Every icon is lighter than the
// widget under it on the black view, whose own paints stay darker than 20 without a colour
// fill; the widgets carry no text, so that only their icons are light.
TEST_F(NvgDemoGLTest, EachIconDrawsAGlyphInItsBoxWithFontAwesome)
{
    ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    NVGcontext* ctx = nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
    ASSERT_NE(ctx, nullptr);
    ASSERT_GE(nvgCreateFont(ctx, "icons", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"), 0)
        << "fonts-font-awesome is installed";
    struct Case {
        const char* name;
        std::function<void()> draw;
        int x0, y0, x1, y1;  // the icon's box
    };
    const NVGcolor no_colour = nvgRGBA(0, 0, 0, 0);
    const Case cases[] = {
        // Search box (20, 20, 280, 25): the magnifier centred at 0.55 h, the cross 0.55 h from its end.
        {"magnifier", [&] { NVG_drawSearchBox(ctx, nullptr, 20, 20, 280, 25); }, 24, 24, 44, 44},
        {"cross", nullptr, 276, 24, 296, 44},
        // Drop-down (20, 60, 280, 28): the chevron 0.5 h from its end.
        {"chevron", [&] { NVG_drawDropDown(ctx, nullptr, 20, 60, 280, 28); }, 276, 64, 296, 84},
        // Check box (20, 100, 140, 28): the mark in its box at x + 1.
        {"check mark", [&] { NVG_drawCheckBox(ctx, nullptr, 20, 100, 140, 28, true, nullptr, nullptr); },
         21, 104, 41, 124},
        // Buttons (20, y, 160, 28) without a text: the icon just left of the middle.
        {"sign-in button", [&] { NVG_drawButton(ctx, 0xE740, nullptr, 20, 150, 160, 28, no_colour); }, 80,
         152, 100, 176},
        {"delete button", [&] { NVG_drawButton(ctx, 0xE729, nullptr, 20, 200, 160, 28, no_colour); }, 80,
         202, 100, 226},
    };
    nvgBeginFrame(ctx, VIEW_WIDTH, VIEW_HEIGHT, 1);
    for (const Case& c : cases) {
        if (c.draw)
            c.draw();
    }
    nvgEndFrame(ctx);
    const DemoFrame frame;
    nvgDeleteGL3(ctx);

    for (const Case& c : cases) {
        int light = 0;
        for (int y = c.y0; y < c.y1; ++y) {
            for (int x = c.x0; x < c.x1; ++x) {
                const Rgb p = frame.at(x, y);
                light += std::max({p[0], p[1], p[2]}) > 20 ? 1 : 0;
            }
        }
        EXPECT_GE(light, 40) << c.name;
    }
}

// A button's null colour is black: no colour fill, only the fainter gloss, as for a colour of
// all zeros; any other colour is filled and glossed twice as strongly.
TEST_F(NvgDemoGLTest, AButtonWithoutAColourIsDrawnAsABlackOne)
{
    start_wrapper();
    const float zero[4] = {0, 0, 0, 0};
    const float opaque_black[4] = {0, 0, 0, 1};
    const float green[4] = {0, 0.5f, 0, 1};
    // At 4.5 of 28 pixels down the gloss is 84 % white.
    const int faint = 214 * 16 / 255;
    const int strong = 214 * 32 / 255;
    struct Case {
        const char* name;
        const float* rgba;
        Rgb expected;
    };
    const Case cases[] = {
        {"no colour", nullptr, {faint, faint, faint}},
        {"all zeros", zero, {faint, faint, faint}},
        {"opaque black", opaque_black, {strong, strong, strong}},
        {"green", green, {strong, 128 * 223 / 255 + strong, strong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        nvg::begin_frame(VIEW_WIDTH, VIEW_HEIGHT, 1);
        nvg::button_draw(0, nullptr, 20, 20, 100, 28, c.rgba);
        nvg::end_frame();
        EXPECT_TRUE(DemoFrame().near(30, 24, c.expected, 3));
    }
}

}  // namespace
}  // namespace vyk
