// The program zorvane with its Python plug-in, as a child process in a temporary application
// folder: Python scripts of a scene run beside Lua ones, with the standard library's extension
// modules; a Python syntax error at INIT fails the run; a Python home that does not exist is
// logged and leaves the Lua scripts running; a geometry draw without its preparation leaves the
// run going in every stage and both languages; threads a script never ends do not hold the exit;
// scripts that run themselves, in either language or both, stop at the nesting limit; a checked
// run of a Python scene ends without a leak report; a scene drawn from Python alone shows its
// picture.
// The program's main, in a child of the test with the program's own plug-ins, runs a Python
// scene of a texture shown through a render target, a vector-graphics rectangle and a vertex
// pool's points, whose frame the render thread's hook reads and the scene saves; and a Python
// scene that checks what the device and outside-library modules answer while their plug-ins are
// absent (the text and video plug-ins present), its frame green when every answer holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/window_structure.h"
#include "core/engine/kernel.h"
#include "tests/app/frame_hook_run.h"
#include "tests/app/jpeg_samples.h"
#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"
#include "tests/host/gl_quad.h"

namespace program_python_test {

using apptest::AppFolder;
using apptest::HookedWindow;
using apptest::Point;
using apptest::PythonScript;
using apptest::ReadHookColours;
using apptest::RunSceneWithTheFrameHook;
using apptest::SCENE_HEIGHT;
using apptest::SCENE_WIDTH;
using apptest::SHOT_FRAME;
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
    std::vector<std::string> not_logged = {};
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
        // The error names the scene file's line: the script's text begins on line 4.
        {"a syntax error at INIT",
         Scene(Window("win", "Python") + PythonScript("init", "INIT", "\nx = = 1\n")),
         "",
         1,
         {"[Python27] Script [init] has a syntax error: Python error handler - Error file: /",
          "/scene.xml - Error object: <class 'SyntaxError'> - Error data: invalid syntax "
          "(scene.xml, line 5)",
          "Scene compilation: FAILED."},
         ""},
        // The interpreter starts with the first Python script: a scene without one never
        // tries the home.
        {"a Python home that does not exist, in a scene without Python",
         Scene(Window("win", "Lua") +
               LuaScript("init", "INIT", "io.open('lua.txt', 'w'):write('lua ran on')\n")),
         "/no/such/python/home",
         0,
         {"Python home directory: /no/such/python/home", "Scene compilation: SUCCESS."},
         "lua.txt=lua ran on",
         {"[Python27] Python home directory:", "[Python27] The Python interpreter did not start ("}},
        {"a Python home that does not exist, in a scene with Python",
         Scene(Window("win", "Python") + PythonScript("init", "INIT", "\nx = 1\n")),
         "/no/such/python/home",
         1,
         {"[Python27] Python home directory: /no/such/python/home",
          "[Python27] The Python interpreter did not start (", "Scene compilation: FAILED."},
         ""},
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
        for (const std::string& line : run.not_logged)
            EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_NE(log.find("Exit from Zorvane."), std::string::npos);
        if (!run.written.empty()) {
            const size_t equals = run.written.find('=');
            EXPECT_EQ(ReadFile(folder.file(run.written.substr(0, equals))),
                      run.written.substr(equals + 1));
        }
    }
}

// A geometry draw without its preparation, in each stage of a scene and in both languages, is
// refused with a line naming the box, and the run goes on to its end: on the window's
// compatibility context such a draw read its indices from address 0 and ended the program.
TEST(ZorvanePythonScenes, AGeometryDrawWithoutItsPreparationLeavesTheRunGoingInEveryStage)
{
    const std::string lua_draw = "box = kq_mesh.create_box(1, 1, 1, 2, 2, 2)\n"
                                 "kq_node.set_name(box, 'unprepared')\n"
                                 "kq_object.render_geometry_draw(box)\n";
    const std::string python_draw = "\nimport kq_mesh, kq_node, kq_object\n"
                                    "box = kq_mesh.create_box(1, 1, 1, 2, 2, 2)\n"
                                    "kq_node.set_name(box, 'unprepared')\n"
                                    "kq_object.render_geometry_draw(box)\n";
    for (const char* stage : {"INIT", "FRAME", "TERMINATE"}) {
        for (const bool python : {false, true}) {
            SCOPED_TRACE(std::string(stage) + (python ? " in Python" : " in Lua"));
            AppFolder folder;
            const std::string script = python ? PythonScript("draw", stage, python_draw)
                                              : LuaScript("draw", stage, lua_draw);
            const std::string scene = folder.write("scene.xml", Scene(Window("win", "Draw") + script));
            EXPECT_EQ(RunZorvane(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=300"}),
                      0);
            const std::string log = folder.log();
            EXPECT_NE(log.find("Object unprepared: its geometry is not bound for drawing"),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("Exit from Zorvane."), std::string::npos) << log;
        }
    }
}

// Threads that a script starts and never ends do not hold the exit: the end of the run tells
// them to end, and they do, one asleep in an engine call and one spinning among them. After a
// grace the program names in its log the non-daemon ones still running (one asleep in C, where
// it cannot be told) and ends anyway. A thread that would end on a flag set by the TERMINATE script, and a
// daemon thread, go unnamed.
TEST(ZorvanePythonScenes, ThreadsAScriptLeavesRunningDoNotHoldTheExit)
{
    const std::string init = PythonScript(
        "init", "INIT",
        "\nimport threading, time, kq_utils\n"
        "stop_flag = threading.Event()\n"
        "def in_engine_sleeps():\n"
        "    while True:\n"
        "        kq_utils.thread_sleep(20)\n"
        "def spinning():\n"
        "    while True:\n"
        "        pass\n"
        "def until_the_flag():\n"
        "    while not stop_flag.is_set():\n"
        "        time.sleep(0.01)\n"
        "def stubborn():\n"
        "    time.sleep(60)\n"
        "threading.Thread(target=in_engine_sleeps, name='sleeper').start()\n"
        "threading.Thread(target=spinning, name='spinner').start()\n"
        "threading.Thread(target=until_the_flag, name='flagged').start()\n"
        "threading.Thread(target=stubborn, name='stubborn').start()\n"
        "threading.Thread(target=in_engine_sleeps, name='background', daemon=True).start()\n");
    const std::string terminate = PythonScript("bye", "TERMINATE", "\nstop_flag.set()\n");
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml", Scene(Window("win", "Threads") + init + terminate +
                           LuaScript("frame", "FRAME", "gl.Clear(gl.COLOR_BUFFER_BIT)\n")));
    EXPECT_EQ(RunZorvane(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=300",
                                  "/benchmark_log_score"}),
              0);
    const std::string log = folder.log();
    EXPECT_NE(log.find("[Python27] Python thread [stubborn] did not end within 2000 ms of the "
                       "stop: the interpreter stops without waiting for it."),
              std::string::npos)
        << log;
    for (const char* name : {"sleeper", "spinner", "flagged", "background"})
        EXPECT_EQ(log.find(std::string("[") + name + "]"), std::string::npos) << name;
    const std::string last_line = "Exit from Zorvane.\n";
    ASSERT_GE(log.size(), last_line.size());
    EXPECT_EQ(log.substr(log.size() - last_line.size()), last_line) << "the log is complete";
    const std::string scores = ReadFile(folder.file("_zorvane_scores.csv"));
    EXPECT_NE(scores.find("\nThreads,"), std::string::npos) << "the run's score row\n" << scores;
}

// A ZOMBIE script that counts its runs in a file and then runs the script `next` by name: in Lua
// in a state of its own at each run, so that its count lives in the arrays every state shares.
std::string LuaSelfRunner(const char* next)
{
    return std::string("<script name=\"lua\" run_mode=\"ZOMBIE\" language=\"LUA\" "
                       "lua_create_new_state=\"1\"><raw_data><![CDATA[\n"
                       "local runs = math.tointeger(kq_utils.global_array_int_get(0) + 1)\n"
                       "kq_utils.global_array_int_set(0, runs)\n"
                       "local file = io.open('lua_runs.txt', 'w')\n"
                       "file:write(runs)\n"
                       "file:close()\n"
                       "kq_utils.exe_script('") +
           next + "', 0)\n]]></raw_data></script>\n";
}

std::string PythonSelfRunner(const char* next)
{
    return PythonScript("python", "ZOMBIE",
                        std::string("\nimport kq_utils\n"
                                    "python_runs = globals().get('python_runs', 0) + 1\n"
                                    "with open('python_runs.txt', 'w') as f:\n"
                                    "    f.write(str(python_runs))\n"
                                    "kq_utils.exe_script('") +
                            next + "', 0)\n");
}

// Scripts that run themselves by name, each run inside the one before on the render thread's
// stack: a Lua script in a new state at each run, which Lua's own count of nested calls never
// sees (the stack overflowed), a Python script, and a Lua and a Python script that run each
// other. The run past the 32nd is refused with an error in the script that asked for it; the
// runs around it go on, and so does the program.
TEST(ZorvanePythonScenes, ScriptsThatRunThemselvesStopAtTheLimitAndTheRunGoesOn)
{
    const char* const refused = " is not run: a thread runs at most 32 scripts inside one another";
    const struct {
        const char* what;
        std::string scripts;
        const char* first;
        const char* lua_runs;     // empty: none
        const char* python_runs;
        std::string error;
    } cases[] = {
        {"Lua, a new state at each run", LuaSelfRunner("lua"), "lua", "32", "",
         std::string("'exe_script' failed: script 'lua'") + refused},
        {"Python", PythonSelfRunner("python"), "python", "", "32",
         std::string("<class 'RuntimeError'> - Error data: script 'python'") + refused},
        {"Lua and Python, each running the other",
         LuaSelfRunner("python") + PythonSelfRunner("lua"), "lua", "16", "16",
         std::string("<class 'RuntimeError'> - Error data: script 'lua'") + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string init = LuaScript(
            "init", "INIT",
            std::string("kq_utils.global_array_int_alloc(1)\n"
                        "kq_utils.exe_script('") +
                c.first +
                "', 0)\n"
                "local file = io.open('after.txt', 'w')\n"
                "file:write('went on')\n"
                "file:close()\n");
        AppFolder folder;
        const std::string scene = folder.write(
            "scene.xml", Scene(Window("win", "Again") + c.scripts + init +
                               LuaScript("frame", "FRAME", "kq_utils.stop_demo()\n")));
        EXPECT_EQ(
            RunZorvane(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=20000"}), 0);
        const std::string log = folder.log();
        const size_t error = log.find(c.error);
        EXPECT_NE(error, std::string::npos) << log;
        EXPECT_EQ(log.find(c.error, error + 1), std::string::npos) << "logged once\n" << log;
        EXPECT_EQ(ReadFile(folder.file("lua_runs.txt")), c.lua_runs);
        EXPECT_EQ(ReadFile(folder.file("python_runs.txt")), c.python_runs);
        EXPECT_EQ(ReadFile(folder.file("after.txt")), "went on");
        EXPECT_NE(log.find("Exit from Zorvane."), std::string::npos);
    }
}

// A checked run (the address tree's program with its leak check on) of a scene of Python
// scripts ends with status 0 and no report: loading Python changes the order in which the
// libraries are finalised at exit, and the GL driver's libraries, which keep the window's
// display in their globals, must still be loaded when the leak check looks.
TEST(ZorvanePythonScenes, ACheckedRunEndsWithoutALeakReport)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the address checker's tree checks for leaks";
#else
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Checked") + PythonScript("init", "INIT", "\nshade = 0.25\n") +
              PythonScript("frame", "FRAME",
                           "\nimport kq_renderer\n"
                           "kq_renderer.clear_color_depth_buffers(shade, shade, shade, 1.0, 1.0)\n")));
    // The GL test programs run with the leak check off; the program's run turns it on.
    ZorvaneProcess program(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=300"},
                           "", true, "", {"ASAN_OPTIONS=detect_leaks=1"});
    EXPECT_EQ(program.wait_for_end(), 0);
    const std::string errors = ReadFile(folder.file("stderr.txt"));
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
#endif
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

// ---- A Python scene read by the render thread's frame hook ----

// A point well inside a region of the frame, from the top-left corner, and the colour the
// region shows at SHOT_FRAME. The regions keep to the JPEG's 16-pixel blocks.
struct Region {
    const char* what;
    int x, y;
    int r, g, b;
};

const Region REGIONS[] = {
    // The 2 x 2 texture through the 64 x 64 target onto a 128 x 128 quad at (16, 32): its first
    // row at the bottom, as the texture and the target both keep it.
    {"texel (0, 0) through the target", 48, 128, 200, 40, 40},
    {"texel (1, 0) through the target", 112, 128, 40, 200, 40},
    {"texel (0, 1) through the target", 48, 64, 40, 40, 200},
    {"texel (1, 1) through the target", 112, 64, 200, 200, 40},
    {"vector-graphics rectangle in the top-right corner", 208, 40, 204, 51, 204},
    {"first point of the pool", 176, 112, 255, 255, 255},
    {"second point of the pool", 240, 112, 102, 255, 204},
    {"third point of the pool", 208, 160, 255, 153, 51},
    {"clear colour of the third frame", 72, 180, 153, 102, 204},
};

// A 2 x 2 texture drawn into a render target, the target's colour texture drawn onto a quad of
// the window, a vector-graphics rectangle in a corner and three wide points of a vertex pool
// filled in bulk, every frame; the third frame is saved and ends the run.
TEST(ZorvaneProgramPythonDeathTest, ASceneThroughATargetVectorGraphicsAndAPoolShowsInItsFrame)
{
    const std::string init = PythonScript(
        "init", "INIT",
        "\nimport kq_window, kq_gpu_program, kq_mesh, kq_camera, kq_object, kq_texture\n"
        "import kq_render_target, kq_vertex_pool, kq_nvg\n"
        "w, h = kq_window.getsize(0)\n"
        "textured = kq_gpu_program.create(\n"
        "    '#version 150\\nin vec4 qoz3d_Position;\\nin vec4 qoz3d_TexCoord0;\\n'\n"
        "    'uniform mat4 qoz3d_ModelViewProjectionMatrix;\\nout vec2 uv;\\n'\n"
        "    'void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\\n'\n"
        "    '    uv = qoz3d_TexCoord0.xy; }\\n',\n"
        "    '#version 150\\nuniform sampler2D picture;\\nin vec2 uv;\\nout vec4 frag;\\n'\n"
        "    'void main() { frag = texture(picture, uv); }\\n')\n"
        "wide_points = kq_gpu_program.create(\n"
        "    '#version 150\\nin vec4 qoz3d_Position;\\nin vec4 qoz3d_Color;\\n'\n"
        "    'uniform mat4 qoz3d_ModelViewProjectionMatrix;\\nout vec4 colour;\\n'\n"
        "    'void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\\n'\n"
        "    '    gl_PointSize = 32.0; colour = qoz3d_Color; }\\n',\n"
        "    '#version 150\\nin vec4 colour;\\nout vec4 frag;\\n'\n"
        "    'void main() { frag = vec4(colour.rgb, 1.0); }\\n')\n"
        "picture = kq_texture.create_2d(2, 2, 3)\n"
        "for x, y, r, g, b in ((0, 0, 200, 40, 40), (1, 0, 40, 200, 40),\n"
        "                      (0, 1, 40, 40, 200), (1, 1, 200, 200, 40)):\n"
        "    kq_texture.set_texel_2d(picture, x, y, r, g, b, 255)\n"
        "kq_texture.renderer_update(picture)\n"
        "kq_texture.bind(picture, 0)\n"
        "kq_texture.set_sampler_params(picture, 1, 2, 1.0)\n"
        "target = kq_render_target.create(64, 64)\n"
        "def ortho(left, right, bottom, top, width, height):\n"
        "    cam = kq_camera.create_ortho(left, right, bottom, top, 0.1, 10.0)\n"
        "    kq_camera.set_position(cam, 0, 0, 5)\n"
        "    kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
        "    kq_camera.set_viewport(cam, 0, 0, width, height)\n"
        "    return cam\n"
        "target_cam = ortho(-1, 1, -1, 1, 64, 64)\n"
        "whole_target = kq_mesh.create_quad(2, 2)\n"
        "cam = ortho(-w / 2, w / 2, -h / 2, h / 2, w, h)\n"
        "shown = kq_mesh.create_quad(128, 128)\n"
        "kq_object.set_position(shown, -48, 0, 0)\n"
        "pool = kq_vertex_pool.create(3)\n"
        "spots = ((176, 112), (240, 112), (208, 160))\n"
        "kq_vertex_pool.update_vertices_position(\n"
        "    pool, 3, [v for x, y in spots for v in (x - w / 2, h / 2 - y, 0, 1)])\n"
        "kq_vertex_pool.update_vertices_color(\n"
        "    pool, 3, [1, 1, 1, 1, 0.4, 1, 0.8, 1, 1, 0.6, 0.2, 1])\n"
        "kq_nvg.init(0)\n"
        "frames = 0\n");
    const std::string frame = PythonScript(
        "frame", "FRAME",
        "\nimport kq_renderer, kq_gpu_program, kq_camera, kq_object, kq_texture\n"
        "import kq_render_target, kq_vertex_pool, kq_nvg, kq_utils, kq_app\n"
        "frames += 1\n"
        "kq_renderer.set_depth_test_state(0)\n"
        "kq_render_target.bind(target)\n"
        "kq_renderer.set_viewport_scissor(0, 0, 64, 64)\n"
        "kq_renderer.clear_color_depth_buffers(0, 0, 0, 1, 1)\n"
        "kq_camera.bind(target_cam)\n"
        "kq_gpu_program.bind(textured)\n"
        "kq_texture.bind(picture, 0)\n"
        "kq_object.render(whole_target)\n"
        "kq_render_target.unbind(target)\n"
        "kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
        "kq_renderer.clear_color_depth_buffers(0.2 * frames, 0.4, 0.8, 1.0, 1.0)\n"
        "kq_camera.bind(cam)\n"
        "kq_texture.rt_color_bind(target, 0)\n"
        "kq_object.render(shown)\n"
        "kq_gpu_program.bind(wide_points)\n"
        "kq_renderer.enable_state('GL_PROGRAM_POINT_SIZE')\n"
        "kq_vertex_pool.render(pool, 0, 3)\n"
        "kq_renderer.disable_state('GL_PROGRAM_POINT_SIZE')\n"
        "kq_gpu_program.bind(0)\n"
        "kq_nvg.begin_frame(w, h, 1)\n"
        "kq_nvg.begin_path()\n"
        "kq_nvg.rect(176, 16, 64, 48)\n"
        "kq_nvg.fill_color(0.8, 0.2, 0.8, 1)\n"
        "kq_nvg.end_frame()\n"
        "if frames == " + std::to_string(SHOT_FRAME) + ":\n"
        "    kq_utils.do_screenshot('frame.jpg', 0)\n"
        "    kq_app.stop_demo()\n");
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(HookedWindow("Python frame") + init + frame));
    std::vector<Point> points;
    for (const Region& region : REGIONS)
        points.push_back({region.x, region.y});
    EXPECT_EXIT(RunSceneWithTheFrameHook(folder, scene, points), ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_NE(log.find("[Python27] Python installation detected. Happy coding!"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;

    const std::vector<hosttest::Pixel> read = ReadHookColours(folder.file("hook.txt"));
    ASSERT_EQ(read.size(), std::size(REGIONS)) << "the hook read no frame " << SHOT_FRAME << "\n"
                                               << log;
    jpeg_samples::Image image;
    ASSERT_NO_FATAL_FAILURE(jpeg_samples::load(folder.file("frame.jpg"), log, &image));
    ASSERT_EQ(image.width, SCENE_WIDTH);
    ASSERT_EQ(image.height, SCENE_HEIGHT);
    for (size_t i = 0; i < std::size(REGIONS); ++i) {
        const Region& region = REGIONS[i];
        SCOPED_TRACE(region.what);
        EXPECT_NEAR(read[i][0], region.r, 1);
        EXPECT_NEAR(read[i][1], region.g, 1);
        EXPECT_NEAR(read[i][2], region.b, 1);
        // The saved frame decodes to what the hook read, within JPEG's error. do_screenshot
        // writes the rows as GL reads them, the bottom one first: the file is upside down.
        jpeg_samples::expect_samples(image, {{"saved frame", region.x, SCENE_HEIGHT - 1 - region.y,
                                              read[i][0], read[i][1], read[i][2]}});
    }
}

// ---- The device and outside-library modules in the program, most of their plug-ins absent ----

// A call of a script and its answer while the plug-in behind it is absent, as a Python literal;
// taken from the modules' own tables of absent answers. The program's folder holds the Python,
// text, video, tweak-bar, Leap Motion, audio, OpenCL, GPU monitor and model-loader plug-ins and
// no other: rows marked "absent only" hold while their plug-in is not in the program's folder
// and change once it is delivered beside the program (they answer for a device that is not
// there then); rows under "Delivered" answer through a plug-in that is there, for a device that
// is not; the others name nothing that exists and hold either way. The video rows and the text
// plug-in's row are answered by the real plug-ins: no decoder 1, no texture 1, no font 0.
struct AbsentAnswer {
    const char* call;
    const char* answer;
};

const AbsentAnswer ABSENT_ANSWERS[] = {
    {"kq_physx3.start()", "0"},
    {"kq_physx3.create_scene(0, 9.81)", "0"},
    {"kq_physx3.actor_get_position(1)", "(0.0, 0.0, 0.0)"},
    {"kq_physx3.gpu_get_name()", "'CPU'"},
    {"kq_physx3.get_physx_version(1, 2, 3)", "0"},
    // Delivered: the audio plug-in finds no 'a.wav' in the scene's folder; it makes one-second
    // tones, each paused on its channel 0 at full volume, under ids of its own.
    {"kq_audio.sound_create('a.wav', 0, 0)", "0"},
    {"kq_audio.sound_create_v2(44100, 2, 1, 16, 500, 1, 0.5, 1.0) > 0", "True"},
    {"kq_audio.sound_get_duration_ms(kq_audio.sound_create_v2(44100, 2, 1, 16, 500, 1, 0.5, 1.0))",
     "1000"},
    {"kq_audio.sound_get_volume(kq_audio.sound_create_v2(44100, 2, 1, 16, 500, 1, 0.5, 1.0), 0)",
     "1.0"},
    {"kq_audio.sound_get_volume(1, 2)", "0.0"},
    {"kq_audio.sound_spectrum_get_num_values(1, 2)", "0"},
    {"kq_av.decoder_open('v.mkv', 1)", "0"},
    {"kq_av.get_codec_name(1)", "('', '')"},
    {"kq_av.get_streams_index(1)", "(0, 0)"},
    {"kq_av.get_num_frames(1)", "(0, 0)"},
    {"kq_quorv.get_num_gpus()", "0"},
    {"kq_quorv.get_gpu_fullname(9)", "''"},
    {"kq_quorv.get_temperatures(9)", "(0.0, 0.0, 0.0, 0.0)"},
    {"kq_quorv.get_all_limiting_policies(9)", "(0, 0, 0, 0)"},
    // Delivered: the GPU monitor finds no GPU here, draws no panel and has no driver controls.
    {"kq_gpumon.init(1)", "0"},
    {"kq_gpumon.get_num_gpus()", "0"},
    {"kq_gpumon.driver_settings_get_vsync_status()", "(0, -1)"},
    {"kq_gpumon.update_dynamic_data()", "None"},
    // Delivered: the Leap Motion plug-in counts no device and no hands (-1 is for no plug-in).
    {"kq_leap.get_num_hands()", "0"},
    {"kq_leap.get_num_devices()", "0"},
    {"kq_leap.is_connected()", "0"},
    {"kq_leap.get_hand_palm_angles(0)", "(0.0, 0.0, 0.0)"},
    // Delivered: the Assimp and FBX loaders refuse a file that is not there (a model needs
    // both the loader and its file: 0 either way).
    {"kq_model.create_from_file_loader_assimp('absent.obj', '', '')", "0"},
    {"kq_model.create_from_file_loader_fbx('absent.fbx', '', '')", "0"},
    {"kq_model.create_from_file_loader_fbx_v2('absent.fbx', '', '', 'triangulate_off')", "0"},
    // Delivered: the OpenCL plug-in lists the CPU platform the build machine installs (pocl),
    // and has no platform 9.
    {"kq_opencl.get_num_platforms() > 0", "True"},
    {"kq_opencl.get_platform_info(9)", "('', '', '')"},
    {"kq_opencl.get_device_info(9, 0)", "('', '', '', '')"},
    {"kq_imagemagick.file_ping('x')", "(0, 0, '')"},
    {"kq_imagemagick.file_crop('a.png', 'b.png', -10, 0, 4, 4)", "0"},
    {"kq_imagemagick.texture_create_from_file('a.png', 3, 1, 1, 1)", "0"},
    {"kq_rpi.gpio_get_board_info()", "('', '', '', 0)"},
    {"kq_rpi.gpio_digital_read(17)", "0"},
    {"kq_rpi.rgbmatrix_get_num_pixels()", "(0, 0)"},
    {"kq_sqlite3.db_exec(0, 'q')", "1"},
    {"kq_sqlite3.db_step(1)", "1"},
    {"kq_sqlite3.db_column_get_double(1, 0)", "(0.0, 0)"},
    {"kq_asus_aura.get_num_mb_light_ctrl()", "0"},
    {"kq_asus_aura.get_num_gpu_light_ctrl([], 2.5)", "0"},
    {"kq_asus_aura.set_mb_led_color(0, 3, 255.0, 128.0, 0.0)", "None"},
    {"kq_vr.is_initialized()", "0"},
    {"kq_vr.get_recommended_render_target_size()", "(0, 0)"},
    {"kq_vr.submit(1, 2)", "0"},
    {"kq_logiled.set_lighting(100, 50, 0)", "0"},
    {"kq_logiled.stop_effects()", "0"},
    // Delivered: the GPU monitor describes this machine's CPU.
    {"len(kq_utils.cpu_get_name()) > 0", "True"},
    {"kq_utils.cpu_get_mem_size_mb() > 0", "True"},
    {"kq_utils.ftgl_font_create(0)", "0"},
    {"kq_utils.webcam_start(1)", "-1"},
    {"kq_utils.webcam_get_frame_size(1)", "(0, 0)"},
    {"kq_utils.spout_create_sender('s', 1)", "0"},
    {"kq_texture.video_stream_open('v.mkv', 0, 0)", "0"},
    {"kq_texture.video_get_duration(1)", "0"},
    {"kq_texture.video_stream_grab_frame(1)", "0"},
};

// The answers as a Python table of (call, answer) pairs.
std::string PythonAnswerTable()
{
    std::string table = "ABSENT = (\n";
    for (const AbsentAnswer& row : ABSENT_ANSWERS)
        table += std::string("    (\"") + row.call + "\", " + row.answer + "),\n";
    return table + ")\n";
}

// A FRAME script checks every answer at its first frame, their types too (through repr: 0 is
// not 0.0), logs each that does not hold, and clears every frame green when all held, red
// otherwise; SHOT_FRAME ends the run. The hook reads the middle and two corners.
TEST(ZorvaneProgramPythonDeathTest, TheDeviceAndOutsideLibraryModulesGiveTheirAbsentAnswers)
{
    const std::string init = PythonScript("init", "INIT", "\nframes = 0\nwrong = None\n");
    const std::string imports =
        "\nimport kq_app, kq_renderer, kq_window, kq_utils, kq_texture\n"
        "import kq_physx3, kq_audio, kq_av, kq_quorv, kq_gpumon, kq_leap, kq_opencl\n"
        "import kq_imagemagick, kq_rpi, kq_sqlite3, kq_asus_aura, kq_vr, kq_logiled, kq_model\n";
    const std::string check =
        "if wrong is None:\n"
        "    wrong = 0\n"
        "    for call, answer in ABSENT:\n"
        "        try:\n"
        "            got = eval(call)\n"
        "        except Exception as error:\n"
        "            got = error\n"
        "        if repr(got) != repr(answer):\n"
        "            wrong += 1\n"
        "            kq_utils.trace('absent answer of %s: %r, not %r' % (call, got, answer))\n";
    const std::string clear =
        "w, h = kq_window.getsize(0)\n"
        "kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
        "if wrong == 0:\n"
        "    kq_renderer.clear_color_depth_buffers(0.0, 1.0, 0.0, 1.0, 1.0)\n"
        "else:\n"
        "    kq_renderer.clear_color_depth_buffers(1.0, 0.0, 0.0, 1.0, 1.0)\n";
    const std::string frame = PythonScript(
        "frame", "FRAME",
        imports + "frames += 1\n" + PythonAnswerTable() + check + clear + "if frames == " +
            std::to_string(SHOT_FRAME) + ":\n    kq_app.stop_demo()\n");
    AppFolder folder;
    const std::string scene =
        folder.write("scene.xml", Scene(HookedWindow("Absent plug-ins") + init + frame));
    const std::vector<Point> points = {
        {SCENE_WIDTH / 2, SCENE_HEIGHT / 2}, {4, 4}, {SCENE_WIDTH - 4, SCENE_HEIGHT - 4}};
    EXPECT_EXIT(RunSceneWithTheFrameHook(folder, scene, points), ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    EXPECT_NE(log.find("[Python27] Python installation detected. Happy coding!"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("absent answer of"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;

    const std::vector<hosttest::Pixel> read = ReadHookColours(folder.file("hook.txt"));
    ASSERT_EQ(read.size(), points.size()) << "the hook read no frame " << SHOT_FRAME << "\n"
                                          << log;
    // The log above says which answers did not hold.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(read[i], hosttest::GREEN) << "at " << points[i].x << ", " << points[i].y;
}

}  // namespace program_python_test
