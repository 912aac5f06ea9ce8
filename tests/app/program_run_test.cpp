// The program zorvane running scenes, as a child process in a temporary application folder:
// a timed benchmark, the error and default scenes, the NULL and example scenes, a scene that
// drives each script library, the plug-ins a run loads and looks for and the libraries a light
// scene leaves unmapped, what the GPU monitor and OpenCL libraries tell Lua and Python scripts,
// a script's stop request, failures that reach the exit status, a refused scene version and the
// bring-up of two windows one after the other.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/jpeg_samples.h"
#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"
#include "tests/plugins/opencl/pocl_driver.h"

namespace program_run_test {

namespace {

using apptest::AppFolder;
using apptest::ClearFrame;
using apptest::PrintingScene;
using apptest::PythonScript;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Script;
using apptest::Window;
using apptest::ZorvaneProcess;

using LogTest = std::function<bool(const std::string& log)>;

// Runs the program and answers its exit code (-1 when it did not exit by itself). When
// `stop_when` is given, the program is sent SIGTERM once its log passes that test. A run that
// does not end within the generous bound is killed, so that a fault cannot hang the test
// program. With `capture_stderr` the program's standard error goes to stderr.txt.
int RunZorvane(const AppFolder& folder, const std::vector<std::string>& arguments,
               const LogTest& stop_when = nullptr, bool capture_stderr = false)
{
    ZorvaneProcess program(folder, arguments, "", capture_stderr);
    if (!program.started())
        return -1;
    bool stopped = !stop_when;
    int exit_code = -1;
    for (int step = 0; step < 12000; ++step) {
        if (program.ended(&exit_code))
            return exit_code;
        if (!stopped && stop_when(folder.log())) {
            program.terminate();
            stopped = true;
        }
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
    // The scene asks no program version: the log names the program's and no required one.
    EXPECT_TRUE(Has(log, "Current Zorvane version is 0.22.1.0.")) << log;
    EXPECT_FALSE(Has(log, "Scene file requires")) << log;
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
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Each failure ends the run with status 1 and says on standard error what failed, the error
// lines that tell why (the places of the errors in them) and where the whole log is.
TEST(ZorvaneScenes, FailedScenesEndTheRunWithStatusOneAndSayWhyOnStandardError)
{
    const std::string broken_pixel_stage =
        "#version 120\nvoid main() { gl_FragColor = no_such_value; }\n";
    const std::string vertex_stage =
        "<raw_data_vs><![CDATA[#version 120\nvoid main() { gl_Position = ftransform(); }\n"
        "]]></raw_data_vs>";
    const std::string broken_glsl =
        Scene(Window("win", "Broken GLSL") + "<gpu_program name=\"broken\">" + vertex_stage +
              "<raw_data_ps><![CDATA[" + broken_pixel_stage + "]]></raw_data_ps></gpu_program>\n" +
              ClearFrame());
    const std::string broken_glsl_file =
        Scene(Window("win", "Broken GLSL file") +
              "<gpu_program name=\"filed\" filename_ps=\"broken.frag\">" + vertex_stage +
              "</gpu_program>\n" + ClearFrame());
    // The script's text begins on the scene file's line 4.
    const std::string init_error = Scene(Window("win", "INIT error") +
                                         Script("init", "INIT", "error(\"fixture failure\")\n") +
                                         ClearFrame());
    const std::string init_file_error =
        Scene(Window("win", "INIT file error") +
              "<script name=\"init\" run_mode=\"INIT\" filename=\"init.lua\" />\n" +
              ClearFrame());
    // A script is compiled under its name: the error says where the nameless one is.
    const std::string nameless_script =
        Scene(Window("win", "Nameless script") +
              "<script run_mode=\"INIT\"><raw_data><![CDATA[\nprint(\"unnamed\")\n]]>"
              "</raw_data></script>\n" +
              ClearFrame());
    const std::string missing_texture =
        Scene(Window("win", "Missing texture") +
              "<texture name=\"absent\" filename=\"absent.png\" absolute_path=\"0\" />\n" +
              ClearFrame());
    // A script whose file is not there, or is no file, has no text: the scene does not start.
    const auto script_file = [](const char* title, const char* file) {
        return Scene(Window("win", title) + "<script name=\"init\" run_mode=\"INIT\" filename=\"" +
                     file + "\" />\n" + ClearFrame());
    };
    // Each stage compiles; only the link finds the function that is declared and never defined.
    const std::string unlinked_glsl =
        Scene(Window("win", "Unlinked GLSL") + "<gpu_program name=\"unlinked\">" + vertex_stage +
              "<raw_data_ps><![CDATA[#version 120\nvec4 undefined_tint();\n"
              "void main() { gl_FragColor = undefined_tint(); }\n]]></raw_data_ps></gpu_program>\n" +
              ClearFrame());
    // This machine has no Vulkan: the window cannot be made.
    const std::string vulkan_window =
        Scene(Window("win", "Vulkan window", "renderer_type=\"Vulkan\" ") + ClearFrame());
    // The Python text begins on the scene file's line 4: the failing line is its line 5.
    const std::string python_init_error =
        Scene(Window("win", "Python INIT error") +
              PythonScript("init", "INIT", "first = 1\nsecond = no_such_name\n") + ClearFrame());
    struct Case {
        const char* name;
        std::string scene;
        std::vector<const char*> logged;
        bool error_scene_runs;
        // "$F" stands for the application folder, which holds the scene and its files.
        std::vector<std::string> on_stderr;
        // What the scene-initialisation log names of the cause.
        std::vector<std::string> in_init_log;
    };
    const Case cases[] = {
        {"broken XML",
         "<?xml version=\"1.0\"?>\n<quill_scope><window name=\"w\"</quill_scope>",
         {"Unable to load the XML demo file."},
         true,
         {"$F/scene.xml: the scene could not be loaded; the error scene is shown in its place.",
          "zorvane: the scene file could not be loaded: ",
          "  XML scene parser: the xml code has some syntax errors."},
         {"XML scene parser: the xml code has some syntax errors."}},
        {"missing file",
         "",
         {"Unable to load the XML demo file."},
         true,
         {"zorvane: the scene file could not be loaded: ",
          "  XML scene parser - unable to open the file "},
         {"XML scene parser - unable to open the file $F/missing.xml"}},
        {"bad GLSL",
         broken_glsl,
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  GPU program broken - Pixel shader error: 0:2("},
         {"GPU program broken - Pixel shader error: 0:2("}},
        {"bad GLSL file",
         broken_glsl_file,
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  GPU program filed - Pixel shader error: $F/broken.frag: 0:2("},
         {"GPU program filed - Pixel shader error: $F/broken.frag: 0:2("}},
        {"GLSL that does not link",
         unlinked_glsl,
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  OpenGL renderer - GPU program (unlinked) linking info log - ",
          "undefined_tint"},
         {"GPU program unlinked - the stages do not link: ",
          "OpenGL renderer - GPU program (unlinked) linking info log - "}},
        {"Vulkan window",
         vulkan_window,
         {"Render thread - window win - window3d init failed."},
         false,
         {"zorvane: a window of the scene could not be set up: ",
          "  Renderer (Vulkan) is not supported - unable to initialize the 3d window win.\n"},
         {"Renderer (Vulkan) is not supported - unable to initialize the 3d window win."}},
        {"INIT error",
         init_error,
         {"scripts INIT execution: ERROR."},
         false,
         {"zorvane: the scene's INIT scripts failed: ",
          "  [Lua] runtime error: $F/scene.xml:4: fixture failure"},
         {"[Lua] runtime error: $F/scene.xml:4: fixture failure"}},
        {"INIT file error",
         init_file_error,
         {"scripts INIT execution: ERROR."},
         false,
         {"  [Lua] runtime error: $F/init.lua:3: fixture failure in a file"},
         {"[Lua] runtime error: $F/init.lua:3: fixture failure in a file"}},
        {"Python INIT error",
         python_init_error,
         {"scripts INIT execution: ERROR."},
         false,
         {"zorvane: the scene's INIT scripts failed: ",
          "  [Python27] Script [init] has a runtime error. Python error handler - Error file: "
          "$F/scene.xml - Error line: 5 - Error object: <class 'NameError'>"},
         {"Script [init] has a runtime error. Python error handler - Error file: $F/scene.xml - "
          "Error line: 5"}},
        {"nameless script",
         nameless_script,
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  [Lua] error: $F/scene.xml:4: the script has no name: its element needs a name "
          "attribute to be compiled"},
         {"the script has no name"}},
        {"missing texture",
         missing_texture,
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  [stb] $F//absent.png: cannot open the file (No such file or directory)",
          "  Texture absent error: loading failed."},
         {"[stb] $F//absent.png: cannot open the file (No such file or directory)",
          "Texture absent error: loading failed."}},
        {"missing script file",
         script_file("Missing script file", "missing.lua"),
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  Lua/Python - loading $F/missing.lua failed - No such file or directory."},
         {"Lua/Python - loading $F/missing.lua failed - No such file or directory."}},
        {"script file that is a folder",
         script_file("Folder script file", "folder.lua"),
         {"Scene compilation: FAILED."},
         false,
         {"zorvane: the scene did not compile: ",
          "  Lua/Python - loading $F/folder.lua failed - a folder, not a file."},
         {"Lua/Python - loading $F/folder.lua failed - a folder, not a file."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string error_scene =
            folder.write("error.xml", PrintingScene("error scene fixture ran", "scene::error"));
        folder.write("init0.xml", "<zorvane_init error_scene=\"" + error_scene + "\" />");
        folder.write("broken.frag", broken_pixel_stage);
        folder.write("init.lua", "local a = 1\nlocal b = 2\nerror(\"fixture failure in a file\")\n");
        ASSERT_EQ(mkdir(folder.file("folder.lua").c_str(), 0755), 0);
        // The last run's file: a failed start replaces it with its own cause.
        folder.write("_scene_init_log.txt", "the last run's cause\n");
        const std::string scene = c.scene.empty() ? folder.file("missing.xml")
                                                  : folder.write("scene.xml", c.scene);
        const int exit_code = RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"},
                                         nullptr, true);

        EXPECT_EQ(exit_code, 1);
        const std::string log = folder.log();
        for (const char* line : c.logged)
            EXPECT_TRUE(Has(log, line)) << line;
        EXPECT_EQ(Has(log, "error scene fixture ran"), c.error_scene_runs);
        EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);

        const auto in_folder = [&folder](std::string text) {
            for (size_t at = text.find("$F"); at != std::string::npos; at = text.find("$F"))
                text.replace(at, 2, folder.path());
            return text;
        };
        const std::string on_stderr = ReadFile(folder.file("stderr.txt"));
        // Each failure is said once.
        for (const std::string& expected : c.on_stderr)
            EXPECT_EQ(Count(on_stderr, in_folder(expected)), 1u)
                << in_folder(expected) << "\n" << on_stderr;
        const std::string init_log = ReadFile(folder.file("_scene_init_log.txt"));
        EXPECT_FALSE(Has(init_log, "the last run's cause")) << init_log;
        for (const std::string& expected : c.in_init_log)
            EXPECT_TRUE(Has(init_log, in_folder(expected)))
                << in_folder(expected) << "\n" << init_log;
        EXPECT_TRUE(Has(on_stderr, "zorvane: the whole log: " + folder.file("_zorvane_log.txt")))
            << on_stderr;
        // A compile error reaches the log once.
        EXPECT_LE(Count(log, "shader error"), 1u) << log;
    }
}

// The shell took the quotes: no scene is named, the program runs what it would without the
// option, and standard error says how to quote it.
TEST(ZorvaneScenes, AnUnquotedSceneOptionIsToldHowToQuoteIt)
{
    AppFolder folder;
    const std::string scene = folder.write("scene.xml", PrintingScene("named scene ran"));
    const int exit_code = RunZorvane(folder, {"/demofile=" + scene, "/benchmark_duration_ms=300"},
                                     nullptr, true);

    EXPECT_EQ(exit_code, 0);
    const std::string on_stderr = ReadFile(folder.file("stderr.txt"));
    EXPECT_TRUE(Has(on_stderr, "zorvane: no scene file was named: the shell removed the quotes "
                               "of /demofile=" + scene + "\n"))
        << on_stderr;
    EXPECT_TRUE(Has(on_stderr, "zorvane: quote the whole option: '/demofile=\"/path/scene.xml\"'"))
        << on_stderr;
    EXPECT_TRUE(Has(on_stderr, "zorvane: the whole log: " + folder.file("_zorvane_log.txt")))
        << on_stderr;
    const std::string log = folder.log();
    EXPECT_FALSE(Has(log, "named scene ran"));
    EXPECT_TRUE(Has(log, "names no scene file")) << log;
    EXPECT_TRUE(Has(log, "scripts INIT execution: OK.")) << "the default scene ran";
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

// A JPEG found by fuzzing, named as a scene's texture: the decoder refuses it with its reason,
// the texture's error names it, and the start-up compilation, which stops at its first error,
// fails the run cleanly, as a missing texture file would.
TEST(ZorvaneScenes, ATextureFileTheDecoderRefusesFailsTheCompilationWithItsName)
{
    AppFolder folder;
    folder.write("found.jpg",
                 ReadFile(std::string(ZORVANE_TEST_GPU_FIXTURES) +
                          "/jpeg_huffman_decode_out_of_table.jpg"));
    const std::string scene = folder.write(
        "scene.xml", Scene(Window("win", "Refused texture") +
                           "<texture name=\"found_by_fuzzing\" filename=\"found.jpg\" "
                           "absolute_path=\"0\" />\n" +
                           ClearFrame()));
    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"}), 1);
    const std::string log = folder.log();
    // The scene's folder and the name, joined as the scene compiler joins them.
    EXPECT_TRUE(Has(log, "[stb] " + folder.path() + "//found.jpg: JPEG data refused: ")) << log;
    EXPECT_TRUE(Has(log, "Texture found_by_fuzzing error: loading failed.")) << log;
    EXPECT_TRUE(Has(log, "Scene compilation: FAILED.")) << log;
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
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

// The value of the first "key : value" line of a /proc file; empty when there is none.
std::string ProcValue(const char* path, const std::string& key)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_not_of(" \t", key.size()) != colon)
            continue;
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}

// Every line of a log that holds `part`.
std::vector<std::string> LinesWith(const std::string& log, const std::string& part)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The system's ten plug-ins load from the program's folder. The outside plug-ins a run looks
// for are not built beside it: each absent file gives its one debug line, and no manager
// warning or loader error.
TEST(ZorvaneScenes, TheSystemsPluginsLoadAndEachAbsentOneGivesOneDebugLine)
{
    AppFolder folder;
    EXPECT_EQ(RunZorvane(folder, {"/tl=4", "/benchmark_duration_ms=500"}), 0);
    const std::string log = folder.log();
    for (const char* file :
         {"plugin_vyk_opencl_x64.so", "plugin_qoz_python_27_x64.so", "plugin_vyk_fbx_x64.so",
          "plugin_vyk_assimp_x64.so", "plugin_vyk_ffmpeg_x64.so", "plugin_vyk_gpumon_x64.so",
          "plugin_vyk_fmod_x64.so", "plugin_vyk_anttweakbar_x64.so",
          "plugin_vyk_leapmotion_x64.so", "plugin_vyk_ftgl_x64.so"})
        EXPECT_EQ(LinesWith(log, std::string("Plugin ") + file + " successfully loaded (id=").size(),
                  1u)
            << file << "\n" << log;
    for (const char* file :
         {"plugin_vyk_physx3_x64.so", "plugin_vyk_freeimage_x64.so", "plugin_vyk_heman_x64.so",
          "plugin_vyk_imagemagick_x64.so", "plugin_vyk_sqlite3_x64.so"}) {
        const std::vector<std::string> lines = LinesWith(log, file);
        ASSERT_EQ(lines.size(), 1u) << file << "\n" << log;
        EXPECT_TRUE(EndsWith(lines[0], std::string("vyk::Kernel - Plugin file (") + file +
                                           ") not present."))
            << lines[0];
    }
    EXPECT_FALSE(Has(log, "[Plugin manager] unable to load plugin: ")) << log;
    EXPECT_FALSE(Has(log, "dlerror")) << log;
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

// The memory maps of a running program, one mapped file a line; empty once it is gone.
std::vector<std::string> MappedFiles(pid_t pid)
{
    std::vector<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos)
            files.push_back(line.substr(path));
    }
    return files;
}

// Plug-ins do their costly work when first used: after the first finished frame of a scene that
// uses no Python, sound, video, model import or OpenCL, their modules are mapped but none of the
// libraries that work needs (no work library, no interpreter, no FFmpeg, no Assimp and no OpenCL
// platform driver, pocl with its compiler), and no audio device was looked for.
TEST(ZorvaneScenes, AFirstFrameThatUsesNoHeavyPluginMapsNoneOfTheirLibraries)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "first_frame.xml",
        Scene(Window("win", "Light") +
              Script("frame", "FRAME",
                     "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\ngl.Finish()\n"
                     "if not shown then\n  shown = true\n  io.write(\"first frame finished\\n\")\n"
                     "  io.flush()\nend\n")));
    ZorvaneProcess program(folder, {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=60000"});
    ASSERT_TRUE(program.started());
    const auto first_frame_finished = [&folder] {
        return Has(ReadFile(folder.file("stdout.txt")), "first frame finished");
    };
    int exit_code = -1;
    for (int step = 0; step < 12000 && !first_frame_finished(); ++step) {
        ASSERT_FALSE(program.ended(&exit_code)) << folder.log();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(first_frame_finished()) << folder.log();
    const std::vector<std::string> files = MappedFiles(program.pid());
    program.terminate();
    EXPECT_EQ(program.wait_for_end(), 0) << folder.log();

    const auto mapped = [&files](const std::string& part) {
        return std::count_if(files.begin(), files.end(), [&part](const std::string& file) {
            return file.find(part) != std::string::npos;
        });
    };
    ASSERT_GT(mapped("/plugin_vyk_ffmpeg_x64.so"), 0) << "the plug-ins are loaded";
    ASSERT_GT(mapped("/plugin_qoz_python_27_x64.so"), 0);
    for (const char* heavy : {"_work_x64.so", "/libpython3", "/libavcodec.", "/libavformat.",
                              "/libswresample.", "/libassimp.", "/libpocl."})
        EXPECT_EQ(mapped(heavy), 0) << heavy << " is mapped";
    // Nor did their initialization run, which logs these.
    const std::string log = folder.log();
    for (const char* line :
         {"[Python27] initialization ok.", "[FFmpeg] initialization ok.", "[FMOD] initialization ok.",
          "[Assimp] initialization ok.", "[FBX] initialization ok.",
          "[OpenCL] initializing OpenCL data...", "Audio: no sound device"})
        EXPECT_FALSE(Has(log, line)) << line << "\n" << log;
}

// The GPU monitor beside the program finds no PCI GPU on a test machine and describes its CPU
// and memory; the OpenCL plug-in enumerates the machine's platforms (pocl's CPU one on every
// test machine) when a script first asks. Lua's kq_gpumon, kq_quorv, kq_utils and kq_opencl and Python's
// kq_opencl, kq_quorv and kq_gpumon push what the machine and the driver answer.
TEST(ZorvaneScenes, TheGpuMonitorAndOpenCLLibrariesPushWhatTheMachineAnswers)
{
    const std::vector<cl_platform_id> platforms = pocl_driver::platforms();
    ASSERT_FALSE(platforms.empty());
    const std::vector<cl_device_id> devices = pocl_driver::devices(platforms[0]);
    ASSERT_FALSE(devices.empty());
    const std::string lua_opencl =
        "local _, name, version = kq_opencl.get_platform_info(0)\n"
        "local _, device, _, driver = kq_opencl.get_device_info(0, 0)\n"
        "local units, clock = kq_opencl.get_device_compute_units_info(0, 0)\n"
        "print(string.format('opencl|%d|%s|%s|%d|%s|%s|%d|%d|%d|', kq_opencl.get_num_platforms(),\n"
        "    name, version, kq_opencl.get_num_devices(0), device, driver, units, clock,\n"
        "    kq_opencl.get_device_type(0, 0)))\n";
    // GPU 0 is not there: every reading keeps the value it starts from.
    const std::string lua_gpumon =
        "local t1, t2, t3, t4 = kq_quorv.get_temperatures(0)\n"
        "local v, d, sv, sd = kq_quorv.get_pci_identifiers(0)\n"
        "local vsync_answer, vsync = kq_gpumon.driver_settings_get_vsync_status()\n"
        "print(string.format('gpumon|%d|%d|%s|%g|%g|%g|%g|%d|%d|%d|%d|%d|%d|%d|',\n"
        "    kq_quorv.get_num_gpus(), kq_gpumon.get_num_gpus(), kq_quorv.get_gpu_fullname(0),\n"
        "    t1, t2, t3, t4, v, d, sv, sd, kq_gpumon.init(0), vsync_answer, vsync))\n"
        "print(string.format('cpu|%s|%d|%d|', kq_utils.cpu_get_name(),\n"
        "    kq_utils.cpu_get_speed_mhz(), kq_utils.cpu_get_mem_size_mb()))\n";
    const std::string python =
        "\nimport kq_opencl, kq_quorv, kq_gpumon, kq_utils\n"
        "vendor, name, version = kq_opencl.get_platform_info(0)\n"
        "_, device, _, driver = kq_opencl.get_device_info(0, 0)\n"
        "units, clock, _ = kq_opencl.get_device_compute_units_info(0, 0)\n"
        "kq_utils.trace('py_opencl|%d|%s|%s|%d|%s|%s|%d|%d|%d|' % (kq_opencl.get_num_platforms(),\n"
        "    name, version, kq_opencl.get_num_devices(0), device, driver, units, clock,\n"
        "    kq_opencl.get_device_type(0, 0)))\n"
        "kq_utils.trace('py_gpumon|%d|%d|%r|%s|' % (kq_quorv.get_num_gpus(),\n"
        "    kq_gpumon.get_num_gpus(), kq_quorv.get_gpu_fullname(0), kq_utils.cpu_get_name()))\n";
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml", Scene(Window("win", "GPU") + Script("init", "INIT", lua_opencl + lua_gpumon) +
                           PythonScript("python_init", "INIT", python) + ClearFrame()));
    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"}), 0);
    const std::string log = folder.log();

    const cl_device_id id = devices[0];
    const int type = pocl_driver::device_value<cl_device_type>(id, CL_DEVICE_TYPE) ==
                             CL_DEVICE_TYPE_CPU
                         ? 2
                         : 4;
    const std::string opencl =
        "opencl|" + std::to_string(platforms.size()) + "|" +
        pocl_driver::platform_text(platforms[0], CL_PLATFORM_NAME) + "|" +
        pocl_driver::platform_text(platforms[0], CL_PLATFORM_VERSION) + "|" +
        std::to_string(devices.size()) + "|" +
        pocl_driver::kept(pocl_driver::device_text(id, CL_DEVICE_NAME)) + "|" +
        pocl_driver::kept(pocl_driver::device_text(id, CL_DRIVER_VERSION)) + "|" +
        std::to_string(pocl_driver::device_value<cl_uint>(id, CL_DEVICE_MAX_COMPUTE_UNITS)) + "|" +
        std::to_string(pocl_driver::device_value<cl_uint>(id, CL_DEVICE_MAX_CLOCK_FREQUENCY)) +
        "|" + std::to_string(type) + "|";
    EXPECT_TRUE(Has(log, opencl)) << opencl << "\n" << log;
    EXPECT_TRUE(Has(log, "py_" + opencl)) << "py_" << opencl << "\n" << log;

    // No GPU: no count, no name, the readings' starting -1 and 0, no panel, no driver setting.
    EXPECT_TRUE(Has(log, "gpumon|0|0||-1|-1|-1|-1|0|0|0|0|0|0|-1|")) << log;
    const std::string cpu_name = ProcValue("/proc/cpuinfo", "model name");
    EXPECT_TRUE(Has(log, "py_gpumon|0|0|''|" + cpu_name + "|")) << log;
    const std::vector<std::string> cpu = LinesWith(log, "cpu|" + cpu_name + "|");
    ASSERT_EQ(cpu.size(), 1u) << log;
    unsigned long mhz = 0, mb = 0;
    ASSERT_EQ(std::sscanf(cpu[0].c_str() + cpu[0].find("cpu|") + 5 + cpu_name.size(), "%lu|%lu|",
                          &mhz, &mb),
              2)
        << cpu[0];
    // The clock was read at the program's start; where the machine scales it, within a tenth.
    const double mhz_now = std::stod("0" + ProcValue("/proc/cpuinfo", "cpu MHz"));
    EXPECT_NEAR(double(mhz), mhz_now, mhz_now / 10.0);
    // A machine whose /proc tells no clock has none to tell.
    EXPECT_EQ(mhz > 0, mhz_now > 0);
    EXPECT_EQ(mb, std::stoull("0" + ProcValue("/proc/meminfo", "MemTotal")) / 1024);
}

// Whether a log line reports an error ("error: ", "runtime error: "); the plug-in manager's
// "dlerror: " lines, about a plug-in file that failed to open, are no error of the scene.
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

// The program's own NULL scene (no scene file, no default scene) and the example scenes (the
// one `make run` shows, the generated shapes, the parametric ones, the GUI, the vector
// graphics and the model files), each run headless as a benchmark: each compiles, runs its
// scripts through the script libraries without an error and logs a score.
TEST(ZorvaneScenes, TheNullSceneAndTheExampleScenesRunCleanly)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"NULL scene", {}},
        {"examples/hello.xml", {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/hello.xml")}},
        {"examples/shapes.xml", {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/shapes.xml")}},
        {"examples/parametric.xml",
         {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/parametric.xml")}},
        {"examples/gui.xml", {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/gui.xml")}},
        {"examples/vector_graphics.xml",
         {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/vector_graphics.xml")}},
        {"examples/model.xml (the build's copy, beside its models)",
         {DemoFile(std::string(ZORVANE_BUILD_EXAMPLES_DIR) + "/model.xml")}},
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

// A 2 x 2 texture as a binary PPM: red, green, blue and white texels.
std::string TinyPpm()
{
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return std::string("P6\n2 2\n255\n") +
           std::string(reinterpret_cast<const char*>(texels), sizeof texels);
}

// A scene of the test's own drives the main functions of each library with Lua asserts, INIT
// first and the drawing in its first frame; a marker file written after the last assert shows
// that the scripts got through all of them.
const char* const LIBRARIES_INIT = R"LUA(
-- kq_window
winW, winH = kq_window.getsize(0)
assert(winW == 64 and winH == 64, "window size")
local none_w, none_h = kq_window.getsize(999)
assert(none_w == 0 and none_h == 0, "size of no window")
kq_window.timer_reset(0)
local ms = kq_window.timer_get_milliseconds(0)
assert(ms >= 0 and ms < 60000, "window timer")
kq_window.post_signal(0, 3)
kq_window.post_signal(0, 0)
kq_window.post_signal(0, 5)
assert(kq_window.peek_signal(0) == 3, "peeked signal")
assert(kq_window.get_signal(0) == 3 and kq_window.get_signal(0) == 5, "signal order")
assert(kq_window.get_signal(0) == 0, "empty signal queue")

-- kq_input
local mx, my = kq_input.mouse_get_position()
assert(math.type(mx) == "float" and math.type(my) == "float", "mouse position")
assert(kq_input.mouse_get_button_state(3) == 0, "unknown mouse button")
assert(kq_input.keyboard_is_key_down(0) == 0, "key up")
kq_input.mouse_reset_wheel_delta()
assert(kq_input.mouse_get_wheel_delta() == 0, "wheel delta")

-- kq_node
scene_prog = kq_node.getid("scene_prog")
scene_tex = kq_node.getid("scene_tex")
assert(scene_prog > 0 and scene_tex > 0, "scene nodes")
assert(kq_node.getid({}) == 0 and kq_node.getid("no_such_node") == 0, "unknown nodes")
assert(kq_node.get_name(scene_prog) == "scene_prog", "node name")

-- kq_object and kq_mesh, parent and child
local parent = kq_object.create()
local child = kq_mesh.create_quad(1, 1)
assert(parent > 0 and child > 0, "created objects")
kq_node.add_child(parent, child)
assert(kq_node.get_num_children(parent) == 1, "one child")
assert(kq_node.get_child_by_index(parent, 0) == child, "first child")
assert(kq_node.get_child_by_index(parent, 1) == -1, "no second child")
kq_node.set_name(child, "the_child")
assert(kq_node.getid("the_child") == child, "renamed child")
assert(kq_object.get_num_vertices(parent) == 0, "parent vertices")
assert(kq_object.get_num_vertices_v2(parent) == 4, "vertices with the child's")
kq_node.remove_child(parent, child)
assert(kq_node.get_num_children(parent) == 0, "child removed")
kq_node.kill(parent)
assert(kq_node.get_name(parent) == "", "killed node")

local a = kq_object.create()
kq_object.set_position(a, 1, 2, 3)
local x, y, z = kq_object.get_position(a)
assert(x == 1 and y == 2 and z == 3, "object position")
kq_object.setpos(a, 0, 0, 0)
kq_object.set_position(child, 3, 4, 0)
assert(math.abs(kq_object.get_distance(a, child) - 5) < 1e-4, "distance")
kq_object.set_euler_angles(a, 0, 90, 0)
local pitch, yaw, roll = kq_object.get_orientation_euler_angles(a)
assert(math.abs(yaw - 90) < 1e-3, "yaw")
kq_object.set_scale(a, 2, 2, 2)

-- kq_mesh
quad = kq_mesh.create_quad(2, 2)
assert(quad > 0 and kq_object.get_num_vertices(quad) == 4, "quad")
for i = 0, 3 do kq_mesh.set_vertex_color(quad, i, 0, 1, 0, 1) end
kq_mesh.resize_quad(quad, 1.5, 1.5)
local plane = kq_mesh.create_plane(2, 2, 2, 2)
assert(plane > 0 and kq_object.get_num_vertices(plane) == 9, "plane of 2 x 2 segments")

-- kq_camera
camera = kq_camera.create_persp(60, winW / winH, 0.1, 100)
assert(camera > 0, "camera")
kq_camera.set_position(camera, 0, 0, 5)
local cx, cy, cz = kq_camera.get_position(camera)
assert(cx == 0 and cy == 0 and cz == 5, "camera position")
kq_camera.set_lookat(camera, 0, 0, 0)
local vx, vy, vz = kq_camera.get_view(camera)
assert(math.abs(vx) < 1e-4 and math.abs(vy) < 1e-4 and math.abs(vz + 1) < 1e-4, "view vector")
assert(math.abs(kq_camera.get_fov(camera) - 60) < 1e-3, "field of view")
kq_camera.frustum_update(camera)
assert(kq_camera.frustum_check_point(camera, 0, 0, 0) == 1, "point in the frustum")
assert(kq_camera.frustum_check_point(camera, 0, 0, 10) == 0, "point behind the camera")

-- kq_renderer
assert(kq_renderer.get_type() == 1, "renderer type")
assert(kq_renderer.get_api_version_major() >= 2, "GL version")
assert(#kq_renderer.get_renderer_model() > 0, "renderer model")
assert(kq_renderer.get_num_opengl_extensions() > 0, "extension count")
assert(kq_renderer.check_opengl_extension(kq_renderer.get_opengl_extension(0)) == 1, "extension")
assert(kq_renderer.check_opengl_extension("GL_ZORVANE_no_such_extension") == 0, "no extension")
assert(kq_renderer.get_vsync() == -1, "vsync")
assert(kq_renderer.opengl_error_code_to_str(7) == "GL_UNKNOWN_ERROR", "error text")

-- kq_gpu_program
colour_prog = kq_gpu_program.create(
  "#version 120\nvoid main() { gl_Position = ftransform(); }\n",
  "#version 120\nuniform vec4 colour;\nvoid main() { gl_FragColor = colour; }\n")
assert(colour_prog > 0 and colour_prog ~= scene_prog, "program from text")
-- Asked before the program's first bind.
assert(kq_gpu_program.get_vertex_attrib_location(scene_prog, "no_such_attribute") == -1,
       "unknown attribute")
assert(kq_renderer.get_opengl_error() == 0, "GL error of the attribute query")
kq_gpu_program.uniform4f(colour_prog, "colour", 0, 1, 0, 1)
kq_gpu_program.uniform1i(scene_prog, "tex0", 0)

-- kq_utils
assert(kq_utils.get_platform() == 3, "platform")
assert(kq_utils.is_64bit() == 1, "64-bit")
local major, minor, patch, build = kq_utils.get_app_version()
assert(math.type(build) == "float", "version")
assert(kq_utils.get_vertex_size() == 64, "vertex size")
kq_utils.exe_script("zombie", 0)
assert(zombie_runs == 1, "script run by name")
font = kq_utils.font_create("Helvetica", 14)
assert(font > 0, "font")
)LUA";

const char* const LIBRARIES_FRAME = R"LUA(
if done then return end
kq_renderer.set_viewport_scissor(0, 0, winW, winH)
kq_renderer.clear_color_depth_buffers(0, 0, 0, 1, 1)
kq_renderer.set_depth_test_state(0)
kq_camera.bind(camera)
kq_gpu_program.bind(colour_prog)
kq_object.render(quad)
kq_gpu_program.unbind(colour_prog)
kq_texture.bind(scene_tex, 0)
kq_gpu_program.bind(scene_prog)
kq_object.render(quad)
kq_gpu_program.unbind(scene_prog)
kq_texture.unbind(scene_tex, 0)
kq_texture.reset_texture_unit(0)
kq_utils.font_set_viewport_info(font, 0, 0, winW, winH)
kq_utils.font_render(font, 2, 2, 1, 1, 1, 1, "libraries")
assert(kq_utils.get_elapsed_time() >= 0 and kq_utils.get_time_step() >= 0, "frame times")
assert(kq_renderer.get_opengl_error() == 0, "GL error")
local marker = assert(io.open(MARKER, "w"))
marker:write("all asserts passed\n")
marker:close()
done = true
)LUA";

TEST(ZorvaneScenes, ASceneDrivingEachLibraryPassesItsAsserts)
{
    AppFolder folder;
    folder.write("tiny.ppm", TinyPpm());
    const std::string marker = folder.file("marker.txt");
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Libraries") +
              "<texture name=\"scene_tex\" filename=\"tiny.ppm\" absolute_path=\"0\" />\n"
              "<gpu_program name=\"scene_prog\"><raw_data_vs><![CDATA[#version 120\n"
              "varying vec2 uv;\n"
              "void main() { gl_Position = ftransform(); uv = gl_MultiTexCoord0.xy; }\n"
              "]]></raw_data_vs><raw_data_ps><![CDATA[#version 120\n"
              "uniform sampler2D tex0;\nvarying vec2 uv;\n"
              "void main() { gl_FragColor = texture2D(tex0, uv); }\n"
              "]]></raw_data_ps></gpu_program>\n" +
              Script("zombie", "ZOMBIE", "zombie_runs = (zombie_runs or 0) + 1\n") +
              Script("init", "INIT", "MARKER = \"" + marker + "\"\n" + LIBRARIES_INIT) +
              Script("frame", "FRAME", LIBRARIES_FRAME)));

    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=500"}), 0);
    const std::string log = folder.log();
    EXPECT_EQ(ReadFile(marker), "all asserts passed\n") << log;
    EXPECT_EQ(ErrorLines(log), "");
}

// A FRAME script's stop request ends the program as the user's would. The scene asks for an
// older program version, which the log names.
TEST(ZorvaneScenes, StopDemoFromAFrameScriptEndsTheRunCleanly)
{
    AppFolder folder;
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "Stopping") + ClearFrame() +
                  Script("stop", "FRAME",
                         "frames = (frames or 0) + 1\n"
                         "if frames == 3 then kq_utils.stop_demo() end\n"),
              "required_version_major=\"0\" required_version_minor=\"21\""));

    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene)}), 0);
    const std::string log = folder.log();
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_EQ(exits[0].frames, 3);
    EXPECT_TRUE(Has(log, "Scene file requires Zorvane version 0.21.x.x\n")) << log;
    EXPECT_EQ(ErrorLines(log), "");
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

// The application library's stop request, with a score, ends a benchmark that would run a
// minute; the frame script sees the run settings the program handed over.
TEST(ZorvaneScenes, AppStopDemoFromAFrameScriptEndsTheRunWithItsScore)
{
    AppFolder folder;
    const std::string marker = folder.file("marker.txt");
    const std::string scene = folder.write(
        "scene.xml",
        Scene(Window("win", "App stopping") + ClearFrame() +
              Script("stop", "FRAME",
                     "frames = (frames or 0) + 1\n"
                     "if frames == 3 then\n"
                     "  local marker = assert(io.open('" + marker + "', 'w'))\n"
                     "  marker:write(kq_app.get_run_mode(), ' ',\n"
                     "               kq_app.get_benchmark_duration(), '\\n')\n"
                     "  marker:close()\n"
                     "  kq_app.set_benchmark_score(1234, 60, 50, 70)\n"
                     "  kq_app.stop_demo()\n"
                     "end\n")));

    EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=60000"}), 0);
    const std::string log = folder.log();
    EXPECT_EQ(ReadFile(marker), "1 60000\n") << log;
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_EQ(exits[0].frames, 3);
    EXPECT_TRUE(Has(log, "Score: 1234 points, 60FPS")) << log;
    EXPECT_EQ(ErrorLines(log), "");
    EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);
}

// The screenshot example, run headless from a working folder of its own: its third frame is
// left there as a JPEG the right way up (the sky on top, the ground below, the sun high in the
// right half), and the run ends cleanly.
TEST(ZorvaneScenes, TheScreenshotExampleLeavesItsFrameInTheWorkingFolder)
{
    AppFolder folder;
    EXPECT_EQ(RunZorvane(folder, {DemoFile(std::string(ZORVANE_EXAMPLES_DIR) + "/screenshot.xml")}),
              0);
    const std::string log = folder.log();
    EXPECT_EQ(ErrorLines(log), "");
    const std::vector<RenderThreadExit> exits = RenderThreadExits(log);
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_EQ(exits[0].frames, 3);

    jpeg_samples::Image image;
    ASSERT_NO_FATAL_FAILURE(jpeg_samples::load(folder.file("zorvane_frame.jpg"), log, &image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 360);
    jpeg_samples::expect_samples(image, {{"sky, top left", 8, 8, 51, 102, 204},
                                         {"sky, top right", 631, 8, 51, 102, 204},
                                         {"sun", 510, 90, 255, 153, 51},
                                         {"sun, inside its corner", 490, 70, 255, 153, 51},
                                         {"sky under the sun", 510, 180, 51, 102, 204},
                                         {"ground, bottom left", 8, 351, 51, 153, 51},
                                         {"ground, bottom right", 631, 351, 51, 153, 51}});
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

// The first scene refused: the error scene stands in for it, so that a timed benchmark ends
// the run as it ends a scene that does not load, failed and said on standard error.
TEST(ZorvaneScenes, AFirstSceneForANewerVersionShowsTheErrorSceneAndTheRunFails)
{
    struct Case {
        const char* attributes;
        const char* box_line;
        const char* error_line;
    };
    const Case cases[] = {
        {"required_version_major=\"0\" required_version_minor=\"22\" "
         "required_version_patch=\"1\" required_version_build=\"1\"",
         "Scene file requires Zorvane version 0.22.1.1.",
         "Scene file requires Zorvane version 0.22.1.1: $F/scene.xml is not loaded, this is "
         "version 0.22.1.0."},
        {"required_version_major=\"9\"", "Scene file requires Zorvane version 9.-1.-1.-1.",
         "Scene file requires Zorvane version 9.x.x.x: $F/scene.xml is not loaded, this is "
         "version 0.22.1.0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        AppFolder folder;
        const std::string error_scene =
            folder.write("error.xml", PrintingScene("error scene fixture ran", "scene::error"));
        folder.write("init0.xml", "<zorvane_init error_scene=\"" + error_scene + "\" />");
        const std::string scene = folder.write(
            "scene.xml",
            Scene(Window("win", "Newer") + Script("init", "INIT", "print(\"must not run\")\n"),
                  c.attributes));
        std::string error_line = c.error_line;
        error_line.replace(error_line.find("$F"), 2, folder.path());

        EXPECT_EQ(RunZorvane(folder, {DemoFile(scene), "/benchmark_duration_ms=300"}, nullptr,
                             true),
                  1);
        const std::string log = folder.log();
        EXPECT_TRUE(Has(log, c.box_line)) << log;
        EXPECT_TRUE(Has(log, "Loading scene file stopped.")) << log;
        EXPECT_TRUE(Has(log, error_line)) << log;
        EXPECT_FALSE(Has(log, "must not run"));
        EXPECT_TRUE(Has(log, "error scene fixture ran")) << log;
        EXPECT_TRUE(EndsWith(LastLine(log), "Exit from Zorvane.")) << LastLine(log);

        const std::string on_stderr = ReadFile(folder.file("stderr.txt"));
        for (const std::string& expected :
             {folder.file("scene.xml") +
                  ": the scene could not be loaded; the error scene is shown in its place.",
              "zorvane: the scene file asks for a newer version of the program: " +
                  folder.file("scene.xml"),
              "  " + error_line}) {
            EXPECT_TRUE(Has(on_stderr, expected)) << expected << "\n" << on_stderr;
        }
    }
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

}  // namespace program_run_test
