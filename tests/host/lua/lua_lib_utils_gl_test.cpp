// The utilities library in a script state of a headless window: platform and time queries,
// the window's engine pointers, dropped files, scripts run by name, screenshots, the next scene
// and the stop request.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stb/stb_image.h>

#include <string>

#include "core/engine/kernel.h"
#include "host/capi/app_data.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using LuaLibUtilsGLTest = luatest::LuaScriptGLTest;

// Lua treats 3 and 3.0 as equal, so math.type is asked as well to show that the library pushes
// floats and not integers.
TEST_F(LuaLibUtilsGLTest, PlatformQueriesAnswerForThisLinuxBuild)
{
    // The select('#', ...) checks count what a call pushes. A call that pushed one nil would count
    // 1, so a result of 0 proves that nothing was pushed at all, even when nop is given three
    // arguments.
    EXPECT_TRUE(lua_runs(state,
                         "assert(kq_utils.get_platform() == 3)\n"
                         "assert(math.type(kq_utils.get_platform()) == 'float')\n"
                         "assert(kq_utils.get_platform_name() == 'Linux')\n"
                         "assert(kq_utils.is_64bit() == 1)\n"
                         "for _, query in ipairs({'is_luajit', 'is_rpi', 'is_tinker_board',\n"
                         "                        'is_sbc', 'cpu_usage_init',\n"
                         "                        'cpu_usage_get_core_count',\n"
                         "                        'cpu_usage_get_physical_core_count'}) do\n"
                         "  local value = kq_utils[query]()\n"
                         "  assert(value == 0 and math.type(value) == 'float', query)\n"
                         "end\n"
                         "assert(kq_utils.cpu_usage_get_core_usage(0) == 0)\n"
                         "assert(kq_utils.get_vertex_size() == 64)\n"
                         "assert(kq_utils.get_date_str() == '')\n"
                         "assert(type(kq_utils.get_hw_platform()) == 'string')\n"
                         "assert(select('#', kq_utils.nop(1, 2, 3)) == 0)\n"
                         "assert(select('#', kq_utils.cpu_usage_update()) == 0)\n"
                         "assert(select('#', kq_utils.thread_sleep(0)) == 0)\n"
                         "assert(select('#', kq_utils.set_thread_affinity_mask(-1)) == 0)"));
}

// The values themselves depend on the build and the machine, so just their number and types are
// fixed here: four floats for the version, then two strings and three floats for the system.
TEST_F(LuaLibUtilsGLTest, VersionAndSystemComeAsSeparateValues)
{
    // table.pack stores the number of results in n, nils included, so a trailing nil would show up
    // there. The # operator could miss it.
    EXPECT_TRUE(lua_runs(state,
                         "local values = table.pack(kq_utils.get_app_version())\n"
                         "assert(values.n == 4)\n"
                         "for i = 1, 4 do assert(math.type(values[i]) == 'float') end\n"
                         "values = table.pack(kq_utils.get_os_info())\n"
                         "assert(values.n == 5)\n"
                         "assert(type(values[1]) == 'string' and type(values[2]) == 'string')\n"
                         "for i = 3, 5 do assert(math.type(values[i]) == 'float') end"));
}

TEST_F(LuaLibUtilsGLTest, TimesAndPointersAreTheCurrentWindows)
{
    // The script keeps both pointers in globals because locals would be gone once the chunk ends,
    // and the C++ side reads them afterwards.
    ASSERT_TRUE(lua_runs(state,
                         "for _, time in ipairs({kq_utils.get_elapsed_time(),\n"
                         "                       kq_utils.get_time_step(),\n"
                         "                       kq_utils.get_uptime()}) do\n"
                         "  assert(math.type(time) == 'float' and time >= 0)\n"
                         "end\n"
                         "renderer = kq_utils.renderer_getptr()\n"
                         "render_window = kq_utils.render_window_getptr()"));
    // Each lua_getglobal leaves one value on the stack. The two that are pushed here and below are
    // taken off together by the lua_pop at the end of the test.
    lua_getglobal(state, "renderer");
    ASSERT_EQ(lua_type(state, -1), LUA_TLIGHTUSERDATA);
    // A light userdata is a bare address with no metatable or ownership of its own, so it can be
    // compared directly with the renderer that the window hands out.
    EXPECT_EQ(lua_touserdata(state, -1), static_cast<void*>(window->get_renderer()));
    lua_getglobal(state, "render_window");
    ASSERT_EQ(lua_type(state, -1), LUA_TLIGHTUSERDATA);
    EXPECT_NE(lua_touserdata(state, -1), nullptr);
    lua_pop(state, 2);
}

TEST_F(LuaLibUtilsGLTest, DroppedFilesByIndexAndAnEmptyNamePastThem)
{
    // Runs before any drop is added, so it fixes the empty case: a count of 0, and an empty string
    // instead of nil for index 0.
    ASSERT_TRUE(lua_runs(state,
                         "assert(kq_utils.drop_files_get_num_files() == 0)\n"
                         "assert(kq_utils.drop_files_get_file_by_index(0) == '')"));
    // One slash and 1500 letters make 1501 characters. The script gets 1023 of them back, the
    // slash and 1022 letters, so a longer path is cut and not refused.
    const std::string long_path = "/" + std::string(1500, 'p');
    // The order of these three calls gives the indices that the script uses: 0 for the object
    // file, 1 for the name with a space, 2 for the long path.
    ASSERT_TRUE(core->drop_files_add("/tmp/first.obj"));
    ASSERT_TRUE(core->drop_files_add("/tmp/second file.png"));
    ASSERT_TRUE(core->drop_files_add(long_path.c_str()));
    // The index converts as Lua numbers do: the string '1' picks the second file and a missing
    // index reads as 0. With three files, count is the first index past the end, and it gives an
    // empty string just as -1 does.
    EXPECT_TRUE(lua_runs(state,
                         "local count = kq_utils.drop_files_get_num_files()\n"
                         "assert(count == 3 and math.type(count) == 'float')\n"
                         "assert(kq_utils.drop_files_get_file_by_index(0) == '/tmp/first.obj')\n"
                         "assert(kq_utils.drop_files_get_file_by_index('1') == "
                         "'/tmp/second file.png')\n"
                         "assert(kq_utils.drop_files_get_file_by_index(count) == '')\n"
                         "assert(kq_utils.drop_files_get_file_by_index(-1) == '')\n"
                         "assert(kq_utils.drop_files_get_file_by_index() == '/tmp/first.obj')\n"
                         "local long = kq_utils.drop_files_get_file_by_index(2)\n"
                         "assert(#long == 1023, #long)\n"
                         "assert(long == '/' .. string.rep('p', 1022))"));
}

// Scripts of the window's scene, in the window's own Lua state: a ZOMBIE script is run by name
// only, and a DRAG_N_DROP script reads the dropped files in the frame after the drop.
class LuaLibUtilsScriptsGLTest : public luatest::LuaScriptGLTest {
protected:
    // The base fixture comes first because core and window are set up there. A fatal failure
    // inside a called function merely returns from that function, so the macro is needed to stop
    // this SetUp as well.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        add_script("zombie", qoz::SCRIPT_RUN_MODE_ZOMBIE, "kq_window.post_signal(0, 7)");
        // The script proves that the nested run is finished when exe_script returns. It posts 1,
        // the zombie posts 7, and the script then reads 1 and 7 in that order before it posts 8.
        // If the zombie ran later, the second read would not give 7 and no 8 would appear.
        add_script("caller", qoz::SCRIPT_RUN_MODE_ZOMBIE,
                   "kq_window.post_signal(0, 1)\n"
                   "kq_utils.exe_script('zombie', 0)\n"
                   "if kq_window.peek_signal(0) == 1 and kq_window.get_signal(0) == 1 and\n"
                   "   kq_window.get_signal(0) == 7 then kq_window.post_signal(0, 8) end");
        // The signal 5 stands for three checks at once: one file in the list, the expected path at
        // index 0, and an empty string at index 1, which is one past the end.
        add_script("on_drop", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP,
                   "local count = kq_utils.drop_files_get_num_files()\n"
                   "if count == 1 and\n"
                   "   kq_utils.drop_files_get_file_by_index(0) == '/tmp/dropped.png' and\n"
                   "   kq_utils.drop_files_get_file_by_index(count) == '' then\n"
                   "  kq_window.post_signal(0, 5)\n"
                   "end");
        // As a scene load does: the libraries go into the host's base states too, where
        // scripts run that have no state of their own.
        ASSERT_TRUE(core->init_scripting_plugins_lib_prefix());
        // Comes after the prefix call above. If either of them fails, SetUp ends with a fatal
        // failure and the test body is not run.
        ASSERT_TRUE(core->lua_scripts_init_master_state(window));
    }

    // Has to return void because ASSERT_NE leaves the function with a plain return. A failure here
    // does not stop SetUp at once, but it is recorded as fatal and keeps the test body from
    // running.
    void add_script(const char* name, qoz::SCRIPT_RUN_MODE mode, const char* source)
    {
        qoz::SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
        ASSERT_NE(node, nullptr);
        // The name is given to the node and to its script, so both carry the one that exe_script
        // is called with.
        node->set_name(name);
        node->get_script()->set_name(name);
        node->set_run_mode(mode);
        node->set_language(qoz::SCRIPT_LANGUAGE_LUA);
        node->set_source_code(source);
    }
};

TEST_F(LuaLibUtilsScriptsGLTest, AZombieScriptRunsOnlyThroughExeScriptBeforeItReturns)
{
    // Two zombie scripts exist by now. If a frame ran either of them, a signal would be waiting
    // and the next check would not read 0, which is the answer when no signal is queued.
    ASSERT_TRUE(core->render_frame(window, 0.016f));
    ASSERT_TRUE(lua_runs(state, "assert(kq_window.get_signal(0) == 0, 'a frame ran a zombie')"));

    // Each get_signal takes one signal off the queue, so every 7 belongs to the call just before
    // it. The final 0 shows that the unknown name and the call without arguments posted nothing
    // and that no earlier signal was left over.
    EXPECT_TRUE(lua_runs(state,
                         "assert(select('#', kq_utils.exe_script('zombie', 0)) == 0)\n"
                         "assert(kq_window.get_signal(0) == 7)\n"
                         "kq_utils.exe_script_v2('zombie', 0, 0)\n"
                         "assert(kq_window.get_signal(0) == 7)\n"
                         "kq_utils.exe_script_v3('zombie', 0, 0, 99)\n"
                         "assert(kq_window.get_signal(0) == 7)\n"
                         "kq_utils.exe_script('caller', 0)\n"
                         "assert(kq_window.get_signal(0) == 8, 'not run inside the caller')\n"
                         "assert(select('#', kq_utils.exe_script('nobody', 0)) == 0)\n"
                         "kq_utils.exe_script()\n"
                         "assert(kq_window.get_signal(0) == 0)"));
}

TEST_F(LuaLibUtilsScriptsGLTest, ADragAndDropScriptReadsTheDroppedPathsAndNothingPastThem)
{
    // The order matters: the path must be in the list and the drop announced before the frame is
    // rendered, since it is in that frame that the script looks at the list.
    ASSERT_TRUE(core->drop_files_add("/tmp/dropped.png"));
    core->notify_drop_files();
    ASSERT_TRUE(core->render_frame(window, 0.016f));
    EXPECT_TRUE(lua_runs(state, "assert(kq_window.get_signal(0) == 5)"));
}

// The current window's frame into files: the first three rows take the name only from a
// string, the fourth converts as strings do; none pushes anything.
TEST_F(LuaLibUtilsGLTest, ScreenshotsOfTheCurrentWindowTakeTheirNamesAsTheRowsSay)
{
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
    TempFolder folder;
    // The script directory comes from the path of a scene file in the temporary folder. This is
    // why the bare name 'beside.jpg' is expected inside that folder further down.
    ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
    // lua_pushstring makes its own copy of the text, so the temporary string may go away at the
    // end of this statement.
    lua_pushstring(state, folder.path("").c_str());
    lua_setglobal(state, "dir");
    // The number 42 is given where a string is wanted, so no file of that name may appear. The two
    // partial shots have unequal sides, 16 by 8 and 8 by 16, so that a swap of width and height
    // would show.
    ASSERT_TRUE(lua_runs(state,
                         "assert(select('#', kq_utils.do_screenshot('beside.jpg', 0)) == 0)\n"
                         "kq_utils.do_screenshot(42, 0)\n"
                         "kq_utils.do_screenshot_v2(dir .. 'whole.jpg', 1)\n"
                         "kq_utils.do_screenshot_v3(dir .. 'part.jpg', 0, 0, 16, 8, 0)\n"
                         "kq_utils.do_screenshot_v3(43, 0, 0, 16, 8, 0)\n"
                         "kq_utils.do_screenshot_v4(dir .. 'other.png', 0, 0, 8, 16, 1, 'png', '')"));
    const struct {
        const char* file;
        int width;  // 0: not written
        int height;
    } files[] = {
        {"beside.jpg", WIDTH, HEIGHT}, {"42", 0, 0},         {"whole.jpg", WIDTH, HEIGHT},
        {"part.jpg", 16, 8},           {"other.png", 8, 16},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        int width = 0;
        int height = 0;
        int components = 0;
        // Reads the size from the image header. For a file that cannot be opened it leaves the
        // variables as they are, so the zeros set anew for each entry are what the row for "42"
        // compares with.
        stbi_info(folder.path(f.file).c_str(), &width, &height, &components);
        EXPECT_EQ(width, f.width);
        EXPECT_EQ(height, f.height);
    }
}

TEST_F(LuaLibUtilsGLTest, StopDemoAndTheNextSceneReachTheHost)
{
    // The stop state belongs to the host and not to this fixture. Clearing it first makes sure
    // that the true value read below comes from the script's stop_demo call.
    ASSERT_TRUE(qoz_app_set_stop_demo_state(false));
    // The order of the three names is the point: an empty string and a table come after
    // 'next.xml', and neither may replace the name already stored.
    EXPECT_TRUE(lua_runs(state,
                         "kq_utils.set_new_scene_filename('next.xml')\n"
                         "kq_utils.set_new_scene_filename('')\n"
                         "kq_utils.set_new_scene_filename({})\n"
                         "assert(select('#', kq_utils.stop_demo()) == 0)"));
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
    EXPECT_EQ(core->load_new_scene_get_filename(), "next.xml");
    // Puts the host-wide state back, so that a later test in the same process does not start with
    // a stop request pending.
    qoz_app_set_stop_demo_state(false);
}

}  // namespace
