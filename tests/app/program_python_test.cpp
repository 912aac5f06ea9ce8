// The program zorvane with its Python plug-in, as a child process in a temporary application
// folder: Python scripts of a scene run beside Lua ones, with the standard library's extension
// modules; a Python syntax error at INIT fails the run; a Python home that does not exist is
// logged and leaves the Lua scripts running; a scene drawn from Python alone shows its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/jpeg_samples.h"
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

// A scene drawn from Python alone: a GLSL program, a quad and an orthographic camera made at
// INIT, the quad drawn in a uniform colour every frame; the third frame stops the run. A Lua
// script after it saves that frame (a screenshot reads the viewport: the whole window again;
// the program's codec writes JPEG), which the test reads back: the quad's colour inside it,
// the clear colour around it.
TEST(ZorvanePythonScenes, APythonSceneDrawsItsQuadThroughItsProgramAndCamera)
{
    const std::string init = PythonScript(
        "init", "INIT",
        "\nimport kq_window, kq_gpu_program, kq_mesh, kq_camera\n"
        "w, h = kq_window.getsize(0)\n"
        "vs = ('#version 150\\n'\n"
        "      'in vec4 qoz3d_Position;\\n'\n"
        "      'uniform mat4 qoz3d_ModelViewProjectionMatrix;\\n'\n"
        "      'void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\\n')\n"
        "ps = ('#version 150\\n'\n"
        "      'uniform vec4 colour;\\n'\n"
        "      'out vec4 frag;\\n'\n"
        "      'void main() { frag = colour; }\\n')\n"
        "prog = kq_gpu_program.create(vs, ps)\n"
        "quad = kq_mesh.create_quad(w / 2.0, h / 2.0)\n"
        "cam = kq_camera.create_ortho(-w / 2.0, w / 2.0, -h / 2.0, h / 2.0, 0.1, 10.0)\n"
        "kq_camera.set_position(cam, 0, 0, 5)\n"
        "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
        "kq_camera.set_viewport(cam, 0, 0, w, h)\n"
        "frames = 0\n");
    const std::string frame = PythonScript(
        "frame", "FRAME",
        "\nimport kq_renderer, kq_gpu_program, kq_camera, kq_object, kq_app\n"
        "frames += 1\n"
        "kq_renderer.set_depth_test_state(0)\n"
        "kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
        "kq_renderer.clear_color_depth_buffers(0.2, 0.4, 0.8, 1.0, 1.0)\n"
        "kq_camera.bind(cam)\n"
        "kq_gpu_program.bind(prog)\n"
        "kq_gpu_program.uniform4f(prog, 'colour', 1.0, 0.6, 0.2, 1.0)\n"
        "kq_object.render(quad)\n"
        "kq_gpu_program.bind(0)\n"
        "if frames == 3:\n"
        "    kq_app.stop_demo()\n");
    const std::string shot = LuaScript(
        "shot", "FRAME",
        "lua_frames = (lua_frames or 0) + 1\n"
        "if lua_frames == 3 then\n"
        "  local w, h = kq_window.getsize(0)\n"
        "  kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
        "  kq_utils.do_screenshot('frame.jpg', 1)\n"
        "end\n");
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene("<window name=\"win\" title=\"Python scene\" width=\"320\" height=\"200\" "
              "gl_version_major=\"3\" gl_version_minor=\"2\" gl_core_profile=\"1\"/>\n" +
              init + frame + shot));
    ASSERT_EQ(RunZorvane(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=20000"}),
              0)
        << folder.log();
    const std::string log = folder.log();
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;

    jpeg_samples::Image image;
    ASSERT_NO_FATAL_FAILURE(jpeg_samples::load(folder.file("frame.jpg"), log, &image));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    // The quad covers the middle half of each side.
    jpeg_samples::expect_samples(image, {{"centre", 160, 100, 255, 153, 51},
                                         {"inside a corner of the quad", 100, 70, 255, 153, 51},
                                         {"corner of the window", 8, 8, 51, 102, 204},
                                         {"beside the quad", 300, 100, 51, 102, 204}});
}

}  // namespace program_python_test
