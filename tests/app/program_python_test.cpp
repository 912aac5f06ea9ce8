// The program zorvane with its Python plug-in, as a child process in a temporary application
// folder: Python scripts of a scene run beside Lua ones, with the standard library's extension
// modules; a Python syntax error at INIT fails the run; a Python home that does not exist is
// logged and leaves the Lua scripts running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace program_python_test {

using apptest::AppFolder;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Window;
using apptest::ZorvaneProcess;

// The program's exit code, or -1 when it did not end by itself within a generous bound.
int RunZorvane(const AppFolder& folder, const std::vector<std::string>& arguments)
{
    ZorvaneProcess program(folder, arguments);
    int exit_code = -1;
    for (int step = 0; program.started() && step < 12000; ++step) {
        if (program.ended(&exit_code))
            return exit_code;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

std::string PythonScript(const char* name, const char* run_mode, const std::string& python)
{
    return std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode +
           "\" language=\"PYTHON\"><raw_data><![CDATA[" + python + "]]></raw_data></script>\n";
}

std::string LuaScript(const char* name, const char* run_mode, const std::string& lua)
{
    return std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode +
           "\" language=\"LUA\"><raw_data><![CDATA[" + lua + "]]></raw_data></script>\n";
}

struct PythonRun {
    const char* what;
    std::string scene;
    // The run's /python_home=, none when empty.
    std::string python_home;
    int exit_code;
    std::vector<std::string> logged;
    // What the scripts wrote into the working folder, as "file=content"; empty for nothing.
    std::string written;
};

TEST(ZorvanePythonScenes, PythonScriptsRunBesideLuaAndTheirFailuresShow)
{
    const std::string json_init = PythonScript(
        "init", "INIT",
        "\nimport _json, json\n"
        "with open('python.txt', 'w') as f:\n"
        "    f.write(json.dumps({'ran': [1, 2]}))\n");
    const PythonRun runs[] = {
        {"an extension module of the standard library",
         Scene(Window("win", "Python") + json_init +
               LuaScript("frame", "FRAME", "gl.Clear(gl.COLOR_BUFFER_BIT)\n")),
         "",
         0,
         {"[Python27] Python installation detected. Happy coding!", "Scene compilation: SUCCESS."},
         "python.txt={\"ran\": [1, 2]}"},
        {"a syntax error at INIT",
         Scene(Window("win", "Python") + PythonScript("init", "INIT", "\nx = = 1\n")),
         "",
         1,
         {"[Python27] Script [init] has a syntax error: Python error handler - Error object: "
          "<class 'SyntaxError'> - Error data: invalid syntax (init, line ",
          "Scene compilation: FAILED."},
         ""},
        {"a Python home that does not exist",
         Scene(Window("win", "Lua") +
               LuaScript("init", "INIT", "io.open('lua.txt', 'w'):write('lua ran on')\n")),
         "/no/such/python/home",
         0,
         {"[Python27] Python home directory: /no/such/python/home",
          "[Python27] The Python interpreter did not start (", "Scene compilation: SUCCESS."},
         "lua.txt=lua ran on"},
    };
    for (const PythonRun& run : runs) {
        SCOPED_TRACE(run.what);
        AppFolder folder;
        const std::string scene = folder.write("scene.xml", run.scene);
        std::vector<std::string> arguments = {"/demofile=\"" + scene + "\"",
                                              "/benchmark_duration_ms=300"};
        if (!run.python_home.empty())
            arguments.push_back("/python_home=\"" + run.python_home + "\"");
        EXPECT_EQ(RunZorvane(folder, arguments), run.exit_code);
        const std::string log = folder.log();
        for (const std::string& line : run.logged)
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_NE(log.find("Exit from Zorvane."), std::string::npos);
        if (!run.written.empty()) {
            const size_t equals = run.written.find('=');
            EXPECT_EQ(ReadFile(folder.file(run.written.substr(0, equals))),
                      run.written.substr(equals + 1));
        }
    }
}

}  // namespace program_python_test
