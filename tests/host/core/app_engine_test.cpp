// The application-engine facade: its fixed answers without a core or a window, the loaded
// scene's window nodes by index, windows found by node name and bound to nodes, the script
// syntax check and the traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/base/qoz_globals.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/core/recording_window.h"

namespace {

using qoz::AppEngine;
using qoz::Core3D;
using qoz::Kernel;
using qoz::SceneNodeWindow;
using qoz::Window3D;

// ---- Answers as texts, so that one table holds getters of every result type ----

std::string show(int value) { return std::to_string(value); }
// The suffix keeps the result types apart: a uint64_t zero shows as "0u" and an int zero as "0",
// so a getter whose result type changes fails its row.
std::string show(uint64_t value) { return std::to_string(value) + "u"; }
std::string show(bool value) { return value ? "true" : "false"; }
// A null pointer shows as "null" and an empty text as "", so the table can tell a missing text
// from an empty one.
std::string show(const char* text) { return text ? text : "null"; }

std::string show(float value)
{
    // %g drops trailing zeros, so 1.0f shows as "1", 0.5f as "0.5" and 0.0f as "0". The float rows
    // of the table are written in that form.
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// One getter by index: its default, and what it reads from the node set up by
// set_every_setting.
struct NodeGetter {
    // The getter's own name, made by the macro from the call, which SCOPED_TRACE prints when a row
    // fails.
    const char* name;
    // Calls the getter and turns its result into text, so that int, bool, float and text getters
    // fit one table.
    std::function<std::string(AppEngine&, uint64_t)> read;
    // The text expected when the index names no node, be it past the count or without a core.
    const char* fallback;
    // The text expected from a node that went through set_every_setting. A new row needs a
    // matching line there, with a value that differs from the fallback, or the row cannot tell a
    // read from a default.
    const char* set;
};

// The call is used twice: as text for the row's name and as the member called in the lambda. The
// getter's result type picks the show overload, so a row names no type. The lambda captures
// nothing.
#define GETTER(call, fallback, set) \
    {#call, [](AppEngine& e, uint64_t i) { return show(e.call(i)); }, fallback, set}

const std::vector<NodeGetter>& node_getters()
{
    // Built once, on first use, and handed out by reference. The test with a scene and the one
    // without a core walk the same rows, so the defaults past the count and the defaults without a
    // core are held to be equal.
    static const std::vector<NodeGetter> getters = {
        GETTER(core3d_get_window3d_name_by_index, "null", "stage"),
        GETTER(core3d_get_window3d_title_by_index, "null", "Stage one"),
        GETTER(core3d_get_window3d_width_by_index, "0", "640"),
        GETTER(core3d_get_window3d_height_by_index, "0", "360"),
        GETTER(core3d_get_window3d_x_offset_by_index, "0", "10"),
        GETTER(core3d_get_window3d_y_offset_by_index, "0", "20"),
        GETTER(core3d_get_window3d_init_delay_by_index, "0", "5"),
        GETTER(core3d_get_window3d_build_gl_ext_list_by_index, "false", "true"),
        GETTER(core3d_get_window3d_display_waitscreen_by_index, "false", "true"),
        GETTER(core3d_get_window3d_resizable_by_index, "false", "true"),
        GETTER(core3d_get_window3d_menubar_by_index, "false", "true"),
        GETTER(core3d_get_window3d_style_by_index, "0", "3"),
        GETTER(core3d_get_window3d_fullscreen_by_index, "false", "true"),
        GETTER(core3d_get_window3d_use_desktop_resolution_by_index, "false", "true"),
        GETTER(core3d_get_window3d_update_title_bar_by_index, "false", "true"),
        GETTER(core3d_get_window3d_shared_win3d_name_by_index, "null", "main"),
        GETTER(core3d_get_window3d_gl_version_major_by_index, "2", "4"),
        GETTER(core3d_get_window3d_gl_version_minor_by_index, "1", "5"),
        GETTER(core3d_get_window3d_gl_core_profile_by_index, "false", "true"),
        GETTER(core3d_get_window3d_gl_debug_profile_by_index, "false", "true"),
        GETTER(core3d_get_window3d_sw_renderer_by_index, "false", "true"),
        GETTER(core3d_get_window3d_msaa_by_index, "null", "4X MSAA"),
        GETTER(core3d_get_window3d_vsync_by_index, "false", "true"),
        GETTER(core3d_get_window3d_gpu_index_by_index, "0u", "2u"),
        GETTER(core3d_get_window3d_alpha_by_index, "1", "0.5"),
        GETTER(core3d_get_window3d_rpi_alpha_flag_by_index, "1", "0"),
        GETTER(core3d_get_window3d_render_timer_interval, "-1", "16"),
        GETTER(core3d_get_window3d_separate_render_thread, "false", "true"),
        GETTER(core3d_get_window3d_color_bits, "32", "24"),
        GETTER(core3d_get_window3d_depth_bits, "24", "16"),
        GETTER(core3d_get_window3d_syphon_enabled_state, "false", "true"),
        GETTER(core3d_get_window3d_renderer_type, "OpenGL", "Vulkan"),
        GETTER(core3d_get_window3d_vulkan_instance_layers_by_index, "null", "il"),
        GETTER(core3d_get_window3d_vulkan_instance_extensions_by_index, "null", "ie"),
        GETTER(core3d_get_window3d_vulkan_device_layers_by_index, "null", "dl"),
        GETTER(core3d_get_window3d_vulkan_device_extensions_by_index, "null", "de"),
        // No live window is bound to the node.
        GETTER(core3d_get_window3d_progress_bar_percent_by_index, "0", "0"),
        GETTER(core3d_get_window3d_progress_bar_caption_by_index, "null", "null"),
    };
    return getters;
}

#undef GETTER

// Every setting away from both the node's and the facade's defaults.
void set_every_setting(SceneNodeWindow* node)
{
    node->set_name("stage");
    // Read back through the title getter: the node's caption is the window's title.
    node->set_caption("Stage one");
    node->set_width(640);
    node->set_height(360);
    node->x_offset = 10;
    node->y_offset = 20;
    node->set_init_delay(5);
    node->set_build_gl_ext_list(true);
    // The wait-screen getter reads this field, although the two names differ.
    node->display_progress_bar = true;
    node->resizable = true;
    node->menubar = true;
    node->style = 3;
    node->set_fullscreen(true);
    node->use_desktop_resolution = true;
    node->update_title_bar = true;
    node->set_shared_win3d_name("main");
    node->set_gl_version_major(4);
    node->set_gl_version_minor(5);
    node->gl_core_profile = true;
    node->gl_debug_profile = true;
    node->sw_renderer = true;
    node->set_msaa("4X MSAA");
    node->set_vsync_state(true);
    node->gpu_index = 2;
    node->set_alpha(0.5f);
    // The getter's default is 1, so here 0 is the value that shows the node was read.
    node->rpi_alpha_flag = 0;
    node->render_timer_interval = 16;
    node->separate_render_thread = true;
    node->set_color_bits(24);
    node->set_depth_bits(16);
    node->osx_syphon_enabled = true;
    // renderer_type is a character array inside the node, so the text is copied in, bounded by the
    // array's size, instead of being assigned.
    snprintf(node->renderer_type, sizeof node->renderer_type, "%s", "Vulkan");
    node->vulkan_instance_layers = "il";
    node->vulkan_instance_extensions = "ie";
    node->vulkan_device_layers = "dl";
    node->vulkan_device_extensions = "de";
}

// A started-enough core: made by the kernel, with an empty scene to put window nodes in.
class AppEngineScene : public ::testing::Test {
protected:
    // The order matters: the kernel makes the core, and the scene is made in that core. With no
    // scene there would be nothing to hold the window nodes.
    void SetUp() override
    {
        Kernel::get()->init();
        core = Kernel::get()->get_core3d();
        ASSERT_NE(core, nullptr);
        ASSERT_TRUE(core->create_scene3d());
    }
    // Takes the core away after each test. The AppEngineNoCore tests begin by asserting that no
    // core exists, and a leftover one would fail them when they run later in the same program.
    void TearDown() override { Kernel::kill(); }

    // Nodes are indexed in the order they are added, from 0. Tests rely on that: after "first" and
    // "stage", index 1 is "stage".
    SceneNodeWindow* add_window_node(const char* name)
    {
        SceneNodeWindow* node = core->_scene_graph_create_default_node_window(nullptr);
        EXPECT_NE(node, nullptr);
        // EXPECT_NE does not leave the function, so a null node is skipped here and returned for
        // the caller's ASSERT to stop the test.
        if (node)
            node->set_name(name);
        return node;
    }

    // The window is registered with the core but bound to no node. A test that needs the pair
    // calls core3d_connect_window3d_with_scene3d with the window's id and the node's index.
    Window3D* add_window()
    {
        Window3D* window = hosttest::create_recording_window(*core);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Not initialised by the fixture: its calls reach the core that SetUp had the kernel make, so
    // the tests can prepare state through core and observe it through engine.
    AppEngine engine;
    // Borrowed from the kernel, not owned. It is valid from SetUp until TearDown kills the kernel.
    Core3D* core = nullptr;
};

// ---- Window nodes by index ----

TEST_F(AppEngineScene, IndexGettersReadTheNodeAndGiveTheirDefaultsAtTheCount)
{
    SceneNodeWindow* node = add_window_node("stage");
    ASSERT_NE(node, nullptr);
    set_every_setting(node);
    // With exactly one node, index 0 is the last valid index and index 1 the first invalid one,
    // the two sides of the limit read below.
    ASSERT_EQ(engine.core3d_get_num_window3d(), 1u);

    for (const NodeGetter& getter : node_getters()) {
        SCOPED_TRACE(getter.name);
        EXPECT_EQ(getter.read(engine, 0), getter.set);
        EXPECT_EQ(getter.read(engine, 1), getter.fallback);
        // The largest index catches arithmetic that wraps: a check written as index + 1 <= count
        // would turn UINT64_MAX into 0 and let it through, and a narrowing to int would make it
        // -1.
        EXPECT_EQ(getter.read(engine, UINT64_MAX), getter.fallback);
    }
    // No window is bound, so the id by index is the node's own. Once a window is connected the
    // same call answers the window's id, as ConnectingBindsTheWindowAndTheNodeBothWays checks.
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(0), node->getid());
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(1), 0);
}

TEST(AppEngineNoCore, IndexGettersGiveTheirDefaults)
{
    AppEngine engine;
    // The precondition of the whole test. Kernel::get() may be called without a core coming into
    // being; that takes init().
    ASSERT_EQ(Kernel::get()->get_core3d(), nullptr);
    EXPECT_EQ(engine.core3d_get_num_window3d(), 0u);
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(0), 0);
    for (const NodeGetter& getter : node_getters()) {
        SCOPED_TRACE(getter.name);
        // Index 0 would be the first valid one if there were a scene, so the default here comes
        // from the missing core and not from a range check.
        EXPECT_EQ(getter.read(engine, 0), getter.fallback);
    }
}

TEST_F(AppEngineScene, ProgressGettersFollowTheLiveWindowBoundToTheNode)
{
    ASSERT_NE(add_window_node("stage"), nullptr);
    Window3D* window = add_window();
    ASSERT_NE(window, nullptr);
    const int id = window->getid();
    // Set before the window is connected, so that the zero and the null read next can only come
    // from the missing binding and not from a window that has nothing to report.
    window->progress_bar_percent = 42.0f;
    window->set_progress_bar_caption("Loading textures");

    // Valid index, nothing bound yet.
    EXPECT_EQ(engine.core3d_get_window3d_progress_bar_percent_by_index(0), 0.0f);
    EXPECT_EQ(engine.core3d_get_window3d_progress_bar_caption_by_index(0), nullptr);

    // From here the node leads to the window: index 0 finds the node, and the node's window
    // supplies the percentage and the caption.
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(id, 0));
    EXPECT_EQ(engine.core3d_get_window3d_progress_bar_percent_by_index(0), 42.0f);
    EXPECT_STREQ(engine.core3d_get_window3d_progress_bar_caption_by_index(0), "Loading textures");

    // A killed window leaves its node; the node no longer answers for it.
    ASSERT_TRUE(engine.core3d_kill_window3d(id));
    // Reads the node itself, as the first of the scene's window nodes. The kill must clear its
    // window pointer: the progress getters follow that pointer, and a stale one would lead them
    // into a destroyed window.
    EXPECT_EQ(static_cast<SceneNodeWindow*>(core->get_scene3d()->get_scene_data()->get_nodes(
                  qoz::SCENE_NODE_TYPE_WINDOW)[0])
                  ->get_win3d(),
              nullptr);
    // The index is still valid, since the node stays in the scene, so these are the answers for an
    // unbound node again, as before the connection.
    EXPECT_EQ(engine.core3d_get_window3d_progress_bar_percent_by_index(0), 0.0f);
    EXPECT_EQ(engine.core3d_get_window3d_progress_bar_caption_by_index(0), nullptr);
    // The name still matches a node, but a node without a window answers 0 and not its own id.
    EXPECT_EQ(engine.core3d_get_window3d_id("stage"), 0);
}

// ---- Windows by node name, bound to nodes ----

TEST_F(AppEngineScene, ConnectingBindsTheWindowAndTheNodeBothWays)
{
    // A node ahead of the one under test puts "stage" at index 1, so a connection that ignored its
    // index and took the first node would be noticed.
    ASSERT_NE(add_window_node("first"), nullptr);
    SceneNodeWindow* node = add_window_node("stage");
    ASSERT_NE(node, nullptr);
    // A value to recognise later: the connection copies the node's layer id to the window, and the
    // test finds this 2 there.
    node->set_layer_id(2);
    Window3D* window = add_window();
    ASSERT_NE(window, nullptr);
    const int id = window->getid();
    EXPECT_EQ(engine.core3d_get_window3d_id("stage"), 0);

    // Past the end, or no such window: nothing is bound.
    EXPECT_FALSE(engine.core3d_connect_window3d_with_scene3d(id, 2));
    EXPECT_FALSE(engine.core3d_connect_window3d_with_scene3d(987654, 1));
    EXPECT_EQ(node->get_win3d(), nullptr);
    // An unbound node answers its own id here, so the check is that this is not the window's id,
    // rather than that it is 0.
    EXPECT_NE(engine.core3d_get_window3d_id_by_index(1), id);

    // One call ties both sides: the node gets the window pointer, and the window takes over the
    // node's name and layer id. The lookups by index and by name then give the window's id.
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(id, 1));
    EXPECT_EQ(node->get_win3d(), window);
    EXPECT_STREQ(window->get_name(), "stage");
    EXPECT_EQ(window->get_layer_id(), 2);
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(1), id);
    EXPECT_EQ(engine.core3d_get_window3d_id("stage"), id);
    // The other node stays unbound, so its name still finds no window.
    EXPECT_EQ(engine.core3d_get_window3d_id("first"), 0);
}

TEST_F(AppEngineScene, WindowIdByNameTakesTheFirstNodeOfTheName)
{
    // 128 characters: 127 times 'a' and then an 'X' just behind the part that name lookups
    // compare.
    const std::string long_name = std::string(127, 'a') + "X";
    // These nodes take indexes 0, 1 and 2, and the long name below takes index 3. The connections
    // further down use these numbers.
    for (const char* name : {"main", "main", "later"})
        ASSERT_NE(add_window_node(name), nullptr);
    ASSERT_NE(add_window_node(long_name.c_str()), nullptr);
    Window3D* first = add_window();
    Window3D* second = add_window();
    Window3D* third = add_window();
    ASSERT_TRUE(first && second && third);
    // The second "main" node gets its window first. A search that skipped nodes without a window
    // would now answer this one, which the next check rules out.
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(second->getid(), 1));
    // The first "main" node has no window yet: its name answers 0, not the second node's.
    EXPECT_EQ(engine.core3d_get_window3d_id("main"), 0);
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(first->getid(), 0));
    // The node with the 128-character name gets the third window, while "later" at index 2 is left
    // without one on purpose.
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(third->getid(), 3));

    struct Case {
        std::string name;
        int expected;
    };
    // Three kinds of row answer 0: a node without a window, a name that no node has, and a name
    // that is too short. The 'Y' row differs from the node's name only in character 128, so it
    // matches; with 126 characters the text ends where the node's name still has an 'a', so it
    // does not.
    const Case cases[] = {
        {"main", first->getid()},
        {"later", 0},
        {"nowhere", 0},
        {"", 0},
        // Names agree on their first 127 characters.
        {std::string(127, 'a') + "Y", third->getid()},
        {std::string(126, 'a'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.core3d_get_window3d_id(c.name.c_str()), c.expected);
    }
    // A null name is answered with 0 like an unknown one, and is not compared.
    EXPECT_EQ(engine.core3d_get_window3d_id(nullptr), 0);
}

TEST_F(AppEngineScene, AWindowMadeThroughTheFacadeIsFoundByItsId)
{
    // Has to come before the window is made, because the renderer is named by its plug-in and is
    // looked up when the window is created.
    hosttest::add_test_plugin_dir();
    // The first argument names the renderer plug-in and the view is null, so this path needs no
    // GL. The -1 shares no other window's context.
    const int id = engine.core3d_create_window3d_v2(hosttest::RECORDING_RENDERER, nullptr,
                                                    nullptr, false, -1, 64, 64, 32, 24, "Off", 3,
                                                    2, false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0);
    Window3D* window = core->get_window3d(id);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->get_thread() == vyk::Thread());
    EXPECT_EQ(engine.core3d_get_renderer(id), window->get_renderer());
    // With a single window registered, id 0 stands for it, so both calls give the same renderer.
    EXPECT_EQ(engine.core3d_get_renderer(0), window->get_renderer());
    // A renderer no plug-in provides makes no window.
    EXPECT_EQ(engine.core3d_create_window3d_v2("no_such_renderer_x64.so", nullptr, nullptr, false,
                                               -1, 64, 64, 32, 24, "Off", 3, 2, false, false,
                                               false, false, 0, nullptr),
              0);
    EXPECT_TRUE(engine.core3d_kill_window3d(id));
    EXPECT_EQ(engine.core3d_get_renderer(id), nullptr);
    // The id is used up by the first kill. A repeat finds no window and answers false.
    EXPECT_FALSE(engine.core3d_kill_window3d(id));
}

// ---- Script syntax check ----

TEST_F(AppEngineScene, ScriptCheckUsesTheFirstWindowsHostOfTheLanguage)
{
    // Valid Lua is still refused here, because no window exists yet and so no script host can
    // judge it.
    EXPECT_FALSE(engine.core3d_check_script_command("x = 1", qoz::SCRIPT_LANGUAGE_LUA));
    Window3D* window = add_window();
    ASSERT_NE(window, nullptr);
    // The rest of the test rests on these two conditions: the window has a Lua host and has no
    // Python host.
    ASSERT_NE(window->get_lua_module(), nullptr);
    ASSERT_EQ(window->get_python_module(), nullptr);

    // The same text was refused before the window existed, so its host now gives the answer. The
    // doubled '=' on the next line then shows that the host really parses the text.
    EXPECT_TRUE(engine.core3d_check_script_command("x = 1", qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(engine.core3d_check_script_command("x = = 1", qoz::SCRIPT_LANGUAGE_LUA));
    // Valid Python too, but the window has no Python host: the Lua host is not asked.
    EXPECT_FALSE(engine.core3d_check_script_command("x = 1", qoz::SCRIPT_LANGUAGE_PYTHON));
    // A null command is refused even though a Lua host is there to ask.
    EXPECT_FALSE(engine.core3d_check_script_command(nullptr, qoz::SCRIPT_LANGUAGE_LUA));
}

// ---- Fixed answers ----

// Each row answers its fixed result.
struct FixedAnswer {
    const char* name;
    // True when the operation gave the expected answer, not when the operation succeeded. Most
    // rows therefore negate a false or compare with 0 or nullptr, which lets results of different
    // types share one table.
    std::function<bool(AppEngine&)> gives_it;
};

TEST(AppEngineNoCore, EveryCoreOperationGivesItsFixedAnswer)
{
    AppEngine engine;
    ASSERT_EQ(Kernel::get()->get_core3d(), nullptr);
    // Output buffer for the "shader valid" row, whose lambda captures it by reference. It is
    // declared before the table and lives until the test ends.
    char log[64] = {};
    // Rows run from top to bottom on the same engine. The ids, sizes and texts in them are
    // plausible values, so a refusal comes from the missing core. A new facade operation that
    // needs the core belongs here as well.
    const FixedAnswer answers[] = {
        {"quit flag", [](AppEngine& e) { return !e.get_state_quit_demo_at_first_error(); }},
        {"abort compile", [](AppEngine& e) { return !e.core3d_abort_compile_at_first_error(true); }},
        {"black screen", [](AppEngine& e) { return !e.core3d_set_render_black_screen_state(true); }},
        {"GL errors", [](AppEngine& e) { return !e.set_check_opengl_errors_state(0, true); }},
        {"demo dir", [](AppEngine& e) { return !e.set_demo_dir("/tmp/"); }},
        {"stop", [](AppEngine& e) { return !e.core3d_stop(); }},
        {"load plugin", [](AppEngine& e) { return e.load_plugin("x.so") == 0; }},
        {"unload plugin", [](AppEngine& e) { return e.unload_plugin(5) == 0; }},
        {"unload all", [](AppEngine& e) { return !e.unload_all_plugins(); }},
        {"search path", [](AppEngine& e) { return !e.get_load_plugin_use_seach_path_state(); }},
        {"load lua", [](AppEngine& e) { return e.load_lua_core_plugin() == 0; }},
        {"unload lua", [](AppEngine& e) { return !e.unload_lua_core_plugin(); }},
        {"load python", [](AppEngine& e) { return e.load_python_27_plugin("p.so") == 0; }},
        {"unload python", [](AppEngine& e) { return e.unload_python_27_plugin() == 0; }},
        {"python file", [](AppEngine& e) { return !e.core3d_set_python_27_plugin_filename("p"); }},
        {"python home", [](AppEngine& e) { return !e.python_set_home_dir("/usr"); }},
        {"python init", [](AppEngine& e) { return !e.core3d_python_27_init("p.so"); }},
        {"python cleanup", [](AppEngine& e) { return !e.core3d_python_27_cleanup(); }},
        {"create v2",
         [](AppEngine& e) {
             return e.core3d_create_window3d_v2(nullptr, nullptr, nullptr, false, -1, 4, 4, 32,
                                                24, "Off", 3, 2, false, false, false, false, 0,
                                                nullptr) == 0;
         }},
        {"create",
         [](AppEngine& e) {
             return e.core3d_create_window3d(nullptr, nullptr, true, -1, 4, 4, 24, 24, "Off", 3,
                                             2, false, false, false) == 0;
         }},
        {"create osx", [](AppEngine& e) { return e.core3d_create_window3d_osx(nullptr) == 0; }},
        {"create worker", [](AppEngine& e) { return e.core3d_create_worker_window3d(0) == 0; }},
        {"kill", [](AppEngine& e) { return !e.core3d_kill_window3d(0); }},
        {"from handle",
         [](AppEngine& e) { return e.core3d_get_window3d_from_handle(nullptr, nullptr) == 0; }},
        {"apply ctx", [](AppEngine& e) { return !e.core3d_apply_window3d_ctx(0, true); }},
        {"display", [](AppEngine& e) { return !e.core3d_display_window3d_framebuffer(0); }},
        {"drop ctx", [](AppEngine& e) { return !e.core3d_drop_window3d_render_contex(0, true); }},
        {"server window", [](AppEngine& e) { return !e.core3d_set_server_window3d(-1); }},
        {"server cleanup", [](AppEngine& e) { return !e.core3d_cleanup_server_scene_graph(); }},
        {"connect", [](AppEngine& e) { return !e.core3d_connect_window3d_with_scene3d(0, 0); }},
        {"id by name", [](AppEngine& e) { return e.core3d_get_window3d_id("main") == 0; }},
        {"renderer", [](AppEngine& e) { return e.core3d_get_renderer(0) == nullptr; }},
        {"render window", [](AppEngine& e) { return e.core3d_get_render_window(0) == nullptr; }},
        {"renderer gpu", [](AppEngine& e) { return e.core3d_get_renderer_gpu(0) == nullptr; }},
        {"init scene", [](AppEngine& e) { return !e.core3d_init_scene3d(0); }},
        {"cleanup scene", [](AppEngine& e) { return !e.core3d_cleanup_scene3d(0); }},
        {"window size", [](AppEngine& e) { return !e.core3d_update_window_size(0, 8, 8); }},
        {"scene data", [](AppEngine& e) { return !e.core3d_update_window3d_scene_data(0); }},
        {"frame v2", [](AppEngine& e) { return !e.core3d_render_frame_v2(0, 0.1f, true); }},
        {"frame", [](AppEngine& e) { return !e.core3d_render_frame(0, 0.1f); }},
        {"frame begin", [](AppEngine& e) { return !e.core3d_render_frame_begin(0, 0.1f, true); }},
        {"frame init", [](AppEngine& e) { return !e.core3d_render_frame_run_scripts_init(0, 0); }},
        {"live coding", [](AppEngine& e) { return !e.core3d_render_frame_live_coding_update(0); }},
        {"im scripts", [](AppEngine& e) { return !e.core3d_render_frame_run_im_scripts(0); }},
        {"can timer", [](AppEngine& e) { return !e.core3d_render_frame_can_run_scripts_timer(0); }},
        {"timer", [](AppEngine& e) { return !e.core3d_render_frame_run_scripts_timer(0); }},
        {"size", [](AppEngine& e) { return !e.core3d_render_frame_run_scripts_size(0, 0); }},
        {"frame scripts", [](AppEngine& e) { return !e.core3d_render_frame_run_scripts_frame(0, 0); }},
        {"frame2", [](AppEngine& e) { return !e.core3d_render_frame_run_scripts_frame2(0, 0); }},
        {"frame end", [](AppEngine& e) { return !e.core3d_render_frame_end(0, 0); }},
        {"run init", [](AppEngine& e) { return !e.core3d_run_scripts_init(0); }},
        {"master state", [](AppEngine& e) { return !e.lua_scripts_init_master_state(0); }},
        {"wait screen", [](AppEngine& e) { return !e.core3d_render_wait_screen(0); }},
        {"active frame", [](AppEngine& e) { return e.core3d_get_num_active_frame_scripts() == 0; }},
        {"version ok", [](AppEngine& e) { return !e.isRequiredVersionSupported(); }},
        {"version",
         [](AppEngine& e) {
             // Each part of the required version is -1, not 0, while no scene has been read, since
             // 0 could be a real version part.
             return e.getRequiredVersionMajor() == -1 && e.getRequiredVersionMinor() == -1 &&
                    e.getRequiredVersionPatch() == -1 && e.getRequiredVersionBuild() == -1;
         }},
        {"read version", [](AppEngine& e) { return !e.readXmlSceneVersionRequired("a.xml"); }},
        {"read version text",
         [](AppEngine& e) { return !e.readXmlSceneVersionRequiredFromMemory("<zorvane/>"); }},
        {"load", [](AppEngine& e) { return !e.core3d_load_xml_scene_graph("", 8, 8); }},
        {"load text",
         [](AppEngine& e) { return !e.core3d_load_xml_scene_graph_from_memory("<a/>", 4, 8, 8); }},
        {"load error", [](AppEngine& e) { return !e.core3d_load_error_xml_scene_graph(); }},
        {"compile", [](AppEngine& e) { return !e.core3d_compile_scene_window(0); }},
        {"import",
         [](AppEngine& e) {
             return !e.core3d_import_binary_scene_file("a", nullptr, 0, nullptr, 0);
         }},
        {"export",
         [](AppEngine& e) {
             return !e.core3d_export_binary_scene_file("a", nullptr, 0, nullptr, 0);
         }},
        {"is binary", [](AppEngine& e) { return !e.core3d_is_binary_scene_file("a"); }},
        {"is scene", [](AppEngine& e) { return !e.core3d_is_xml_scene_graph("a"); }},
        {"is xml", [](AppEngine& e) { return !e.core3d_is_xml_valid("a"); }},
        {"syphon",
         [](AppEngine& e) {
             // The three getters answer 0 and the blit answers false. Joined with &&, they make
             // one row that fails if a single one of them differs.
             return e.core3d_syphon_get_gl_texture_name(0) == 0 &&
                    e.core3d_syphon_get_gl_texture_width(0) == 0 &&
                    e.core3d_syphon_get_gl_texture_height(0) == 0 &&
                    !e.core3d_syphon_blit_render_target_color_buffer(0);
         }},
        {"get signal", [](AppEngine& e) { return e.core3d_get_signal() == 0; }},
        {"post signal", [](AppEngine& e) { return !e.core3d_post_signal(100); }},
        {"window signals",
         [](AppEngine& e) {
             return e.core3d_peek_signal_win3d(0) == 0 && e.core3d_get_signal_win3d(0) == 0;
         }},
        {"mouse",
         [](AppEngine& e) {
             return !e.core3d_event_mouse_down(0, qoz::INPUT_MOUSE_BUTTON_LEFT, 1, 1, 0) &&
                    !e.core3d_event_mouse_up(0, qoz::INPUT_MOUSE_BUTTON_LEFT, 1, 1, 0) &&
                    !e.core3d_event_mouse_move(0, 1, 1, 0) &&
                    !e.core3d_event_mouse_wheel(0, 1, 1, 3, 0);
         }},
        {"keyboard",
         [](AppEngine& e) {
             return !e.keyboard_clear_key_buffer_current_wind3d() &&
                    !e.keyboard_set_virtual_key_state_current_wind3d(53, 1);
         }},
        {"shader valid",
         [&log](AppEngine& e) {
             // Both the buffer and its size are passed, and the answer is false without a core.
             return !e.core3d_is_gpu_program_shader_valid(0, qoz::GPU_SHADER_TYPE_PIXEL, "x", log,
                                                          sizeof log);
         }},
        {"shader update",
         [](AppEngine& e) {
             return !e.core3d_update_gpu_program_shader(2, "p", qoz::GPU_SHADER_TYPE_PIXEL, "x",
                                                        1);
         }},
        {"command",
         [](AppEngine& e) {
             // Correct Lua, so the refusal does not come from its syntax. The "check" row uses the
             // same text, which ScriptCheckUsesTheFirstWindowsHostOfTheLanguage sees accepted once
             // a window exists.
             return !e.core3d_execute_script_command("x = 1", qoz::SCRIPT_LANGUAGE_LUA);
         }},
        {"check",
         [](AppEngine& e) {
             return !e.core3d_check_script_command("x = 1", qoz::SCRIPT_LANGUAGE_LUA);
         }},
        {"drop add", [](AppEngine& e) { return !e.core3d_drop_files_add("/tmp/a.xml"); }},
        {"drop notify", [](AppEngine& e) { return !e.core3d_drop_files_notify(); }},
        {"next scene",
         [](AppEngine& e) {
             // The reset comes first, so that the empty name is the result of this row. The getter
             // must give an empty text and not null, since a std::string is built from it.
             e.load_new_scene_reset_filename();
             return std::string(e.load_new_scene_get_filename()).empty() &&
                    e.load_new_scene_get_filename_len() == 0;
         }},
    };
    for (const FixedAnswer& answer : answers) {
        // Names the row in a failure message, because the loop has one EXPECT line for the whole
        // table.
        SCOPED_TRACE(answer.name);
        EXPECT_TRUE(answer.gives_it(engine));
    }
    // Nothing above made a core on the way.
    EXPECT_EQ(Kernel::get()->get_core3d(), nullptr);
}

TEST_F(AppEngineScene, AnIdThatNamesNoWindowGivesItsFixedAnswer)
{
    // An id that no window in the test has. As a constant passed by value it can be used in the
    // lambdas without a capture; a call that took it by reference would need one.
    const int none = 987654;
    // Here the core exists and only the window is missing, which changes some answers. Cleaning up
    // a scene, resizing, drawing the wait screen and the mouse events succeed with nothing done,
    // while the same calls answer false without a core. Operations that need a window's result
    // still fail.
    const FixedAnswer answers[] = {
        {"create worker", [](AppEngine& e) { return e.core3d_create_worker_window3d(none) == 0; }},
        {"kill", [](AppEngine& e) { return !e.core3d_kill_window3d(none); }},
        {"drop ctx", [](AppEngine& e) { return !e.core3d_drop_window3d_render_contex(none, true); }},
        {"connect", [](AppEngine& e) { return !e.core3d_connect_window3d_with_scene3d(none, 0); }},
        {"renderer", [](AppEngine& e) { return e.core3d_get_renderer(none) == nullptr; }},
        {"init scene", [](AppEngine& e) { return !e.core3d_init_scene3d(none); }},
        {"cleanup scene: nothing to do", [](AppEngine& e) { return e.core3d_cleanup_scene3d(none); }},
        {"window size: dropped", [](AppEngine& e) { return e.core3d_update_window_size(none, 8, 8); }},
        {"scene data", [](AppEngine& e) { return !e.core3d_update_window3d_scene_data(none); }},
        {"frame v2", [](AppEngine& e) { return !e.core3d_render_frame_v2(none, 0.1f, true); }},
        {"frame", [](AppEngine& e) { return !e.core3d_render_frame(none, 0.1f); }},
        {"frame begin", [](AppEngine& e) { return !e.core3d_render_frame_begin(none, 0, true); }},
        {"live coding", [](AppEngine& e) { return !e.core3d_render_frame_live_coding_update(none); }},
        {"im scripts", [](AppEngine& e) { return !e.core3d_render_frame_run_im_scripts(none); }},
        {"frame end", [](AppEngine& e) { return !e.core3d_render_frame_end(none, 0); }},
        {"run init", [](AppEngine& e) { return !e.core3d_run_scripts_init(none); }},
        {"wait screen: nothing drawn", [](AppEngine& e) { return e.core3d_render_wait_screen(none); }},
        {"compile", [](AppEngine& e) { return !e.core3d_compile_scene_window(none); }},
        {"window signals", [](AppEngine& e) { return e.core3d_get_signal_win3d(none) == 0; }},
        {"mouse: dropped",
         [](AppEngine& e) {
             // All four mouse events are accepted and dropped, so a late event for a window that
             // is already gone is not reported as an error.
             return e.core3d_event_mouse_down(none, qoz::INPUT_MOUSE_BUTTON_LEFT, 1, 1, 0) &&
                    e.core3d_event_mouse_up(none, qoz::INPUT_MOUSE_BUTTON_RIGHT, 1, 1, 0) &&
                    e.core3d_event_mouse_move(none, 1, 1, 0) &&
                    e.core3d_event_mouse_wheel(none, 1, 1, 3, 0);
         }},
        {"keyboard: no current window",
         [](AppEngine& e) { return !e.keyboard_set_virtual_key_state_current_wind3d(53, 1); }},
        {"syphon", [](AppEngine& e) { return e.core3d_syphon_get_gl_texture_width(none) == 0; }},
    };
    for (const FixedAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        EXPECT_TRUE(answer.gives_it(engine));
    }
}

TEST(AppEngineNoScene, SceneLoadsNeedTheCoresScene)
{
    AppEngine engine;
    // Only init() is called, not create_scene3d(), which leaves the state between the other two
    // groups of tests: a core without a scene.
    Kernel::get()->init();
    ASSERT_NE(Kernel::get()->get_core3d(), nullptr);
    ASSERT_EQ(Kernel::get()->get_core3d()->get_scene3d(), nullptr);
    // The loads fill the scene that the core already has and do not make one, so each of them
    // fails here, whether it takes a file name, a text or the error scene.
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph("", 8, 8));
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph_from_memory("<zorvane/>", 0, 8, 8));
    EXPECT_FALSE(engine.core3d_load_error_xml_scene_graph());
    // For the index getters a missing scene is the same as a missing core: no nodes are counted
    // and the default GL major version, 2, comes back.
    EXPECT_EQ(engine.core3d_get_num_window3d(), 0u);
    EXPECT_EQ(engine.core3d_get_window3d_gl_version_major_by_index(0), 2);
    // A plain TEST has no TearDown, so the kernel is killed by hand. The core would otherwise
    // remain for tests that require there to be none.
    Kernel::kill();
}

// ---- Traces ----

class AppEngineTraces : public ::testing::Test {
protected:
    // Whether a line of each level reached the default log, from error to debug.
    std::string levels_written()
    {
        // Drops what earlier rounds and the log's own start may have left, so that only the four
        // lines written below are searched.
        engine.clear_traces();
        engine.tracef_error("%s", "<error>");
        engine.tracef_warning("%s", "<warning>");
        engine.tracef("%s", "<info>");
        engine.tracef_debug("%s", "<debug>");
        // Copied into a string, because each marker is searched in the same snapshot of the log.
        const std::string traces = engine.get_traces();
        std::string written;
        // The markers stand in the order of the digits, from error to debug. A log that takes
        // errors and warnings only gives "1100".
        for (const char* marker : {"<error>", "<warning>", "<info>", "<debug>"})
            written += traces.find(marker) != std::string::npos ? '1' : '0';
        return written;
    }

    // Declared before the engine, so it is destroyed after it: the folder with the log files
    // outlasts the facade that writes to them.
    TempFolder folder;
    AppEngine engine;
};

TEST_F(AppEngineTraces, InitTracesTakesLevelsOneToFourAndThreeForAnyOther)
{
    struct Case {
        int level;
        const char* written;
    };
    // Each higher level adds one kind of line, so the digits fill up from the left. The levels 0,
    // 5 and -1 lie outside 1 to 4 and give the same "1110" as level 3.
    const Case cases[] = {{1, "1000"}, {2, "1100"}, {3, "1110"}, {4, "1111"},
                          {0, "1110"}, {5, "1110"}, {-1, "1110"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The log is initialised again in each round on the same file, and the new level must take
        // effect although a log is already running.
        EXPECT_TRUE(engine.init_traces(folder.path("main_log.txt").c_str(), c.level, true));
        EXPECT_EQ(levels_written(), c.written);
    }
}

TEST_F(AppEngineTraces, FormattedTracesAreCutAt4095Characters)
{
    ASSERT_TRUE(engine.init_traces(folder.path("main_log.txt").c_str(), 3, true));
    // With the two brackets the texts are 4,097 and 5,002 characters long, so both go over the
    // limit, one narrowly and one by far.
    for (size_t length : {size_t(4095), size_t(5000)}) {
        SCOPED_TRACE(length);
        engine.clear_traces();
        engine.tracef("<%s>", std::string(length, 'x').c_str());
        const std::string traces = engine.get_traces();
        // The opening bracket takes one character of the 4,095.
        const size_t kept = std::min(length, AppEngine::TRACE_LENGTH - 1);
        // The two checks fix the cut from both sides: the bracket and kept letters are there, but
        // a run of kept + 1 letters is not. Either check alone would pass for a cut at a wrong
        // place.
        EXPECT_NE(traces.find("<" + std::string(kept, 'x')), std::string::npos);
        EXPECT_EQ(traces.find(std::string(kept + 1, 'x')), std::string::npos);
    }
    engine.clear_traces();
    // A null format writes no line at all, which the empty log shows.
    engine.tracef(nullptr);
    EXPECT_STREQ(engine.get_traces(), "");
}

TEST_F(AppEngineTraces, ScriptingTracesNeedTheScriptingLog)
{
    // The default log has to run first, because scripting traces are also written to it and the
    // test reads them back there.
    ASSERT_TRUE(engine.init_traces(folder.path("main_log.txt").c_str(), 3, true));
    const std::string scripting = folder.path("scripting_log.txt");
    const std::string other = folder.path("other_log.txt");

    // Without a scripting log these two are dropped completely: they do not fall back to the
    // default log, although that one is running.
    engine.scripting_tracef("%s", "<before>");
    engine.scripting_trace("<before too>");
    EXPECT_STREQ(engine.get_traces(), "");

    // A log without a file name is refused, and the refusal must not block the proper start on the
    // next line.
    EXPECT_FALSE(engine.init_scripting_traces(nullptr, true));
    ASSERT_TRUE(engine.init_scripting_traces(scripting.c_str(), true));
    // A second one keeps the first log.
    EXPECT_TRUE(engine.init_scripting_traces(other.c_str(), true));
    // Formatted, so that the marker found below has also gone through the format: "<%s>" with
    // "after" gives "<after>".
    engine.scripting_tracef("<%s>", "after");
    EXPECT_NE(std::string(engine.get_traces()).find("<after>"), std::string::npos);
    EXPECT_TRUE(engine.free_scripting_traces());
    // Once the scripting log is freed, traces are dropped again, as they were before it started.
    // Neither the file nor the default log may contain this marker.
    engine.scripting_trace("<freed>");

    // The file is read only after the log has been freed, when nothing more is written to it.
    const std::vector<unsigned char> bytes = TempFolder::read(scripting);
    const std::string file(bytes.begin(), bytes.end());
    EXPECT_NE(file.find("<after>"), std::string::npos);
    // Searched without the closing bracket, so that it covers both "<before>" and "<before too>".
    EXPECT_EQ(file.find("<before"), std::string::npos);
    EXPECT_EQ(file.find("<freed>"), std::string::npos);
    // The second init answered true but kept the first log, so its file was never even created.
    EXPECT_FALSE(TempFolder::exists(other));
    EXPECT_EQ(std::string(engine.get_traces()).find("<freed>"), std::string::npos);
}

TEST(AppEngineTracesNoLog, DefaultLogSettingsAnswerFalseWithoutALog)
{
    AppEngine engine;
    // The program never stops its log: the suites before leave theirs running.
    vyk::LogMgr::get()->stop();
    // The settings act on a log that exists. With none running there is nothing to set, and each
    // of them answers false.
    EXPECT_FALSE(engine.traces_set_header_type(1));
    EXPECT_FALSE(engine.send_traces_to_terminal(false));
    EXPECT_FALSE(engine.write_traces_to_file(false));
    // Started without a file name. The three calls are then repeated with the same arguments, so
    // the change from false to true comes from the log alone.
    vyk::LogMgr::get()->start(nullptr, true);
    EXPECT_TRUE(engine.traces_set_header_type(1));
    // The argument false switches the output off, while the result true says that the setting was
    // taken.
    EXPECT_TRUE(engine.send_traces_to_terminal(false));
    EXPECT_TRUE(engine.write_traces_to_file(false));
    // Leaves no log behind, so this test's changed settings do not stay in a running log.
    vyk::LogMgr::get()->stop();
}

// ---- Life cycle ----

TEST(AppEngineLifeCycle, InitMakesTheCoreAndCleanupDestroysIt)
{
    AppEngine engine;
    // The version is kept by the facade itself and can be set and read before init(), with no
    // core.
    engine.setVersion(1, 2, 3, 4);
    EXPECT_EQ(engine.getVersionMajor(), 1);
    EXPECT_EQ(engine.getVersionBuild(), 4);
    ASSERT_TRUE(engine.init());
    ASSERT_NE(Kernel::get()->get_core3d(), nullptr);
    // init() makes the core, but the scene comes only with core3d_start(), as the next line
    // checks.
    EXPECT_TRUE(engine.core3d_start());
    EXPECT_NE(Kernel::get()->get_core3d()->get_scene3d(), nullptr);
    // Gives cleanup() a scripting log to release, so that the null pointer checked afterwards
    // means something. /dev/null takes the output without leaving a file.
    EXPECT_TRUE(engine.init_scripting_traces("/dev/null", false));
    EXPECT_TRUE(engine.cleanup());
    EXPECT_EQ(Kernel::get()->get_core3d(), nullptr);
    EXPECT_EQ(qoz::G.scripting_log.load(), nullptr);
    // The core is already gone, so there is nothing left to stop and the answer is false, not a
    // crash.
    EXPECT_FALSE(engine.core3d_stop());
    // Three lines, each ended.
    const std::string copyright = engine.get_copyright_info();
    // Three line ends, the last of them at the very end of the text, mean three complete lines
    // with no unfinished one after them.
    EXPECT_EQ(std::count(copyright.begin(), copyright.end(), '\n'), 3);
    EXPECT_EQ(copyright.back(), '\n');
}

// A script thread blocked in C outlives the stop's bound: the facade keeps the core and the
// engine kernel, and says so; once the thread has ended a second clean-up goes through.
TEST(AppEngineLifeCycle, CleanupKeepsEverythingWhileAScriptThreadWillNotEnd)
{
    AppEngine engine;
    ASSERT_TRUE(engine.init());
    TempFolder folder;
    ASSERT_TRUE(engine.core3d_start());
    Core3D* core = Kernel::get()->get_core3d();
    qoz::Window3D* window = hosttest::create_recording_window(*core);
    ASSERT_NE(window, nullptr);
    // The script below runs in Lua, so the window's master state is set up before the script is
    // started.
    ASSERT_TRUE(core->lua_scripts_init_master_state(window));
    qoz::SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
    node->set_name("sleeper");
    // The script is started by name further down, so the name is given to the node and to the
    // script it holds.
    node->get_script()->set_name("sleeper");
    // One C call from the marker to the end of the sleep: a script preempted between two calls
    // would meet the stop at the second one and end in time.
    const int sleep_s = Core3D::SCRIPT_THREAD_JOIN_TIMEOUT_MS / 1000 + 3;
    // The shell command creates this file just before it sleeps, which tells the test that the
    // script thread is inside the C call.
    const std::string marker = folder.path("sleeping");
    node->set_source_code(("\r\nos.execute('touch " + marker + " && sleep " +
                           std::to_string(sleep_s) + "')").c_str());
    ASSERT_TRUE(core->execute_script("sleeper", window, true, false, 0));
    // Waits at most about 10 seconds, 2,000 steps of 5 ms. execute_script returns while the script
    // is still running, so the marker is the only sign of how far it has got.
    for (int i = 0; i < 2000 && !TempFolder::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Without the marker the thread might not have entered the sleep yet, and the clean-up below
    // could succeed for the wrong reason.
    ASSERT_TRUE(TempFolder::exists(marker));

    EXPECT_FALSE(engine.cleanup());
    // The core must be the very same object, not a new one, and its Lua module must still be
    // loaded, because the blocked thread returns into both when its sleep ends.
    EXPECT_EQ(Kernel::get()->get_core3d(), core);
    EXPECT_NE(core->get_lua_module(), nullptr);

    bool cleaned = false;
    // The loop has no pause of its own: a failing clean-up spends its time waiting for the thread.
    // It stops at the first success, and 20 attempts keep a thread that never ends from hanging
    // the test.
    for (int attempt = 0; attempt < 20 && !cleaned; ++attempt)
        cleaned = engine.cleanup();
    EXPECT_TRUE(cleaned);
    // The clean-up that went through removed the core like an ordinary one, so the earlier
    // refusals left nothing half done that would keep it alive.
    EXPECT_EQ(Kernel::get()->get_core3d(), nullptr);
}

}  // namespace
