// The 3D core's script services: queued source updates, immediate commands, script files,
// compiling script nodes for a window, running a named script inline or on a thread of its
// own, and the stop ending those threads. Windows run on the recording renderer; scripts run
// in the real Lua host, or in a fake host where the calls themselves show the rule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/core_3d.h"
#include "host/core/script_run_nesting.h"
#include "host/lua/kmod_lua.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/core/recording_window.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

using hosttest::create_recording_window;
using qoz::Core3D;
using qoz::HostedScript;
using qoz::SceneNodeScript;
using qoz::Script;
using qoz::Window3D;

// Polls `done` until it holds; false when it never did within a generous limit. Only the end
// of the wait is asserted, never how long it took.
bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 6000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A script host that runs nothing and records what it was asked to do. Its states are tokens.
class FakeScriptHost : public qoz::KmodScript {
public:
    explicit FakeScriptHost(qoz::SCRIPT_LANGUAGE language_) : language(language_) {}
    ~FakeScriptHost() override = default;

    struct Call {
        void* state;
        std::string text;
    };

    bool initialize() override { return true; }
    bool terminate() override { return true; }
    bool start() override { return true; }
    bool stop() override { return true; }
    bool init_libs() override { return true; }
    qoz::SCRIPT_LANGUAGE get_language() override { return language; }
    bool set_lib_prefix(const char*) override { return true; }
    bool share_scripts_states(bool) override { return true; }
    bool execute_string(const char* text, bool) override
    {
        texts.push_back({nullptr, text});
        return true;
    }
    bool execute_string_v2(void* state, const char* text, bool) override
    {
        texts.push_back({state, text});
        return true;
    }
    bool execute_script(HostedScript* script, bool) override
    {
        runs.push_back({script->get_script_state(), script->get_name()});
        if (during_run)
            during_run(script);
        return true;
    }
    bool check_script_validity(const char* text, bool) override
    {
        return std::string(text) == "valid";
    }
    bool compile_script(HostedScript* script, bool) override
    {
        compiles.push_back({script->get_script_state(), script->get_name()});
        script->set_compiled(compile_result);
        return compile_result;
    }
    bool cleanup_script(HostedScript* script) override
    {
        cleanups.push_back(script->get_name());
        return true;
    }
    const char* get_error_message() override { return error.c_str(); }
    void* create_new_script_state() override
    {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(++states_made));
    }
    bool kill_script_state(void*) override
    {
        ++states_killed;
        return true;
    }
    bool python_set_home_dir(const char*) override { return false; }
    void dump_all_funcs(int) override {}

    qoz::SCRIPT_LANGUAGE language;
    bool compile_result = true;
    std::string error = "fake failure";
    // What the script "does" while it runs, after the run is recorded.
    std::function<void(HostedScript*)> during_run;
    int states_made = 0;
    int states_killed = 0;
    std::vector<Call> texts;
    std::vector<Call> runs;
    std::vector<Call> compiles;
    std::vector<std::string> cleanups;
};

// The real Lua host, counting the states it has open of those it made for the core.
class StateCountingLuaHost : public qoz::Kmod_Lua {
public:
    void* create_new_script_state() override
    {
        void* state = Kmod_Lua::create_new_script_state();
        if (state)
            ++open_states;
        return state;
    }
    bool kill_script_state(void* state) override
    {
        const bool killed = Kmod_Lua::kill_script_state(state);
        if (killed)
            --open_states;
        return killed;
    }

    int open_states = 0;
};

// A started core with its scene and its Lua host, and windows on the recording renderer. The
// fakes outlive the core, whose stop still cleans up the windows that hold them.
class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core.start()); }

    qoz::SceneData* scene_data() { return core.get_scene3d()->get_scene_data(); }

    SceneNodeScript* add_script(const char* name, const char* source,
                                qoz::SCRIPT_RUN_MODE mode = qoz::SCRIPT_RUN_MODE_FRAME,
                                qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_LUA,
                                int layer = 0)
    {
        SceneNodeScript* node = core._scene_graph_create_default_node_script(nullptr);
        node->set_name(name);
        node->get_script()->set_name(name);
        node->set_source_code(source);
        node->set_run_mode(mode);
        node->set_language(language);
        node->set_layer_id(layer);
        return node;
    }

    Window3D* window(int layer = 0)
    {
        Window3D* made = create_recording_window(core);
        EXPECT_NE(made, nullptr);
        if (made)
            made->set_layer_id(layer);
        return made;
    }

    // The window bound to the scene's first window node.
    Window3D* first_window(int layer)
    {
        Window3D* made = window(layer);
        qoz::SceneNodeWindow* node = core._scene_graph_create_default_node_window(nullptr);
        node->set_layer_id(layer);
        made->attach_node(*node);
        return made;
    }

    lua_State* master_of(Window3D* of)
    {
        return static_cast<lua_State*>(of->get_master_lua_state());
    }

    LogCapture log;
    FakeScriptHost fake_lua{qoz::SCRIPT_LANGUAGE_LUA};
    FakeScriptHost fake_python{qoz::SCRIPT_LANGUAGE_PYTHON};
    StateCountingLuaHost counting_lua;
    Core3D core;
};

// ---- Queued source updates ----

TEST_F(ScriptsTest, TwoUpdatesForOneIdCoalesceIntoOneQueuedNodeWithTheSecondText)
{
    const int new_id = 9001;
    EXPECT_TRUE(core.update_script(new_id, "\r\nx = 1", qoz::SCRIPT_LANGUAGE_LUA,
                                   qoz::SCRIPT_RUN_MODE_INIT));
    EXPECT_TRUE(core.update_script(new_id, "\r\nx = 2", qoz::SCRIPT_LANGUAGE_LUA,
                                   qoz::SCRIPT_RUN_MODE_FRAME));
    const size_t before = scene_data()->get_num_script_nodes();
    core.render_scene_update_scripts(core.get_scene3d());

    ASSERT_EQ(scene_data()->get_num_script_nodes(), before + 1);
    SceneNodeScript* added = scene_data()->get_script(new_id);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->get_script()->get_source_code(), "\r\nx = 2");
    EXPECT_EQ(added->get_run_mode(), qoz::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(added->get_layer_id(), 0);
    EXPECT_TRUE(added->get_active_state());
    EXPECT_FALSE(added->is_compiled());
    // Named, so that its host can compile it.
    EXPECT_NE(added->get_script()->get_name(), nullptr);

    // The queue is empty now: a second apply adds nothing.
    core.render_scene_update_scripts(core.get_scene3d());
    EXPECT_EQ(scene_data()->get_num_script_nodes(), before + 1);
}

TEST_F(ScriptsTest, TheQueueAppliesIntoExistingNodesOrAddsNewOnes)
{
    SceneNodeScript* existing = add_script("frame", "\r\nold = 1", qoz::SCRIPT_RUN_MODE_FRAME,
                                           qoz::SCRIPT_LANGUAGE_LUA, 2);
    existing->get_script()->set_compiled(true);
    existing->get_script()->set_errors_state(true);
    // The node's language, run mode and layer win over the update's.
    EXPECT_TRUE(core.update_script(existing->getid(), "\r\nnew = 1", qoz::SCRIPT_LANGUAGE_PYTHON,
                                   qoz::SCRIPT_RUN_MODE_INIT));
    EXPECT_TRUE(core.update_script(7777, "\r\nfresh = 1", qoz::SCRIPT_LANGUAGE_PYTHON,
                                   qoz::SCRIPT_RUN_MODE_SIZE));
    EXPECT_FALSE(core.update_script(existing->getid(), nullptr, qoz::SCRIPT_LANGUAGE_LUA,
                                    qoz::SCRIPT_RUN_MODE_FRAME));
    const size_t before = scene_data()->get_num_script_nodes();

    // Without a scene nothing is applied and nothing is lost.
    core.render_scene_update_scripts(nullptr);
    EXPECT_STREQ(existing->get_script()->get_source_code(), "\r\nold = 1");
    core.render_scene_update_scripts(core.get_scene3d());

    EXPECT_STREQ(existing->get_script()->get_source_code(), "\r\nnew = 1");
    EXPECT_FALSE(existing->get_script()->is_compiled());
    EXPECT_FALSE(existing->get_errors_state());
    EXPECT_EQ(existing->get_language(), qoz::SCRIPT_LANGUAGE_LUA);
    EXPECT_EQ(existing->get_run_mode(), qoz::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(existing->get_layer_id(), 2);

    ASSERT_EQ(scene_data()->get_num_script_nodes(), before + 1);
    SceneNodeScript* added = scene_data()->get_script(7777);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->get_script()->get_source_code(), "\r\nfresh = 1");
    EXPECT_EQ(added->get_language(), qoz::SCRIPT_LANGUAGE_PYTHON);
    EXPECT_EQ(added->get_run_mode(), qoz::SCRIPT_RUN_MODE_SIZE);
}

TEST_F(ScriptsTest, AnUpdatedScriptRunsItsNewTextAtItsNextRun)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    add_script("counter", "\r\nvalue = 1");
    ASSERT_TRUE(core.execute_script("counter", w, false, false, 0));
    EXPECT_TRUE(lua_runs(master_of(w), "assert(value == 1)"));

    ASSERT_TRUE(core.update_script(scene_data()->get_script("counter")->getid(), "\r\nvalue = 2",
                                   qoz::SCRIPT_LANGUAGE_LUA, qoz::SCRIPT_RUN_MODE_FRAME));
    core.render_scene_update_scripts(core.get_scene3d());
    ASSERT_TRUE(core.execute_script("counter", w, false, false, 0));
    EXPECT_TRUE(lua_runs(master_of(w), "assert(value == 2)"));
}

// The lines a live edit's failure wrote on standard error.
std::vector<std::string> edit_failures(const std::string& written)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos)
            end = written.size();
        const std::string line = written.substr(start, end - start);
        if (line.rfind("zorvane: live edit of ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The first run of a text that a live edit brought tells how the edit went: a failure writes
// one line on standard error naming the script (a text sent from outside) or its file, and the
// error's first line; a success writes one line in the log. The scene's own text and later
// runs of an edit tell nothing.
TEST_F(ScriptsTest, TheFirstRunOfALiveEditTellsHowItWent)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, "value = 1\n");
    SceneNodeScript* node = add_script("frame", nullptr);
    ASSERT_TRUE(core.load_script_file(node, path.c_str(), true));
    node->set_update_from_file_every_frame(true);
    node->set_frame_update_delay(0.0f);
    node->get_script()->set_script_state(w->get_master_lua_state());
    qoz::KmodScript* lua = w->get_lua_module();
    ASSERT_NE(lua, nullptr);
    float t = 0.0f;

    struct Step {
        const char* what;
        // A text sent from outside, else one saved in the file.
        bool from_outside;
        const char* text;
        bool runs;
        // The start of the line on standard error; none for a run that succeeds.
        std::string failure;
    };
    const Step steps[] = {
        {"the scene's own text", false, nullptr, true, ""},
        {"a broken text from outside", true, "value = = 2\n", false,
         "zorvane: live edit of script frame failed: [string \"frame\"]:1: "},
        {"a good text from outside", true, "value = 2\n", true, ""},
        {"a broken save", false, "value = = 3\n", false,
         "zorvane: live edit of " + path + " failed: " + path + ":1: "},
        {"an error at run time", false, "value = nil + 1\n", false,
         "zorvane: live edit of " + path + " failed: " + path + ":1: "},
        {"a good save", false, "value = 3\n", true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.text && step.from_outside) {
            ASSERT_TRUE(core.update_script(node->getid(), step.text, qoz::SCRIPT_LANGUAGE_LUA,
                                           qoz::SCRIPT_RUN_MODE_FRAME));
            core.render_scene_update_scripts(core.get_scene3d());
        } else if (step.text) {
            TempFolder::write(path, step.text);
        }
        log.clear();
        testing::internal::CaptureStderr();
        node->update_time(t += 1.0f);
        EXPECT_EQ(Core3D::run_script_node(lua, node), step.runs);
        // The same text again tells nothing more.
        node->update_time(t += 1.0f);
        EXPECT_EQ(Core3D::run_script_node(lua, node), step.runs);
        const std::vector<std::string> failures =
            edit_failures(testing::internal::GetCapturedStderr());
        const bool edited = step.text != nullptr;
        if (step.failure.empty()) {
            EXPECT_TRUE(failures.empty()) << failures[0];
            const std::string named = step.from_outside ? "script frame" : path;
            EXPECT_EQ(log.count(" Live edit of " + named + " applied."), edited ? 1u : 0u);
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].rfind(step.failure, 0), 0u) << failures[0];
            EXPECT_EQ(log.count_containing("Live edit of "), 0u);
        }
    }
}

TEST_F(ScriptsTest, ValidityIsCheckedByTheCoresHostOfTheLanguage)
{
    EXPECT_TRUE(core.is_script_valid(qoz::SCRIPT_LANGUAGE_LUA, "x = 1"));
    EXPECT_FALSE(core.is_script_valid(qoz::SCRIPT_LANGUAGE_LUA, "x = = 1"));
    // The core has no Python host.
    EXPECT_FALSE(core.is_script_valid(qoz::SCRIPT_LANGUAGE_PYTHON, "valid"));
    core.set_python_module(&fake_python);
    EXPECT_TRUE(core.is_script_valid(qoz::SCRIPT_LANGUAGE_PYTHON, "valid"));
    EXPECT_FALSE(core.is_script_valid(static_cast<qoz::SCRIPT_LANGUAGE>(3), "x = 1"));
    core.set_python_module(nullptr);
}

// ---- Immediate commands ----

TEST_F(ScriptsTest, CommandsRunInQueueOrderInTheDrainingWindowsMasterState)
{
    Window3D* drains = window();
    Window3D* other = window();
    ASSERT_NE(other, nullptr);
    for (Window3D* w : {drains, other}) {
        w->set_lua_module(&fake_lua);
        ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    }
    // The first script node of the draining window's list runs in the other window's state.
    SceneNodeScript* node = add_script("elsewhere", "\r\nx = 1");
    ASSERT_TRUE(core.update_window3d_scene_data(drains));
    node->get_script()->set_script_state(other->get_master_lua_state());

    EXPECT_FALSE(core.script_send_im_command(nullptr, qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_TRUE(core.script_send_im_command("one", qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_TRUE(core.script_send_im_command("two", qoz::SCRIPT_LANGUAGE_LUA));
    // No Python host on the window: dropped unrun.
    EXPECT_TRUE(core.script_send_im_command("py", qoz::SCRIPT_LANGUAGE_PYTHON));
    EXPECT_TRUE(core.script_send_im_command("", qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(core.render_frame_execute_im_scripts(nullptr));
    EXPECT_TRUE(core.render_frame_execute_im_scripts(drains));

    void* state = drains->get_master_lua_state();
    ASSERT_EQ(fake_lua.texts.size(), 3u);
    const char* expected[] = {"one", "two", ""};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fake_lua.texts[i].state, state) << i;
        EXPECT_EQ(fake_lua.texts[i].text, expected[i]);
    }
    // The queue is empty: the other window finds nothing.
    EXPECT_TRUE(core.render_frame_execute_im_scripts(other));
    EXPECT_EQ(fake_lua.texts.size(), 3u);
}

TEST_F(ScriptsTest, CommandsOfAWindowWithoutAMasterStateRunInItsHostsMainState)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    w->set_lua_module(&fake_lua);
    w->set_python_module(&fake_python);
    EXPECT_TRUE(core.script_send_im_command("lua", qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_TRUE(core.script_send_im_command("python", qoz::SCRIPT_LANGUAGE_PYTHON));
    EXPECT_TRUE(core.render_frame_execute_im_scripts(w));
    ASSERT_EQ(fake_lua.texts.size(), 1u);
    EXPECT_EQ(fake_lua.texts[0].state, nullptr);
    ASSERT_EQ(fake_python.texts.size(), 1u);
    EXPECT_EQ(fake_python.texts[0].text, "python");
}

TEST_F(ScriptsTest, CommandsSeeTheDrainingWindowsScriptGlobals)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    ASSERT_TRUE(lua_runs(master_of(w), "owner = 'window'"));
    for (const char* command : {"log = owner .. ':'", "log = log .. '1'", "log = log .. '2'"})
        ASSERT_TRUE(core.script_send_im_command(command, qoz::SCRIPT_LANGUAGE_LUA));
    EXPECT_TRUE(core.render_frame_execute_im_scripts(w));
    EXPECT_TRUE(lua_runs(master_of(w), "assert(log == 'window:12', log)"));
}

// ---- Script files ----

TEST_F(ScriptsTest, ScriptFilesAreReadBehindACarriageReturnAndALineFeed)
{
    TempFolder folder;
    TempFolder::write(folder.path("one_line.lua"), "x = 1");
    TempFolder::write(folder.path("empty.lua"), "");
    ASSERT_EQ(mkdir(folder.path("folder.lua").c_str(), 0755), 0);
    ASSERT_TRUE(core._set_scenegraph_directory(folder.path("").c_str()));

    struct Case {
        const char* what;
        std::string name;
        bool absolute;
        const char* inline_source;
        bool result;
        const char* source;
        bool active;
        const char* logged;
    };
    const std::string loading = "Lua/Python - loading ";
    const std::string missing = folder.path("missing.lua");
    const Case cases[] = {
        {"relative to the scene", "one_line.lua", false, nullptr, true, "\r\nx = 1", true,
         nullptr},
        {"absolute", folder.path("one_line.lua"), true, nullptr, true, "\r\nx = 1", true,
         nullptr},
        {"inline source wins", "one_line.lua", false, "\r\ny = 2", true, "\r\ny = 2", true,
         nullptr},
        {"missing", "missing.lua", false, nullptr, false, nullptr, false,
         " failed - No such file or directory."},
        {"a folder", "folder.lua", false, nullptr, false, nullptr, false,
         " failed - a folder, not a file."},
        {"empty", "empty.lua", false, nullptr, false, nullptr, true,
         " failed - the file is empty."},
        {"empty name", "", false, nullptr, false, nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        SceneNodeScript node;
        if (c.inline_source)
            node.set_source_code(c.inline_source);
        EXPECT_EQ(core.load_script_file(&node, c.name.c_str(), c.absolute), c.result);
        if (c.source)
            EXPECT_STREQ(node.get_script()->get_source_code(), c.source);
        else
            EXPECT_EQ(node.get_script()->get_source_code(), nullptr);
        EXPECT_EQ(node.get_active_state(), c.active);
        if (c.logged) {
            std::string path = c.absolute ? c.name : folder.path(c.name);
            EXPECT_EQ(log.count(loading + path + c.logged), 1u);
        }
    }
    SceneNodeScript node;
    EXPECT_FALSE(core.load_script_file(&node, nullptr, false));
    EXPECT_FALSE(core.load_script_file(nullptr, "one_line.lua", false));
    EXPECT_TRUE(core.load_script_file(&node, "one_line.lua", false));
    EXPECT_STREQ(node.get_script()->get_filename(), folder.path("one_line.lua").c_str());
}

// The scene's reading and each compilation read the file again: its failure is logged once, and
// the script, which has no text, fails its compilation while the others compile. A file that
// comes back is read at the next compilation.
TEST_F(ScriptsTest, AScriptFileThatCannotBeReadIsLoggedOnceAndFailsTheCompilation)
{
    TempFolder folder;
    ASSERT_TRUE(core._set_scenegraph_directory(folder.path("").c_str()));
    Window3D* w = first_window(0);
    ASSERT_NE(w, nullptr);
    w->set_lua_module(&fake_lua);
    SceneNodeScript* good = add_script("good", "\r\nx = 1", qoz::SCRIPT_RUN_MODE_INIT);
    SceneNodeScript* filed = add_script("filed", nullptr, qoz::SCRIPT_RUN_MODE_INIT);
    filed->set_filename("later.lua");
    const std::string error =
        "Lua/Python - loading " + folder.path("later.lua") + " failed - No such file or directory.";

    EXPECT_FALSE(core.load_script_file(filed, "later.lua", false));
    EXPECT_EQ(filed->get_file_error(), error);
    EXPECT_FALSE(core.compile_script_nodes(nullptr, w));
    EXPECT_FALSE(core.compile_script_nodes(nullptr, w));
    EXPECT_EQ(log.count(error), 1u);
    EXPECT_TRUE(good->is_compiled());
    EXPECT_FALSE(filed->is_compiled());
    ASSERT_EQ(fake_lua.compiles.size(), 1u) << "nothing is compiled for the unread file";

    TempFolder::write(folder.path("later.lua"), "y = 2");
    EXPECT_TRUE(core.compile_script_nodes(nullptr, w));
    EXPECT_TRUE(filed->is_compiled());
    EXPECT_EQ(filed->get_file_error(), "");
    EXPECT_STREQ(filed->get_script()->get_source_code(), "\r\ny = 2");
}

// ---- Compiling ----

TEST_F(ScriptsTest, CompileErrorsLandInTheMessageListOfTheirLanguage)
{
    Window3D* w = first_window(0);
    ASSERT_NE(w, nullptr);
    w->set_python_module(&fake_python);
    fake_python.compile_result = false;
    fake_python.error = "python says no";
    SceneNodeScript* good = add_script("good", "\r\nx = 1");
    SceneNodeScript* bad = add_script("bad", "\r\nx = = 1");
    add_script("snake", "x = 1", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_PYTHON);

    EXPECT_FALSE(core.compile_script_nodes(nullptr, w));
    ASSERT_EQ(core.log_message_script_lua_get_num(), 1u);
    const std::string lua_message = core.log_message_script_lua_get(0);
    EXPECT_EQ(lua_message.rfind("script bad: [string \"bad\"]:2:", 0), 0u) << lua_message;
    ASSERT_EQ(core.log_message_script_python_get_num(), 1u);
    EXPECT_STREQ(core.log_message_script_python_get(0), "script snake: python says no");

    // Every node was tried; the good one compiled in the window's master state and joined
    // the window's list, the failed ones did not.
    EXPECT_TRUE(good->is_compiled());
    EXPECT_EQ(good->get_script()->get_script_state(), w->get_master_lua_state());
    EXPECT_EQ(w->get_scene_data()->get_script(good->getid()), good);
    EXPECT_FALSE(bad->is_compiled());
    EXPECT_EQ(w->get_scene_data()->get_script(bad->getid()), nullptr);

    // Compiled nodes are passed over next time; the failures are tried and listed again.
    EXPECT_FALSE(core.compile_script_nodes(nullptr, w));
    EXPECT_EQ(core.log_message_script_lua_get_num(), 2u);
    EXPECT_EQ(w->get_scene_data()->get_num_script_nodes(), 1u);
}

TEST_F(ScriptsTest, ASceneWithoutScriptNodesCompilesAndANullWindowDoesNot)
{
    Window3D* w = first_window(0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(core.compile_script_nodes(nullptr, w));
    EXPECT_TRUE(core.compile_script_nodes_v1(nullptr, w));
    add_script("any", "\r\nx = 1");
    EXPECT_FALSE(core.compile_script_nodes(nullptr, nullptr));
    EXPECT_FALSE(core.compile_script_nodes_v1(nullptr, nullptr));
}

TEST_F(ScriptsTest, LayerZeroScriptsAreCompiledOnlyForTheScenesFirstWindow)
{
    Window3D* first = first_window(1);
    Window3D* second = window(2);
    ASSERT_NE(second, nullptr);
    for (Window3D* w : {first, second})
        w->set_lua_module(&fake_lua);
    SceneNodeScript* shared = add_script("layer0", "\r\nx = 0", qoz::SCRIPT_RUN_MODE_FRAME,
                                         qoz::SCRIPT_LANGUAGE_LUA, 0);
    SceneNodeScript* own_first = add_script("layer1", "\r\nx = 1", qoz::SCRIPT_RUN_MODE_FRAME,
                                            qoz::SCRIPT_LANGUAGE_LUA, 1);
    SceneNodeScript* own_second = add_script("layer2", "\r\nx = 2", qoz::SCRIPT_RUN_MODE_FRAME,
                                             qoz::SCRIPT_LANGUAGE_LUA, 2);
    SceneNodeScript* zombie = add_script("zombie", "\r\nx = 3", qoz::SCRIPT_RUN_MODE_ZOMBIE,
                                         qoz::SCRIPT_LANGUAGE_LUA, 0);

    // The second window compiles its own layer only, in its own state, and makes no state
    // for the first window.
    EXPECT_TRUE(core.compile_script_nodes(nullptr, second));
    ASSERT_EQ(fake_lua.compiles.size(), 1u);
    EXPECT_EQ(fake_lua.compiles[0].text, "layer2");
    EXPECT_EQ(fake_lua.compiles[0].state, second->get_master_lua_state());
    EXPECT_TRUE(own_second->is_compiled());
    EXPECT_FALSE(shared->is_compiled());
    EXPECT_EQ(shared->get_layer_id(), 0);
    EXPECT_EQ(first->get_master_lua_state(), nullptr);

    EXPECT_TRUE(core.compile_script_nodes(nullptr, first));
    ASSERT_EQ(fake_lua.compiles.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(fake_lua.compiles[i].state, first->get_master_lua_state()) << i;
    EXPECT_TRUE(shared->is_compiled());
    EXPECT_EQ(shared->get_layer_id(), 1);
    EXPECT_TRUE(own_first->is_compiled());
    EXPECT_FALSE(zombie->is_compiled());
    EXPECT_EQ(first->get_scene_data()->get_num_script_nodes(), 2u);
    EXPECT_EQ(second->get_scene_data()->get_num_script_nodes(), 1u);
}

TEST_F(ScriptsTest, TheCompileVariantStopsAtTheFirstErrorOrDeactivatesTheLanguage)
{
    struct Case {
        const char* what;
        bool quit_at_first_error;
        bool with_python;
        bool result;
        bool lua_active;
        bool red;
    };
    const Case cases[] = {
        {"stop flag: the first failure ends the step", true, true, false, true, false},
        {"a failed INIT deactivates the Lua scripts", false, true, true, false, false},
        {"no active script left: the window shows red", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(core.create_scene3d());
        Window3D* w = first_window(0);
        ASSERT_NE(w, nullptr);
        w->set_python_module(&fake_python);
        core.set_state_quit_demo_at_first_error(c.quit_at_first_error);
        SceneNodeScript* init = add_script("init", "\r\nx = = 1", qoz::SCRIPT_RUN_MODE_INIT);
        SceneNodeScript* frame = add_script("frame", "\r\nx = 1");
        SceneNodeScript* snake = nullptr;
        if (c.with_python)
            snake = add_script("snake", "x = 1", qoz::SCRIPT_RUN_MODE_FRAME,
                               qoz::SCRIPT_LANGUAGE_PYTHON);

        EXPECT_EQ(core.compile_script_nodes_v1(nullptr, w), c.result);
        // The walk ends at the failed INIT script: the next node is not compiled.
        EXPECT_FALSE(frame->is_compiled());
        EXPECT_EQ(init->get_active_state(), c.lua_active);
        EXPECT_EQ(frame->get_active_state(), c.lua_active);
        if (snake) {
            EXPECT_TRUE(snake->get_active_state());
        }
        const vyk::vec4 background = w->get_bgcolor();
        EXPECT_EQ(background.x == 1.0f && background.y == 0.0f && background.z == 0.0f, c.red);
    }
}

// ---- Running a named script inline ----

TEST_F(ScriptsTest, ANamedScriptRunsInlineInTheCurrentWindow)
{
    SceneNodeScript* node = add_script("hello", "\r\nran = (ran or 0) + 1",
                                       qoz::SCRIPT_RUN_MODE_ZOMBIE);
    // Kept: with no current window nothing runs, and the answer is still true.
    EXPECT_TRUE(core.execute_script("hello", nullptr, false, false, 0));
    EXPECT_FALSE(node->get_script()->is_compiled());

    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    EXPECT_FALSE(core.execute_script(nullptr, w, false, false, 0));
    EXPECT_FALSE(core.execute_script("nobody", w, false, false, 0));
    EXPECT_TRUE(core.execute_script("hello", w, false, false, 0));
    EXPECT_TRUE(core.execute_script("hello", nullptr, false, false, 0));
    EXPECT_TRUE(lua_runs(master_of(w), "assert(ran == 2, ran)"));
}

// A script that wants a state of its own gets a new one for each run, closed when the run ends
// (a script run so once a frame kept about 230 kB for each run). It goes back to the state it
// had, where its next run without a state of its own compiles it anew.
TEST_F(ScriptsTest, ARunInAStateOfItsOwnClosesThatStateWhenItEnds)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    w->set_lua_module(&counting_lua);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    const int open_before = counting_lua.open_states;
    SceneNodeScript* node =
        add_script("own", "\r\nruns = (runs or 0) + 1\nprint('own run ' .. runs)",
                   qoz::SCRIPT_RUN_MODE_ZOMBIE);
    Script* script = node->get_script();
    script->set_lua_create_new_state(true);
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(core.execute_script("own", w, false, false, 0));
    EXPECT_EQ(log.count("own run 1"), 3u);
    EXPECT_EQ(counting_lua.open_states, open_before);
    EXPECT_EQ(script->get_script_state(), w->get_master_lua_state());
    EXPECT_TRUE(lua_runs(master_of(w), "assert(runs == nil, runs)"));

    script->set_lua_create_new_state(false);
    EXPECT_TRUE(core.execute_script("own", w, false, false, 0));
    EXPECT_EQ(log.count("own run 1"), 4u);
    EXPECT_TRUE(lua_runs(master_of(w), "assert(runs == 1, runs)"));
}

// A script run by name runs inside the run that asked for it, on that thread's stack. Each run
// in a Lua state of its own escapes Lua's count of nested calls, and Python counts only its own
// frames: the core counts the runs of each thread, whatever their languages and states, and
// refuses the one past the limit with the reason for the calling script's error.
TEST_F(ScriptsTest, ScriptsRunByNameLieAtMostTheLimitDeepInsideOneAnotherOnAThread)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    w->set_lua_module(&fake_lua);
    w->set_python_module(&fake_python);
    Script* lua = add_script("lua", "", qoz::SCRIPT_RUN_MODE_ZOMBIE)->get_script();
    lua->set_lua_create_new_state(true);
    add_script("python", "", qoz::SCRIPT_RUN_MODE_ZOMBIE, qoz::SCRIPT_LANGUAGE_PYTHON);
    add_script("plain", "", qoz::SCRIPT_RUN_MODE_ZOMBIE, qoz::SCRIPT_LANGUAGE_PYTHON);
    const int limit = qoz::ScriptRunNesting::LIMIT;
    const std::string past_limit = " is not run: a thread runs at most " + std::to_string(limit) +
                                   " scripts inside one another";
    const struct {
        const char* what;
        const char* odd_runs;   // the first run, the third, ...
        const char* even_runs;  // the second, the fourth, ...
    } cases[] = {
        {"a Lua script that runs itself, each time in a state of its own", "lua", "lua"},
        {"a Python script that runs itself", "python", "python"},
        {"a Lua and a Python script that run each other", "lua", "python"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int depth = 0;
        int deepest = 0;
        bool ran_beside = false;
        std::vector<std::string> refusals;
        auto runs_the_next = [&](HostedScript* script) {
            if (std::string(script->get_name()) == "plain")
                return;
            deepest = std::max(deepest, ++depth);
            // Another thread counts its own runs, from none.
            if (depth == limit)
                std::thread([&] { ran_beside = core.execute_script("plain", w, false, false, 0); })
                    .join();
            std::string refusal;
            if (!core.execute_script(depth % 2 ? c.even_runs : c.odd_runs, w, false, false, 0,
                                     &refusal))
                refusals.push_back(refusal);
            --depth;
        };
        fake_lua.during_run = runs_the_next;
        fake_python.during_run = runs_the_next;
        fake_lua.states_made = fake_lua.states_killed = 0;
        EXPECT_TRUE(core.execute_script(c.odd_runs, w, false, false, 0));
        EXPECT_EQ(deepest, limit);
        EXPECT_TRUE(ran_beside);
        const char* refused = limit % 2 ? c.even_runs : c.odd_runs;
        EXPECT_EQ(refusals, std::vector<std::string>{"script '" + std::string(refused) + "'" +
                                                     past_limit});
        // Every state made for a run was closed after it.
        EXPECT_EQ(fake_lua.states_killed, fake_lua.states_made);
    }

    // The count went back down: a whole chain runs again. Without a caller to take the reason,
    // the refusal is logged.
    fake_python.during_run = nullptr;
    fake_lua.during_run = [&](HostedScript*) { core.execute_script("lua", w, false, false, 0); };
    EXPECT_TRUE(core.execute_script("lua", w, false, false, 0));
    EXPECT_EQ(log.count("Core3D - script 'lua'" + past_limit + "."), 1u);
    fake_lua.during_run = nullptr;
}

// A script that no window lists (here one only ever run by its name) is handed to its host
// when the scene goes, so that the host lets go of what it compiled for it; so are the others,
// which their windows handed over already.
TEST_F(ScriptsTest, TheScenesScriptsGoToTheirHostsBeforeTheSceneDestroysThem)
{
    core.set_python_module(&fake_python);
    add_script("by name", "x = 1", qoz::SCRIPT_RUN_MODE_ZOMBIE, qoz::SCRIPT_LANGUAGE_PYTHON);
    add_script("other", "x = 2", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_PYTHON);
    ASSERT_TRUE(core.create_scene3d());
    EXPECT_EQ(fake_python.cleanups, (std::vector<std::string>{"by name", "other"}));

    fake_python.cleanups.clear();
    add_script("on a cleaned scene", "x = 3", qoz::SCRIPT_RUN_MODE_FRAME,
               qoz::SCRIPT_LANGUAGE_PYTHON);
    ASSERT_TRUE(core.cleanup_server_scene_graph());
    EXPECT_EQ(fake_python.cleanups, std::vector<std::string>{"on a cleaned scene"});
    core.set_python_module(nullptr);
}

// ---- Script threads ----

TEST_F(ScriptsTest, AThreadWithoutAWorkerWindowRunsAndRestoresTheScriptsState)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core.lua_scripts_init_master_state(w));
    SceneNodeScript* node = add_script("threaded", "\r\nprint('threaded ' .. tostring(ran))",
                                       qoz::SCRIPT_RUN_MODE_ZOMBIE);
    ASSERT_TRUE(lua_runs(master_of(w), "ran = 'in the master state'"));

    EXPECT_TRUE(core.execute_script("threaded", w, true, false, 0));
    ASSERT_TRUE(eventually([this] { return log.count("threaded nil") == 1; }));
    // Joined: what the thread left is settled.
    EXPECT_TRUE(core.cleanup_aux_threads());
    Script* script = node->get_script();
    EXPECT_EQ(script->get_script_state(), w->get_master_lua_state());
    EXPECT_FALSE(script->get_lua_create_new_state());
    EXPECT_FALSE(script->is_compiled());
    // Its next inline run compiles anew in the state it went back to.
    core.execute_script("threaded", w, false, false, 0);
    EXPECT_EQ(log.count("threaded in the master state"), 1u);
}

TEST_F(ScriptsTest, AThreadWithoutAWindowRunsNothing)
{
    add_script("quiet", "\r\nprint('quiet ran')", qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_TRUE(core.execute_script("quiet", nullptr, true, false, 0));
    EXPECT_TRUE(core.cleanup_aux_threads());
    EXPECT_EQ(log.count("quiet ran"), 0u);
}

TEST_F(ScriptsTest, NoScriptThreadStartsFromTheJoinUntilTheStopEnds)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    add_script("late", "\r\nprint('late ran')", qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_TRUE(core.cleanup_aux_threads());
    EXPECT_FALSE(core.execute_script("late", w, true, false, 0));
    EXPECT_EQ(log.count("Core3D - script late: no script thread starts while the core stops."),
              1u);

    EXPECT_TRUE(core.stop());
    ASSERT_TRUE(core.start());
    Window3D* again = window();
    ASSERT_NE(again, nullptr);
    add_script("late", "\r\nprint('late ran')", qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_TRUE(core.execute_script("late", again, true, false, 0));
    EXPECT_TRUE(eventually([this] { return log.count("late ran") == 1; }));
}

TEST_F(ScriptsTest, StopEndsEndlessScriptLoopsOnTheirThreads)
{
    Window3D* w = window();
    ASSERT_NE(w, nullptr);
    const char* const loops[] = {
        "\r\nprint('looping') while true do end",
        // An error swallowed by pcall comes back at once.
        "\r\nprint('looping') while true do pcall(function() while true do end end) end",
        // Coroutines take the hook over.
        "\r\nprint('looping') coroutine.wrap(function() while true do end end)()",
        // A few instructions between blocking calls: the next call meets the error.
        "\r\nprint('looping') while true do socket.sleep(0.01) end",
    };
    for (size_t i = 0; i < 4; ++i) {
        const std::string name = "loop" + std::to_string(i);
        add_script(name.c_str(), loops[i], qoz::SCRIPT_RUN_MODE_ZOMBIE);
        ASSERT_TRUE(core.execute_script(name.c_str(), w, true, false, 0));
    }
    ASSERT_TRUE(eventually([this] { return log.count("looping") == 4; }));
    // Joined within the bound: nothing is kept.
    EXPECT_TRUE(core.stop());
    EXPECT_EQ(core.get_scene3d(), nullptr);
    EXPECT_EQ(core.get_window3d(0), nullptr);
    EXPECT_EQ(core.get_lua_module(), nullptr);
}

// A thread blocked inside a C function meets no hook: the stop gives up on it after the bound,
// frees nothing under it and answers false; once the thread has ended, a stop frees it all.
TEST(ScriptThreadStopTest, AThreadBlockedInCPastTheBoundKeepsEverythingAndStopAnswersFalse)
{
    LogCapture log;
    Core3D* core = new Core3D;
    ASSERT_TRUE(core->start());
    Window3D* w = create_recording_window(*core);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(core->lua_scripts_init_master_state(w));
    SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
    node->set_name("sleeper");
    node->get_script()->set_name("sleeper");
    // The script blocks in C until the test opens the gate, however slowly the machine runs.
    TempFolder folder;
    const std::string gate = folder.path("gate");
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const std::string source = "\r\nprint('sleeping') io.open('" + gate +
                               "', 'r'):read('l') print('woke')";
    node->set_source_code(source.c_str());
    ASSERT_TRUE(core->execute_script("sleeper", w, true, false, 0));
    ASSERT_TRUE(eventually([&log] { return log.count("sleeping") == 1; }));

    EXPECT_FALSE(core->stop());
    EXPECT_EQ(log.count("Core3D - the thread of script sleeper did not end within " +
                        std::to_string(Core3D::SCRIPT_THREAD_JOIN_TIMEOUT_MS) +
                        " ms: the core keeps its windows, scene and script states."),
              1u);
    EXPECT_NE(core->get_scene3d(), nullptr);
    EXPECT_EQ(core->get_window3d(w->getid()), w);
    EXPECT_NE(core->get_lua_module(), nullptr);
    EXPECT_FALSE(core->execute_script("sleeper", w, true, false, 0));

    // Woken, the script meets its error before it prints again and the thread ends. The
    // script holds the gate open for reading, so opening it to write never waits.
    const int writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0) << "the script is not at its gate";
    EXPECT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
    bool stopped = false;
    for (int attempt = 0; attempt < 20 && !stopped; ++attempt)
        stopped = core->stop();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(log.count("woke"), 0u);
    EXPECT_EQ(core->get_scene3d(), nullptr);
    delete core;
}

}  // namespace
