// The tweak-bar plug-in on real headless windows of both GL profiles (3.2 core, drawn with GLSL
// 1.50; 2.1 compatibility, drawn with GLSL 1.20): its bar and variable records, bars drawn where
// their definitions put them with GL objects made at the first draw, input answered from what
// was drawn, and the GL state and the engine's own GUI left as they were.
#include "plugins/anttweakbar/ant_tweak_bar_impl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>

#include "host/capi/capi_imgui.h"
#include "plugins/anttweakbar/tw_layer/tw_context.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/gl_quad.h"

namespace ant_tweak_bar_impl_test {

const int WIDTH = 96;
const int HEIGHT = 64;
// A red bar of 40 x 30 pixels at (10, 10), its title bar along its top.
const char* const RED_BAR = "position='10 10' size='40 30' color='255 0 0'";
// Inside the red bar below its title bar, and beside it.
const int INSIDE_X = 30;
const int INSIDE_Y = 34;
const int OUTSIDE_X = 80;
const int OUTSIDE_Y = 55;

// The pixel at (x, y) from the top-left corner, as bars are placed.
hosttest::Pixel pixel_at(int x, int y) { return hosttest::read_pixel(x, HEIGHT - 1 - y); }

class TweakBarGL : public capitest::CapiGLTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("tweak bars", WIDTH, HEIGHT, GetParam()));
        plugin_.initialize();
        ASSERT_TRUE(plugin_.twbar_init(core_profile()));
        plugin_.twbar_resize(WIDTH, HEIGHT);
    }
    // The bars go first (killing needs the GUI), then the GUI while the window's context is
    // still current for its GL names.
    void TearDown() override
    {
        if (plugin_.twbar_init(core_profile())) {
            for (int id : bar_ids())
                plugin_.twbar_kill(id);
        }
        plugin_.twbar_terminate();
        CapiGLTest::TearDown();
    }

    bool core_profile() const { return GetParam() >= 3; }

    std::vector<int> bar_ids()
    {
        std::vector<int> ids;
        for (uint64_t i = 0; i < plugin_.twbar_get_num_bars(); ++i)
            ids.push_back(plugin_.twbar_get_bar_id(i));
        return ids;
    }

    int new_bar(const char* name, const char* definition = nullptr)
    {
        int id = 0;
        EXPECT_TRUE(plugin_.twbar_create(name, definition, &id)) << name;
        return id;
    }

    // A blue frame with the bars drawn over it.
    void draw_frame()
    {
        window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        plugin_.twbar_draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Names of the bar's rows in the layer, in order.
    static std::vector<std::string> row_names(const char* bar_name)
    {
        const auto lock = TwContext::get().hold();
        std::vector<std::string> names;
        if (const TwBar* bar = TwContext::get().find_bar(bar_name)) {
            for (const TwRow& row : bar->rows)
                names.push_back(row.name + "=" + row.shown_label());
        }
        return names;
    }

    AntTweakBar_Impl plugin_;
};

INSTANTIATE_TEST_SUITE_P(Profiles, TweakBarGL, ::testing::Values(3, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param >= 3 ? "core32" : "compatibility21";
                         });

// ---- Records ----

TEST_P(TweakBarGL, CaptionsAreHiddenButtonsNumberedPerBarShowingTheirTextAsWritten)
{
    const int bar = new_bar("captions");
    ASSERT_TRUE(plugin_.twbar_add_caption(bar, "first"));
    ASSERT_TRUE(plugin_.twbar_add_caption(bar, "it's 'quoted'"));
    // Far longer than any fixed buffer the caption's definition could have been written into.
    const std::string long_caption(1500, 'x');
    ASSERT_TRUE(plugin_.twbar_add_caption(bar, long_caption.c_str()));
    EXPECT_FALSE(plugin_.twbar_add_caption(bar, nullptr));
    EXPECT_EQ(row_names("captions"), (std::vector<std::string>{"c0=first", "c1=it's 'quoted'",
                                                                "c2=" + long_caption}));
}

TEST_P(TweakBarGL, ABarHoldsTwentyVariablesAndRefusesTheTwentyFirst)
{
    const int bar = new_bar("full");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(plugin_.twbar_add_var_float(bar, ("v" + std::to_string(i)).c_str(), 1.0f * i,
                                                nullptr));
    EXPECT_FALSE(plugin_.twbar_add_var_float(bar, "v20", 20.0f, nullptr));
    uint64_t count = 0;
    ASSERT_TRUE(plugin_.twbar_get_num_vars(bar, &count));
    EXPECT_EQ(count, 20u);
    float value = 0.0f;
    EXPECT_TRUE(plugin_.twbar_get_var_float(bar, 19, &value));
    EXPECT_EQ(value, 19.0f);
    EXPECT_FALSE(plugin_.twbar_get_var_float(bar, 20, &value));
}

TEST_P(TweakBarGL, VariablesReadBackWithTheirTypeCodesAndStartValues)
{
    const int bar = new_bar("vars");
    ASSERT_TRUE(plugin_.twbar_add_var_rgb(bar, "rgb", 0.25f, 0.5f, 0.75f, nullptr));
    ASSERT_TRUE(plugin_.twbar_add_var_boolean(bar, "on", true, "label='On?'"));
    ASSERT_TRUE(plugin_.twbar_add_var_integer(bar, "n", -3, "min=-5 max=5"));
    const std::string long_name(100, 'n');
    ASSERT_TRUE(plugin_.twbar_add_var_quat4f(bar, long_name.c_str(), 0, 0, 0, 1, nullptr));

    std::array<float, 4> xyzw{};
    ASSERT_TRUE(plugin_.twbar_get_var_xyzw(bar, 0, xyzw.data()));
    EXPECT_EQ(xyzw, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    int type = 0;
    ASSERT_TRUE(plugin_.twbar_get_var_type(bar, 1, &type));
    EXPECT_EQ(type, AntTweakBarPlugin::VAR_TYPE_BOOLEAN);
    bool on = false;
    EXPECT_TRUE(plugin_.twbar_get_var_boolean(bar, 1, &on));
    EXPECT_TRUE(on);
    int n = 0;
    EXPECT_TRUE(plugin_.twbar_get_var_integer(bar, 2, &n));
    EXPECT_EQ(n, -3);
    // Any field reads whatever the type: an integer's float field is its start value.
    float unused = -1.0f;
    EXPECT_TRUE(plugin_.twbar_get_var_float(bar, 2, &unused));
    EXPECT_EQ(unused, 0.0f);
    const char* name = nullptr;
    ASSERT_TRUE(plugin_.twbar_get_var_name(bar, 3, &name));
    EXPECT_EQ(std::string(name), long_name.substr(0, 63));
    EXPECT_FALSE(plugin_.twbar_get_var_type(bar, 0, nullptr));
    EXPECT_FALSE(plugin_.twbar_get_var_type(bar + 1000, 0, &type));
}

TEST_P(TweakBarGL, KillingABarKeepsTheOthersInOrderAndEmptyNamesMakeNoBar)
{
    const int a = new_bar("a");
    const int b = new_bar("b");
    EXPECT_NE(a, b);
    EXPECT_FALSE(plugin_.twbar_create("", nullptr, nullptr));
    EXPECT_FALSE(plugin_.twbar_create(nullptr, nullptr, nullptr));
    ASSERT_TRUE(plugin_.twbar_kill(a));
    EXPECT_FALSE(plugin_.twbar_kill(a));
    EXPECT_EQ(plugin_.twbar_get_num_bars(), 1u);
    EXPECT_EQ(plugin_.twbar_get_bar_id(0), b);
    EXPECT_EQ(plugin_.twbar_get_bar_id(1), 0);
    EXPECT_EQ(TwContext::get().find_bar("a"), nullptr);
}

// ---- Drawing and input ----

// The GUI keeps a window for every bar it has drawn: a bar made, drawn and killed over and over
// leaves it as many windows as the first round did.
TEST_P(TweakBarGL, BarsDrawnAndKilledLeaveTheGuiNoWindowsBehind)
{
    auto round = [this] {
        const int id = new_bar("passing", RED_BAR);
        draw_frame();
        EXPECT_TRUE(plugin_.twbar_kill(id));
    };
    auto windows = [] {
        const auto lock = TwContext::get().hold();
        return TwContext::get().gui_window_count();
    };
    round();
    const size_t first = windows();
    EXPECT_GT(first, 0u);
    for (int i = 0; i < 150; ++i)
        round();
    EXPECT_EQ(windows(), first);

    // A bar without settings of its own on the window a killed bar left at (10, 10) starts
    // where every first bar starts, at (16, 16) and 200 x 240 pixels.
    new_bar("unplaced");
    draw_frame();
    EXPECT_EQ(pixel_at(12, 30), hosttest::BLUE);
    EXPECT_NE(pixel_at(60, 50), hosttest::BLUE);
}

TEST_P(TweakBarGL, ABarShowsWhereItsPositionPutsItAndTakesPressesInsideOnly)
{
    new_bar("red", RED_BAR);
    // Nothing drawn yet: no bar to take a press.
    plugin_.twbar_mouse_move(INSIDE_X, INSIDE_Y);
    EXPECT_EQ(plugin_.twbar_mouse_button(0, 0), 0);
    plugin_.twbar_mouse_button(0, 1);

    draw_frame();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
    EXPECT_EQ(pixel_at(OUTSIDE_X, OUTSIDE_Y), hosttest::BLUE);
    EXPECT_EQ(pixel_at(5, 5), hosttest::BLUE) << "above and left of the position";

    EXPECT_NE(plugin_.twbar_mouse_move(INSIDE_X, INSIDE_Y), 0);
    EXPECT_NE(plugin_.twbar_mouse_button(0, 0), 0);
    EXPECT_NE(plugin_.twbar_mouse_button(0, 1), 0) << "the release of a taken press";
    EXPECT_EQ(plugin_.twbar_mouse_move(OUTSIDE_X, OUTSIDE_Y), 0);
    EXPECT_EQ(plugin_.twbar_mouse_button(1, 0), 0);
    EXPECT_EQ(plugin_.twbar_mouse_button(1, 1), 0);
}

TEST_P(TweakBarGL, AClickOnACheckboxEditsTheVariable)
{
    const int bar = new_bar("edit", "position='0 0' size='96 64'");
    ASSERT_TRUE(plugin_.twbar_add_var_boolean(bar, "on", false, nullptr));
    draw_frame();
    // The first row's box: below the title bar, inside the window's padding.
    plugin_.twbar_mouse_move(17, 36);
    ASSERT_NE(plugin_.twbar_mouse_button(0, 0), 0);
    plugin_.twbar_mouse_button(0, 1);
    // Press and release came in one gap: the frames see them one after the other.
    draw_frame();
    draw_frame();
    bool on = false;
    ASSERT_TRUE(plugin_.twbar_get_var_boolean(bar, 0, &on));
    EXPECT_TRUE(on);
}

TEST_P(TweakBarGL, HiddenAndDefinedAgainBarsFollowTheirDefinitions)
{
    new_bar("red", RED_BAR);
    ASSERT_TRUE(plugin_.twbar_define(" red visible=false "));
    draw_frame();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::BLUE);
    ASSERT_TRUE(plugin_.twbar_define(" red visible=true position='50 20' "));
    draw_frame();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::BLUE);
    EXPECT_EQ(pixel_at(70, 44), hosttest::RED);
    EXPECT_FALSE(plugin_.twbar_define(nullptr));
}

TEST_P(TweakBarGL, BarsDrawAgainAfterTerminateAndInit)
{
    new_bar("red", RED_BAR);
    draw_frame();
    ASSERT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);

    plugin_.twbar_terminate();
    EXPECT_FALSE(plugin_.twbar_is_initialized());
    draw_frame();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::BLUE) << "no GUI, nothing drawn";
    EXPECT_EQ(plugin_.twbar_get_num_bars(), 1u);

    ASSERT_TRUE(plugin_.twbar_init(core_profile()));
    draw_frame();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
}

// GL program objects alive among the first names a context hands out.
int live_programs()
{
    auto is_program = hosttest::gl_proc<PFNGLISPROGRAMPROC>("glIsProgram");
    int live = 0;
    for (GLuint name = 1; name < 256; ++name)
        live += is_program(name) ? 1 : 0;
    return live;
}

// Every window starts the bars and few scenes draw them: their program and font atlas are made
// at the first draw, in the middle of the scene's frame, and come out right whatever unpack state
// the scene left, which they leave as they found it.
TEST_P(TweakBarGL, TheGLObjectsAreMadeAtTheFirstDrawWhateverUnpackStateTheSceneLeft)
{
    const int programs = live_programs();
    new_bar("red", RED_BAR);
    EXPECT_EQ(live_programs(), programs);

    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    draw_frame();
    EXPECT_EQ(live_programs(), programs + 1);
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
    GLint row_length = 0, alignment = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(row_length, 7);
    EXPECT_EQ(alignment, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    draw_frame();
    EXPECT_EQ(live_programs(), programs + 1);
}

// What the bars' drawing changes, as the caller had it: bindings, viewport and scissor box,
// capabilities, and the attribute arrays (the compatibility context draws through arrays 0-2 of
// the caller's vertex array state; the core one through a vertex array object of its own).
std::vector<GLint> drawing_state(bool core)
{
    std::vector<GLint> values(16, -1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &values[0]);
    glGetIntegerv(GL_VIEWPORT, &values[1]);
    glGetIntegerv(GL_SCISSOR_BOX, &values[5]);
    values[9] = glIsEnabled(GL_DEPTH_TEST) * 1 + glIsEnabled(GL_BLEND) * 2 +
                glIsEnabled(GL_SCISSOR_TEST) * 4 + glIsEnabled(GL_CULL_FACE) * 8;
    glGetIntegerv(GL_CURRENT_PROGRAM, &values[10]);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &values[11]);
    if (core) {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &values[12]);
        return values;
    }
    auto attribute = hosttest::gl_proc<PFNGLGETVERTEXATTRIBIVPROC>("glGetVertexAttribiv");
    for (GLuint index = 0; index < 3; ++index)
        attribute(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &values[13 + index]);
    return values;
}

TEST_P(TweakBarGL, DrawingLeavesTheGLStateAsItFoundIt)
{
    new_bar("red", RED_BAR);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glViewport(1, 2, 30, 20);
    glScissor(3, 4, 5, 6);
    if (!core_profile()) {
        static const float UNUSED[4] = {};
        hosttest::gl_proc<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer")(
            1, 2, GL_FLOAT, GL_FALSE, 0, UNUSED);
        hosttest::gl_proc<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray")(1);
    }
    const std::vector<GLint> before = drawing_state(core_profile());
    plugin_.twbar_draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(drawing_state(core_profile()), before);
    if (!core_profile())
        hosttest::gl_proc<PFNGLDISABLEVERTEXATTRIBARRAYPROC>("glDisableVertexAttribArray")(1);
    glDeleteTextures(1, &texture);
}

TEST_P(TweakBarGL, TheEnginesGuiWindowAndABarShowInOneFrame)
{
    capitest::GuiWorkingFolder folder;
    new_bar("red", RED_BAR);
    ASSERT_EQ(qoz_imgui_init(0), 1);
    window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    qoz_imgui_frame_begin(WIDTH, HEIGHT, -1, -1, false, false, 1.0f / 60);
    const int WINDOW_BACKGROUND = 1;
    const int NO_TITLE_BAR = 1;
    qoz_imgui_set_color(WINDOW_BACKGROUND, 0, 1, 0, 1);
    EXPECT_TRUE(qoz_imgui_begin("green", 60, 30, 30, 24, NO_TITLE_BAR, 0, 0, nullptr));
    // Drawn in the middle of the engine's frame, which goes on untouched.
    plugin_.twbar_draw();
    qoz_imgui_end();
    qoz_imgui_frame_end();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
    EXPECT_EQ(pixel_at(75, 45), hosttest::GREEN);
    qoz_imgui_terminate(0);
}

// On a context Mesa caps at GL 2.1 (its own CTest entry): the GLSL 1.20 program draws there.
// Elsewhere the test skips, and there a skip fails.
class TweakBarLegacyGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("tweak bars", WIDTH, HEIGHT, 2)); }
};

TEST_F(TweakBarLegacyGL, ABarDrawsOnAGl21Context)
{
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version.rfind("2.1", 0) != 0)
        GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    AntTweakBar_Impl plugin;
    ASSERT_TRUE(plugin.twbar_init(false));
    plugin.twbar_resize(WIDTH, HEIGHT);
    int bar = 0;
    EXPECT_TRUE(plugin.twbar_create("red", RED_BAR, &bar));
    window->get_renderer()->clear_color_depth_buffers(0, 0, 1, 1, 1);
    plugin.twbar_draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
    EXPECT_EQ(pixel_at(OUTSIDE_X, OUTSIDE_Y), hosttest::BLUE);
    plugin.twbar_kill(bar);
    plugin.twbar_terminate();
}

// ---- Threads ----

// The main thread's input while the render thread draws: every press is answered from the bar
// drawn last, inside taken and outside not, and the records stay readable throughout.
class TweakBarThreads : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("tweak bar threads", WIDTH, HEIGHT));
        ASSERT_TRUE(plugin_.twbar_init(true));
        plugin_.twbar_resize(WIDTH, HEIGHT);
    }
    void TearDown() override
    {
        for (uint64_t i = plugin_.twbar_get_num_bars(); i-- > 0;)
            plugin_.twbar_kill(plugin_.twbar_get_bar_id(i));
        plugin_.twbar_terminate();
        CapiGLTest::TearDown();
    }

    AntTweakBar_Impl plugin_;
};

TEST_F(TweakBarThreads, InputFromAnotherThreadIsAnsweredWhileTheBarsDraw)
{
    int bar = 0;
    ASSERT_TRUE(plugin_.twbar_create("red", RED_BAR, &bar));
    ASSERT_TRUE(plugin_.twbar_add_var_float(bar, "f", 0.5f, nullptr));
    plugin_.twbar_draw();

    std::atomic<bool> drawing{true};
    int inside_taken = 0;
    int outside_taken = 0;
    int presses = 0;
    std::thread input([&] {
        while (drawing.load() || presses < 50) {
            plugin_.twbar_mouse_move(INSIDE_X, INSIDE_Y);
            inside_taken += plugin_.twbar_mouse_button(0, 0) != 0;
            plugin_.twbar_mouse_button(0, 1);
            plugin_.twbar_mouse_move(OUTSIDE_X, OUTSIDE_Y);
            outside_taken += plugin_.twbar_mouse_button(1, 0) != 0;
            plugin_.twbar_mouse_button(1, 1);
            plugin_.twbar_key_pressed('x', 0);
            float value = 0.0f;
            plugin_.twbar_get_var_float(plugin_.twbar_get_bar_id(0), 0, &value);
            ++presses;
        }
    });
    for (int frame = 0; frame < 20; ++frame) {
        window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        plugin_.twbar_draw();
    }
    drawing = false;
    input.join();
    EXPECT_EQ(inside_taken, presses);
    EXPECT_EQ(outside_taken, 0);
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
}

TEST_F(TweakBarThreads, DrawingBelongsToTheThreadOfInit)
{
    LogCapture log;
    ASSERT_TRUE(plugin_.twbar_create("red", RED_BAR, nullptr));
    window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    std::thread other([&] {
        plugin_.twbar_draw();
        plugin_.twbar_draw();
    });
    other.join();
    EXPECT_EQ(log.count("tweak bars: drawing from a thread that did not initialise them"), 1u);
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::BLUE);
    plugin_.twbar_draw();
    EXPECT_EQ(pixel_at(INSIDE_X, INSIDE_Y), hosttest::RED);
}

// ---- Without the GUI ----

TEST(TweakBarWithoutGui, EveryOperationButTheBarCountsFailsBeforeInit)
{
    LogCapture log;
    AntTweakBar_Impl plugin;
    ASSERT_TRUE(plugin.initialize());
    EXPECT_EQ(log.count("[AntTweakBar] initialization ok."), 1u);
    EXPECT_STREQ(plugin.get_name(), "AntTweakBar");
    EXPECT_EQ(plugin.get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_FALSE(plugin.twbar_is_initialized());
    EXPECT_FALSE(plugin.twbar_create("bar", nullptr, nullptr));
    EXPECT_FALSE(plugin.twbar_define(" GLOBAL help='x' "));
    EXPECT_EQ(plugin.twbar_mouse_move(1, 1), 0);
    EXPECT_EQ(plugin.twbar_mouse_button(0, 0), 0);
    EXPECT_EQ(plugin.twbar_key_pressed('a', 0), 0);
    EXPECT_EQ(plugin.twbar_get_num_bars(), 0u);
    EXPECT_EQ(plugin.twbar_get_bar_id(0), 0);
    plugin.twbar_draw();
    plugin.twbar_terminate();
    EXPECT_TRUE(plugin.terminate());
}

}  // namespace ant_tweak_bar_impl_test
