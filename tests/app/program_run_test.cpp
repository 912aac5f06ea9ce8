// The program zorvane running scenes, as a child process in a temporary application folder:
// a timed benchmark, the error and default scenes, the NULL and example scenes, failures that
// reach the exit status, a refused scene version and the bring-up of two windows one after
// the other.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scene_fixtures.h"

namespace {

using apptest::AppFolder;
using apptest::ClearFrame;
using apptest::PrintingScene;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Script;
using apptest::Window;

using LogTest = std::function<bool(const std::string& log)>;

// Runs the program with a clean environment that names only the application folder and
// answers its exit code (-1 when it did not exit by itself). When `stop_when` is given, the
// program is sent SIGTERM once its log passes that test. A run that does not end within the
// generous bound is killed, so that a fault cannot hang the test program.
int RunZorvane(const AppFolder& folder, const std::vector<std::string>& arguments,
               const LogTest& stop_when = nullptr)
{
    std::vector<std::string> words{ZORVANE_PROGRAM, "/no_online_check"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"ZORVANE_APP_DIR=" + folder.path(),
                                          "PATH=/usr/bin:/bin", "HOME=" + folder.path(),
                                          "SDL_VIDEODRIVER=offscreen"};
    // The sanitizers' settings of the test run hold for the program too.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            variables.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    const std::string out_path = folder.file("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, ZORVANE_PROGRAM, &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    bool stopped = !stop_when;
    int status = 0;
    for (int step = 0; step < 12000; ++step) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (!stopped && stop_when(folder.log())) {
            kill(child, SIGTERM);
            stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the program did not end";
    return -1;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string LastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::string::size_type newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct RenderThreadExit {
    int frames;
    double seconds;
};

// Every "Exit from render thread" line of the log, in order.
std::vector<RenderThreadExit> RenderThreadExits(const std::string& log)
{
    const std::string marker = "Exit from render thread - frames: ";
    std::vector<RenderThreadExit> exits;
    for (size_t at = log.find(marker); at != std::string::npos;
         at = log.find(marker, at + marker.size())) {
        RenderThreadExit exit = {0, 0.0};
        if (std::sscanf(log.c_str() + at + marker.size(), "%d - elapsed time: %lf sec",
                        &exit.frames, &exit.seconds) == 2)
            exits.push_back(exit);
    }
    return exits;
}

std::string DemoFile(const std::string& path)
{
    return "/demofile=\"" + path + "\"";
}

TEST(ZorvaneScenes, ATimedBenchmarkRunsItsWholeDurationAndLogsItsScore)
{
    AppFolder folder;
    const std::string scene = folder.write("scene.xml", PrintingScene("fixture INIT ran"));
    const int exit_code = RunZorvane(
        folder, {DemoFile(scene), "/benchmark_duration_ms=1500", "/benchmark_log_score"});

    EXPECT_EQ(exit_code, 0);
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "Scene compilation: SUCCESS."));
    EXPECT_TRUE(Has(log, "fixture INIT ran"));
    EXPECT_TRUE(Has(log, "scripts INIT execution: OK."));
    EXPECT_TRUE(Has(log, "duration:1500 ms"));
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_GE(exits[0].seconds, 1.5);
    EXPECT_GT(exits[0].frames, 0);
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
    EXPECT_EQ(ReadFile(folder.file("_scene_init_log.txt")), "");
    // The header and one row.
    const std::string scores = ReadFile(folder.file("_zorvane_scores.csv"));
    EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), 2) << scores;
}

// Scene files that fail, each ending the run with status 1. The error scene of init0.xml runs
// after a scene that does not load, and a timed benchmark ends it.
TEST(ZorvaneScenes, FailedScenesEndTheRunWithStatusOne)
{
    const std::string broken_glsl = Scene(
        Window("win", "Broken GLSL") +
        "<gpu_program name=\"broken\">"
        "<raw_data_vs><![CDATA[#version 120\nvoid main() { gl_Position = ftransform(); }\n"
        "]]></raw_data_vs>"
        "<raw_data_ps><![CDATA[#version 120\nvoid main() { gl_FragColor = no_such_value; }\n"
        "]]></raw_data_ps></gpu_program>\n" +
        ClearFrame());
    const std::string init_error = Scene(Window("win", "INIT error") +
                                         Script("init", "INIT", "error(\"fixture failure\")\n") +
                                         ClearFrame());
    struct Case {
        const char* name;
        std::string scene;
        std::vector<const char*> logged;
        bool error_scene_runs;
    };
    const Case cases[] = {
        {"broken XML",
         "<?xml version=\"1.0\"?>\n<quill_scope><window name=\"w\"</quill_scope>",
         {"Unable to load the XML demo file."},
         true},
        {"missing file", "", {"Unable to load the XML demo file."}, true},
        {"bad GLSL", broken_glsl, {"Scene compilation: FAILED."}, false},
        {"INIT error", init_error, {"scripts INIT execution: ERROR."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string error_scene =
            folder.write("error.xml", PrintingScene("error scene fixture ran", "scene::error"));
        folder.write("init0.xml", "<zorvane_init error_scene=\"" + error_scene + "\" />");
        const std::string scene = c.scene.empty() ? folder.file("missing.xml")
                                                  : folder.write("scene.xml", c.scene);
        const int exit_code =
            RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"});

        EXPECT_EQ(exit_code, 1);
        const std::string log = folder.log();
        for (const char* line : c.logged)
            EXPECT_TRUE(Has(log, line)) << line;
        EXPECT_EQ(Has(log, "error scene fixture ran"), c.error_scene_runs);
        EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
    }
}

TEST(ZorvaneScenes, ACompilationErrorIsWrittenToTheSceneInitLog)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Broken GLSL") +
              "<gpu_program name=\"broken\"><raw_data_ps><![CDATA[#version 120\n"
              "void main() { gl_FragColor = no_such_value; }\n]]></raw_data_ps></gpu_program>\n"));
    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene)}), 1);
    const std::string init_log = ReadFile(folder.file("_scene_init_log.txt"));
    EXPECT_TRUE(Has(init_log, "GPU program broken")) << init_log;
    EXPECT_TRUE(Has(init_log, "no_such_value")) << init_log;
}

TEST(ZorvaneScenes, WithoutADemoFileTheDefaultSceneRuns)
{
    AppFolder folder;
    const std::string default_scene =
        folder.write("default.xml", PrintingScene("default scene fixture ran"));
    folder.write("init0.xml", "<zorvane_init default_scene=\"default.xml\" />");
    EXPECT_EQ(RunZorvane(folder, {"/benchmark_duration_ms=300"}), 0);
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "default scene fixture ran"));
    EXPECT_TRUE(Has(log, "scripts INIT execution: OK."));
}

// Whether a log line reports an error ("error: ", "runtime error: "); the plug-in manager's
// "dlerror: " lines about plug-ins that are not built are no error of the scene.
bool IsErrorLine(const std::string& line)
{
    const std::string marker = "error: ";
    for (size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at + 1)) {
        if (at == 0 || !std::isalpha(static_cast<unsigned char>(line[at - 1])))
            return true;
    }
    return false;
}

// The lines of a log that report an error.
std::string ErrorLines(const std::string& log)
{
    std::string found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (IsErrorLine(line))
            found += line + "\n";
        start = end + 1;
    }
    return found;
}

// The program's own NULL scene (no scene file, no default scene) and the example scene that
// `make run` shows, each run headless as a benchmark: both compile, run their scripts through
// the script libraries without an error and log a score.
TEST(ZorvaneScenes, TheNullSceneAndTheExampleSceneRunCleanly)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"NULL scene", {}},
        {"examples/hello.xml", {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/hello.xml")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("/benchmark_duration_ms=1500");
        arguments.push_back("/benchmark_log_score");

        EXPECT_EQ(RunZorvane(folder, arguments), 0);
        const std::string log = folder.log();
        EXPECT_TRUE(Has(log, "Scene compilation: SUCCESS.")) << log;
        EXPECT_TRUE(Has(log, "scripts INIT execution: OK.")) << log;
        EXPECT_EQ(ErrorLines(log), "");
        const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
        ASSERT_EQ(exits.size(), 1u) << log;
        EXPECT_GT(exits[0].frames, 0);
        const std::string scores = ReadFile(folder.file("_zorvane_scores.csv"));
        EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), 2) << scores;
    }
}

// Without an error scene of its own in init0.xml the program shows its built-in one, whose
// scripts must run cleanly; the run still ends failed.
TEST(ZorvaneScenes, ABrokenSceneFileRunsTheBuiltInErrorSceneCleanlyAndTheRunFails)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml", "<?xml version=\"1.0\"?>\n<zorvane><window name=\"w\"</zorvane>");

    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=1500"}), 1);
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "Unable to load the XML demo file.")) << log;
    EXPECT_TRUE(Has(log, "scripts INIT execution: OK.")) << log;
    EXPECT_FALSE(Has(log, "runtime error: ")) << log;
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_GT(exits[0].frames, 0);
}

TEST(ZorvaneScenes, ASceneForANewerVersionIsRefusedAndTheRunFails)
{
    AppFolder folder;
    const std::string scene =
        folder.write("scene.xml", Scene(Window("win", "Newer") +
                                            Script("init", "INIT", "print(\"must not run\")\n"),
                                        "required_version_major=\"0\" required_version_minor="
                                        "\"22\" required_version_patch=\"1\" "
                                        "required_version_build=\"1\""));
    const int exit_code = RunZorvane(folder, {DemoFile(scene)}, [](const std::string& log) {
        return Has(log, "Loading scene file stopped.");
    });
    EXPECT_EQ(exit_code, 1);
    const std::string log = folder.log();
    EXPECT_TRUE(Has(log, "Scene file requires Zorvane version 0.22.1.1."));
    EXPECT_FALSE(Has(log, "must not run"));
    EXPECT_FALSE(Has(log, "Render window"));
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

TEST(ZorvaneScenes, TheSecondWindowComesUpAfterTheFirstRanItsInitScripts)
{
    AppFolder folder;
    // Each window says once that it renders; the run is ended when both have.
    const auto frame = [](const char* text) {
        return std::string("if not said then print(\"") + text + "\") said = true end\n";
    };
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("first", "First window", "layer=\"1\"") +
              Window("second", "Second window", "layer=\"2\"") +
              Script("init1", "INIT", "print(\"first INIT\")\n", 1) +
              Script("init2", "INIT", "print(\"second INIT\")\n", 2) +
              Script("frame1", "FRAME", frame("first window renders"), 1) +
              Script("frame2", "FRAME", frame("second window renders"), 2)));
    const int exit_code = RunZorvane(folder, {DemoFile(scene)}, [](const std::string& log) {
        return Has(log, "first window renders") && Has(log, "second window renders");
    });
    EXPECT_EQ(exit_code, 0);

    const std::string log = folder.log();
    const size_t first_up = log.find("Render window (First window) initialized");
    const size_t first_init = log.find("scripts INIT execution: OK.");
    const size_t second_up = log.find("Render window (Second window) initialized");
    ASSERT_NE(first_up, std::string::npos) << log;
    ASSERT_NE(second_up, std::string::npos) << log;
    EXPECT_LT(first_up, first_init);
    EXPECT_LT(first_init, second_up);
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 2u) << log;
    EXPECT_GT(exits[0].frames, 0);
    EXPECT_GT(exits[1].frames, 0);
}

// Windows on one layer run its scripts each on its own render thread, in one Lua state. The
// frames are counted once both windows ran their INIT script, while both render.
TEST(ZorvaneScenes, TwoWindowsOnOneLayerRunItsScriptsSideBySide)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("first", "First window", "layer=\"1\"") +
              Window("second", "Second window", "layer=\"1\"") +
              Script("init", "INIT", "inits = (inits or 0) + 1\n", 1) +
              Script("frame", "FRAME",
                     "local t = {} for i = 1, 100 do t[i] = i end\n"
                     "if inits == 2 then n = (n or 0) + 1 end\n"
                     "if n == 400 then print(\"both windows render\") end\n",
                     1)));
    const int exit_code = RunZorvane(folder, {DemoFile(scene)}, [](const std::string& log) {
        return Has(log, "both windows render");
    });
    EXPECT_EQ(exit_code, 0);
    const std::vector<RenderThreadExit> exits = RenderThreadExits(folder.log());
    ASSERT_EQ(exits.size(), 2u) << folder.log();
    EXPECT_GE(exits[0].frames + exits[1].frames, 400);
}

}  // namespace
