// The Python host called from several threads: runs taking turns on the interpreter lock, each
// thread's own last error, a stop that waits for the calls inside, a stop that lets go of the
// scripts' threads that do not end, and script threads that end when their stop is asked for,
// whatever the script does.
#include "plugins/python27/kmod_python27.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "host/core/core_3d.h"
#include "host/plugin_api/script_thread_stop.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "plugins/python27/py_thread_grace.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/core/recording_window.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace kmod_python27_threads_test {

using python_test::global_repr;
using python_test::host;
using python_test::run;
using Clock = std::chrono::steady_clock;

void make_script(qoz::Script& script, const char* name, const std::string& source)
{
    script.set_name(name);
    script.set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    script.set_source_code(source.c_str());
}

// Polls `done` until it holds; false when it never did within a generous limit.
bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class PythonHostThreads : public python_test::PythonTest {};

TEST_F(PythonHostThreads, TwoThreadsAppendingToOneListLoseNoEntry)
{
    ASSERT_TRUE(run("shared_entries = []"));
    auto append = [](const char* name) {
        qoz::Script script;
        make_script(script, name, "shared_entries.append(1)\n");
        int failed = 0;
        for (int i = 0; i < 1000; ++i)
            failed += host().execute_script(&script, false) ? 0 : 1;
        host().cleanup_script(&script);
        return failed;
    };
    std::future<int> first = std::async(std::launch::async, append, "first");
    std::future<int> second = std::async(std::launch::async, append, "second");
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
    ASSERT_TRUE(run("shared_entries_count = len(shared_entries)"));
    EXPECT_EQ(global_repr("shared_entries_count"), "2000");
}

TEST_F(PythonHostThreads, EachThreadReadsItsOwnLastError)
{
    std::promise<void> failed;
    std::promise<void> read_back;
    std::future<std::string> other = std::async(std::launch::async, [&] {
        host().execute_string("raise ValueError('the other thread')", false);
        failed.set_value();
        read_back.get_future().wait();
        return std::string(host().get_error_message());
    });
    failed.get_future().wait();
    EXPECT_FALSE(host().execute_string("raise KeyError('this thread')", false));
    read_back.set_value();
    EXPECT_NE(std::string(host().get_error_message()).find("this thread"), std::string::npos);
    EXPECT_NE(other.get().find("the other thread"), std::string::npos);
}

// A script that sleeps on its thread leaves the interpreter to the others meanwhile.
TEST_F(PythonHostThreads, AScriptSleepingOnItsThreadLetsAnotherThreadsScriptsRun)
{
    ASSERT_TRUE(run("sleeping = False\nsleeper_woke = False\nruns_while_asleep = 0"));
    qoz::Script sleeper;
    make_script(sleeper, "sleeper", "import time\nsleeping = True\ntime.sleep(1.0)\n"
                                    "sleeper_woke = True\n");
    std::future<bool> sleeping = std::async(
        std::launch::async, [&sleeper] { return host().execute_script(&sleeper, false); });
    ASSERT_TRUE(eventually([] { return global_repr("sleeping") == "True"; }));
    qoz::Script frame;
    make_script(frame, "frame",
                "if not sleeper_woke:\n    runs_while_asleep += 1\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(host().execute_script(&frame, false));
    EXPECT_TRUE(sleeping.get());
    EXPECT_EQ(global_repr("runs_while_asleep"), "3");
    host().cleanup_script(&sleeper);
    host().cleanup_script(&frame);
}

// The core's script threads compile a script afresh on their own thread, while its frame run
// may be inside it on another: the run in progress keeps the code it started with.
TEST_F(PythonHostThreads, AScriptCompiledAgainWhileAnotherThreadRunsItFinishesThatRun)
{
    ASSERT_TRUE(run("shared_sleeping = False\nshared_runs = 0"));
    qoz::Script script;
    make_script(script, "shared",
                "import time\nshared_sleeping = True\ntime.sleep(0.3)\nshared_runs += 1\n");
    ASSERT_TRUE(host().compile_script(&script, false));
    std::future<bool> first = std::async(
        std::launch::async, [&script] { return host().execute_script(&script, false); });
    ASSERT_TRUE(eventually([] { return global_repr("shared_sleeping") == "True"; }));
    script.set_compiled(false);
    EXPECT_TRUE(host().execute_script(&script, false));
    EXPECT_TRUE(first.get());
    EXPECT_EQ(global_repr("shared_runs"), "2");
    host().cleanup_script(&script);
}

// The stop closes the door at once, waits its bound for the call inside and gives up on
// finalizing; once that call has left, a stop finalizes, or a start opens the door again.
TEST_F(PythonHostThreads, StopWhileAnotherThreadsScriptRunsAnswersFalseAndTrueOnceItEnds)
{
    LogCapture log;
    qoz::Script script;
    make_script(script, "sleeper",
                "import time\nsleeper_inside = True\ntime.sleep(3.0)\nsleeper_done = True\n");
    std::future<bool> sleeper =
        std::async(std::launch::async, [&script] { return host().execute_script(&script, false); });
    ASSERT_TRUE(eventually([] { return global_repr("sleeper_inside") == "True"; }));

    const Clock::time_point before = Clock::now();
    EXPECT_FALSE(host().stop());
    const auto waited = Clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    EXPECT_EQ(log.count("[Python27] stop: a call is still inside the interpreter after 1000 ms; "
                        "the interpreter stays up and takes no new call."),
              1u);
    EXPECT_TRUE(host().is_started());
    // Closed to every new call from any thread meanwhile.
    EXPECT_FALSE(host().execute_string("x = 1", false));
    EXPECT_FALSE(std::async(std::launch::async, [] {
                     return host().execute_string("x = 1", false);
                 }).get());

    EXPECT_TRUE(sleeper.get());
    // Started again instead, it takes calls again.
    EXPECT_TRUE(host().start());
    EXPECT_TRUE(host().execute_string("x = 1", false));
    EXPECT_TRUE(host().stop());
    EXPECT_FALSE(host().is_started());
    ASSERT_TRUE(host().start());
    EXPECT_EQ(global_repr("sleeper_done"), "<unset>");
}

// Two threads of the threading module, one a daemon, wait outside the interpreter on a pipe the
// test holds. The stop waits its grace for the other, names it and finalizes; the interpreter
// does not start again under them. Once they wake, the finalized interpreter ends them, and it
// starts.
TEST_F(PythonHostThreads, AStopLetsGoOfThreadsThatDoNotEndAndStartsAgainOnceTheyHaveGone)
{
    ASSERT_TRUE(run("import os, threading\n"
                    "wake_read, wake_write = os.pipe()\n"
                    "threading.Thread(target=os.read, args=(wake_read, 1), name='reader').start()\n"
                    "threading.Thread(target=os.read, args=(wake_read, 1), name='quiet_reader',\n"
                    "                 daemon=True).start()\n"));
    const int wake = std::stoi(global_repr("wake_write"));
    LogCapture log;
    EXPECT_TRUE(host().stop());
    EXPECT_FALSE(host().is_started());
    EXPECT_EQ(log.count("[Python27] Python thread [reader] did not end within 2000 ms of the stop: "
                        "the interpreter stops without waiting for it."),
              1u);
    EXPECT_FALSE(log.has_line_starting("[Python27] Python thread [quiet_reader]"))
        << "a daemon thread is let go unnamed";
    EXPECT_EQ(qoz::PyThreadGrace::threads_still_running(), 2u);

    EXPECT_FALSE(host().start());
    EXPECT_EQ(log.count("[Python27] The Python interpreter does not start again while 2 "
                        "thread(s) of its last run still run: no Python script runs."),
              1u);

    ASSERT_EQ(write(wake, "xx", 2), 2);
    EXPECT_TRUE(eventually([] { return qoz::PyThreadGrace::threads_still_running() == 0; }));
    close(wake);
    ASSERT_TRUE(host().start());
    EXPECT_TRUE(run("after_the_threads = 1"));
}

struct Loop {
    const char* what;
    const char* source;
};

// A script thread's run ends once its stop flag is set: every line raises, so neither a bare
// loop nor one that catches everything keeps the thread alive.
TEST_F(PythonHostThreads, AScriptThreadsLoopEndsOnceItsStopFlagIsSet)
{
    const Loop loops[] = {
        {"bare", "while True:\n    pass\n"},
        {"catching BaseException",
         "while True:\n"
         "    try:\n"
         "        while True:\n"
         "            pass\n"
         "    except BaseException:\n"
         "        pass\n"},
        {"in a function", "def spin():\n    while True:\n        x = 1\nspin()\n"},
        {"sleeping", "import time\nwhile True:\n    time.sleep(0.01)\n"},
    };
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.what);
        ASSERT_TRUE(run("loop_started = False"));
        qoz::Script script;
        make_script(script, "looping", std::string("loop_started = True\n") + loop.source);
        std::atomic<bool> stop{false};
        std::future<bool> looping = std::async(std::launch::async, [&] {
            qoz::ScriptThreadStop stop_of_this_thread(&stop);
            return host().execute_script(&script, false);
        });
        ASSERT_TRUE(eventually([] { return global_repr("loop_started") == "True"; }));
        stop = true;
        ASSERT_EQ(looping.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_FALSE(looping.get());
        EXPECT_NE(std::string(script.get_error_msg()).find("SystemExit"), std::string::npos)
            << script.get_error_msg();
        host().cleanup_script(&script);
    }
    // Elsewhere no flag is read: a run on a thread of no script thread finishes as written.
    EXPECT_TRUE(run("for i in range(1000):\n    pass"));
}

// The core's stop asks its script threads to end and answers true once they all have.
TEST_F(PythonHostThreads, TheCoresStopEndsEndlessPythonScriptThreads)
{
    qoz::Core3D core;
    ASSERT_TRUE(core.start());
    qoz::Window3D* window = hosttest::create_recording_window(core);
    ASSERT_NE(window, nullptr);
    window->set_python_module(&host());
    ASSERT_TRUE(run("core_loops_started = 0"));
    const char* const loops[] = {
        "core_loops_started += 1\nwhile True:\n    pass\n",
        "core_loops_started += 1\n"
        "while True:\n"
        "    try:\n"
        "        while True:\n"
        "            pass\n"
        "    except BaseException:\n"
        "        pass\n",
    };
    int index = 0;
    for (const char* source : loops) {
        const std::string name = "core_loop" + std::to_string(index++);
        qoz::SceneNodeScript* node = core._scene_graph_create_default_node_script(nullptr);
        node->set_name(name.c_str());
        node->get_script()->set_name(name.c_str());
        node->set_source_code(source);
        node->set_run_mode(qoz::SCRIPT_RUN_MODE_ZOMBIE);
        node->set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
        ASSERT_TRUE(core.execute_script(name.c_str(), window, true, false, 0));
    }
    ASSERT_TRUE(eventually([] { return global_repr("core_loops_started") == "2"; }));
    EXPECT_TRUE(core.stop());
    EXPECT_TRUE(host().is_started());
    EXPECT_TRUE(run("after_core_stop = 1"));
}

}  // namespace kmod_python27_threads_test
