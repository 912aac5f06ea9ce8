// The Python host: compiling and running scripts and commands in the one shared interpreter,
// its error texts and log lines, live mode, and its life cycle.
#include "plugins/python27/kmod_python27.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/scene/script.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/foundation/fresh_process.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace kmod_python27_test {

using python_test::global_repr;
using python_test::host;
using python_test::run;

bool starts_with(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

size_t count_starting(const std::vector<std::string>& lines, const std::string& start)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += starts_with(line, start) ? 1 : 0;
    return n;
}

void make_script(qoz::Script& script, const char* name, const char* source)
{
    script.set_name(name);
    script.set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    script.set_source_code(source);
}

class PythonHost : public python_test::PythonTest {
protected:
    void SetUp() override
    {
        python_test::PythonTest::SetUp();
        // The lines of the interpreter's first start are not the test's.
        log.clear();
    }

    LogCapture log;
};

TEST(KmodPython27Identity, IsTheScriptLanguagePluginNamedPython27)
{
    qoz::Kmod_Python27 python;
    EXPECT_EQ(python.get_type(), vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
    EXPECT_STREQ(python.get_name(), "Python27");
    EXPECT_STREQ(python.get_description(),
                 "Python 3.11 (64-bit) host api plugin for QOZ engine (Zorvane)");
    EXPECT_EQ(python.get_language(), qoz::SCRIPT_LANGUAGE_PYTHON);
    EXPECT_EQ(python.get_version_major(), 0);
    EXPECT_EQ(python.get_version_minor(), 1);
    EXPECT_EQ(python.get_version_patch(), 0);
    EXPECT_TRUE(starts_with(python.get_build_info(), "BUILD_DATE: ["));
    EXPECT_FALSE(python.is_started());
    // Stopping a host never started touches no interpreter.
    EXPECT_TRUE(python.stop());
}

// What the host has not (script states) and what it refuses: no log line for any of them.
TEST_F(PythonHost, NullArgumentsAndStatesAreRefusedSilently)
{
    qoz::Kmod_Python27& python = host();
    EXPECT_FALSE(python.execute_string(nullptr, false));
    EXPECT_FALSE(python.execute_script(nullptr, false));
    EXPECT_FALSE(python.compile_script(nullptr, false));
    EXPECT_FALSE(python.check_script_validity(nullptr, false));
    EXPECT_FALSE(python.cleanup_script(nullptr));
    EXPECT_FALSE(python.set_lib_prefix(nullptr));
    EXPECT_FALSE(python.python_set_home_dir(nullptr));
    EXPECT_FALSE(python.python_set_home_dir(""));
    EXPECT_FALSE(python.execute_string_v2(nullptr, "x = 1", false));
    EXPECT_EQ(python.create_new_script_state(), nullptr);
    EXPECT_FALSE(python.kill_script_state(nullptr));
    EXPECT_TRUE(python.share_scripts_states(false));
    python.dump_all_funcs(0);
    qoz::Script empty;
    EXPECT_FALSE(python.compile_script(&empty, false));
    EXPECT_FALSE(empty.get_errors_state());
    EXPECT_TRUE(log.lines().empty());
}

// ---- Compiling ----

TEST_F(PythonHost, ASyntaxErrorIsLoggedOnceWithTheHandlersTextAndPutsTheScriptInErrors)
{
    qoz::Script script;
    make_script(script, "broken", "x = = 1\n");
    EXPECT_FALSE(host().compile_script(&script, false));
    EXPECT_FALSE(script.is_compiled());
    EXPECT_TRUE(script.get_errors_state());
    ASSERT_NE(script.get_error_msg(), nullptr);
    const std::string message = script.get_error_msg();
    // No traceback, so no line part; the value's text names the file and the line.
    EXPECT_TRUE(starts_with(message, "Python error handler - Error object: <class 'SyntaxError'>"
                                     " - Error data: "))
        << message;
    EXPECT_NE(message.find("(broken, line 1)"), std::string::npos) << message;
    EXPECT_EQ(script.get_error_line(), -1);
    ASSERT_NE(host().get_error_message(), nullptr);
    EXPECT_EQ(host().get_error_message(), message);
    EXPECT_EQ(log.count("[Python27] Script [broken] has a syntax error: " + message), 1u);
    EXPECT_EQ(log.lines().size(), 1u);

    // A run compiles it again, fails again and logs again.
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_EQ(log.count("[Python27] Script [broken] has a syntax error: " + message), 2u);

    // Mended, it compiles and leaves the errors state.
    script.set_source_code("x = 1\n");
    EXPECT_TRUE(host().compile_script(&script, false));
    EXPECT_TRUE(script.is_compiled());
    EXPECT_FALSE(script.get_errors_state());
    EXPECT_TRUE(host().cleanup_script(&script));
}

// A script whose source has a place compiles under that file, its lines numbered as there:
// the host's opening line break counts for nothing. A syntax error is an error of the log.
TEST_F(PythonHost, AScriptsErrorsNameTheLinesOfTheFileItsSourceComesFrom)
{
    qoz::Script syntax;
    make_script(syntax, "placed_syntax", "\r\nx = 1\n\ny = = 2\n");
    syntax.set_source_place("/scenes/scene.xml", 20);
    EXPECT_FALSE(host().compile_script(&syntax, false));
    const std::string message = syntax.get_error_msg() ? syntax.get_error_msg() : "";
    EXPECT_NE(message.find("(scene.xml, line 22)"), std::string::npos) << message;
    const std::vector<std::string> errors = vyk::LogMgr::get()->recent_errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "[Python27] Script [placed_syntax] has a syntax error: " + message);

    qoz::Script failing;
    make_script(failing, "placed_failing", "\r\nok = 1\nraise KeyError('placed')\n");
    failing.set_source_place("/scenes/init.py", 1);
    EXPECT_FALSE(host().execute_script(&failing, false));
    EXPECT_EQ(failing.get_error_line(), 2);
    // The run's error names the file its line counts in, as the log line that reports it.
    const std::string run_error =
        "Python error handler - Error file: /scenes/init.py - Error line: 2 - Error object: "
        "<class 'KeyError'> - Error data: 'placed'";
    EXPECT_STREQ(failing.get_error_msg(), run_error.c_str());
    EXPECT_EQ(log.count("[Python27] Script [placed_failing] has a runtime error. " + run_error),
              1u);
    host().cleanup_script(&failing);

    // Tracebacks name the file too: it is the code's own.
    qoz::Script where;
    make_script(where, "placed_where",
                "\r\nimport sys\nplaced_at = (sys._getframe().f_code.co_filename, "
                "sys._getframe().f_lineno)\n");
    where.set_source_place("/scenes/scene.xml", 7);
    ASSERT_TRUE(host().execute_script(&where, false));
    EXPECT_EQ(global_repr("placed_at"), "('/scenes/scene.xml', 8)");
    host().cleanup_script(&where);
}

// Carriage returns are cleaned on a copy: the record keeps its text as the host gave it.
TEST_F(PythonHost, CrLfSourcesWithBackslashContinuationsCompileAndKeepTheirText)
{
    const char* const source = "crlf_a = 1 + \\\r\n    2\r\ncrlf_b = crlf_a * 10\r\n";
    qoz::Script script;
    make_script(script, "crlf", source);
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_EQ(global_repr("crlf_b"), "30");
    EXPECT_STREQ(script.get_source_code(), source);
    EXPECT_TRUE(host().cleanup_script(&script));
}

// ---- Running ----

TEST_F(PythonHost, AScriptsNamesAreSeenByLaterScriptsAndCommands)
{
    qoz::Script definer;
    make_script(definer, "definer", "def twice(x):\n    return 2 * x\n");
    qoz::Script user;
    make_script(user, "user", "from_script = twice(4)\n");
    ASSERT_TRUE(host().execute_script(&definer, false));
    ASSERT_TRUE(host().execute_script(&user, false));
    ASSERT_TRUE(run("from_command = twice(from_script)"));
    EXPECT_EQ(global_repr("from_command"), "16");
    host().cleanup_script(&definer);
    host().cleanup_script(&user);
}

// Every run fails and answers false; the log has one line for the script's life, while the
// error message and line follow the latest failure.
TEST_F(PythonHost, ARuntimeErrorFailsEachRunLogsOnceAndKeepsTheLatestLine)
{
    qoz::Script script;
    make_script(script, "failing",
                "if fail_at == 2:\n"
                "    raise ValueError('at two')\n"
                "raise KeyError('at three')\n");
    ASSERT_TRUE(run("fail_at = 2"));
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_EQ(script.get_error_line(), 2);
    EXPECT_STREQ(script.get_error_msg(),
                 "Python error handler - Error line: 2 - Error object: <class 'ValueError'> - "
                 "Error data: at two");
    EXPECT_EQ(log.count("[Python27] Script [failing] has a runtime error. Python error handler - "
                        "Error line: 2 - Error object: <class 'ValueError'> - Error data: at two"),
              1u);

    ASSERT_TRUE(run("fail_at = 0"));
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_EQ(script.get_error_line(), 3);
    EXPECT_STREQ(script.get_error_msg(),
                 "Python error handler - Error line: 3 - Error object: <class 'KeyError'> - "
                 "Error data: 'at three'");
    EXPECT_STREQ(host().get_error_message(), script.get_error_msg());
    EXPECT_EQ(script.get_error_count(), 3u);
    EXPECT_EQ(count_starting(log.lines(), "[Python27] Script [failing]"), 1u);
    // A runtime error leaves the script compiled and out of the errors state.
    EXPECT_TRUE(script.is_compiled());
    EXPECT_FALSE(script.get_errors_state());
    host().cleanup_script(&script);
}

// Released code keeps the compiled flag; the next run compiles again instead of running
// nothing or freed code.
TEST_F(PythonHost, ARunAfterCleanupCompilesTheScriptAgain)
{
    qoz::Script script;
    make_script(script, "counted", "cleanup_runs = globals().get('cleanup_runs', 0) + 1\n");
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_TRUE(host().cleanup_script(&script));
    EXPECT_EQ(script.get_bytecode(), nullptr);
    EXPECT_TRUE(script.is_compiled());
    EXPECT_TRUE(host().cleanup_script(&script));
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_EQ(global_repr("cleanup_runs"), "2");
    host().cleanup_script(&script);
}

// ---- Commands ----

struct FailingCommand {
    const char* text;
    const char* error_object;
};

// The log line quotes the whole command and ends with a full stop after the message.
TEST_F(PythonHost, AFailingCommandLogsItsWholeTextAndTheErrorWithAFullStop)
{
    const FailingCommand commands[] = {
        {"if True:", "<class 'IndentationError'>"},
        {"one = 1\nif one:\n", "<class 'IndentationError'>"},
        {"undefined_name + 1", "<class 'NameError'>"},
        {"print('unclosed'", "<class 'SyntaxError'>"},
    };
    for (const FailingCommand& c : commands) {
        SCOPED_TRACE(c.text);
        log.clear();
        EXPECT_FALSE(host().execute_string(c.text, false));
        ASSERT_NE(host().get_error_message(), nullptr);
        const std::string message = host().get_error_message();
        EXPECT_NE(message.find(std::string(" - Error object: ") + c.error_object),
                  std::string::npos)
            << message;
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("[Python27] Command [") + c.text +
                                "] has a runtime error: " + message + ".");
    }
}

// Longer than the log's line: cut, once, and nothing written past a buffer.
TEST_F(PythonHost, AFailingCommandOfAHundredKilobytesLogsOneCutLine)
{
    const std::string command = "big = 1\n#" + std::string(100 * 1024, 'x') +
                                "\nraise RuntimeError('after the comment')";
    EXPECT_FALSE(host().execute_string(command.c_str(), false));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(starts_with(lines[0], "[Python27] Command [big = 1\n#xxx"));
    EXPECT_LT(lines[0].size(), command.size());
    EXPECT_NE(std::string(host().get_error_message()).find("after the comment"),
              std::string::npos);
}

// ---- Checking a source ----

TEST_F(PythonHost, ValidityCheckLogsTheExceptionAndLeavesTheLastErrorAlone)
{
    EXPECT_FALSE(host().execute_string("raise ValueError('kept')", false));
    const std::string kept = host().get_error_message();
    log.clear();

    EXPECT_TRUE(host().check_script_validity("checked = 1\r\n", false));
    EXPECT_FALSE(host().check_script_validity("def broken(:\n", false));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Python27] errobj: <class 'SyntaxError'>");
    EXPECT_TRUE(starts_with(lines[1], "[Python27] errdata: "));
    EXPECT_NE(lines[1].find("(qoz_python_test, line 1)"), std::string::npos) << lines[1];
    EXPECT_EQ(host().get_error_message(), kept);
    // Checked, never run.
    EXPECT_EQ(global_repr("checked"), "<unset>");
}

// ---- Live mode ----

class PythonHostLive : public PythonHost {
protected:
    TempFolder folder;
    std::string path = folder.path("live.py");
    qoz::Script script;
    float now = 0.0f;

    void SetUp() override
    {
        PythonHost::SetUp();
        write("live_value = 1\n");
        make_script(script, "live", "live_value = 0\n");
        script.set_filename(path.c_str());
        script.set_update_from_file_every_frame(true);
        script.set_frame_update_delay(0.0f);
    }
    void TearDown() override { host().cleanup_script(&script); }

    void write(const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // The next run re-reads the file (or not).
    void reload_due(bool due)
    {
        now += due ? 1.0f : 0.0f;
        script.update_time(now);
        ASSERT_EQ(script.get_frame_update_state(), due);
    }
};

TEST_F(PythonHostLive, ADueReloadRunsTheFilesNewTextAndANotDueRunTheCurrentOne)
{
    reload_due(true);
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_EQ(global_repr("live_value"), "1");
    write("live_value = 2\r\n");
    reload_due(false);
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_EQ(global_repr("live_value"), "1");
    reload_due(true);
    ASSERT_TRUE(host().execute_script(&script, false));
    EXPECT_EQ(global_repr("live_value"), "2");
    EXPECT_TRUE(log.lines().empty());
}

// Empty, missing or failing: false, not a line in the log, the previous text kept.
TEST_F(PythonHostLive, AFailedReloadCompileOrRunAnswersFalseSilently)
{
    reload_due(true);
    ASSERT_TRUE(host().execute_script(&script, false));

    write("");
    reload_due(true);
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_STREQ(script.get_source_code(), "live_value = 1\n");

    std::remove(path.c_str());
    reload_due(true);
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_STREQ(script.get_source_code(), "live_value = 1\n");

    for (const char* failing : {"live_value = = 3\n", "raise ValueError('live')\n"}) {
        write(failing);
        reload_due(true);
        EXPECT_FALSE(host().execute_script(&script, false)) << failing;
    }
    EXPECT_NE(std::string(script.get_error_msg()).find("ValueError"), std::string::npos);
    EXPECT_EQ(script.get_error_count(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

// ---- Life cycle (the process's interpreter: each test leaves it started) ----

class PythonHostLifeCycle : public PythonHost {
protected:
    void TearDown() override { ASSERT_TRUE(host().start()); }
};

TEST_F(PythonHostLifeCycle, StartingTwiceInitializesOnce)
{
    ASSERT_TRUE(run("survives_second_start = 5"));
    EXPECT_TRUE(host().start());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(global_repr("survives_second_start"), "5");
}

// Code compiled before a stop belongs to the finalized interpreter: a run after the restart
// compiles afresh, and a clean-up forgets it without touching freed memory.
TEST_F(PythonHostLifeCycle, AScriptCompiledBeforeARestartRunsAfterIt)
{
    qoz::Script kept;
    make_script(kept, "kept", "after_restart = 'ran'\n");
    qoz::Script dropped;
    make_script(dropped, "dropped", "x = 1\n");
    ASSERT_TRUE(host().compile_script(&kept, false));
    ASSERT_TRUE(host().compile_script(&dropped, false));

    ASSERT_TRUE(host().stop());
    EXPECT_FALSE(host().is_started());
    ASSERT_TRUE(host().start());
    ASSERT_TRUE(host().init_libs());
    EXPECT_TRUE(host().execute_script(&kept, false));
    EXPECT_EQ(global_repr("after_restart"), "'ran'");
    EXPECT_TRUE(host().cleanup_script(&dropped));
    EXPECT_EQ(dropped.get_bytecode(), nullptr);
    EXPECT_TRUE(host().cleanup_script(&kept));
}

TEST_F(PythonHostLifeCycle, EveryOperationAnswersFalseOnceStopped)
{
    qoz::Script script;
    make_script(script, "stopped", "x = 1\n");
    ASSERT_TRUE(host().compile_script(&script, false));
    ASSERT_TRUE(host().stop());
    EXPECT_TRUE(host().stop());
    EXPECT_FALSE(host().execute_string("x = 1", false));
    EXPECT_FALSE(host().execute_script(&script, false));
    EXPECT_FALSE(host().compile_script(&script, false));
    ASSERT_NE(host().get_error_message(), nullptr);
    EXPECT_STREQ(host().get_error_message(), "the Python interpreter has stopped");
    EXPECT_FALSE(host().check_script_validity("x = 1", false));
    EXPECT_FALSE(host().init_libs());
    // The code went with its interpreter: forgotten, not released.
    EXPECT_TRUE(host().cleanup_script(&script));
    EXPECT_EQ(script.get_bytecode(), nullptr);
}

// The main dictionary, the code and the modules go with the interpreter: a new one starts
// with none of them.
TEST_F(PythonHostLifeCycle, ARestartedInterpreterStartsWithAnEmptyMainDictionary)
{
    ASSERT_TRUE(run("before_stop = 1"));
    ASSERT_TRUE(host().stop());
    ASSERT_TRUE(host().start());
    EXPECT_EQ(global_repr("before_stop"), "<unset>");
    EXPECT_TRUE(run("import _json, json\nrestarted = json.dumps([1])"));
    EXPECT_EQ(global_repr("restarted"), "'[1]'");
}

// A home folder set while running waits for the next start, which hands it to Python.
TEST_F(PythonHostLifeCycle, AHomeFolderSetWhileRunningIsUsedFromTheNextStart)
{
    ASSERT_TRUE(host().python_set_home_dir("/usr"));
    EXPECT_TRUE(host().start());
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(host().stop());
    ASSERT_TRUE(host().start());
    EXPECT_EQ(log.count("[Python27] Python home directory: /usr"), 1u);
    EXPECT_EQ(log.count("[Python27] Python installation detected. Happy coding!"), 1u);
    EXPECT_TRUE(run("import sys\nhome_prefix = sys.prefix"));
    EXPECT_EQ(global_repr("home_prefix"), "'/usr'");
}

// The home folder: kept when set again with nothing, used by the next start only.
TEST(KmodPython27Home, AnEmptyFolderKeepsTheEarlierOne)
{
    qoz::Kmod_Python27 python;
    EXPECT_TRUE(python.python_set_home_dir("/usr"));
    EXPECT_FALSE(python.python_set_home_dir(""));
    EXPECT_FALSE(python.python_set_home_dir(nullptr));
}

// Python cannot start again in a process where its start failed, nor fail to start in one
// where it started: a process of its own, whatever ran before in this one.
TEST(KmodPython27BadHome, StartAnswersFalseLogsAndLaterCallsAnswerFalse)
{
    freshtest::in_fresh_process([] {
        LogCapture log;
        qoz::Kmod_Python27 python;
        python.initialize();
        ASSERT_TRUE(python.python_set_home_dir("/nonexistent/python-home"));
        EXPECT_FALSE(python.start());
        EXPECT_FALSE(python.is_started());
        EXPECT_EQ(log.count("[Python27] Python home directory: /nonexistent/python-home"), 1u);
        EXPECT_TRUE(log.has_line_starting("[Python27] The Python interpreter did not start ("));
        EXPECT_FALSE(python.start());
        EXPECT_FALSE(python.execute_string("x = 1", false));
        EXPECT_FALSE(python.check_script_validity("x = 1", false));
        EXPECT_FALSE(python.init_libs());
        qoz::Script script;
        make_script(script, "never", "x = 1\n");
        EXPECT_FALSE(python.execute_script(&script, false));
        // A refused compile gives the reason, for the script message list of the scene.
        EXPECT_FALSE(python.compile_script(&script, false));
        const char* reason = python.get_error_message();
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(std::string(reason).rfind("The Python interpreter did not start (", 0), 0u)
            << reason;
        EXPECT_TRUE(python.stop());
    });
}

}  // namespace kmod_python27_test
