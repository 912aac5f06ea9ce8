// The tweak-bar plug-in as the program has it: its module loaded by name from the output folder
// into the "AntTweakBar" slot, and the script API's qoz_twbar_ functions reaching it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "host/core/kernel.h"
#include "host/core/twbar.h"
#include "host/lua/kmod_lua.h"
#include "host/plugin_api/ant_tweak_bar_plugin.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_test_util.h"

namespace ant_tweak_bar_module_test {

const int WIDTH = 64;
const int HEIGHT = 48;
const char* const MODULE = "plugin_vyk_anttweakbar_x64.so";

class TweakBarModule : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("tweak bar module", WIDTH, HEIGHT));
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ZORVANE_ANTTWEAKBAR_MODULE_DIR));
    }
    void TearDown() override
    {
        // While the window's context is still there for the plug-in's GL objects.
        qoz_twbar_terminate();
        kernel()->unload_all_plugins();
        CapiGLTest::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }
};

TEST_F(TweakBarModule, TheModuleLoadsByNameIntoTheTweakBarSlotAndDrawsScriptBars)
{
    LogCapture log;
    const int id = kernel()->load_plugin(MODULE);
    ASSERT_GT(id, 0);
    AntTweakBarPlugin* plugin = kernel()->get_plugin_twbar();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getid(), id);
    EXPECT_STREQ(plugin->get_name(), "AntTweakBar");
    EXPECT_STREQ(plugin->get_description(), "AntTweakBar plugin");
    EXPECT_EQ(log.count("[AntTweakBar] initialization ok."), 1u);

    ASSERT_TRUE(qoz_twbar_init(true));
    qoz_twbar_resize(WIDTH, HEIGHT);
    int bar = 0;
    ASSERT_TRUE(qoz_twbar_create("Params", "position='4 4' size='40 40' color='0 255 0'", &bar));
    ASSERT_TRUE(qoz_twbar_add_var_float(bar, "speed", 2.5f, "min=0 max=10 step=0.5"));
    float speed = 0.0f;
    EXPECT_TRUE(qoz_twbar_get_var_float(bar, 0, &speed));
    EXPECT_EQ(speed, 2.5f);
    window->get_renderer()->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    qoz_twbar_draw();
    // In the bar's left margin, beside its one row.
    EXPECT_EQ(hosttest::read_pixel(7, HEIGHT - 1 - 40), hosttest::GREEN);
    EXPECT_EQ(hosttest::read_pixel(50, 10), hosttest::Pixel({0, 0, 0, 255}));
}

// twbar_update writes each variable back to the global of its name, and reading that global
// may run a script (_G's __index) that kills the bar, and with it the plug-in's text of the
// name: the update goes on with a copy of the name, and its error names the variable. The
// address checker reports a read of the freed text.
TEST_F(TweakBarModule, AnUpdateWhoseGlobalKillsTheBarStillNamesTheVariable)
{
    ASSERT_GT(kernel()->load_plugin(MODULE), 0);
    ASSERT_TRUE(qoz_twbar_init(true));
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(lua_runs(state,
                         "tint = {r = 0.5, g = 0.5, b = 0.5, a = 1}\n"
                         "bar = kq_utils.twbar_create('Params', '')\n"
                         "kq_utils.twbar_add_var_rgba(bar, 'tint', '')\n"
                         "tint = nil\n"
                         "setmetatable(_G, {__index = function(_, name)\n"
                         "  if name == 'tint' then kq_utils.twbar_kill(bar) end\n"
                         "end})\n"
                         "local done, message = pcall(kq_utils.twbar_update)\n"
                         "setmetatable(_G, nil)\n"
                         "assert(not done, 'a global that is no table is an error')\n"
                         "assert(message:find(\"the global 'tint' is not a table\", 1, true), "
                         "message)\n"
                         "kq_utils.twbar_update()"));
    host.kill_script_state(state);
}

}  // namespace ant_tweak_bar_module_test
