// The utils module: platform and host answers as ints, floats and texts, colour and vector
// maths, the unseeded random numbers, traces, sleeping without the interpreter lock, scripts run
// by name, dropped files, and the window's bitmap and BMFont text drawn on headless windows.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/kernel.h"
#include "core/foundation/math.h"
#include "core/foundation/mat4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_utils.h"
#include "host/core/app_data.h"
#include "host/core/kernel.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_utils.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_utils_test {

using py_outcome::outcome_of;
using python_test::global_repr;
using python_test::host;
using python_test::run;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* call;
    const char* outcome;
};

void expect_cases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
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

// "n pixels in x a..b, y c..d", for failure messages.
std::string describe(const hosttest::PixelSet& pixels)
{
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (const auto& p : pixels) {
        x0 = std::min(x0, p.first);
        x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second);
        y1 = std::max(y1, p.second);
    }
    return std::to_string(pixels.size()) + " pixels in x " + std::to_string(x0) + ".." +
           std::to_string(x1) + ", y " + std::to_string(y0) + ".." + std::to_string(y1);
}

long long milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// ---- Without a window ----

class PyLibUtilsTest : public py_outcome::PyModulesTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModulesTest::SetUp());
        ASSERT_TRUE(run("import kq_utils"));
    }
    void TearDown() override { qoz_app_set_stop_demo_state(false); }
};

TEST_F(PyLibUtilsTest, MethodsComeInTableOrder)
{
    const std::vector<std::string> names = {
        "cpu_usage_init", "cpu_usage_cleanup", "cpu_usage_update", "cpu_usage_get_core_count",
        "cpu_usage_get_physical_core_count", "cpu_usage_get_core_usage",
        "drop_files_get_num_files", "drop_files_get_file_by_index", "exe_script",
        "exe_script_v2", "exe_script_v3", "set_thread_affinity_mask", "font_create",
        "font_set_viewport_info", "font_render", "font_render3d", "get_app_version",
        "get_app_dir", "get_demo_dir", "get_lib_dir", "get_command_line", "get_elapsed_time",
        "get_os_info", "get_platform", "get_platform_name", "get_hw_platform", "get_time_step",
        "get_uptime", "hex_color_to_rgb", "is_rpi", "is_sbc", "is_tinker_board", "is_64bit",
        "nfd_open_dialog", "nfd_save_dialog", "nfd_pick_folder", "open_url", "random",
        "sys_exec", "thread_sleep", "trace", "stop_demo", "font_bm_create",
        "font_bm_get_charset_texture", "font_bm_draw_text_2d", "font_bm_draw_text_3d",
        "font_bm_draw_reset", "font_bm_update", "font_bm_render", "_read_buffer", "math_sqrt",
        "math_normalize_vec3", "math_length_vec3", "get_vertex_size", "get_date_str",
        "get_scripting_libs_dir", "get_host_app_dir", "get_scenegraph_dir"};
    std::vector<std::string> rows;
    for (const PyMethodDef* row = qoz::PyLibQozUtils::ROWS; row->ml_name; ++row) {
        rows.push_back(row->ml_name);
        EXPECT_EQ(row->ml_flags, METH_VARARGS) << row->ml_name;
        EXPECT_STREQ(row->ml_doc, "") << row->ml_name;
    }
    EXPECT_EQ(rows, names);
    std::string list = "[";
    for (const std::string& name : names)
        list += "'" + name + "', ";
    EXPECT_EQ(outcome_of("[n for n, v in vars(kq_utils).items() if type(v) is type(len)] == " +
                         list + "]"),
              "True");
    // Aliases are one function under two names; stop_demo is kq_app's own.
    const auto function_of = [](const PyMethodDef* rows, const char* name) -> const void* {
        for (const PyMethodDef* row = rows; row->ml_name; ++row)
            if (std::string(row->ml_name) == name)
                return reinterpret_cast<const void*>(row->ml_meth);
        return nullptr;
    };
    const PyMethodDef* utils = qoz::PyLibQozUtils::ROWS;
    const struct {
        const char* name;
        const PyMethodDef* rows;
        const char* alias;
    } aliases[] = {
        {"get_app_dir", utils, "get_host_app_dir"},
        {"get_demo_dir", utils, "get_scenegraph_dir"},
        {"get_lib_dir", utils, "get_scripting_libs_dir"},
        {"stop_demo", qoz::PyLibQozApp::ROWS, "stop_demo"},
    };
    for (const auto& a : aliases) {
        EXPECT_NE(function_of(utils, a.name), nullptr) << a.name;
        EXPECT_EQ(function_of(utils, a.name), function_of(a.rows, a.alias)) << a.name;
    }
}

TEST_F(PyLibUtilsTest, PlatformAnswersOfThisSystem)
{
    const char* app_dir = nullptr;
    ASSERT_EQ(qoz_utils_get_host_app_dir(&app_dir), 1);
    const char* libs_dir = nullptr;
    ASSERT_EQ(qoz_utils_get_scripting_libs_dir(&libs_dir), 1);
    const char* command_line = nullptr;
    ASSERT_EQ(qoz_utils_get_command_line(&command_line), 1);
    int version[4] = {};
    qoz_utils_get_version(&version[0], &version[1], &version[2], &version[3]);
    char hw_platform[128] = {};
    qoz_utils_get_hw_platform(hw_platform);
    char os_name[128] = {};
    char codename[128] = {};
    int os_version[3] = {};
    qoz_utils_get_os_info(os_name, codename, &os_version[0], &os_version[1], &os_version[2]);
    const auto quoted = [](const char* text) { return "'" + std::string(text ? text : "") + "'"; };
    const std::string version_tuple = "(" + std::to_string(version[0]) + ", " +
                                      std::to_string(version[1]) + ", " +
                                      std::to_string(version[2]) + ", " +
                                      std::to_string(version[3]) + ")";
    const std::string os_tuple = "(" + quoted(os_name) + ", " + quoted(codename) + ", " +
                                 std::to_string(os_version[0]) + ", " +
                                 std::to_string(os_version[1]) + ", " +
                                 std::to_string(os_version[2]) + ")";
    expect_cases({
        {"kq_utils.get_platform()", "3"},
        {"kq_utils.get_platform_name()", "'Linux'"},
        {"kq_utils.get_vertex_size()", "64"},
        {"(kq_utils.is_rpi(), kq_utils.is_sbc(), kq_utils.is_tinker_board())", "(0, 0, 0)"},
        {"kq_utils.is_64bit()", "1"},
        {"kq_utils.cpu_usage_init()", "0"},
        {"(kq_utils.cpu_usage_update(), kq_utils.cpu_usage_cleanup())", "(None, None)"},
        {"kq_utils.cpu_usage_get_core_count()", "0"},
        {"kq_utils.cpu_usage_get_physical_core_count()", "0"},
        {"kq_utils.cpu_usage_get_core_usage(0)", "0.0"},
        {"kq_utils.cpu_usage_get_core_usage(-1)", "0.0"},
        {"kq_utils.get_date_str()", "''"},
        {"kq_utils.nfd_open_dialog('png', '/tmp')", "('', 0)"},
        {"kq_utils.nfd_save_dialog('png', '/tmp')", "('', 0)"},
        {"kq_utils.nfd_pick_folder('/tmp')", "('', 0)"},
        {"kq_utils.set_thread_affinity_mask(3)", "None"},
        {"kq_utils.sys_exec('touch', '/tmp/zorvane_sys_exec_ran', '/tmp')", "None"},
        {"kq_utils.open_url('not a url')", "None"},
        {"kq_utils.get_app_dir()", quoted(app_dir).c_str()},
        {"kq_utils.get_lib_dir()", quoted(libs_dir).c_str()},
        {"kq_utils.get_hw_platform()", quoted(hw_platform).c_str()},
        {"kq_utils.get_command_line()", quoted(command_line).c_str()},
        {"kq_utils.get_app_version()", version_tuple.c_str()},
        {"kq_utils.get_os_info()", os_tuple.c_str()},
        // No core is running: no scene directory, and no clock.
        {"kq_utils.get_demo_dir()", "None"},
        {"(kq_utils.get_elapsed_time(), kq_utils.get_time_step())", "(0.0, 0.0)"},
        {"type(kq_utils.get_uptime())", "<class 'float'>"},
        {"kq_utils.get_platform(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"kq_utils.nfd_pick_folder(b'/tmp')", "TypeError: argument 1 must be str, not bytes"},
    });
    EXPECT_FALSE(TempFolder::exists("/tmp/zorvane_sys_exec_ran"));
}

TEST_F(PyLibUtilsTest, ColoursAndVectors)
{
    expect_cases({
        {"tuple(round(v, 5) for v in kq_utils.hex_color_to_rgb('#ff8000'))",
         "(1.0, 0.50196, 0.0)"},
        {"tuple(round(v, 5) for v in kq_utils.hex_color_to_rgb('ff8000'))",
         "(1.0, 0.50196, 0.0)"},
        {"tuple(round(v, 5) for v in kq_utils.hex_color_to_rgb('#f80'))", "(1.0, 0.53333, 0.0)"},
        {"kq_utils.hex_color_to_rgb('#ff800')", "(0.0, 0.0, 0.0)"},
        {"kq_utils.hex_color_to_rgb('')", "(0.0, 0.0, 0.0)"},
        {"kq_utils.hex_color_to_rgb(0xff8000)", "TypeError: argument 1 must be str, not int"},
        {"kq_utils.math_length_vec3(0, 0, 0, 3, 4, 0)", "5.0"},
        {"kq_utils.math_length_vec3(1, 1, 1, 1, 1, 1)", "0.0"},
        {"kq_utils.math_normalize_vec3(0, 0, 0)", "(0.0, 0.0, 0.0)"},
        {"tuple(round(v, 6) for v in kq_utils.math_normalize_vec3(3, 0, -4))", "(0.6, 0.0, -0.8)"},
        {"kq_utils.math_normalize_vec3(1, 2)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.math_sqrt(6.25)", "2.5"},
        // Single precision: the float nearest the root of 2, not the double.
        {"kq_utils.math_sqrt(2) == __import__('struct').unpack('f', "
         "__import__('struct').pack('f', 2 ** 0.5))[0]",
         "True"},
        {"kq_utils.math_sqrt(-1) != kq_utils.math_sqrt(-1)", "True"},
        {"kq_utils.math_sqrt('4')", "TypeError: must be real number, not str"},
    });
}

// The numbers come from the process's `rand`, unseeded here: the C library's sequence after a
// seed the program set, each in [0, 1].
TEST_F(PyLibUtilsTest, RandomFollowsTheProcessSequenceWithinZeroAndOne)
{
    std::srand(1234);
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(vyk::Math::rnd(0.0f, 1.0f));
    std::srand(1234);
    ASSERT_TRUE(run("drawn = [kq_utils.random() for _ in range(3)]"));
    for (size_t i = 0; i < expected.size(); ++i) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%a", static_cast<double>(expected[i]));
        EXPECT_EQ(outcome_of("drawn[" + std::to_string(i) + "] == float.fromhex('" + exact + "')"),
                  "True")
            << exact;
    }
    expect_cases({
        {"all(type(v) is float and 0.0 <= v <= 1.0 for v in "
         "(kq_utils.random() for _ in range(20000)))",
         "True"},
        {"len(set(kq_utils.random() for _ in range(100))) > 90", "True"},
        {"kq_utils.random(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
}

TEST_F(PyLibUtilsTest, TracesReachTheLog)
{
    LogCapture log;
    expect_cases({
        {"kq_utils.trace('utils trace line')", "None"},
        {"kq_utils._read_buffer('abcd', 320, 200)", "None"},
        {"kq_utils._read_buffer(b'\\x00\\x01\\x02', 7, 9)", "None"},
        {"kq_utils._read_buffer('é', 1, 1)", "None"},
        {"kq_utils._read_buffer('abcd', 320)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.trace(b'bytes')", "TypeError: argument 1 must be str, not bytes"},
    });
    const auto logged = [&log](const std::string& text) {
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(logged("utils trace line"));
    EXPECT_TRUE(logged("Buffer - size=4, width=320, height=200"));
    EXPECT_TRUE(logged("Buffer - size=3, width=7, height=9"));
    // A str's length is its UTF-8 byte count.
    EXPECT_TRUE(logged("Buffer - size=2, width=1, height=1"));
}

TEST_F(PyLibUtilsTest, StopDemoAsksTheHostToStop)
{
    ASSERT_FALSE(qoz_app_get_stop_demo_state());
    EXPECT_EQ(outcome_of("kq_utils.stop_demo(1)"),
              "TypeError: function takes exactly 0 arguments (1 given)");
    EXPECT_FALSE(qoz_app_get_stop_demo_state());
    EXPECT_EQ(outcome_of("kq_utils.stop_demo()"), "None");
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
}

// A negative delay sleeps not at all; a delay past 32 bits is refused, not slept.
TEST_F(PyLibUtilsTest, ThreadSleepWaitsItsDelayAndNoLongerForNegativeOnes)
{
    Clock::time_point start = Clock::now();
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(-1)"), "None");
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(-2147483648)"), "None");
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(0)"), "None");
    EXPECT_LT(milliseconds_since(start), 100);
    start = Clock::now();
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(60.9)"), "None");
    EXPECT_GE(milliseconds_since(start), 60);
    start = Clock::now();
    expect_cases({
        {"kq_utils.thread_sleep(2 ** 40)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_utils.thread_sleep('10')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_utils.thread_sleep()", "TypeError: function takes exactly 1 argument (0 given)"},
    });
    EXPECT_LT(milliseconds_since(start), 100);
}

// While one thread's script sleeps, another thread's scripts run, one frame after another.
TEST_F(PyLibUtilsTest, ASleepingScriptLetsAnotherThreadsScriptsRun)
{
    ASSERT_TRUE(run("import time\nsleep_began = None\nsleeper_awake = 0\nframes_while_asleep = 0"));
    qoz::Script sleeper;
    sleeper.set_name("sleeper");
    sleeper.set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    sleeper.set_source_code(
        "sleep_began = time.monotonic()\nkq_utils.thread_sleep(200)\nsleeper_awake = 1\n");
    std::future<bool> sleeping = std::async(std::launch::async, [&sleeper] {
        return host().execute_script(&sleeper, false);
    });
    const Clock::time_point start = Clock::now();
    while (global_repr("sleeper_awake") != "1" && milliseconds_since(start) < 10000) {
        EXPECT_TRUE(run("if sleep_began is not None and not sleeper_awake:\n"
                        "    frames_while_asleep += 1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sleeping.get());
    EXPECT_EQ(global_repr("sleeper_awake"), "1");
    // About 40 frames fit in the sleep; a sleep holding the lock lets at most one through.
    EXPECT_GE(std::stoi(global_repr("frames_while_asleep")), 5);
    host().cleanup_script(&sleeper);
}

// ---- On a window of the core ----

// A GL 3 window of a running core whose Python scripts this interpreter runs.
class PyLibUtilsCoreTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        window->set_python_module(&host());
        ASSERT_TRUE(run("import kq_utils"));
    }

    void add_python_script(const char* name, const char* source)
    {
        qoz::SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
        node->set_name(name);
        node->get_script()->set_name(name);
        node->set_source_code(source);
        node->set_run_mode(qoz::SCRIPT_RUN_MODE_ZOMBIE);
        node->set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    }
};

TEST_F(PyLibUtilsCoreTest, ScriptsRunByNameInlineOrOnAThread)
{
    add_python_script("bump", "bumps += 1\n");
    ASSERT_TRUE(run("bumps = 0"));
    expect_cases({
        {"kq_utils.exe_script('bump', 0)", "None"},
        {"kq_utils.exe_script_v2('bump', 0, 0)", "None"},
        {"kq_utils.exe_script_v3('bump', 0, 0, 7)", "None"},
        {"kq_utils.exe_script('no_such_script', 0)", "None"},
        {"kq_utils.exe_script_v3('bump', 0, 0, -1)", "None"},
        {"bumps", "4"},
        {"kq_utils.exe_script(None, 0)", "TypeError: argument 1 must be str, not None"},
        {"kq_utils.exe_script_v2('bump', 0)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"bumps", "4"},
        // On a thread of its own, without a worker window.
        {"kq_utils.exe_script_v2('bump', 1, 0)", "None"},
    });
    EXPECT_TRUE(eventually([] { return global_repr("bumps") == "5"; }));
}

TEST_F(PyLibUtilsCoreTest, DroppedFilesByIndexAndTheEmptyTextPastThem)
{
    ASSERT_TRUE(core->drop_files_add("/data/first.obj"));
    ASSERT_TRUE(core->drop_files_add("/data/second one.png"));
    expect_cases({
        {"kq_utils.drop_files_get_num_files()", "2"},
        {"kq_utils.drop_files_get_file_by_index(0)", "'/data/first.obj'"},
        {"kq_utils.drop_files_get_file_by_index(1)", "'/data/second one.png'"},
        {"kq_utils.drop_files_get_file_by_index(2)", "''"},
        {"kq_utils.drop_files_get_file_by_index(-1)", "''"},
        {"kq_utils.drop_files_get_file_by_index('0')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
    });
    core->drop_files_cleanup();
    EXPECT_EQ(outcome_of("kq_utils.drop_files_get_num_files()"), "0");
}

TEST_F(PyLibUtilsCoreTest, TimeComesFromTheWindowsClock)
{
    expect_cases({
        {"type(kq_utils.get_elapsed_time()) is float", "True"},
        {"type(kq_utils.get_time_step()) is float", "True"},
        {"kq_utils.get_uptime() >= 0.0", "True"},
        {"type(kq_utils.get_demo_dir()) is str", "True"},
    });
}

// ---- The window's bitmap font: the renderer's own glyphs, which need a GL 2 context ----

class PyLibUtilsBitmapFontTest : public capitest::CapiGLTest {
protected:
    static constexpr int SIZE = 64;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("python bitmap font", SIZE, SIZE, 2));
        ASSERT_TRUE(host().is_started());
        ASSERT_TRUE(host().init_libs());
        ASSERT_TRUE(run("import kq_utils"));
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        glViewport(0, 0, SIZE, SIZE);
        renderer->set_depth_test_state(false);
        // 3D text: clip space is the window.
        vyk::mat4 identity;
        identity.identity();
        renderer->set_projection_matrix(identity, true);
        renderer->set_view_matrix(identity, true);
    }

    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    // The window's lit pixels after `draw`, on a black window.
    hosttest::PixelSet lit_after(const std::string& draw)
    {
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(run(draw)) << draw;
        return hosttest::lit_pixels(SIZE, SIZE);
    }

    // Every lit pixel inside x0 <= x < x1, y0 <= y < y1 (from the bottom), and some lit.
    static void expect_lit_within(const hosttest::PixelSet& lit, int x0, int y0, int x1, int y1)
    {
        EXPECT_GT(lit.size(), 10u);
        for (const auto& p : lit)
            EXPECT_TRUE(p.first >= x0 && p.first < x1 && p.second >= y0 && p.second < y1)
                << p.first << ", " << p.second;
    }

    vyk::Renderer* renderer = nullptr;
};

TEST_F(PyLibUtilsBitmapFontTest, TextDrawsInTheFontsViewportAndAt3DPositions)
{
    ASSERT_TRUE(run("font = kq_utils.font_create('unused.ttf', 40)"));
    EXPECT_EQ(outcome_of("type(font) is int and font > 0"), "True");
    EXPECT_EQ(num_fonts(), 1u);
    // The window's size: the text starts at its top-left corner.
    expect_lit_within(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, 'HH')"), -1,
                      SIZE / 2, SIZE / 2, SIZE);
    // The bottom-right quarter; y of the viewport counts from the bottom.
    EXPECT_EQ(outcome_of("kq_utils.font_set_viewport_info(font, 32, 0, 32, 32)"), "None");
    expect_lit_within(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, 'HH')"),
                      SIZE / 2 - 1, 0, SIZE, SIZE / 2);
    // The origin of clip space is the window's centre.
    expect_lit_within(lit_after("kq_utils.font_render3d(font, 0, 0, 0, 1, 1, 1, 1, 'HH')"),
                      SIZE / 2, SIZE / 2 - 8, SIZE, SIZE / 2 + 16);
    // Nothing for an empty text, an id that names no font or a refused argument.
    EXPECT_TRUE(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, '')").empty());
    EXPECT_TRUE(lit_after("kq_utils.font_render(font + 999, 0, 0, 1, 1, 1, 1, 'HH')").empty());
    EXPECT_TRUE(lit_after("kq_utils.font_render3d(font + 999, 0, 0, 0, 1, 1, 1, 1, 'HH')").empty());
    EXPECT_TRUE(lit_after("try:\n"
                          "    kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, b'HH')\n"
                          "except TypeError:\n"
                          "    pass")
                    .empty());
    // A text with a character of two UTF-8 bytes is handed over whole.
    EXPECT_EQ(outcome_of("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, 'Hé')"), "None");
    expect_cases({
        {"kq_utils.font_render(font, 0, 0, 1, 1, 1, 'HH')",
         "TypeError: function takes exactly 8 arguments (7 given)"},
        {"kq_utils.font_create('a.ttf')",
         "TypeError: function takes exactly 2 arguments (1 given)"},
    });
    EXPECT_EQ(num_fonts(), 1u);
}

// ---- BMFont fonts: a description and its page image written by the test ----

// 'A' is a 10 by 12 rectangle of the all-white page, drawn 1 right of and 2 below the pen.
const char* const DESCRIPTION =
    "<?xml version=\"1.0\"?>\n"
    "<font>\n"
    "  <info face=\"Blocks\" size=\"12\" padding=\"0,0,0,0\" spacing=\"0,0\"/>\n"
    "  <common lineHeight=\"14\" base=\"12\" scaleW=\"32\" scaleH=\"32\" pages=\"1\"/>\n"
    "  <pages><page id=\"0\" file=\"white.tga\"/></pages>\n"
    "  <chars count=\"1\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"1\" yoffset=\"2\""
    " xadvance=\"12\" page=\"0\"/>\n"
    "  </chars>\n"
    "</font>\n";

// An uncompressed 24-bit TGA, 32 by 32, every pixel white.
std::string white_page_tga()
{
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 32;
    tga[14] = 32;
    tga[16] = 24;
    return tga + std::string(32 * 32 * 3, '\xff');
}

// Text units are window pixels (64 by 48), y up from the top edge at 0.
const char* const BMFONT_VERTEX =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "out vec2 uv;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(qoz3d_Position.x / 32.0 - 1.0, qoz3d_Position.y / 24.0 + 1.0, 0.0,"
    " 1.0);\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "}\n";

const char* const BMFONT_FRAGMENT =
    "#version 150\n"
    "uniform sampler2D page;\n"
    "in vec2 uv;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(texture(page, uv).rgb, 1.0); }\n";

class PyLibUtilsBmFontTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(run("import kq_utils"));
        // As the engine kernel's start does: the stb codec decodes the page images.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        ASSERT_EQ(mkdir(folder.path("fonts").c_str(), 0700), 0);
        TempFolder::write(folder.path("fonts/blocks.xml"), DESCRIPTION);
        TempFolder::write(folder.path("fonts/white.tga"), white_page_tga());
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, BMFONT_VERTEX, BMFONT_FRAGMENT, nullptr, nullptr, nullptr, nullptr,
            "bm font text");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
    }

    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    // The window's lit pixels after `draw` ran with the page texture and the program bound.
    hosttest::PixelSet lit_after(int texture_id, const std::string& draw)
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        vyk::Texture* page = window->fetch_VYK_texture(texture_id);
        EXPECT_NE(page, nullptr);
        if (!page)
            return {};
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, page->get_data_ptr()->opengl_texture_id);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_TRUE(run(draw)) << draw;
        program->unbind(renderer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    // The pixels of an 'A' queued at (x, y), y from the top.
    static hosttest::PixelSet glyph_a_at(int x, int y)
    {
        hosttest::PixelSet pixels;
        for (int py = HEIGHT - y - 2 - 12; py < HEIGHT - y - 2; ++py)
            for (int px = x + 1; px < x + 11; ++px)
                pixels.insert({px, py});
        return pixels;
    }

    TempFolder folder;
    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

TEST_F(PyLibUtilsBmFontTest, QueuedTextIsDrawnWhereItWasQueuedAndAResetEmptiesTheQueue)
{
    ASSERT_TRUE(run("bm = kq_utils.font_bm_create('blocks.xml', 'fonts/', 0)\n"
                    "page = kq_utils.font_bm_get_charset_texture(bm)"));
    EXPECT_EQ(outcome_of("type(bm) is int and bm > 0 and type(page) is int and page > 0"),
              "True");
    EXPECT_EQ(outcome_of("kq_utils.font_bm_get_charset_texture(bm) == page"), "True");
    const int page = std::stoi(global_repr("page"));
    const hosttest::PixelSet glyph = glyph_a_at(8, 10);
    const hosttest::PixelSet text_2d =
        lit_after(page, "kq_utils.font_bm_draw_reset(bm)\n"
                        "kq_utils.font_bm_draw_text_2d(bm, 8, 10, 1, 1, 1, 1, 'A')\n"
                        "kq_utils.font_bm_update(bm, 0)\n"
                        "kq_utils.font_bm_render(bm)");
    EXPECT_TRUE(text_2d == glyph) << describe(text_2d) << " for " << describe(glyph);
    // A 3D text at the same place: y of a 3D position grows upwards.
    const hosttest::PixelSet text_3d =
        lit_after(page, "kq_utils.font_bm_draw_reset(bm)\n"
                        "kq_utils.font_bm_draw_text_3d(bm, 8, -10, 0, 1, 1, 1, 1, 'A')\n"
                        "kq_utils.font_bm_update(bm, 1)\n"
                        "kq_utils.font_bm_render(bm)");
    EXPECT_TRUE(text_3d == glyph) << describe(text_3d) << " for " << describe(glyph);
    EXPECT_TRUE(lit_after(page, "kq_utils.font_bm_draw_reset(bm)\n"
                                "kq_utils.font_bm_update(bm, 0)\n"
                                "kq_utils.font_bm_render(bm)")
                    .empty());
    // A refused text queues nothing.
    EXPECT_TRUE(lit_after(page, "try:\n"
                                "    kq_utils.font_bm_draw_text_2d(bm, 8, 10, 1, 1, 1, 1, b'A')\n"
                                "except TypeError:\n"
                                "    pass\n"
                                "kq_utils.font_bm_update(bm, 0)\n"
                                "kq_utils.font_bm_render(bm)")
                    .empty());
}

TEST_F(PyLibUtilsBmFontTest, FailedCreationsGiveZeroAndLeaveNoFont)
{
    const std::string absolute = folder.path("fonts") + "/";
    expect_cases({
        {"kq_utils.font_bm_create('missing.xml', 'fonts/', 0)", "0"},
        {"kq_utils.font_bm_create('blocks.xml', 'fonts/', 1)", "0"},
        {"kq_utils.font_bm_create('blocks.xml', 'fonts/')",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.font_bm_create(b'blocks.xml', 'fonts/', 0)",
         "TypeError: argument 1 must be str, not bytes"},
        {"kq_utils.font_bm_get_charset_texture(999)", "0"},
        {"(kq_utils.font_bm_render(999), kq_utils.font_bm_draw_reset(999))", "(None, None)"},
    });
    EXPECT_EQ(num_fonts(), 0u);
    EXPECT_EQ(outcome_of("kq_utils.font_bm_create('blocks.xml', '" + absolute + "', 2) > 0"),
              "True");
    EXPECT_EQ(num_fonts(), 1u);
}

}  // namespace py_lib_utils_test
