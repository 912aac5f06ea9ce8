// The end of a run, for every road that ends one (a script's stop_demo, the timed benchmark's
// end, SIGTERM, a new scene loaded in the running one's place, a start that fails), run in the
// program zorvane as a child process: a Lua script thread and a Python thread still busy calling
// the script libraries are ended before the windows go, which the TERMINATE scripts see. A new
// scene waits for the Python threads of the one before that are still ending; a SIGTERM while a
// scene of two windows comes up ends the run only once the window being made is up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace program_end_test {

namespace {

using apptest::AppFolder;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Window;
using apptest::ZorvaneProcess;

using LogTest = std::function<bool(const AppFolder& folder)>;

// Runs the program to its end and answers its exit code (-1 when it did not exit by itself).
// `step` is asked every 10 ms while the program runs, with the process, until it answers true.
// A run that has not ended within a minute (a few seconds are enough) is killed.
int RunZorvane(const AppFolder& folder, const std::vector<std::string>& arguments,
               const std::function<bool(ZorvaneProcess&)>& step = nullptr)
{
    ZorvaneProcess program(folder, arguments);
    if (!program.started())
        return -1;
    bool stepped = !step;
    int exit_code = -1;
    for (int i = 0; i < 6000; ++i) {
        if (program.ended(&exit_code))
            return exit_code;
        if (!stepped)
            stepped = step(program);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    program.kill_now();
    ADD_FAILURE() << "the program did not end";
    return -1;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A script of either language, run in the window of its layer (0: every window).
std::string ScriptOf(const char* language, const char* name, const char* run_mode,
                     const std::string& source, int layer = 0)
{
    return std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode +
           "\" language=\"" + language + "\" layer=\"" + std::to_string(layer) +
           "\"><raw_data><![CDATA[\n" + source + "]]></raw_data></script>\n";
}

std::string Lua(const char* name, const char* run_mode, const std::string& source,
                int layer = 0)
{
    return ScriptOf("LUA", name, run_mode, source, layer);
}

std::string Python(const char* name, const char* run_mode, const std::string& source,
                   int layer = 0)
{
    return ScriptOf("PYTHON", name, run_mode, source, layer);
}

// A Lua script on a thread of its own (kq_utils.exe_script) and a Python thread, both calling
// the script libraries without a pause until they are stopped; each counts its turns where the
// TERMINATE scripts read them. The Python thread leaves python_busy in the working folder once
// it runs. The TERMINATE scripts append to ends.txt, per language, whether the thread still
// turned while they ran: "<tag> lua ended" or "<tag> lua running".
std::string BusyThreadsAndTheirProbes(const char* tag, int layer = 0)
{
    const std::string lua_worker = "while true do\n"
                                   "  kq_utils.global_array_int_set(0, "
                                   "kq_utils.global_array_int_get(0) + 1)\n"
                                   "  kq_window.getsize(0)\n"
                                   "end\n";
    const std::string python_init = "import threading, kq_window\n"
                                    "beats = 0\n"
                                    "def busy():\n"
                                    "    global beats\n"
                                    "    open('python_busy', 'w').close()\n"
                                    "    while True:\n"
                                    "        beats += 1\n"
                                    "        kq_window.getsize(0)\n"
                                    "threading.Thread(target=busy, name='busy').start()\n";
    const std::string lua_probe =
        "local before = kq_utils.global_array_int_get(0)\n"
        "kq_utils.thread_sleep(100)\n"
        "local state = kq_utils.global_array_int_get(0) == before and 'ended' or 'running'\n"
        "local f = io.open('ends.txt', 'a') f:write('" + std::string(tag) +
        " lua ', state, '\\n') f:close()\n";
    const std::string python_probe = "import time\n"
                                     "before = beats\n"
                                     "time.sleep(0.1)\n"
                                     "with open('ends.txt', 'a') as f:\n"
                                     "    f.write('" + std::string(tag) +
                                     " python ' + ('ended' if beats == before else 'running') "
                                     "+ '\\n')\n";
    return Lua("lua_worker", "ZOMBIE", lua_worker, layer) +
           Python("python_init", "INIT", python_init, layer) +
           Lua("lua_init", "INIT",
               "kq_utils.global_array_int_alloc(1)\nkq_utils.exe_script('lua_worker', 1)\n",
               layer) +
           Python("python_probe", "TERMINATE", python_probe, layer) +
           Lua("lua_probe", "TERMINATE", lua_probe, layer);
}

// Lua: true once both threads turn.
const char* const THREADS_BUSY = "(kq_utils.global_array_int_get(0) > 0 and "
                                 "io.open('python_busy', 'r') ~= nil)";

// A FRAME script that does `then` at the third frame that finds both threads busy.
std::string OnceBusy(const std::string& then, int layer = 0)
{
    return Lua("ender", "FRAME",
               std::string("if ") + THREADS_BUSY + " then busy_frames = (busy_frames or 0) + 1 end\n" +
                   "if busy_frames == 3 then\n" + then + "end\n",
               layer);
}

std::string ClearFrame(int layer = 0)
{
    return Lua("frame", "FRAME", "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n",
               layer);
}

std::string DemoFile(const std::string& path)
{
    return "/demofile=\"" + path + "\"";
}

struct Road {
    const char* name;
    // Writes the scene files into the folder and answers the first one's path.
    std::function<std::string(const AppFolder&)> scenes;
    std::vector<std::string> arguments;
    // Asked while the program runs; answers true once it has done its part.
    std::function<bool(const AppFolder&, ZorvaneProcess&)> step;
    int exit_code;
    // What ends.txt must hold: every TERMINATE probe found its thread ended.
    std::string ends;
};

}  // namespace

// Whatever ends the run, the scripts' threads of both languages end first: the TERMINATE scripts
// that run as the windows go find them still. Before, the windows and their data went while the
// threads still called the libraries with them.
TEST(ZorvaneProgramEnds, EveryRoadEndsTheScriptThreadsBeforeTheWindowsGo)
{
    const Road roads[] = {
        {"a script's stop_demo",
         [](const AppFolder& folder) {
             return folder.write("scene.xml",
                                 Scene(Window("win", "Stop") + BusyThreadsAndTheirProbes("stop") +
                                       ClearFrame() + OnceBusy("kq_utils.stop_demo()\n")));
         },
         {},
         nullptr,
         0,
         "stop python ended\nstop lua ended\n"},
        {"the timed benchmark's end",
         [](const AppFolder& folder) {
             return folder.write("scene.xml", Scene(Window("win", "Bench") +
                                                    BusyThreadsAndTheirProbes("bench") +
                                                    ClearFrame()));
         },
         {"/benchmark_duration_ms=800"},
         nullptr,
         0,
         "bench python ended\nbench lua ended\n"},
        {"SIGTERM",
         [](const AppFolder& folder) {
             return folder.write("scene.xml",
                                 Scene(Window("win", "Signal") +
                                       BusyThreadsAndTheirProbes("signal") + ClearFrame() +
                                       OnceBusy("print('both threads are busy')\n")));
         },
         {},
         [](const AppFolder& folder, ZorvaneProcess& program) {
             if (!Has(folder.log(), "both threads are busy"))
                 return false;
             program.terminate();
             return true;
         },
         0,
         "signal python ended\nsignal lua ended\n"},
        {"a new scene in the running one's place",
         [](const AppFolder& folder) {
             const std::string second = folder.write(
                 "second.xml", Scene(Window("win", "Second") +
                                     BusyThreadsAndTheirProbes("second") + ClearFrame() +
                                     OnceBusy("kq_utils.stop_demo()\n")));
             return folder.write(
                 "scene.xml",
                 Scene(Window("win", "First") + BusyThreadsAndTheirProbes("first") +
                       ClearFrame() +
                       OnceBusy("kq_utils.set_new_scene_filename('" + second + "')\n")));
         },
         {},
         nullptr,
         0,
         "first python ended\nfirst lua ended\nsecond python ended\nsecond lua ended\n"},
        // The second window cannot be made (a renderer the machine does not have) once the
        // first window's threads are busy.
        {"a start that fails",
         [](const AppFolder& folder) {
             const std::string until_busy =
                 "local limit = os.time() + 60\n"
                 "repeat until " + std::string(THREADS_BUSY) + " or os.time() > limit\n";
             return folder.write(
                 "scene.xml",
                 Scene(Window("first", "First", "layer=\"1\"") +
                       Window("second", "Second", "layer=\"2\" renderer_type=\"Vulkan\"") +
                       BusyThreadsAndTheirProbes("failed", 1) + ClearFrame(1) +
                       Lua("until_busy", "INIT", until_busy, 1)));
         },
         {},
         nullptr,
         1,
         "failed python ended\nfailed lua ended\n"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        AppFolder folder;
        std::vector<std::string> arguments = {DemoFile(road.scenes(folder))};
        arguments.insert(arguments.end(), road.arguments.begin(), road.arguments.end());
        std::function<bool(ZorvaneProcess&)> step;
        if (road.step)
            step = [&](ZorvaneProcess& program) { return road.step(folder, program); };
        EXPECT_EQ(RunZorvane(folder, arguments, step), road.exit_code) << folder.log();
        EXPECT_EQ(ReadFile(folder.file("ends.txt")), road.ends) << folder.log();
        const std::string log = folder.log();
        EXPECT_FALSE(Has(log, "did not end within")) << log;
        EXPECT_TRUE(Has(log, "Exit from Zorvane.\n")) << log;
    }
}

// The address checker's settings for the programs a test starts, with leak checking off while
// it lives: a thread let go by an interpreter that has been finalized ends when it wakes, and
// Python leaves what its stack held (its frame, the call's arguments) to the interpreter that is
// gone. Everything else the checker still checks.
class LeaksOfLetGoThreadsIgnored {
public:
    LeaksOfLetGoThreadsIgnored()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        had_ = options != nullptr;
        if (had_)
            before_ = options;
        setenv("ASAN_OPTIONS", (before_ + (before_.empty() ? "" : ":") + "detect_leaks=0").c_str(),
               1);
    }
    ~LeaksOfLetGoThreadsIgnored()
    {
        if (had_)
            setenv("ASAN_OPTIONS", before_.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }
    LeaksOfLetGoThreadsIgnored(const LeaksOfLetGoThreadsIgnored&) = delete;
    LeaksOfLetGoThreadsIgnored& operator=(const LeaksOfLetGoThreadsIgnored&) = delete;

private:
    bool had_ = false;
    std::string before_;
};

// The last scene's Python thread sleeps in C, where no stop reaches it, past the grace of the
// run's end, and is let go; a new scene loaded right after waits until it has ended rather than
// refuse to start its interpreter.
TEST(ZorvaneProgramEnds, ANewSceneWaitsForTheLastScenesPythonThreadsToEnd)
{
    const LeaksOfLetGoThreadsIgnored let_go_thread;
    AppFolder folder;
    const std::string sleeper = "import threading, time\n"
                                "threading.Thread(target=time.sleep, args=(3,), "
                                "name='sleeper').start()\n";
    const std::string second = folder.write(
        "second.xml",
        Scene(Window("win", "Second") +
              Python("python_init", "INIT", "open('second_ran', 'w').write('yes')\n") +
              ClearFrame() +
              Lua("ender", "FRAME",
                  "frames = (frames or 0) + 1\nif frames == 3 then kq_utils.stop_demo() end\n")));
    const std::string first = folder.write(
        "scene.xml",
        Scene(Window("win", "First") + Python("python_init", "INIT", sleeper) + ClearFrame() +
              Lua("ender", "FRAME",
                  "frames = (frames or 0) + 1\n"
                  "if frames == 3 then kq_utils.set_new_scene_filename('" + second +
                      "') end\n")));
    EXPECT_EQ(RunZorvane(folder, {DemoFile(first)}), 0) << folder.log();
    const std::string log = folder.log();
    EXPECT_EQ(ReadFile(folder.file("second_ran")), "yes") << log;
    EXPECT_FALSE(Has(log, "does not start again")) << log;
}

struct StopDuringBringUp {
    const char* name;
    // The layer whose INIT holds until the test has sent SIGTERM and seen what it waits for.
    int held_layer;
    // Whether the second window is made.
    bool second_made;
};

// SIGTERM while a scene of two windows comes up: a window already up waits for the end of the
// run before it goes (the next one may share its GL objects), the window being made comes up,
// and no window is made after it. The run ends cleanly.
TEST(ZorvaneProgramEnds, ASignalWhileTheWindowsComeUpEndsTheRunOnceTheWindowBeingMadeIsUp)
{
    const StopDuringBringUp cases[] = {
        {"during the first window's INIT", 1, false},
        {"during the second window's INIT", 2, true},
    };
    for (const StopDuringBringUp& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string gate = folder.file("gate");
        const std::string held_init = "io.open('holding', 'w'):close()\n"
                                      "local limit = os.time() + 60\n"
                                      "repeat local f = io.open('" + gate + "', 'r')\n"
                                      "  if f then f:close() break end\n"
                                      "until os.time() > limit\n"
                                      "print('INIT of layer " + std::to_string(c.held_layer) +
                                      " passed the gate')\n";
        const std::string scene = folder.write(
            "scene.xml",
            Scene(Window("first", "First", "layer=\"1\"") +
                  Window("second", "Second", "layer=\"2\"") +
                  Lua("held_init", "INIT", held_init, c.held_layer) + ClearFrame(1) +
                  ClearFrame(2) + Lua("bye", "TERMINATE", "print('first window goes')\n", 1)));
        bool signalled = false;
        const int exit_code =
            RunZorvane(folder, {DemoFile(scene)}, [&](ZorvaneProcess& program) {
                if (!signalled) {
                    if (!std::ifstream(folder.file("holding")).good())
                        return false;
                    program.terminate();
                    signalled = true;
                    return false;
                }
                // The first window, up already, has left its frames for the signal.
                if (c.held_layer == 2 && !Has(folder.log(), "Exit from render thread"))
                    return false;
                folder.write("gate", "open");
                return true;
            });
        EXPECT_EQ(exit_code, 0) << folder.log();
        const std::string log = folder.log();
        EXPECT_EQ(Has(log, "Render window (Second) initialized"), c.second_made) << log;
        const size_t passed = log.find("passed the gate");
        const size_t first_goes = log.find("first window goes");
        ASSERT_NE(passed, std::string::npos) << log;
        ASSERT_NE(first_goes, std::string::npos) << log;
        EXPECT_LT(passed, first_goes) << log;
        EXPECT_TRUE(Has(log, "Exit from Zorvane.\n")) << log;
    }
}

}  // namespace program_end_test
