// The text plug-in as the program has it: its module file loaded by name from the output
// folder through the engine's plug-in manager into the "FreeTypeGL" slot, and the script API's
// text functions drawing through it into a headless window's pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/base/mat4.h"
#include "core/foundation/plugin_type.h"
#include "core/foundation/renderer.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_object.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/ftgl/ftgl_gl_fixture.h"

namespace freetype_gl_module_test {

const int WIDTH = 96;
const int HEIGHT = 64;
const char* const MODULE = "plugin_vyk_ftgl_x64.so";

class FtglModule : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("ftgl module", WIDTH, HEIGHT));
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ZORVANE_FTGL_MODULE_DIR));
    }
    void TearDown() override
    {
        // While the window's context is still there for the plug-in's GL objects.
        kernel()->unload_all_plugins();
        CapiGLTest::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }
};

TEST_F(FtglModule, TheModuleLoadsByNameIntoTheFreeTypeGLSlot)
{
    LogCapture log;
    const int id = kernel()->load_plugin(MODULE);
    ASSERT_GT(id, 0) << [&] {
        std::string all;
        for (const std::string& line : log.lines())
            all += line + "\n";
        return all;
    }();
    vyk::FreeTypeGLPluginInterface* plugin = kernel()->get_plugin_freetypegl();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getid(), id);
    EXPECT_STREQ(plugin->get_name(), "FreeTypeGL");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_EQ(core->get_plugin_freetypegl(), plugin);
    EXPECT_EQ(log.count("[FreeTypeGL] initialization ok."), 1u);
}

TEST_F(FtglModule, ScriptTextFunctionsDrawThroughTheRealPlugin)
{
    ASSERT_GT(kernel()->load_plugin(MODULE), 0);
    vyk::Renderer* renderer = window->get_renderer();
    ASSERT_NE(renderer, nullptr);
    renderer->set_depth_test_state(false);
    ASSERT_TRUE(renderer->set_viewport(nullptr, 0, 0, WIDTH, HEIGHT));
    renderer->set_projection_matrix(ftgltest::centred_projection(WIDTH, HEIGHT), false);
    renderer->set_view_matrix(vyk::mat4(), false);

    int font = 0;
    ASSERT_EQ(qoz_utils_ftgl_font_load(&font, ftgltest::SANS, 16, 256, 256, 0, 0), 1);
    ASSERT_GT(font, 0);
    int text = 0;
    ASSERT_EQ(qoz_utils_ftgl_text2d_init(&text, font, nullptr), 1);
    ASSERT_EQ(qoz_utils_ftgl_text2d_add(text, 40, 30, 0, 1, 0, 1, "Hi"), 1);
    renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(qoz_utils_ftgl_text2d_render(text), 1);
    const hosttest::PixelSet lit = hosttest::lit_pixels(WIDTH, HEIGHT);
    ASSERT_GT(lit.size(), 10u);
    // Green text a little right of x = 40, its baseline 30 pixels below the top edge.
    for (const auto& pixel : lit) {
        EXPECT_GE(pixel.first, 40) << pixel.first << ", " << pixel.second;
        EXPECT_LT(pixel.first, 60) << pixel.first << ", " << pixel.second;
        EXPECT_GE(pixel.second, HEIGHT - 30 - 1) << pixel.first << ", " << pixel.second;
        EXPECT_LT(pixel.second, HEIGHT - 30 + 14) << pixel.first << ", " << pixel.second;
    }
    const auto rgba = hosttest::read_pixels(WIDTH, HEIGHT);
    int green = 0;
    for (const auto& pixel : lit) {
        const hosttest::Pixel p = hosttest::pixel_of(rgba, WIDTH, pixel.first, pixel.second);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[2], 0);
        green = std::max(green, p[1]);
    }
    EXPECT_GT(green, 200);

    // Cleared, the text draws nothing; cleaned up, it is refused; killed, the font too.
    ASSERT_EQ(qoz_utils_ftgl_text2d_clear(text), 1);
    renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(qoz_utils_ftgl_text2d_render(text), 1);
    EXPECT_TRUE(hosttest::lit_pixels(WIDTH, HEIGHT).empty());
    EXPECT_EQ(qoz_utils_ftgl_text2d_cleanup(text), 1);
    EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 40, 30, 0, 1, 0, 1, "Hi"), 0);
    EXPECT_EQ(qoz_utils_ftgl_font_kill(font), 1);
    EXPECT_EQ(qoz_utils_ftgl_font_kill(font), 0);
    EXPECT_EQ(qoz_utils_ftgl_demo_render(), 0) << "no demo started";
}

// The process's resident memory, in kB.
long resident_kb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The address checker keeps freed blocks in quarantine, so resident memory grows there whether
// or not a round gives its object back; its leak check at exit judges those runs instead.
constexpr bool RESIDENT_MEMORY_SHOWS_WHAT_IS_KEPT =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

// A text object drawn with a font that was then killed keeps that font's atlas alone. Whichever
// kill ends the object (the text kill, or the node kill of either language), all of it goes: a
// round that kept the object would keep a 512 x 512 atlas and its texture, at least 256 KB.
TEST_F(FtglModule, TextObjectsEndedEitherWayGiveBackTheirNodeTextsAndFont)
{
    ASSERT_GT(kernel()->load_plugin(MODULE), 0);
    auto round = [](bool node_kill) {
        int font = 0;
        ASSERT_EQ(qoz_utils_ftgl_font_load(&font, ftgltest::SANS, 16, 512, 512, 0, 0), 1);
        int text = 0;
        ASSERT_EQ(qoz_utils_ftgl_text2d_init(&text, font, nullptr), 1);
        ASSERT_EQ(qoz_utils_ftgl_text2d_add(text, 40, 30, 0, 1, 0, 1, "Hi"), 1);
        ASSERT_EQ(qoz_utils_ftgl_text2d_render(text), 1);
        ASSERT_EQ(qoz_utils_ftgl_font_kill(font), 1);
        ASSERT_EQ(node_kill ? qoz_node_kill(0, text) : qoz_utils_ftgl_text2d_cleanup(text), 1);
        EXPECT_EQ(qoz_utils_ftgl_text2d_add(text, 40, 30, 0, 1, 0, 1, "Hi"), 0);
    };
    for (bool node_kill : {false, true}) {
        for (int i = 0; i < 20; ++i)
            ASSERT_NO_FATAL_FAILURE(round(node_kill));
        const long before = resident_kb();
        for (int i = 0; i < 150; ++i)
            ASSERT_NO_FATAL_FAILURE(round(node_kill));
        if (RESIDENT_MEMORY_SHOWS_WHAT_IS_KEPT)
            EXPECT_LT(resident_kb() - before, 8 * 1024) << (node_kill ? "node kill" : "text kill");
    }
}

}  // namespace freetype_gl_module_test
