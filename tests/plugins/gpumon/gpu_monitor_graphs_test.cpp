// The GPU monitor's overlay panel on real headless contexts, pixels read back: the background
// multiplied over the scene, the usage bar and its fill, the axis inset before and after the
// grid took the panel's size, the refusals without a monitorable GPU, the simplified text view
// on a GL 2 window and the texts drawn through the real text plug-in.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "core/gpu/font.h"
#include "platform/platform_video.h"
#include "plugins/ftgl/freetype_gl_plugin.h"
#include "plugins/gpumon/gpu_monitor_quorv.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"
#include "tests/host/gl_quad.h"

namespace gpu_monitor_graphs_test {

using hosttest::Pixel;

// A view wide enough for the 100-pixel bars.
const int VIEW_W = 256;
const int VIEW_H = 128;
const float CLEAR[3] = {0.8f, 0.4f, 0.2f};
const float BKG[3] = {0.5f, 0.5f, 0.5f};

// Window pixels from the bottom-left corner, ends excluded.
struct Box {
    int x0, y0, x1, y1;
};

Box box_of(const std::vector<Pixel>& frame, bool (*match)(const Pixel&), size_t* count)
{
    Box box{VIEW_W, VIEW_H, 0, 0};
    *count = 0;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (!match(frame[static_cast<size_t>(y) * VIEW_W + x]))
                continue;
            ++*count;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                   std::max(box.y1, y + 1)};
        }
    return box;
}

bool is_fill_green(const Pixel& p) { return p[0] == 0 && p[1] == 255 && p[2] == 0; }

// The GPUs' data colour in the text tests; nothing else in the panel is magenta.
bool is_magenta(const Pixel& p) { return p[0] > 64 && p[2] > 64 && p[1] < 24; }

bool near(const Pixel& p, float r, float g, float b)
{
    const float want[3] = {r * 255.0f, g * 255.0f, b * 255.0f};
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<float>(p[c]) - want[c]) > 2.5f)
            return false;
    return true;
}

class GpuPanel : public gltest::RendererGLTest {
protected:
    // A renderer on a VIEW_W × VIEW_H view of the given major version. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void start(int major)
    {
        platform::GLView* view = platform::gl_view_create("gpumon", 0, 0, VIEW_W, VIEW_H, false);
        ASSERT_NE(view, nullptr);
        views_.push_back(view);
        renderer_ = make_renderer();
        window_ = renderer_->render_window_create();
        vyk::RenderWindowData data = gltest::window_data(view, major);
        data.width = VIEW_W;
        data.height = VIEW_H;
        ASSERT_TRUE(renderer_->render_window_initialize(window_, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        renderer_->state().max_vertex_attribs = gltest::gl_int(GL_MAX_VERTEX_ATTRIBS);
        glViewport(0, 0, VIEW_W, VIEW_H);
    }

    // The panel's camera takes its projection from the viewport given after init, as a
    // window's resize gives it.
    bool init_panel()
    {
        if (!monitor_.graph2d_init(renderer_))
            return false;
        monitor_.set_viewport(0, 0, VIEW_W, VIEW_H);
        return true;
    }

    void TearDown() override
    {
        if (renderer_)
            monitor_.graph2d_cleanup(renderer_);
        for (vyk::Font* font : fonts_)
            font->release(renderer_, nullptr);
        RendererGLTest::TearDown();
    }

    // A monitorable GPU as the shared record's list leaves it, in magenta.
    vyk::GPU* add_gpu(const char* name, bool monitorable = true)
    {
        vyk::GPU* gpu = monitor_.gpus().create_gpu();
        EXPECT_NE(gpu, nullptr);
        strncpy(gpu->name, name, sizeof gpu->name - 1);
        gpu->monitorable = monitorable;
        gpu->usage_valid = monitorable;
        gpu->core_temperature_valid = monitorable;
        gpu->core_usage = 50.0f;
        gpu->core_temperature.current = 60.0f;
        gpu->num_cores = 1024;
        gpu->data_color = vyk::vec4(1.0f, 0.0f, 1.0f, 1.0f);
        return gpu;
    }

    vyk::Font* new_font()
    {
        auto* font = new vyk::Font;
        font->add_ref();
        fonts_.push_back(font);
        return font;
    }

    void clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<Pixel> frame() { return hosttest::read_frame(VIEW_W, VIEW_H); }

    gltest::InspectableRenderer* renderer_ = nullptr;
    vyk::RenderWindow* window_ = nullptr;
    GpuMonitorQUORV monitor_;
    std::vector<vyk::Font*> fonts_;
};

// The panel 200 × 100 at the view's lower-left corner, one GPU at usage 50: the bar's centre
// is 10·1 - 85 pixels below the panel's top, so its rows are 20 to 30 and the fill's 22 to 28;
// both start 10 pixels in.
TEST_F(GpuPanel, BackgroundMultipliesTheSceneAndTheFillCoversHalfTheBar)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(init_panel());
    monitor_.draw_set_bkg_quad_color(BKG[0], BKG[1], BKG[2], 1.0f);
    clear(CLEAR[0], CLEAR[1], CLEAR[2]);
    ASSERT_TRUE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 200, 100, true));
    const std::vector<Pixel> pixels = frame();

    size_t count = 0;
    const Box fill = box_of(pixels, is_fill_green, &count);
    EXPECT_EQ(fill.x0, 10);
    EXPECT_EQ(fill.x1, 60);
    EXPECT_EQ(fill.y0, 22);
    EXPECT_EQ(fill.y1, 28);
    EXPECT_EQ(count, 50u * 6u);

    // Between grid lines: the scene times the background colour; the bar adds its colour there.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * VIEW_W + x]; };
    EXPECT_TRUE(near(at(155, 45), CLEAR[0] * BKG[0], CLEAR[1] * BKG[1], CLEAR[2] * BKG[2]));
    EXPECT_TRUE(near(at(70, 25), CLEAR[0] * BKG[0] + 0.1f, CLEAR[1] * BKG[1] + 0.2f,
                     CLEAR[2] * BKG[2] + 0.4f));
    // Outside the panel the scene is untouched.
    EXPECT_TRUE(near(at(230, 115), CLEAR[0], CLEAR[1], CLEAR[2]));
}

// A line on the pixel boundary x lights column x - 1 or x; the axis is mostly blue there.
bool axis_lights(int x)
{
    const int row = 65;
    return hosttest::read_pixel(x - 1, row)[2] > 90 || hosttest::read_pixel(x, row)[2] > 90;
}

// The y axis stands one cell in: w / 20 on the first draw (the counts of construction), then
// w / trunc(w / 20) once the grid took the panel's size. 210 wide: column 10, then 21.
TEST_F(GpuPanel, AxisInsetFollowsTheGridOfThePreviousDraw)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(init_panel());
    EXPECT_EQ(monitor_.graphs().grid_columns(), 20u);
    EXPECT_EQ(monitor_.graphs().grid_rows(), 10u);

    struct Draw {
        int axis_column;
        int other_column;
    };
    const Draw draws[] = {{10, 21}, {21, 10}, {21, 10}};
    for (const Draw& draw : draws) {
        clear(0, 0, 0);
        ASSERT_TRUE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 210, 120, false));
        EXPECT_EQ(monitor_.graphs().grid_columns(), 10u);
        EXPECT_EQ(monitor_.graphs().grid_rows(), 12u);
        EXPECT_TRUE(axis_lights(draw.axis_column)) << draw.axis_column;
        EXPECT_FALSE(axis_lights(draw.other_column)) << draw.other_column;
    }
}

// A panel narrower or lower than one cell leaves no cells counted; the next draws take no
// inset instead of dividing by zero, whatever the size.
TEST_F(GpuPanel, SizesBelowOneCellDrawWithoutInset)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(init_panel());
    const int sizes[][2] = {{10, 5}, {10, 5}, {-40, -20}, {0, 0}, {200, 100}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        EXPECT_TRUE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, size[0], size[1], true));
        EXPECT_TRUE(monitor_.draw_gpu_data_v5(renderer_, 0, 0, size[0], size[1], new_font(),
                                              nullptr, nullptr, 1.0f, 0, 0, 10, true));
    }
    EXPECT_EQ(monitor_.graphs().grid_columns(), 10u);
    EXPECT_EQ(monitor_.graphs().grid_rows(), 10u);
}

TEST_F(GpuPanel, WithoutAMonitorableGpuOnlyTheSimplifiedViewDraws)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    vyk::Font* font = new_font();
    for (bool with_gpu : {false, true}) {
        SCOPED_TRACE(with_gpu ? "a GPU not monitorable" : "no GPU");
        if (with_gpu)
            add_gpu("Quiet GPU", false);
        EXPECT_FALSE(monitor_.graph2d_init(renderer_));
        EXPECT_EQ(monitor_.graphs().gpu_graph(), nullptr);
        EXPECT_FALSE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 200, 100, true));
        EXPECT_FALSE(monitor_.draw_gpu_data_v2(renderer_, 0, 0, 200, 100, window_, font));
        EXPECT_FALSE(monitor_.draw_gpu_data_v3(renderer_, 0, 0, 200, 100, font, nullptr, nullptr,
                                               1.0f, 0, 0, 10));
        EXPECT_FALSE(monitor_.draw_gpu_data_v4(renderer_, 0, 0, 200, 100, nullptr, font, nullptr,
                                               nullptr, 1.0f, 0, 0, 10));
        EXPECT_FALSE(monitor_.draw_gpu_data_v5(renderer_, 0, 0, 200, 100, font, nullptr, nullptr,
                                               1.0f, 0, 0, 10, true));
        EXPECT_TRUE(monitor_.draw_gpu_info_simplified(renderer_, window_, font, 0, 10, 15));
    }
    EXPECT_FALSE(monitor_.draw_gpu_info_simplified(renderer_, nullptr, font, 0, 10, 15));
    EXPECT_FALSE(monitor_.draw_gpu_info_simplified(renderer_, window_, nullptr, 0, 10, 15));
    EXPECT_FALSE(monitor_.graph2d_init(nullptr));
}

// Without a font (or text plug-in) each text variant still draws the whole panel, bars
// included, and answers true.
TEST_F(GpuPanel, TextVariantsWithoutAFontDrawThePanelOnly)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(init_panel());
    vyk::Font* font = new_font();
    struct Variant {
        const char* name;
        std::function<bool()> draw;
    };
    const int x = 0, y = 0, w = 200, h = 100;
    const Variant variants[] = {
        {"v2 null font",
         [&] { return monitor_.draw_gpu_data_v2(renderer_, x, y, w, h, window_, nullptr); }},
        {"v2 null window",
         [&] { return monitor_.draw_gpu_data_v2(renderer_, x, y, w, h, nullptr, font); }},
        {"v3", [&] {
             return monitor_.draw_gpu_data_v3(renderer_, x, y, w, h, nullptr, nullptr, nullptr,
                                              1.0f, 0, 0, 10);
         }},
        {"v4 null plug-in", [&] {
             return monitor_.draw_gpu_data_v4(renderer_, x, y, w, h, nullptr, font, nullptr,
                                              nullptr, 1.0f, 0, 0, 10);
         }},
        {"v5", [&] {
             return monitor_.draw_gpu_data_v5(renderer_, x, y, w, h, nullptr, nullptr, nullptr,
                                              1.0f, 0, 0, 10, true);
         }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        clear(0, 0, 0);
        EXPECT_TRUE(variant.draw());
        size_t count = 0;
        // From the second draw the y axis (column 19) crosses the fill: its bounds tell.
        const Box fill = box_of(frame(), is_fill_green, &count);
        EXPECT_EQ(fill.x0, 10);
        EXPECT_EQ(fill.x1, 60);
        EXPECT_EQ(fill.y0, 22);
        EXPECT_EQ(fill.y1, 28);
    }
    // v5 without usage leaves the bars out.
    clear(0, 0, 0);
    EXPECT_TRUE(monitor_.draw_gpu_data_v5(renderer_, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                          1.0f, 0, 0, 10, false));
    size_t count = 0;
    box_of(frame(), is_fill_green, &count);
    EXPECT_EQ(count, 0u);
}

// Cleanup lets every object go; a new init builds the panel again and it draws as before.
TEST_F(GpuPanel, CleanupThenInitDrawsAgain)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(monitor_.graph2d_init(renderer_));
    vyk::Graph2d* first = monitor_.graphs().gpu_graph();
    ASSERT_TRUE(monitor_.graph2d_init(renderer_));
    EXPECT_EQ(monitor_.graphs().gpu_graph(), first);

    ASSERT_TRUE(monitor_.graph2d_cleanup(renderer_));
    EXPECT_EQ(monitor_.graphs().gpu_graph(), nullptr);
    EXPECT_EQ(monitor_.graphs().cpu_graph(), nullptr);
    EXPECT_FALSE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 200, 100, true));

    ASSERT_TRUE(init_panel());
    clear(0, 0, 0);
    ASSERT_TRUE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 200, 100, true));
    size_t count = 0;
    box_of(frame(), is_fill_green, &count);
    EXPECT_EQ(count, 50u * 6u);
}

// Every GPU, monitorable or not, one platform-font line each, `step` apart from y (pixels from
// the top edge).
TEST_F(GpuPanel, SimplifiedViewListsEveryGpuInItsBand)
{
    ASSERT_NO_FATAL_FAILURE(start(2));
    add_gpu("First GPU");
    add_gpu("Second GPU", false);
    vyk::Font* font = new_font();
    font->set_viewport_info(0, 0, VIEW_W, VIEW_H);
    glDisable(GL_DEPTH_TEST);
    clear(0, 0, 0);
    const int top = 10;
    const int step = 30;
    ASSERT_TRUE(monitor_.draw_gpu_info_simplified(renderer_, window_, font, 4, top, step));

    size_t bands[2] = {};
    size_t stray = 0;
    const std::vector<Pixel> pixels = frame();
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (!is_magenta(pixels[static_cast<size_t>(y) * VIEW_W + x]))
                continue;
            const int from_top = VIEW_H - 1 - y;
            const int band = (from_top - top) / step;
            if (from_top >= top && band < 2 && (from_top - top) % step < 24)
                ++bands[band];
            else
                ++stray;
        }
    EXPECT_GT(bands[0], 50u);
    EXPECT_GT(bands[1], 50u);
    EXPECT_EQ(stray, 0u);
}

// v4's lines through the real text plug-in: the name line at (tx, ty), the usage line at
// (tx + 120, ty + step), y from the view's top edge; the panel stays at the bottom.
TEST_F(GpuPanel, V4TextGoesThroughTheTextPlugin)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    FreeTypeGLPlugin text_plugin;
    text_plugin.initialize();
    text_plugin.start();
    const int font_id = text_plugin.font_load(
        renderer_, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16.0f, 256, 256, 0, 0.0f);
    ASSERT_GE(font_id, 0);
    vyk::Font* node = new_font();
    ASSERT_TRUE(text_plugin.text2d_init(node, font_id, nullptr));
    ASSERT_TRUE(init_panel());
    clear(0, 0, 0);

    const int tx = 4;
    const int ty = 24;
    const int step = 30;
    ASSERT_TRUE(monitor_.draw_gpu_data_v4(renderer_, 0, 0, 200, 40, &text_plugin, node,
                                          text_plugin.get_font_gpu_program(), nullptr, 1.0f, tx,
                                          ty, step));
    size_t name_line = 0;
    size_t usage_line = 0;
    size_t stray = 0;
    const std::vector<Pixel> pixels = frame();
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (!is_magenta(pixels[static_cast<size_t>(y) * VIEW_W + x]))
                continue;
            const int from_top = VIEW_H - 1 - y;
            if (from_top > ty - 20 && from_top <= ty + 6 && x >= tx - 2)
                ++name_line;
            else if (from_top > ty + step - 20 && from_top <= ty + step + 6 && x >= tx + 118)
                ++usage_line;
            else
                ++stray;
        }
    EXPECT_GT(name_line, 50u);
    EXPECT_GT(usage_line, 20u);
    EXPECT_EQ(stray, 0u);

    monitor_.graph2d_cleanup(renderer_);
    fonts_.clear();
    node->release(renderer_, nullptr);
    text_plugin.killall_resources(renderer_);
    text_plugin.terminate();
}

}  // namespace gpu_monitor_graphs_test
