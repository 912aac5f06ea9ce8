// The GPU monitor's overlay panel on real headless contexts, pixels read back: the background
// multiplied over the scene, the usage bar and its fill, the axis inset before and after the
// grid took the panel's size, the colours the setters give, the refusals without a monitorable
// GPU, the simplified text view on a GL 2 window, and the lines of each text variant: platform
// font, bitmap batch, the real text plug-in and a baked TrueType font.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "core/scene/graph2d.h"
#include "platform/platform_video.h"
#include "plugins/ftgl/freetype_gl_plugin.h"
#include "plugins/gpumon/gpu_monitor_quorv.h"
#include "plugins/gpumon/qoz_rt_monitoring.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"
#include "tests/core/scene/font_test_util.h"
#include "tests/host/gl_quad.h"

namespace gpu_monitor_graphs_test {

using hosttest::Pixel;

// A view wide enough for the 100-pixel bars and the bitmap batch's usage line, 300 pixels right
// of its name line.
const int VIEW_W = 384;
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

// The curves and the background take the colours their setters give: the CPU curve is green
// from init, set_cpu_data_color recolours it, set_gpu_data_color recolours GPU curve 0, and the
// background quad's vertex colours tint what it multiplies. The curves are fed here (nothing in
// the plug-in feeds them), as straight lines across the panel.
TEST_F(GpuPanel, ColourSettersShowInTheDrawnPixels)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    add_gpu("Test GPU");
    ASSERT_TRUE(init_panel());
    monitor_.draw_set_bkg_quad_color(BKG[0], BKG[1], BKG[2], 1.0f);
    const int gpu_row = 60;
    const int cpu_row = 80;
    vyk::Graph2d* graphs[2] = {monitor_.graphs().gpu_graph(), monitor_.graphs().cpu_graph()};
    const int rows[2] = {gpu_row, cpu_row};
    for (int g = 0; g < 2; ++g) {
        const size_t points = static_cast<size_t>(monitor_.graphs().curve_length());
        for (size_t k = 0; k < points; ++k)
            ASSERT_TRUE(graphs[g]->set_curve_value(
                0, k, 40.0f + 150.0f * static_cast<float>(k) / static_cast<float>(points - 1),
                static_cast<float>(rows[g]) + 0.5f, 0.0f, 1.0f));
    }

    struct Setter {
        const char* what;
        std::function<void()> set;
        int x, y;
        float r, g, b;
    };
    const float tint[3] = {1.0f, 0.5f, 0.0f};
    const Setter setters[] = {
        {"CPU curve green from init", [] {}, 120, cpu_row, 0.0f, 1.0f, 0.0f},
        {"CPU curve", [&] { monitor_.set_cpu_data_color(0, 1.0f, 1.0f, 0.0f, 1.0f); }, 120,
         cpu_row, 1.0f, 1.0f, 0.0f},
        {"GPU curve", [&] { monitor_.set_gpu_data_color(0, 1.0f, 0.0f, 1.0f, 1.0f); }, 120,
         gpu_row, 1.0f, 0.0f, 1.0f},
        {"background vertices",
         [&] {
             for (size_t v = 0; v < 4; ++v)
                 monitor_.draw_set_bkg_quad_vertex_color(v, tint[0], tint[1], tint[2], 1.0f);
         },
         155, 45, CLEAR[0] * BKG[0] * tint[0], CLEAR[1] * BKG[1] * tint[1],
         CLEAR[2] * BKG[2] * tint[2]},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.what);
        setter.set();
        clear(CLEAR[0], CLEAR[1], CLEAR[2]);
        ASSERT_TRUE(monitor_.draw_gpu_data_v1(renderer_, 0, 0, 200, 100, true));
        const Pixel p = hosttest::read_pixel(setter.x, setter.y);
        EXPECT_TRUE(near(p, setter.r, setter.g, setter.b))
            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

// ---- The text variants ----

// Coordinates of the texts' vertices, (x, -y) with y from the top edge, as window pixels.
const char* const TEXT_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "out vec4 colour;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "    gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "    colour = qoz3d_Color;\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "}\n";
// The glyphs' coverage, from the texture on unit 0, times the string's colour.
const char* const TEXT_PIXEL_SHADER =
    "#version 150\n"
    "uniform sampler2D glyphs;\n"
    "in vec4 colour;\n"
    "in vec2 uv;\n"
    "out vec4 result;\n"
    "void main() { result = colour * texture(glyphs, uv).r; }\n";

// A bitmap font whose every printable character is the page's solid 10 × 12 cell ('A' of the
// font tests' page), 11 pixels apart: a text's lines are solid bands.
std::string block_font_xml()
{
    std::string xml =
        "<?xml version=\"1.0\"?>\n<font>\n"
        "  <common lineHeight=\"12\" base=\"12\" scaleW=\"64\" scaleH=\"64\" pages=\"1\"/>\n"
        "  <pages>\n    <page id=\"0\" file=\"page.png\"/>\n  </pages>\n"
        "  <chars count=\"95\">\n"
        "    <char id=\"32\" x=\"32\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\""
        " xadvance=\"11\" page=\"0\"/>\n";
    for (int c = 33; c < 127; ++c)
        xml += "    <char id=\"" + std::to_string(c) +
               "\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"0\" yoffset=\"0\""
               " xadvance=\"11\" page=\"0\"/>\n";
    return xml + "  </chars>\n</font>\n";
}

bool is_text_green(const Pixel& p) { return p[1] > 64 && p[0] < 24 && p[2] < 24; }

enum class FontKind { PLATFORM, BITMAP, TRUETYPE, TEXT_PLUGIN };

// Where a text line's glyphs are: from its x rightwards, in the rows `first` to `last` (both
// included) counted from its y, which is from the view's top edge.
struct TextLine {
    int x, y;
    bool (*colour)(const Pixel&);
    size_t at_least;
};

struct GlyphRows {
    int first, last;
};

// What a variant is drawn with; the fixture makes it for the case's font kind.
struct TextTools {
    GpuMonitorQUORV& monitor;
    vyk::Renderer* renderer;
    vyk::RenderWindow* window;
    vyk::Font* font;
    vyk::GpuProgram* program;
    vyk::Camera* camera;
    FreeTypeGLPlugin* text_plugin;
};

struct TextCase {
    const char* name;
    int gl_major;
    FontKind font;
    std::function<bool(const TextTools&)> draw;
    GlyphRows rows;
    std::vector<TextLine> lines;
};

// Failures name the case by its variant.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class GpuPanelTexts : public GpuPanel, public ::testing::WithParamInterface<TextCase> {
protected:
    void TearDown() override
    {
        gpumon_rt_record().cpu_temperature = 0.0f;
        if (renderer_)
            monitor_.graph2d_cleanup(renderer_);
        for (vyk::Font* font : fonts_)
            font->release(renderer_, nullptr);
        fonts_.clear();
        if (text_plugin_) {
            text_plugin_->killall_resources(renderer_);
            text_plugin_->terminate();
        }
        if (program_)
            vyk::GpuProgramMgr::get()->release_resource(renderer_, program_, nullptr);
        if (camera_)
            camera_->release(renderer_, nullptr);
        if (renderer_)
            vyk::TextureMgr::get()->stop(renderer_);
        if (stb_) {
            vyk::TextureMgr::get()->unregister_image_codec_plugin(stb_);
            stb_->release();
        }
        GpuPanel::TearDown();
    }

    // The font of the kind, ready to draw; the program and camera the batch fonts are drawn
    // with. Call through ASSERT_NO_FATAL_FAILURE.
    void make_font(FontKind kind)
    {
        if (kind == FontKind::TEXT_PLUGIN) {
            text_plugin_ = std::make_unique<FreeTypeGLPlugin>();
            text_plugin_->initialize();
            text_plugin_->start();
            const int id =
                text_plugin_->font_load(renderer_, fonttest::DEJAVU, 16.0f, 256, 256, 0, 0.0f);
            ASSERT_GE(id, 0);
            font_ = new_font();
            ASSERT_TRUE(text_plugin_->text2d_init(font_, id, nullptr));
            program_for_text_ = text_plugin_->get_font_gpu_program();
            return;
        }
        font_ = new_font();
        font_->set_viewport_info(0, 0, VIEW_W, VIEW_H);
        if (kind == FontKind::PLATFORM)
            return;
        if (kind == FontKind::BITMAP) {
            stb_ = new vyk::ImageCodecStb;
            stb_->add_ref();
            vyk::TextureMgr::get()->register_image_codec_plugin(stb_);
            ASSERT_TRUE(font_->bm_load_charset_from_memory(block_font_xml().c_str()));
            std::vector<unsigned char> page = fonttest::page_png();
            ASSERT_TRUE(
                font_->bm_load_charset_texture_from_memory(renderer_, page.data(), page.size()));
        } else {
            std::vector<unsigned char> dejavu = fonttest::read_file(fonttest::DEJAVU);
            ASSERT_FALSE(dejavu.empty());
            ASSERT_TRUE(font_->stbttf_load_font_texture_from_memory(
                renderer_, dejavu.data(), dejavu.size(), 16.0f, 256, 256));
            ASSERT_TRUE(font_->stbttf_build_font_texture(renderer_, 0));
        }
        program_ = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, TEXT_VERTEX_SHADER, TEXT_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr,
            "panel text");
        ASSERT_NE(program_, nullptr);
        ASSERT_TRUE(program_->is_valid());
        program_for_text_ = program_;
        camera_ = new vyk::Camera;
        camera_->add_ref();
        camera_->set_viewport(0, 0, VIEW_W, VIEW_H);
        camera_->build_projection_ortho(0.0f, VIEW_W, -VIEW_H, 0.0f, 1.0f, 10.0f, true);
        camera_->set_view_params(vyk::vec4(0.0f, 0.0f, 4.0f, 1.0f),
                                 vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f),
                                 vyk::vec4(0.0f, 1.0f, 0.0f, 0.0f), true);
    }

    vyk::Font* font_ = nullptr;
    vyk::GpuProgram* program_ = nullptr;
    vyk::GpuProgram* program_for_text_ = nullptr;
    vyk::Camera* camera_ = nullptr;
    vyk::ImageCodecStb* stb_ = nullptr;
    std::unique_ptr<FreeTypeGLPlugin> text_plugin_;
};

// The panel (200 × 100 at the lower-left corner) with one GPU at 60 degrees and usage 50, its
// data colour magenta through the setter: each line of the variant lights its own band in its
// colour, and magenta shows nowhere else. The panel's top is 28 pixels below the view's.
TEST_P(GpuPanelTexts, EachLineLightsItsBandInItsColour)
{
    const TextCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.gl_major));
    add_gpu("Test GPU")->data_color = vyk::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(init_panel());
    monitor_.set_gpu_data_color(0, 1.0f, 0.0f, 1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    ASSERT_NO_FATAL_FAILURE(make_font(c.font));
    clear(0, 0, 0);
    const TextTools tools{monitor_, renderer_, window_, font_, program_for_text_, camera_,
                          text_plugin_.get()};
    ASSERT_TRUE(c.draw(tools));

    std::vector<size_t> in_line(c.lines.size(), 0);
    size_t stray = 0;
    const std::vector<Pixel> pixels = frame();
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            const Pixel& p = pixels[static_cast<size_t>(y) * VIEW_W + x];
            const int from_top = VIEW_H - 1 - y;
            bool placed = false;
            for (size_t i = 0; i < c.lines.size() && !placed; ++i) {
                const TextLine& line = c.lines[i];
                placed = line.colour(p) && x >= line.x - 2 &&
                         from_top >= line.y + c.rows.first && from_top <= line.y + c.rows.last;
                if (placed)
                    ++in_line[i];
            }
            // Green also fills the usage bar: only the data colour is looked for elsewhere.
            if (!placed && is_magenta(p))
                ++stray;
        }
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_GE(in_line[i], c.lines[i].at_least) << "line " << i;
    EXPECT_EQ(stray, 0u);
}

const TextCase TEXT_CASES[] = {
    // The platform font at (x + 10, top of the panel), then the usage at x + 120, 15 lower;
    // its glyphs stand 6 to 17 rows below the y given.
    {"v2", 2, FontKind::PLATFORM,
     [](const TextTools& t) {
         return t.monitor.draw_gpu_data_v2(t.renderer, 0, 0, 200, 100, t.window, t.font);
     },
     {5, 18}, {{10, 28, is_magenta, 50}, {120, 43, is_magenta, 20}}},
    // The bitmap batch at (tx, ty), the usage at tx + 300 one step lower; the caller's page
    // texture is bound, the glyph cells hang below y.
    {"v3", 3, FontKind::BITMAP,
     [](const TextTools& t) {
         t.font->bm_get_charset_texture()->bind(t.renderer, 0);
         return t.monitor.draw_gpu_data_v3(t.renderer, 0, 0, 200, 100, t.font, t.program,
                                           t.camera, 1.0f, 4, 24, 30);
     },
     {-1, 12}, {{4, 24, is_magenta, 1000}, {304, 54, is_magenta, 300}}},
    // The text plug-in at (tx, ty), the usage at tx + 120 one step lower, glyphs above y.
    {"v4", 3, FontKind::TEXT_PLUGIN,
     [](const TextTools& t) {
         return t.monitor.draw_gpu_data_v4(t.renderer, 0, 0, 200, 100, t.text_plugin, t.font,
                                           t.program, nullptr, 1.0f, 4, 24, 30);
     },
     {-19, 6}, {{4, 24, is_magenta, 50}, {124, 54, is_magenta, 20}}},
    // The baked TrueType font: the caller's text x is not used; x + one cell + 10 beside the
    // y axis, 30 below the panel's top, the usage at + 120, then the CPU temperature in green,
    // a step each. No texture is bound before: the variant binds the font's.
    {"v5", 3, FontKind::TRUETYPE,
     [](const TextTools& t) {
         gpumon_rt_record().cpu_temperature = 41.5f;
         glBindTexture(GL_TEXTURE_2D, 0);
         return t.monitor.draw_gpu_data_v5(t.renderer, 0, 0, 200, 100, t.font, t.program,
                                           t.camera, 1.0f, 999, 0, 16, true);
     },
     {-15, 5}, {{30, 58, is_magenta, 50}, {150, 74, is_magenta, 20}, {30, 90, is_text_green, 50}}},
};

INSTANTIATE_TEST_SUITE_P(Variants, GpuPanelTexts, ::testing::ValuesIn(TEXT_CASES),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace gpu_monitor_graphs_test
