// The Lua host: its states and what they offer, running text and scripts, errors, and the
// library registration it drives.
#include "host/lua/kmod_lua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/scene/script.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// The 39 script libraries, in registration order.
const char* const LIBRARIES[] = {
    "utils",
    "window",
    "node",
    "object",
    "camera",
    "gpu_program",
    "mesh",
    "renderer",
    "texture",
    "input",
    "render_target",
    "vertex_pool",
    "model",
    "material",
    "polyline",
    "opencl",
    "quorv",
    "app",
    "skybox",
    "as",
    "rivatuner",
    "physx3",
    "ps",
    "gpumon",
    "audio",
    "dl",
    "gpu_buffer",
    "leap",
    "rpi",
    "av",
    "nvg",
    "font",
    "logiled",
    "vr",
    "light",
    "imgui",
    "asus_aura",
    "imagemagick",
    "sqlite3",
};

// Counts lines, not occurrences: a line that holds the part twice still adds one. The match is a
// plain, case-sensitive substring search, so callers can leave out the variable end of a message.
size_t count_containing(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
}

// Each test gets its own started host and its own log, so globals, the prefix and the last error a
// test sets in this host do not reach the next one through it.
class KmodLuaTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests may take a started
    // host for granted.
    void SetUp() override { ASSERT_TRUE(host.start()); }

    // The host hands states out as void pointers. This one is separate from the main state that
    // execute_string runs in, so a global set in one is not seen in the other.
    lua_State* new_state() { return static_cast<lua_State*>(host.create_new_script_state()); }

    // A script named `name` holding `source`; its first run compiles it into the main state.
    static void make_script(qoz::Script& script, const char* name, const char* source)
    {
        script.set_name(name);
        script.set_source_code(source);
    }

    // Declared before the host, so it is built first and destroyed last. It therefore also holds
    // the lines that start() logs, and tests that compare the whole log must clear it first.
    LogCapture log;
    qoz::Kmod_Lua host;
};

// ---- What a state offers ----

TEST_F(KmodLuaTest, NewStateHasTheModulesGlPrintAndEveryLibraryOnceInTheLoadedModules)
{
    lua_State* state = new_state();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(lua_runs(state, R"lua(
        assert(type(lfs.currentdir) == "function")
        assert(type(socket.gettime) == "function")
        assert(type(mime.b64) == "function")
        assert(type(gl.Clear) == "function" and gl.COLOR_BUFFER_BIT == 0x4000)
        assert(type(print2) == "function")
    )lua"));
    // Builds one Lua chunk with an assert for each library. For "utils" it reads
    // assert(type(kq_utils) == 'table' and package.loaded['kq_utils'] == kq_utils, 'kq_utils');
    // the last argument makes a failure name the library.
    std::string check = "local count = 0\n";
    for (const char* name : LIBRARIES) {
        std::string global = std::string("kq_") + name;
        check += "assert(type(" + global + ") == 'table' and package.loaded['" + global +
            "'] == " + global + ", '" + global + "')\n";
    }
    // The asserts above find a missing library; this count finds an extra kq_ global that the list
    // lacks. The 39 is written out in the Lua text, so it has to change together with LIBRARIES.
    check += "for name, value in pairs(_G) do if name:sub(1, 3) == 'kq_' then count = count + 1 "
             "end end\n"
             "assert(count == 39, count)\n";
    EXPECT_TRUE(lua_runs(state, check));
}

TEST_F(KmodLuaTest, MainStateGetsTheLibrariesOnlyFromInitLibs)
{
    // start() gives the main state the modules but no kq_ tables, unlike a state from
    // create_new_script_state, which has both at once.
    EXPECT_TRUE(
        host.execute_string("assert(kq_utils == nil and lfs and socket and mime and gl)", false));
    EXPECT_TRUE(host.init_libs());
    EXPECT_TRUE(host.execute_string("assert(type(kq_utils) == 'table')", false));
}

TEST_F(KmodLuaTest, InitLibsAgainKeepsTheSameTablesAndANewPrefixAddsASecondSet)
{
    ASSERT_TRUE(host.init_libs());
    // The global saved stays in the main state between calls. Lua compares tables by identity, so
    // the later checks fail if a registration builds a new kq_window, even one with the same
    // contents.
    ASSERT_TRUE(host.execute_string("saved = kq_window", false));
    ASSERT_TRUE(host.init_libs());
    EXPECT_TRUE(host.execute_string("assert(kq_window == saved)", false));

    // With an empty prefix the libraries take their bare names, such as window. The tables
    // registered under the earlier prefix must stay as they were, since scripts may already hold
    // them.
    ASSERT_TRUE(host.set_lib_prefix(""));
    ASSERT_TRUE(host.init_libs());
    EXPECT_TRUE(
        host.execute_string("assert(type(window) == 'table' and window ~= kq_window)", false));
    EXPECT_TRUE(host.execute_string("assert(kq_window == saved)", false));
    EXPECT_FALSE(host.set_lib_prefix(nullptr));
}

// A script that set the global before the first scene load does not stop the libraries.
TEST_F(KmodLuaTest, InitLibsReplacesAScriptsNonTableGlobalWithAWarning)
{
    // A number stands in the way of the table the registration wants to put there. init_libs has
    // to succeed all the same, with the new table both in the global and in package.loaded.
    ASSERT_TRUE(host.execute_string("kq_window = 5", false));
    EXPECT_TRUE(host.init_libs());
    EXPECT_TRUE(host.execute_string(
        "assert(type(kq_window) == 'table' and package.loaded.kq_window == kq_window)", false));
    EXPECT_EQ(count_containing(log.lines(), "Lua library kq_window: the global of that name"), 1u);
}

// Arguments that are neither strings nor numbers are dropped without a trace: ('s', 1, nil, true)
// gives the two lines "s" and "1", and a call with no arguments gives no line at all.
TEST_F(KmodLuaTest, PrintWritesEachStringOrNumberArgumentAsOneLine)
{
    struct Case {
        const char* call;
        std::vector<std::string> lines;
    };
    // The last case shows that the text is never used as a format string: "100%s %d" has to reach
    // the log unchanged.
    const Case cases[] = {
        {"print('s', 1, nil, true)", {"s", "1"}},
        {"print2('s', 1, nil, true)", {"s", "1"}},
        {"print(2.5, {}, print, 'end')", {"2.5", "end"}},
        {"print()", {}},
        {"print('100%s %d')", {"100%s %d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Drops the lines of start() and of the case before, because the comparison below is with
        // the whole log.
        log.clear();
        ASSERT_TRUE(host.execute_string(c.call, false));
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(KmodLuaTest, LuaSqlIsPreloadedAndWorksOnAnInMemoryDatabase)
{
    // Emptying both search paths keeps require from finding a Lua file or shared library on disk,
    // so luasql can only come from what the host put into the state. An insert returns the number
    // of rows it changed, and fetch with "a" fills the row by column name. Objects are closed from
    // the inside out: cursor, connection, environment.
    EXPECT_TRUE(host.execute_string(R"lua(
        package.path, package.cpath = "", ""
        local luasql = require("luasql")
        local env = assert(luasql.sqlite3())
        local con = assert(env:connect(":memory:"))
        assert(con:execute("create table items (id integer, name text)"))
        assert(con:execute("insert into items values (1, 'one')") == 1)
        assert(con:execute("insert into items values (2, 'two')") == 1)
        local cursor = assert(con:execute("select name from items where id = 2"))
        local row = cursor:fetch({}, "a")
        assert(row.name == "two", tostring(row.name))
        cursor:close()
        con:close()
        env:close()
    )lua",
                                    false))
        << host.get_error_message();
}

// This test leaves out the fixture because the host must not be started: a script state can be
// made without start(), and the gl functions must cope with having no GL behind them.
TEST(KmodLuaGlTest, GlCallsWithoutAnyGlLibraryDoNothing)
{
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(lua_runs(state, R"lua(
        gl.ClearColor(1, 0, 0, 1)
        gl.Clear(gl.COLOR_BUFFER_BIT)
        assert(gl.GetError() == gl.NO_ERROR)
        assert(gl.GetString(gl.VERSION) == nil)
    )lua"));
    // Arguments are still checked without a GL: a string that is no number raises a Lua error
    // instead of being ignored.
    EXPECT_FALSE(lua_runs(state, "gl.Clear('everything')"));
}

// ---- Life cycle ----

TEST(KmodLuaLifeCycleTest, StartTwiceMakesItsStatesOnceAndStopWithoutStartClosesNothing)
{
    LogCapture log;
    qoz::Kmod_Lua host;
    // Stopping a host that was never started counts as success, so callers need not track whether
    // start() ran.
    EXPECT_TRUE(host.stop());
    EXPECT_TRUE(host.start());
    EXPECT_TRUE(host.start());
    // The snapshot is taken after both starts. If the second start() made its states again, the
    // version line would appear twice and the module lines four times instead of twice.
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(count_containing(lines, "[Lua] Lua version: Lua 5.3.4"), 1u);
    EXPECT_EQ(count_containing(lines, "[Lua] Lua initialized ok."), 1u);
    EXPECT_EQ(count_containing(lines, "[Lua] LuaFileSystem initialized ok."), 2u);
    EXPECT_EQ(count_containing(lines, "[Lua] LuaSQL SQLite3 driver initialized ok."), 2u);

    // A stopped host refuses text with a plain false, and a later start() makes it usable again.
    EXPECT_TRUE(host.stop());
    EXPECT_FALSE(host.execute_string("x = 1", false));
    EXPECT_TRUE(host.start());
    EXPECT_TRUE(host.execute_string("x = 1", false));
}

TEST(KmodLuaLifeCycleTest, IdentityAndFixedAnswers)
{
    // The host is not started here: its identity, the refused calls and the initialized flag do
    // not depend on its Lua states.
    qoz::Kmod_Lua host;
    EXPECT_STREQ(host.get_name(), "Lua");
    EXPECT_STREQ(host.get_description(), "Lua host api core plugin for qoz engine.");
    EXPECT_EQ(host.get_type(), vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
    EXPECT_EQ(host.get_version_minor(), 1);
    EXPECT_EQ(host.get_language(), qoz::SCRIPT_LANGUAGE_LUA);
    EXPECT_FALSE(host.python_set_home_dir("/usr"));
    EXPECT_FALSE(host.cleanup_script(nullptr));
    // Before the first error the message is null, not an empty string. That is why other tests
    // assert it is not null before they build a std::string from it.
    EXPECT_EQ(host.get_error_message(), nullptr);
    EXPECT_TRUE(host.initialize());
    EXPECT_TRUE(host.is_initialized());
    EXPECT_TRUE(host.terminate());
    EXPECT_FALSE(host.is_initialized());
}

// A host must refuse a state that it did not make and one it has already killed. In the second
// case the pointer is stale, so the refusal may not depend on reading the state behind it.
TEST_F(KmodLuaTest, KillingAStateWorksOnceAndOnlyForThisHostsStates)
{
    qoz::Kmod_Lua other;
    void* foreign = other.create_new_script_state();
    void* state = host.create_new_script_state();
    EXPECT_FALSE(host.kill_script_state(nullptr));
    EXPECT_FALSE(host.kill_script_state(foreign));
    EXPECT_TRUE(host.kill_script_state(state));
    EXPECT_FALSE(host.kill_script_state(state));
    // The refused kill above must have left the foreign state alone, so its own host can still end
    // it.
    EXPECT_TRUE(other.kill_script_state(foreign));
}

// ---- Stopping a state's script ----

TEST_F(KmodLuaTest, AStateWithARaisedStopFlagEndsEveryScriptWithAnError)
{
    // The state watches the caller's flag through the pointer. Raising the flag later takes effect
    // without another call to set_stop_flag.
    std::atomic<bool> stop{false};
    lua_State* state = new_state();
    EXPECT_FALSE(host.set_stop_flag(nullptr, &stop));
    EXPECT_FALSE(host.set_stop_flag(state, nullptr));
    ASSERT_TRUE(host.set_stop_flag(state, &stop));
    // Lowered, the flag changes nothing.
    EXPECT_TRUE(host.execute_string_v2(
        state, "local n = 0 for i = 1, 100000 do n = n + i end assert(n == 5000050000)", false));

    stop = true;
    // Each loop could outlive a simple stop. In the second and third, pcall catches an error
    // raised inside it and the outer loop goes on; the last one runs in a coroutine, which has a
    // Lua thread of its own.
    const char* const loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "while true do pcall(string.len, 'x') end",
        "coroutine.wrap(function() while true do end end)()",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        // If the stop did not work, this call would never return, so a fault shows up as a hanging
        // test and not as a failed check.
        EXPECT_FALSE(host.execute_string_v2(state, loop, false));
        ASSERT_NE(host.get_error_message(), nullptr);
        EXPECT_NE(std::string(host.get_error_message()).find("script stopped"),
                  std::string::npos);
    }
}

// ---- Running text ----

TEST_F(KmodLuaTest, RunningTextLeavesTheStackAsItWas)
{
    lua_State* state = new_state();
    // The four texts leave by different ways: with results, with a string error, with an error
    // value that is no string, and with a syntax error. Values left behind would pile up in a
    // state that runs text every frame.
    int top = lua_gettop(state);
    for (const char* text : {"return 1, 2, 3", "error('text')", "error({})", "x = = 1"}) {
        SCOPED_TRACE(text);
        host.execute_string_v2(state, text, true);
        EXPECT_EQ(lua_gettop(state), top);
    }
    EXPECT_FALSE(host.execute_string_v2(nullptr, "x = 1", false));
    EXPECT_FALSE(host.execute_string_v2(state, nullptr, false));
    EXPECT_FALSE(host.execute_string(nullptr, false));
}

TEST_F(KmodLuaTest, FailingTextIsLoggedAsARuntimeErrorAndKeptAsTheLastError)
{
    // Loose text has no name of its own, so the host gives the chunk a fixed one, which Lua then
    // puts in front of the message together with the line.
    EXPECT_FALSE(host.execute_string("error('broken')", false));
    ASSERT_NE(host.get_error_message(), nullptr);
    EXPECT_NE(std::string(host.get_error_message()).find("qoz_direct_exe_lua"), std::string::npos);
    EXPECT_EQ(count_containing(log.lines(),
                               "[Lua] runtime error: [string \"qoz_direct_exe_lua\"]:1: broken"),
              1u);
}

TEST_F(KmodLuaTest, CheckingTextCompilesWithoutRunning)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The first text would raise an error if it ran. The check for "must not run" in the log below
    // therefore tells compiling apart from running.
    const Case cases[] = {
        {"error('this must not run')", true},
        {"x = = 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        EXPECT_EQ(host.check_script_validity(c.text, true), c.valid);
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(count_containing(lines, "[Lua] error: [string \"qoz_lua_test\"]:1:"),
                  c.valid ? 0u : 1u);
        EXPECT_EQ(count_containing(lines, "must not run"), 0u);
    }
    EXPECT_FALSE(host.check_script_validity(nullptr, false));
}

// ---- Scripts ----

TEST_F(KmodLuaTest, CompiledScriptIsAGlobalThatEachRunCalls)
{
    qoz::Script script;
    make_script(script, "counting", "counter = (counter or 0) + 1");
    EXPECT_TRUE(host.execute_script(&script, false));
    EXPECT_TRUE(script.is_compiled());
    EXPECT_TRUE(host.execute_script(&script, false));
    EXPECT_TRUE(
        host.execute_string("assert(counter == 2 and type(counting) == 'function')", false));
}

TEST_F(KmodLuaTest, ScriptThatFailsToCompileIsMarkedAndNamedInTheError)
{
    qoz::Script script;
    make_script(script, "broken_script", "x = = 1");
    EXPECT_FALSE(host.compile_script(&script, true));
    EXPECT_FALSE(script.is_compiled());
    EXPECT_TRUE(script.get_errors_state());
    EXPECT_EQ(count_containing(log.lines(), "[Lua] error: [string \"broken_script\"]:1:"), 1u);
    // Running a script after its compilation failed must fail too, not call a global that was
    // never stored.
    EXPECT_FALSE(host.execute_script(&script, false));

    // This script asks for a state of its own, yet the missing name must be refused without
    // leaving a state attached to it.
    qoz::Script nameless;
    nameless.set_source_code("x = 1");
    nameless.set_lua_create_new_state(true);
    EXPECT_FALSE(host.compile_script(&nameless, false));
    EXPECT_EQ(nameless.get_script_state(), nullptr);
    EXPECT_FALSE(host.compile_script(nullptr, false));
}

// Nothing in a nameless script's text is wrong: the error says where the script is and what
// it lacks, in the main log and to the caller that names the script's node.
TEST_F(KmodLuaTest, ANamelessScriptIsRefusedWithItsPlaceAndTheReason)
{
    const char* const reason =
        "the script has no name: its element needs a name attribute to be compiled";
    struct Case {
        const char* what;
        const char* file;
        int first_line;
        const char* filename;
        std::string place;
    };
    // The place depends on what the script knows: a source file with a line gives "file:line: ", a
    // file name alone gives "file: ", and with neither the message starts with the reason itself.
    const Case cases[] = {
        {"inline", "/scenes/scene.xml", 12, nullptr, "/scenes/scene.xml:12: "},
        {"own file", nullptr, 0, "/scenes/init.lua", "/scenes/init.lua: "},
        {"no place", nullptr, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        qoz::Script nameless;
        nameless.set_source_code("x = 1");
        if (c.file)
            nameless.set_source_place(c.file, c.first_line);
        if (c.filename)
            nameless.set_filename(c.filename);
        EXPECT_FALSE(host.compile_script(&nameless, false));
        EXPECT_TRUE(nameless.get_errors_state());
        const std::string expected = c.place + reason;
        ASSERT_NE(host.get_error_message(), nullptr);
        EXPECT_EQ(std::string(host.get_error_message()), expected);
        EXPECT_EQ(count_containing(log.lines(), "[Lua] error: " + expected), 1u);
    }
}

// A script whose source has a place (its own file, or the scene file that holds it inline)
// names that file and the line there; the host's opening line break counts for nothing.
TEST_F(KmodLuaTest, ScriptErrorsNameTheFileAndLineTheSourceComesFrom)
{
    struct Case {
        const char* name;
        const char* source;
        const char* file;
        int first_line;
        std::string logged;
    };
    const Case cases[] = {
        {"unplaced", "\r\nx = 1\nerror('boom')", nullptr, 0,
         "[Lua] runtime error: [string \"unplaced\"]:3: boom"},
        {"inline", "\r\nx = 1\nerror('boom')", "/scenes/scene.xml", 12,
         "[Lua] runtime error: /scenes/scene.xml:13: boom"},
        {"from_file", "\r\nlocal a = 1\nerror('boom')", "/scenes/frame.lua", 1,
         "[Lua] runtime error: /scenes/frame.lua:2: boom"},
        {"no_opening_break", "error('boom')", "/scenes/frame.lua", 1,
         "[Lua] runtime error: /scenes/frame.lua:1: boom"},
        {"syntax", "\r\nx = = 1", "/scenes/scene.xml", 7,
         "[Lua] error: /scenes/scene.xml:7: unexpected symbol near '='"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        qoz::Script script;
        make_script(script, c.name, c.source);
        script.set_source_place(c.file, c.first_line);
        EXPECT_FALSE(host.execute_script(&script, false));
        EXPECT_EQ(log.count(c.logged), 1u) << testing::PrintToString(log.lines());
        // The script is still the global named after it.
        if (script.is_compiled()) {
            // The place only changes how errors are reported. The global keeps the script's name,
            // not the file's; the syntax case never gets this far because it does not compile.
            EXPECT_TRUE(host.execute_string(
                (std::string("assert(type(") + c.name + ") == 'function')").c_str(), false));
        }
    }
}

TEST_F(KmodLuaTest, ALiveCodedScriptsErrorsNameItsFileOnceReloaded)
{
    TempFolder folder;
    const std::string path = folder.path("live.lua");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("x = 1\nerror('from the file')\n", file);
    fclose(file);

    qoz::Script script;
    make_script(script, "live", "\r\nerror('from the scene')");
    script.set_source_place("/scenes/scene.xml", 4);
    script.set_filename(path.c_str());
    script.set_update_from_file_every_frame(true);
    EXPECT_FALSE(host.execute_script(&script, false));
    EXPECT_EQ(std::string(host.get_error_message()), "/scenes/scene.xml:4: from the scene");

    // Moves the script's time past its reload delay, so the next run takes the file's text.
    script.update_time(script.get_frame_update_delay() + 1.0f);
    EXPECT_FALSE(host.execute_script(&script, false));
    EXPECT_EQ(std::string(host.get_error_message()), path + ":2: from the file");
}

TEST_F(KmodLuaTest, ScriptFailingEveryFrameIsLoggedOnceAndKeepsTheLatestError)
{
    qoz::Script script;
    // The message differs from run to run ("failure 1", "failure 2", "failure 3"). Logging it once
    // can therefore not rest on comparing message texts.
    make_script(script, "failing", "runs = (runs or 0) + 1; error('failure ' .. runs)");
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(host.execute_script(&script, false));
    EXPECT_EQ(script.get_error_count(), 3u);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(count_containing(lines, "[Lua] runtime error:"), 1u);
    EXPECT_EQ(count_containing(lines, "failure 1"), 1u);
    // Only the log is held back. The last error and the script's error count follow each failing
    // frame.
    ASSERT_NE(host.get_error_message(), nullptr);
    EXPECT_NE(std::string(host.get_error_message()).find("failure 3"), std::string::npos);
}

TEST_F(KmodLuaTest, RunningAScriptWhoseGlobalIsMissingFailsSilently)
{
    qoz::Script script;
    make_script(script, "never_defined", "x = 1");
    // The script is marked as compiled in a fresh state that never received its function, so the
    // run finds nothing under its name. It returns false, but this counts as no script error and
    // logs nothing.
    script.set_script_state(new_state());
    script.set_compiled(true);
    // Making the new state logs lines of its own, which would spoil the check for an empty log.
    log.clear();
    EXPECT_FALSE(host.execute_script(&script, false));
    EXPECT_EQ(script.get_error_count(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

// Scripts may guard their globals; the host's own store and fetch of a compiled script do
// not go through such guards, so they cannot raise outside a protected call.
TEST_F(KmodLuaTest, GuardedGlobalsDoNotStopCompilingOrRunning)
{
    // With this metatable, reading an undefined global or assigning a new one raises an error.
    // rawset and rawget pass it by, which is why the script and the checks below use them.
    ASSERT_TRUE(host.execute_string(R"lua(
        local guard = function(_, key) error("undeclared global " .. key) end
        setmetatable(_G, {__index = guard, __newindex = guard})
    )lua",
                                    false));
    qoz::Script script;
    make_script(script, "guarded", "rawset(_G, 'ran', true)");
    EXPECT_TRUE(host.compile_script(&script, false));
    EXPECT_TRUE(host.execute_script(&script, false));
    EXPECT_TRUE(host.execute_string("assert(rawget(_G, 'ran'))", false));
    // A scene load registers the libraries past the guard too.
    EXPECT_TRUE(host.init_libs());
    EXPECT_TRUE(host.execute_string("assert(type(rawget(_G, 'kq_window')) == 'table')", false));
}

TEST_F(KmodLuaTest, ScriptAskingForANewStateGetsOneOfItsOwn)
{
    // All three scripts write the same global with different values. If two of them shared a
    // state, the later one would overwrite the earlier value, and the checks on where would show
    // it.
    qoz::Script shared, own_a, own_b;
    make_script(shared, "shared", "where = 'main'");
    make_script(own_a, "own_a", "where = 'a'");
    make_script(own_b, "own_b", "where = 'b'");
    own_a.set_lua_create_new_state(true);
    own_b.set_lua_create_new_state(true);
    for (qoz::Script* script : {&shared, &own_a, &own_b})
        ASSERT_TRUE(host.execute_script(script, false));
    EXPECT_NE(own_a.get_script_state(), own_b.get_script_state());
    EXPECT_NE(own_a.get_script_state(), shared.get_script_state());
    EXPECT_TRUE(host.execute_string("assert(where == 'main')", false));
    // A state made for a script has the kq_ libraries from the start, though init_libs was never
    // called here.
    EXPECT_TRUE(lua_runs(static_cast<lua_State*>(own_a.get_script_state()),
                         "assert(where == 'a' and type(kq_window) == 'table')"));
    // The host knows the state it made for a script, so it can be killed like one from
    // create_new_script_state.
    EXPECT_TRUE(host.kill_script_state(own_a.get_script_state()));
}

TEST_F(KmodLuaTest, LiveCodedScriptRunsItsWholeSourceAndReloadsTheFileWhenDue)
{
    TempFolder folder;
    std::string path = folder.path("live.lua");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("value = 'from file'\r\n", file);
    fclose(file);

    qoz::Script script;
    make_script(script, "live", "value = 'from source'");
    script.set_filename(path.c_str());
    script.set_update_from_file_every_frame(true);

    // The first run comes before the reload delay has passed, so it uses the text set in code
    // although the file already exists.
    EXPECT_TRUE(host.execute_script(&script, false));
    EXPECT_TRUE(host.execute_string("assert(value == 'from source')", false));
    // The reload delay has passed: this frame reloads the file.
    script.update_time(script.get_frame_update_delay() + 1.0f);
    EXPECT_TRUE(host.execute_script(&script, false));
    EXPECT_TRUE(host.execute_string("assert(value == 'from file')", false));
    // The file's "\r\n" arrives as a space and "\n": the carriage return is replaced, not removed,
    // so the text keeps its length.
    EXPECT_STREQ(script.get_source_code(), "value = 'from file' \n");
}

TEST_F(KmodLuaTest, LiveCodedScriptFailingEveryFrameIsLoggedOnce)
{
    // No file name is set, so there is nothing to reload and the script runs its own text, but on
    // the live-coding path. The rule of one log line for repeated failures has to hold there too.
    qoz::Script script;
    make_script(script, "live_failing", "runs = (runs or 0) + 1; error('live failure ' .. runs)");
    script.set_update_from_file_every_frame(true);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(host.execute_script(&script, false));
    EXPECT_EQ(script.get_error_count(), 3u);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(count_containing(lines, "[Lua] runtime error:"), 1u);
    EXPECT_EQ(count_containing(lines, "live failure 1"), 1u);
    ASSERT_NE(host.get_error_message(), nullptr);
    EXPECT_NE(std::string(host.get_error_message()).find("live failure 3"), std::string::npos);
}

// Each edit is logged once however many frames it fails: an edit that breaks the script
// again after a fix is a new error for the log, whether it comes as a new text (a live update)
// or from the script's file.
TEST_F(KmodLuaTest, EachBrokenEditOfAScriptIsLoggedOnce)
{
    // The working edit in the middle matters: it separates the two breaks, so the second must be
    // logged even though the same script has failed before.
    const char* const edits[] = {"error('first break')", "fixed = true",
                                 "error('second break')"};
    const size_t frames_per_edit = 3;

    qoz::Script updated;
    make_script(updated, "updated", "x = 1");
    for (const char* edit : edits) {
        qoz::Script text;
        make_script(text, "text", edit);
        // The record named text only carries the new source. The script being run keeps its own
        // name and identity, and must become loggable again through the update.
        ASSERT_TRUE(updated.update(&text));
        for (size_t frame = 0; frame < frames_per_edit; ++frame)
            host.execute_script(&updated, false);
    }

    TempFolder folder;
    const std::string path = folder.path("live.lua");
    qoz::Script live;
    make_script(live, "live", "x = 1");
    live.set_filename(path.c_str());
    live.set_update_from_file_every_frame(true);
    float time = 0.0f;
    for (const char* edit : edits) {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(edit, file);
        fclose(file);
        // Every frame is due for a reload: an unchanged file read again is no new edit.
        for (size_t frame = 0; frame < frames_per_edit; ++frame) {
            // Time only grows, by more than the delay for each frame, so the reload is due every
            // time and the same text is read three times per edit.
            time += live.get_frame_update_delay() + 1.0f;
            live.update_time(time);
            host.execute_script(&live, false);
        }
    }

    const std::vector<std::string> lines = log.lines();
    // Each break is logged once per route, by update and by file, which makes 2. Of the 18 runs 12
    // fail, yet only 2 breaks * 2 routes = 4 error lines may appear.
    EXPECT_EQ(count_containing(lines, "first break"), 2u);
    EXPECT_EQ(count_containing(lines, "second break"), 2u);
    EXPECT_EQ(count_containing(lines, "[Lua] runtime error:"), 4u);
}

// ---- Threads ----

TEST_F(KmodLuaTest, EachThreadReadsItsOwnLastError)
{
    // The main thread's error is set first, so the other thread would see it as "set" if the last
    // error were shared.
    EXPECT_FALSE(host.execute_string("error('main thread')", false));
    std::string other_before, other_after;
    std::thread thread([&] {
        other_before = host.get_error_message() ? "set" : "none";
        void* state = host.create_new_script_state();
        host.execute_string_v2(state, "error('other thread')", false);
        // The message is copied inside the thread because only this thread can read its own last
        // error, and before the state is killed.
        other_after = host.get_error_message() ? host.get_error_message() : "";
        host.kill_script_state(state);
    });
    thread.join();
    EXPECT_EQ(other_before, "none");
    EXPECT_NE(other_after.find("other thread"), std::string::npos);
    EXPECT_NE(std::string(host.get_error_message()).find("main thread"), std::string::npos);
}

// Render threads make, run and kill their states while the host thread changes the prefix.
TEST_F(KmodLuaTest, ThreadsRunTheirOwnStatesSideBySide)
{
    const int runs = 40;
    // Sized before the threads start, so each one writes to its own element and the vector never
    // moves. The threads only collect text; the checks run on the main thread after the join.
    std::vector<std::string> results(2);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            void* state = host.create_new_script_state();
            int failures = 0;
            for (int i = 0; i < runs; ++i) {
                host.execute_string_v2(state, "count = (count or 0) + 1; print2('run')", false);
                if (!host.execute_string_v2(state, "error('thread failure')", false))
                    ++failures;
            }
            // The count can reach 40 only if each run found the same state with the globals of the
            // run before. The assert succeeds, so the error read next is still that of the last
            // failing text.
            bool counted = host.execute_string_v2(
                state, ("assert(count == " + std::to_string(runs) + ")").c_str(), false);
            const char* error = host.get_error_message();
            results[t] = std::to_string(failures) + (counted ? " counted " : " miscounted ") +
                (error ? error : "");
            host.kill_script_state(state);
        });
    }
    // Alternates between the two prefixes while the threads make their states. The last step, i =
    // 39, is odd and so leaves "kq_" in place.
    for (int i = 0; i < runs; ++i)
        host.set_lib_prefix(i % 2 ? "kq_" : "qoz_");
    for (std::thread& thread : threads)
        thread.join();
    // rfind with position 0 only matches at the start, so this is a prefix check. The 40 at its
    // front is the number of failures and has to follow a change to runs.
    for (const std::string& result : results)
        EXPECT_EQ(result.rfind("40 counted [string \"qoz_direct_exe_lua\"]:1: thread failure", 0),
                  0u)
            << result;
}

// Loose text from several windows, scripts compiled without a state of their own and
// validity checks all land in the host's own states, which one Lua state cannot serve on two
// threads at once: the host takes turns, nothing is lost.
TEST_F(KmodLuaTest, ThreadsSharingTheHostsOwnStatesTakeTurns)
{
    const int runs = 200;
    // Neither script has a state of its own, so both compile into the main state and change the
    // same n as the loose text.
    qoz::Script scripts[2];
    make_script(scripts[0], "shared_a", "n = (n or 0) + 1");
    make_script(scripts[1], "shared_b", "n = (n or 0) + 1");
    std::vector<int> failures(2, 0);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < runs; ++i) {
                if (!host.execute_string("n = (n or 0) + 1", false))
                    ++failures[t];
                if (!host.execute_script(&scripts[t], false))
                    ++failures[t];
                // One broken and one valid text in each round: an answer mixed up between the
                // threads would turn one of the two results around.
                bool refused = !host.check_script_validity("local x = ", false);
                bool accepted = host.check_script_validity("local x = 1", false);
                if (!refused || !accepted)
                    ++failures[t];
            }
            ++finished;
        });
    }
    // Meanwhile scene loads register the libraries into the same states.
    int registration_failures = 0;
    // Keeps registering until both threads have reported, so the overlap lasts as long as they
    // work, however fast they are.
    while (finished < 2)
        registration_failures += host.init_libs() ? 0 : 1;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0}));
    EXPECT_EQ(registration_failures, 0);
    EXPECT_EQ(scripts[0].get_script_state(), scripts[1].get_script_state());
    // Each round adds 2 to n, once by loose text and once by script. Two threads with 200 rounds
    // make 2 * 2 * 200 = 800, or 4 * runs; a lost update would leave it lower.
    EXPECT_TRUE(host.execute_string(
        ("assert(n == " + std::to_string(4 * runs) + ", n)").c_str(), false))
        << host.get_error_message();
}

// Windows on the same layers share script records, and with them a window's master state:
// their render threads run one script in one state, in turns.
TEST_F(KmodLuaTest, ThreadsRunningOneScriptInAWindowsStateTakeTurns)
{
    const int runs = 300;
    void* window_state = host.create_new_script_state();
    qoz::Script script;
    // Each run replaces the table t, fills it with 20 entries and adds its length to n. A second
    // thread cutting in between would swap the table under the loop, so mixed runs show in the
    // total.
    make_script(script, "frame_script", "t = {} for i = 1, 20 do t[i] = i end n = (n or 0) + #t");
    // Set before the first run, so the script compiles into the window's state and not into the
    // main one.
    script.set_script_state(window_state);
    std::vector<int> failures(3, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < runs; ++i)
                if (!host.execute_script(&script, false))
                    ++failures[t];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0}));
    // 3 threads * 300 runs * 20 entries give 18000. The check runs in the window's state, where n
    // lives.
    EXPECT_TRUE(host.execute_string_v2(
        window_state, ("assert(n == " + std::to_string(20 * 3 * runs) + ", n)").c_str(), false))
        << host.get_error_message();
    // Killed only after the threads are joined, since they run the script in this state until
    // then.
    EXPECT_TRUE(host.kill_script_state(window_state));
}

}  // namespace
