// The utils module: platform and host answers as ints, floats and texts, colour and vector
// maths, the unseeded random numbers, traces, sleeping without the interpreter lock, scripts run
// by name, dropped files, the window's bitmap and BMFont text drawn on headless windows,
// screenshots decoded back, shared variables across threads and windows, user libraries, the
// progress bar, file conversion, splines, picking and projection, and the helper objects drawn.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/kernel.h"
#include "core/base/math.h"
#include "core/base/mat4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/app_data.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_utils.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_colour_view_gl.h"
#include "tests/host/core/recording_window.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_utils_test {

using py_outcome::outcome_of;
using python_test::global_repr;
using python_test::host;
using python_test::run;
using Clock = std::chrono::steady_clock;

// A Python expression and the outcome text expected for it. The pointers own nothing: rows may use
// c_str() of temporaries only because the list is written inside the call to expect_cases, whose
// full expression keeps them alive. Storing such a list in a variable would leave those pointers
// dangling.
struct Case {
    const char* call;
    const char* outcome;
};

// Evaluates the rows from first to last in the shared interpreter, so a row may rely on what an
// earlier one set. A mismatch is reported with its call and the remaining rows still run.
void expect_cases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// Polls `done` until it holds; false when it never did within a generous limit.
bool eventually(const std::function<bool()>& done)
{
    // 2000 rounds of 5 ms allow at least ten seconds, yet a condition that already holds returns
    // at once. The call after the loop looks once more after the last sleep.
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
    // The bounds start inside out, so the first pixel replaces all four. An empty set keeps the
    // starting values, and its message reads "0 pixels in x 1048576..-1".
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

// The cast drops fractions, so 60.9 ms counts as 60. A check that at least 60 ms passed therefore
// cannot succeed after a wait of 59.9 ms.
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
    // The stop request is state of the host and not of the interpreter. Clearing it keeps the test
    // that asks for a stop from leaving the request set for the tests after it.
    void TearDown() override { qoz_app_set_stop_demo_state(false); }
};

TEST_F(PyLibUtilsTest, MethodsComeInTableOrder)
{
    // The names in the order of the method table. tripod_visualizer_camera_render stands here
    // twice because the table has two rows for it, and the comparison with rows counts both.
    const std::vector<std::string> names = {
        "cpu_get_mem_available_size_mb", "cpu_get_mem_size_mb", "cpu_get_name", "cpu_get_speed_mhz",
        "cpu_usage_init", "cpu_usage_cleanup", "cpu_usage_update", "cpu_usage_get_core_count",
        "cpu_usage_get_physical_core_count", "cpu_usage_get_core_usage", "do_screenshot",
        "do_screenshot_v2", "do_screenshot_v3", "do_screenshot_v4", "drop_files_get_num_files",
        "drop_files_get_file_by_index", "exe_script", "exe_script_v2", "exe_script_v3",
        "set_thread_affinity_mask", "font_create", "font_set_viewport_info", "font_render",
        "font_render3d", "ftgl_font_add_text2d", "ftgl_font_add_text3d", "ftgl_font_clear",
        "ftgl_font_create", "ftgl_font_kill", "ftgl_font_render", "ftgl_font_texture_kill",
        "ftgl_font_texture_load", "get_app_version", "get_app_dir", "get_demo_dir", "get_lib_dir",
        "get_command_line", "get_elapsed_time", "get_os_info", "get_platform", "get_platform_name",
        "get_hw_platform", "get_time_step", "get_uptime", "grid_create", "grid_set_geometry_params",
        "grid_set_lines_color", "grid_set_main_lines_color", "grid_set_main_x_axis_color",
        "grid_set_main_z_axis_color", "grid_set_display_lines_options", "hex_color_to_rgb",
        "is_rpi", "is_sbc", "is_tinker_board", "is_64bit", "nfd_open_dialog", "nfd_save_dialog",
        "nfd_pick_folder", "open_url", "progress_bar_set", "progress_bar_inc", "random",
        "raycast_cast_ray", "raycast_cast_ray_v2", "raycast_get_ray", "raycast_get_ray_ortho_cam",
        "shared_variable_create", "shared_variable_kill", "shared_variable_is_exist",
        "shared_variable_set_value_4f", "shared_variable_get_value_4f",
        "shared_variable_set_value_str", "shared_variable_get_value_str",
        "shared_variable_create_array", "shared_variable_set_array_value_1f",
        "shared_variable_get_array_value_1f", "shared_variable_set_array_value_1i",
        "shared_variable_get_array_value_1i", "shared_variable_set_array_value_str",
        "shared_variable_get_array_value_str", "sys_exec", "thread_sleep", "trace",
        "tripod_visualizer_camera_render", "webcam_get_num", "webcam_get_name", "webcam_create",
        "webcam_kill", "webcam_start", "webcam_stop", "webcam_grab_frame", "webcam_get_frame_size",
        "webcam_update_texture", "stop_demo", "project_3d_to_2d_v1", "project_3d_to_2d_v2",
        "spline_create", "spline_add_keyframe", "spline_set_keyframe", "spline_get_value",
        "font_bm_create", "font_bm_get_charset_texture", "font_bm_draw_text_2d",
        "font_bm_draw_text_3d", "font_bm_draw_reset", "font_bm_update", "font_bm_render",
        "_read_buffer", "math_sqrt", "math_normalize_vec3", "math_length_vec3", "dylib_load",
        "dylib_unload", "dylib_start", "dylib_stop", "dylib_frame", "dylib_resize",
        "dylib_set_message", "dylib_get_message", "box_create", "box_update_size", "sphere_create",
        "sphere_update_radius", "circle_create", "circle_update_radius", "line_create",
        "line_set_start_position", "line_set_end_position", "line_set_start_color",
        "line_set_end_color", "spout_create_sender", "spout_kill_sender", "spout_send_texture",
        "spout_send_texture_rt", "spout_register_directshow_filter", "get_vertex_size",
        "tripod_visualizer_camera_render", "tripod_visualizer_object_render", "get_date_str",
        "get_scripting_libs_dir", "get_host_app_dir", "get_scenegraph_dir",
        "ftgl_font_texture_killall", "convert_file_to_bin", "set_progress_bar_percent",
        "set_progress_bar_caption", "shared_variable_set_value_4i", "shared_variable_get_value_4i"};
    std::vector<std::string> rows;
    for (const PyMethodDef* row = qoz::PyLibQozUtils::ROWS; row->ml_name; ++row) {
        rows.push_back(row->ml_name);
        // METH_VARARGS hands a function its positional arguments as a tuple. That is the calling
        // form behind the count errors the other tests expect.
        EXPECT_EQ(row->ml_flags, METH_VARARGS) << row->ml_name;
        EXPECT_STREQ(row->ml_doc, "") << row->ml_name;
    }
    EXPECT_EQ(rows, names);
    // The module holds a name once, where its first row put it.
    std::string list = "[";
    // Turns the names into the text of a Python list; the comma after the last name is allowed
    // there. The names contain no quotes, so they can be pasted between quotes as they are.
    for (const std::string& name : names)
        list += "'" + name + "', ";
    // dict.fromkeys keeps the first occurrence of a repeated key, which is also what storing the
    // rows in the module's dict does. The second tripod row therefore adds no entry and does not
    // move the first.
    EXPECT_EQ(outcome_of("[n for n, v in vars(kq_utils).items() if type(v) is type(len)] == "
                         "list(dict.fromkeys(" +
                         list + "]))"),
              "True");
    // The tripod's two rows are one function.
    std::vector<const void*> tripods;
    // The module's dict can show just one of the two rows, so the table itself is searched to
    // compare their functions.
    for (const PyMethodDef* row = qoz::PyLibQozUtils::ROWS; row->ml_name; ++row)
        if (std::string(row->ml_name) == "tripod_visualizer_camera_render")
            tripods.push_back(reinterpret_cast<const void*>(row->ml_meth));
    ASSERT_EQ(tripods.size(), 2u);
    EXPECT_EQ(tripods[0], tripods[1]);
    // Aliases are one function under two names; stop_demo is kq_app's own.
    const auto function_of = [](const PyMethodDef* rows, const char* name) -> const void* {
        // Gives the function of the first row with this name, or null when no row has it. The
        // caller has to exclude null, since two missing names would otherwise compare as equal.
        for (const PyMethodDef* row = rows; row->ml_name; ++row)
            if (std::string(row->ml_name) == name)
                return reinterpret_cast<const void*>(row->ml_meth);
        return nullptr;
    };
    const PyMethodDef* utils = qoz::PyLibQozUtils::ROWS;
    // Each row names a function of the utils table and the table and name it must be identical to.
    // Three aliases lie within utils; stop_demo is looked up in the app module's table.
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
    // The expected texts and numbers come from the host's C interface in the same process. The
    // test thus checks how the bindings pass the answers on and stays independent of the machine
    // it runs on.
    const char* app_dir = nullptr;
    ASSERT_EQ(qoz_utils_get_host_app_dir(&app_dir), 1);
    const char* libs_dir = nullptr;
    ASSERT_EQ(qoz_utils_get_scripting_libs_dir(&libs_dir), 1);
    const char* command_line = nullptr;
    ASSERT_EQ(qoz_utils_get_command_line(&command_line), 1);
    int version[4] = {};
    qoz_utils_get_version(&version[0], &version[1], &version[2], &version[3]);
    // The buffers start zeroed, so one that the host leaves untouched reads as an empty text and
    // not as stray bytes.
    char hw_platform[128] = {};
    qoz_utils_get_hw_platform(hw_platform);
    char os_name[128] = {};
    char codename[128] = {};
    int os_version[3] = {};
    qoz_utils_get_os_info(os_name, codename, &os_version[0], &os_version[1], &os_version[2]);
    // Imitates Python's repr of a str, with a null pointer read as the empty text. It adds quotes
    // and no escapes, so it matches only for texts without quotes, backslashes or control
    // characters.
    const auto quoted = [](const char* text) { return "'" + std::string(text ? text : "") + "'"; };
    const std::string version_tuple = "(" + std::to_string(version[0]) + ", " +
                                      std::to_string(version[1]) + ", " +
                                      std::to_string(version[2]) + ", " +
                                      std::to_string(version[3]) + ")";
    const std::string os_tuple = "(" + quoted(os_name) + ", " + quoted(codename) + ", " +
                                 std::to_string(os_version[0]) + ", " +
                                 std::to_string(os_version[1]) + ", " +
                                 std::to_string(os_version[2]) + ")";
    // Fixed answers come first, then those compared with the host's own. On this system the CPU
    // usage calls answer zeros, the file dialogs an empty text with 0, and get_date_str an empty
    // text. With no core running, get_demo_dir has no directory to give and answers None, while
    // the clocks read 0.0.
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
    // sys_exec answered None above, which alone would not tell whether it ran the command. The
    // absent file shows that touch was not started.
    EXPECT_FALSE(TempFolder::exists("/tmp/zorvane_sys_exec_ran"));
}

TEST_F(PyLibUtilsTest, ColoursAndVectors)
{
    // '#ff8000' has the green byte 0x80, and 128 / 255 is 0.50196. The short form doubles its
    // digits, so '#f80' has 0x88, and 136 / 255 is 0.53333. Five digits fit neither form and give
    // zeros. A vector of no length normalizes to zeros instead of dividing by zero, and (3, 0,
    // -4), of length 5, gives 0.6 and -0.8. The root of -1 is a NaN, recognised here by being
    // unequal to itself.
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
    // The seed fixes the sequence and the engine's own rnd records the first three numbers. The
    // same seed below starts the sequence again, so the script must draw the same three, one per
    // call. Another user of rand between the seeding and the draws would shift them.
    std::srand(1234);
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(vyk::Math::rnd(0.0f, 1.0f));
    std::srand(1234);
    ASSERT_TRUE(run("drawn = [kq_utils.random() for _ in range(3)]"));
    for (size_t i = 0; i < expected.size(); ++i) {
        char exact[64];
        // "%a" writes the float as exact hexadecimal and float.fromhex reads it back without
        // rounding. Equality can then be demanded, where a decimal text might differ in the last
        // digit.
        std::snprintf(exact, sizeof exact, "%a", static_cast<double>(expected[i]));
        EXPECT_EQ(outcome_of("drawn[" + std::to_string(i) + "] == float.fromhex('" + exact + "')"),
                  "True")
            << exact;
    }
    // 20000 draws look for a value outside the closed range. The second row asks for more than 90
    // different values in 100, which leaves room for a few chance repeats but not for a stuck
    // generator.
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
    // _read_buffer answers None and shows what it received through a log line alone, so the checks
    // are made on the captured log. It takes both str and bytes, and the bytes row begins with a
    // zero byte to show that the size does not stop there.
    expect_cases({
        {"kq_utils.trace('utils trace line')", "None"},
        {"kq_utils._read_buffer('abcd', 320, 200)", "None"},
        {"kq_utils._read_buffer(b'\\x00\\x01\\x02', 7, 9)", "None"},
        {"kq_utils._read_buffer('é', 1, 1)", "None"},
        {"kq_utils._read_buffer('abcd', 320)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.trace(b'bytes')", "TypeError: argument 1 must be str, not bytes"},
    });
    // Looks for the text anywhere in a line, so whatever else the log puts on that line does not
    // matter.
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
    // The request must be clear at the start, or the last check would pass without the call having
    // done anything.
    ASSERT_FALSE(qoz_app_get_stop_demo_state());
    // A call with an argument too many is refused before it acts, so the state is read again
    // before the valid call sets it.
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
    // Read as an unsigned 32-bit number, -1 would be a delay of about 49 days. The two negative
    // rows and the zero row together must return within 100 ms.
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(-1)"), "None");
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(-2147483648)"), "None");
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(0)"), "None");
    EXPECT_LT(milliseconds_since(start), 100);
    start = Clock::now();
    // A fractional delay is accepted and waits at least its whole milliseconds. Only a lower bound
    // is checked, because a system may wake a thread late but not early.
    EXPECT_EQ(outcome_of("kq_utils.thread_sleep(60.9)"), "None");
    EXPECT_GE(milliseconds_since(start), 60);
    start = Clock::now();
    // 2 ** 40 does not fit the 32-bit integer the parser reads, so Python raises before any
    // waiting. The time limit after these rows shows that no refused call slept.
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
    // The two scripts communicate through these globals. They are set before the thread starts,
    // since the loop below reads them from its first round.
    ASSERT_TRUE(run("import time\nsleep_began = None\nsleeper_awake = 0\nframes_while_asleep = 0"));
    qoz::Script sleeper;
    sleeper.set_name("sleeper");
    sleeper.set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    sleeper.set_source_code(
        "sleep_began = time.monotonic()\nkq_utils.thread_sleep(200)\nsleeper_awake = 1\n");
    // std::launch::async forces a real second thread. A deferred call would not begin until get(),
    // and the loop below would then wait its full ten seconds for a sleeper that had not started.
    std::future<bool> sleeping = std::async(std::launch::async, [&sleeper] {
        return host().execute_script(&sleeper, false);
    });
    const Clock::time_point start = Clock::now();
    // Runs until the sleeper reports that it is awake, or for ten seconds if it never does. Each
    // round needs the interpreter, so a sleep that kept the lock would block this thread inside
    // run or global_repr.
    while (global_repr("sleeper_awake") != "1" && milliseconds_since(start) < 10000) {
        // Counts a round only between the start and the end of the sleep. Rounds before the other
        // thread has begun prove nothing and are left out.
        EXPECT_TRUE(run("if sleep_began is not None and not sleeper_awake:\n"
                        "    frames_while_asleep += 1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits for the thread and hands over its result. The thread uses sleeper by reference, so it
    // has to be finished before the script is cleaned up and goes out of scope.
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
        // Without this the window would have no interpreter for Python script nodes, and
        // exe_script could not run the ones a test adds.
        window->set_python_module(&host());
        ASSERT_TRUE(run("import kq_utils"));
    }

    // Adds a Python script node to the running core's scene. The name is set on the node and on
    // the script inside it, so both agree on what exe_script is given. Callers count the runs
    // exactly, which relies on the script running when it is asked for by name and at no other
    // time.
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
    // The script adds to bumps, which fails on a global that does not exist, so the counter is set
    // before the first call.
    ASSERT_TRUE(run("bumps = 0"));
    // The four inline calls that name bump leave the counter at 4, the one with a last argument of
    // -1 included. An unknown name answers None and runs nothing, and the refused calls leave the
    // count alone. The last row starts the script on a thread and may return before it has run.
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
    // The threaded run finishes at a time of its own, so the fifth bump is waited for and not read
    // straight away.
    EXPECT_TRUE(eventually([] { return global_repr("bumps") == "5"; }));
}

TEST_F(PyLibUtilsCoreTest, DroppedFilesByIndexAndTheEmptyTextPastThem)
{
    // The second name contains a space, which must come through unchanged.
    ASSERT_TRUE(core->drop_files_add("/data/first.obj"));
    ASSERT_TRUE(core->drop_files_add("/data/second one.png"));
    // Indices 0 and 1 give the files in the order they were added. Past the end and below zero the
    // answer is the empty text and not None, so a script can use the result as a str without a
    // check.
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
    // The clock's values differ from run to run, so types are checked and, for the uptime, that it
    // is not negative. The demo directory is a str here, where the test without a core gets None.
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
    // A square window with an even side puts the centre between pixels 31 and 32, which the tests
    // use to divide it into quarters.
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
        // The text is drawn without regard to depth, so whatever the depth buffer holds cannot
        // hide a glyph.
        renderer->set_depth_test_state(false);
        // 3D text: clip space is the window.
        vyk::mat4 identity;
        // With both matrices set to identity, the position given to font_render3d is already a
        // clip-space position: (0, 0, 0) lands at the middle of the window.
        identity.identity();
        renderer->set_projection_matrix(identity, true);
        renderer->set_view_matrix(identity, true);
    }

    // Counts the font nodes in the scene, which shows whether a creation left one behind
    // regardless of what it answered.
    size_t num_fonts()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT);
    }

    // The window's lit pixels after `draw`, on a black window.
    hosttest::PixelSet lit_after(const std::string& draw)
    {
        // The window starts black on every call, so the pixels found lit afterwards come from this
        // draw and not from an earlier one.
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(run(draw)) << draw;
        return hosttest::lit_pixels(SIZE, SIZE);
    }

    // Every lit pixel inside x0 <= x < x1, y0 <= y < y1 (from the bottom), and some lit.
    static void expect_lit_within(const hosttest::PixelSet& lit, int x0, int y0, int x1, int y1)
    {
        // The lower bound is needed because the loop below would accept an empty set. The upper
        // limits of the rectangle are exclusive and the lower ones inclusive.
        EXPECT_GT(lit.size(), 10u);
        for (const auto& p : lit)
            EXPECT_TRUE(p.first >= x0 && p.first < x1 && p.second >= y0 && p.second < y1)
                << p.first << ", " << p.second;
    }

    vyk::Renderer* renderer = nullptr;
};

TEST_F(PyLibUtilsBitmapFontTest, TextDrawsInTheFontsViewportAndAt3DPositions)
{
    // The file named here does not exist. The font is created all the same, since these glyphs
    // come from the renderer and not from a font file.
    ASSERT_TRUE(run("font = kq_utils.font_create('unused.ttf', 40)"));
    EXPECT_EQ(outcome_of("type(font) is int and font > 0"), "True");
    EXPECT_EQ(num_fonts(), 1u);
    // The window's size: the text starts at its top-left corner.
    expect_lit_within(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, 'HH')"), -1,
                      SIZE / 2, SIZE / 2, SIZE);
    // The bottom-right quarter; y of the viewport counts from the bottom.
    EXPECT_EQ(outcome_of("kq_utils.font_set_viewport_info(font, 32, 0, 32, 32)"), "None");
    // The lower x bound is 31 and not 32, which leaves one pixel for a glyph that starts on the
    // viewport's edge. The top bound stays at 32, so text placed in the wrong half would fail.
    expect_lit_within(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, 'HH')"),
                      SIZE / 2 - 1, 0, SIZE, SIZE / 2);
    // The origin of clip space is the window's centre.
    expect_lit_within(lit_after("kq_utils.font_render3d(font, 0, 0, 0, 1, 1, 1, 1, 'HH')"),
                      SIZE / 2, SIZE / 2 - 8, SIZE, SIZE / 2 + 16);
    // Nothing for an empty text, an id that names no font or a refused argument.
    EXPECT_TRUE(lit_after("kq_utils.font_render(font, 0, 0, 1, 1, 1, 1, '')").empty());
    // font + 999 is an id no font has. The call draws nothing and raises nothing, so the script
    // still counts as having run.
    EXPECT_TRUE(lit_after("kq_utils.font_render(font + 999, 0, 0, 1, 1, 1, 1, 'HH')").empty());
    EXPECT_TRUE(lit_after("kq_utils.font_render3d(font + 999, 0, 0, 0, 1, 1, 1, 1, 'HH')").empty());
    // The script catches the TypeError itself, because lit_after expects its script to succeed.
    // The empty window then shows that the refused text was not drawn.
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
    // The refused font_create above must not have left a node in the scene, so there is still the
    // one font from the start.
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
    // Builds the 18-byte TGA header from zeros. Byte 2 is the image type, 2 for uncompressed true
    // colour. Bytes 12 and 14 are the low bytes of width and height, so 32 fits without touching
    // the high bytes, and byte 16 gives 24 bits per pixel. The 32 * 32 * 3 = 3072 colour bytes
    // follow directly.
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

// The page sampler is given no unit, so it keeps its default of 0, the unit lit_after binds the
// page to. Alpha is fixed at 1, which leaves the page's colour alone to decide whether a pixel is
// lit.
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
        // The path of a scene file makes its folder the base for relative names, so 'fonts/' in
        // the tests means the folder created next. The file scene.xml itself is not written here.
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        // The folder has to exist before the description and its page image can be written into
        // it. The description names white.tga alone, so both files stand side by side.
        ASSERT_EQ(mkdir(folder.path("fonts").c_str(), 0700), 0);
        TempFolder::write(folder.path("fonts/blocks.xml"), DESCRIPTION);
        TempFolder::write(folder.path("fonts/white.tga"), white_page_tga());
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        // The text is drawn with whichever program is bound, so the fixture brings its own. The
        // two sources are the vertex and the fragment shader; the other stages are left out.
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
        // Draws one script's text with known state: full viewport, no depth test, black window,
        // the page on unit 0 and the test's program bound. The state is set on each call, since
        // the scripts run between the calls.
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        vyk::Texture* page = window->fetch_VYK_texture(texture_id);
        EXPECT_NE(page, nullptr);
        // EXPECT_NE reports a missing page but does not leave the function. The early return does,
        // before the pointer is used, and an empty set then fails the comparison with the glyph.
        if (!page)
            return {};
        // The unit is selected explicitly, because a bind goes to whichever unit was made active
        // last.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, page->get_data_ptr()->opengl_texture_id);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_TRUE(run(draw)) << draw;
        program->unbind(renderer);
        // GL keeps an error until it is read, so this also catches one raised by the font calls in
        // the script.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    // The pixels of an 'A' queued at (x, y), y from the top.
    static hosttest::PixelSet glyph_a_at(int x, int y)
    {
        // Computes the rectangle from the description: 1 right of the pen, 2 below it, 10 wide and
        // 12 high, with y turned to count from the bottom. For (8, 10) in a window 48 high the
        // rows run from 48 - 10 - 2 - 12 = 24 to 35 and the columns from 9 to 18, 120 pixels in
        // all.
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
    // Asking a second time must give the same id, so the page texture is handed out again and not
    // loaded anew.
    EXPECT_EQ(outcome_of("kq_utils.font_bm_get_charset_texture(bm) == page"), "True");
    const int page = std::stoi(global_repr("page"));
    const hosttest::PixelSet glyph = glyph_a_at(8, 10);
    // The order of the calls matters: the reset drops what was queued before, the draw call queues
    // the text, the update turns the queue into what is drawn, and the render puts it on the
    // window.
    const hosttest::PixelSet text_2d =
        lit_after(page, "kq_utils.font_bm_draw_reset(bm)\n"
                        "kq_utils.font_bm_draw_text_2d(bm, 8, 10, 1, 1, 1, 1, 'A')\n"
                        "kq_utils.font_bm_update(bm, 0)\n"
                        "kq_utils.font_bm_render(bm)");
    // The sets must be identical, so a glyph that is one pixel off or has an unlit edge fails. The
    // message gives the bounds of both sets, which shows the direction of a shift.
    EXPECT_TRUE(text_2d == glyph) << describe(text_2d) << " for " << describe(glyph);
    // A 3D text at the same place: y of a 3D position grows upwards.
    const hosttest::PixelSet text_3d =
        lit_after(page, "kq_utils.font_bm_draw_reset(bm)\n"
                        "kq_utils.font_bm_draw_text_3d(bm, 8, -10, 0, 1, 1, 1, 1, 'A')\n"
                        "kq_utils.font_bm_update(bm, 1)\n"
                        "kq_utils.font_bm_render(bm)");
    // In 2D the text was queued 10 down from the top. Here y is -10, because the shader puts 0 at
    // the top edge and lets y grow upwards, so both forms have to cover the same pixels.
    EXPECT_TRUE(text_3d == glyph) << describe(text_3d) << " for " << describe(glyph);
    // An update and a render of an emptied queue must draw nothing. Otherwise the text of the
    // previous call would still be seen.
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
    // The folder is placed directly in front of the file's name, so the absolute form needs its
    // closing slash just as 'fonts/' has one.
    const std::string absolute = folder.path("fonts") + "/";
    // The first two creations fail for different reasons: a description that is not there, and a
    // relative folder given with a last argument of 1 instead of 0. Calls on an id that names no
    // font answer 0 or None and raise nothing.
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
    // Counted before the creation that succeeds, so a node left behind by a failed one cannot be
    // mistaken for it. The count of one afterwards confirms that the counter does see fonts.
    EXPECT_EQ(num_fonts(), 0u);
    EXPECT_EQ(outcome_of("kq_utils.font_bm_create('blocks.xml', '" + absolute + "', 2) > 0"),
              "True");
    EXPECT_EQ(num_fonts(), 1u);
}

// ---- Screenshots, shared variables, user libraries, the progress bar and file conversion ----

const std::string FULL_LIBRARY = std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_full_x64.so";
// A library that has a frame entry point but lacks others, such as start. It serves to show what
// the calls answer when the function they want is absent. The directory macro must end in a
// separator, since the name is joined to it directly.
const std::string FRAME_ONLY_LIBRARY =
    std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_frame_only_x64.so";

struct Rgb {
    // int and not unsigned char, so differences between two colours can be negative and colours
    // can be written as plain numbers.
    int r, g, b;
};

// A picture decoded back from its file, rows from the top.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Gives an empty rgb when the file is missing or cannot be decoded. Callers need no separate
// check, because all_near refuses such a picture.
Decoded decode(const std::string& file)
{
    Decoded decoded;
    int components = 0;
    // The final 3 asks stb for three channels whatever the file holds, and components receives the
    // file's own number, which is not used. The length computed below depends on that 3.
    unsigned char* pixels =
        stbi_load(file.c_str(), &decoded.width, &decoded.height, &components, 3);
    if (pixels) {
        // The pixels are copied before stb's buffer is released, so the result owns its bytes.
        decoded.rgb.assign(pixels, pixels + 3 * decoded.width * decoded.height);
        stbi_image_free(pixels);
    }
    return decoded;
}

// Every pixel within 2 of the colour.
::testing::AssertionResult all_near(const Decoded& picture, const Rgb& expected)
{
    // Without this check a picture with no pixels would pass, as the loop below would find nothing
    // to object to.
    if (picture.rgb.empty())
        return ::testing::AssertionFailure() << "no picture";
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const Rgb seen = {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
        // JPEG is lossy, so even a flat colour can come back slightly changed. The channels are
        // compared one by one and the first pixel out of range is named by its byte offset.
        if (std::abs(seen.r - expected.r) > 2 || std::abs(seen.g - expected.g) > 2 ||
            std::abs(seen.b - expected.b) > 2)
            return ::testing::AssertionFailure()
                   << "(" << seen.r << ", " << seen.g << ", " << seen.b << ") at byte " << i;
    }
    return ::testing::AssertionSuccess();
}

bool starts_as_jpeg(const std::string& file)
{
    // A JPEG file begins with the bytes FF D8. The length is tested first, so a missing or very
    // short file gives false instead of an access past the end.
    const std::vector<unsigned char> bytes = TempFolder::read(file);
    return bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

std::string text_of(const std::string& file)
{
    // Built from the byte range, so a zero byte in the file would be kept and not end the text.
    const std::vector<unsigned char> bytes = TempFolder::read(file);
    return std::string(bytes.begin(), bytes.end());
}

// The window's scene lives in a folder of the test's own, and the image codecs are started.
class PyLibUtilsFilesTest : public PyLibUtilsCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PyLibUtilsCoreTest::SetUp());
        // As the engine kernel's start does: the stb codec writes the files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // Names given as relative to the scene resolve to the test's own folder, which is where
        // the first screenshot is expected to appear.
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        ASSERT_TRUE(run("folder = '" + folder.path("") + "'"));
    }

    TempFolder folder;
};

TEST_F(PyLibUtilsFilesTest, ScreenshotsAreJpegsOfTheClearColour)
{
    // The colour is chosen to be exact in bytes: 204, 51 and 102 over 255 are 0.8, 0.2 and 0.4.
    // Three different channels also reveal a swapped red and blue.
    const Rgb clear = {204, 51, 102};
    vyk::Renderer* renderer = window->get_renderer();
    renderer->set_viewport(nullptr, 0, 0, WIDTH, HEIGHT);
    renderer->clear_color_buffer(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1);
    // Waits until the clear has been carried out, so that the screenshots read a finished window.
    renderer->finish_pipeline();
    // The last argument of do_screenshot is 0 for a name beside the scene and 1 for a full path.
    // The part shot asks for 16 by 24 pixels starting at (8, 8), and its file must have that size
    // and not the window's.
    expect_cases({
        {"kq_utils.do_screenshot('beside.jpg', 0)", "None"},
        {"kq_utils.do_screenshot(folder + 'absolute.jpg', 1)", "None"},
        {"kq_utils.do_screenshot_v2(folder + 'whole.jpg', 1)", "None"},
        {"kq_utils.do_screenshot_v3(folder + 'part.jpg', 8, 8, 16, 24, 0)", "None"},
        // JPEG whatever the name and the format say.
        {"kq_utils.do_screenshot_v4(folder + 'named.png', 0, 0, 32, 16, 1, 'png', '')", "None"},
        {"kq_utils.do_screenshot(b'bytes.jpg', 0)", "TypeError: argument 1 must be str, not bytes"},
        {"kq_utils.do_screenshot_v3(folder + 'short.jpg', 0, 0, 16, 16)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"kq_utils.do_screenshot_v4(folder + 'open.jpg', 0, 0, 16, 16, 0, 'jpg')",
         "TypeError: function takes exactly 8 arguments (7 given)"},
    });
    const struct {
        const char* file;
        int width, height;
    } shots[] = {
        {"beside.jpg", WIDTH, HEIGHT}, {"absolute.jpg", WIDTH, HEIGHT},
        {"whole.jpg", WIDTH, HEIGHT},  {"part.jpg", 16, 24},
        {"named.png", 32, 16},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.file);
        // The size and colour checks would pass for a PNG as well, so the first bytes are looked
        // at too. They show that named.png holds a JPEG in spite of its name.
        EXPECT_TRUE(starts_as_jpeg(folder.path(shot.file)));
        const Decoded picture = decode(folder.path(shot.file));
        EXPECT_EQ(picture.width, shot.width);
        EXPECT_EQ(picture.height, shot.height);
        EXPECT_TRUE(all_near(picture, clear));
    }
    // The refused calls had usable file names, so a file would exist if the shot had been taken
    // before the arguments were checked.
    for (const char* refused : {"bytes.jpg", "short.jpg", "open.jpg"})
        EXPECT_FALSE(TempFolder::exists(folder.path(refused))) << refused;
}

TEST_F(PyLibUtilsCoreTest, SharedVariablesHoldScalarsTextsAndArrays)
{
    // One plain variable and one array of each element type, with the counts chosen so that the
    // last valid index is 2, 1 and 1.
    ASSERT_TRUE(run("sv = kq_utils.shared_variable_create('py_scalars')\n"
                    "floats = kq_utils.shared_variable_create_array('py_floats', 'float', 3)\n"
                    "ints = kq_utils.shared_variable_create_array('py_ints', 'integer', 2)\n"
                    "texts = kq_utils.shared_variable_create_array('py_texts', 'string', 2)"));
    // The rows depend on their order, as each reads what earlier ones wrote. The plain variable
    // holds its floats, integers and text side by side: the last row still reads (1.5, -2.0, 3.25,
    // 4.0) although integers and a text were set in between. The refused setters must leave the
    // earlier text and floats in place.
    expect_cases({
        {"all(type(v) is int and v > 0 for v in (sv, floats, ints, texts))", "True"},
        {"len({sv, floats, ints, texts})", "4"},
        {"kq_utils.shared_variable_is_exist('py_scalars')", "1"},
        {"kq_utils.shared_variable_is_exist('py_nothing')", "0"},
        {"kq_utils.shared_variable_get_value_4f('py_scalars')", "(0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.shared_variable_set_value_4f('py_scalars', 1.5, -2, 3.25, 4)", "None"},
        {"kq_utils.shared_variable_get_value_4f('py_scalars')", "(1.5, -2.0, 3.25, 4.0)"},
        {"kq_utils.shared_variable_set_value_4i('py_scalars', 7, -8, 9, 2147483647)", "None"},
        {"kq_utils.shared_variable_get_value_4i('py_scalars')", "(7, -8, 9, 2147483647)"},
        {"kq_utils.shared_variable_set_value_str('py_scalars', 'héllo')", "None"},
        {"kq_utils.shared_variable_get_value_str('py_scalars')", "'héllo'"},
        // Arrays: an index past the count sets nothing and reads zero; -1 wraps past it.
        {"kq_utils.shared_variable_set_array_value_1f('py_floats', 2, 0.75)", "None"},
        {"kq_utils.shared_variable_set_array_value_1f('py_floats', 3, 9)", "None"},
        {"[kq_utils.shared_variable_get_array_value_1f('py_floats', i) for i in (0, 2, 3, -1)]",
         "[0.0, 0.75, 0.0, 0.0]"},
        {"kq_utils.shared_variable_set_array_value_1i('py_ints', 1, -5)", "None"},
        {"[kq_utils.shared_variable_get_array_value_1i('py_ints', i) for i in (0, 1, 2)]",
         "[0, -5, 0]"},
        {"kq_utils.shared_variable_set_array_value_str('py_texts', 1, 'second')", "None"},
        {"[kq_utils.shared_variable_get_array_value_str('py_texts', i) for i in (0, 1, 2)]",
         "['', 'second', '']"},
        // A float array holds no integers, and no variable holds no values.
        {"kq_utils.shared_variable_get_array_value_1i('py_floats', 2)", "0"},
        {"kq_utils.shared_variable_get_value_4f('py_nothing')", "(0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.shared_variable_get_value_4i('py_nothing')", "(0, 0, 0, 0)"},
        // A variable's text starts empty; only no variable gives None.
        {"kq_utils.shared_variable_get_value_str('py_floats')", "''"},
        {"kq_utils.shared_variable_get_value_str('py_nothing')", "None"},
        {"kq_utils.shared_variable_get_array_value_str('py_nothing', 0)", "None"},
        // No array of no elements.
        {"kq_utils.shared_variable_create_array('py_empty', 'float', 0)", "0"},
        {"kq_utils.shared_variable_is_exist('py_empty')", "0"},
        {"kq_utils.shared_variable_create_array('py_floats2', 'float')",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.shared_variable_get_array_value_1f('py_floats', 'one')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_utils.shared_variable_set_value_str('py_scalars', None)",
         "TypeError: argument 2 must be str, not None"},
        {"kq_utils.shared_variable_get_value_str('py_scalars')", "'héllo'"},
        {"kq_utils.shared_variable_set_value_4f('py_scalars', 1, 2, 3)",
         "TypeError: function takes exactly 5 arguments (4 given)"},
        {"kq_utils.shared_variable_get_value_4f('py_scalars')", "(1.5, -2.0, 3.25, 4.0)"},
    });
    for (const char* name : {"py_scalars", "py_floats", "py_ints", "py_texts"})
        EXPECT_EQ(outcome_of(std::string("kq_utils.shared_variable_kill('") + name + "')"), "None");
    // Once killed, the name behaves like one that was never created: it does not exist and reads
    // as zeros. Killing it again answers None and is no error.
    expect_cases({
        {"kq_utils.shared_variable_is_exist('py_scalars')", "0"},
        {"kq_utils.shared_variable_get_value_4f('py_scalars')", "(0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.shared_variable_kill('py_scalars')", "None"},
    });
}

// The fixture has one window: the scripts that share the variables run on two threads of their
// own, each with its own thread state of the interpreter, and the script API reads them too.
TEST_F(PyLibUtilsCoreTest, SharedVariablesReachTheScriptsOfOtherThreads)
{
    // Runs one script to its end on a new thread. get() waits for that thread, so the local script
    // outlives its use there and is cleaned up only when it has finished. The writer is therefore
    // done before the reader starts.
    const auto run_on_a_thread = [](const char* name, const char* source) {
        qoz::Script script;
        script.set_name(name);
        script.set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
        script.set_source_code(source);
        const bool ran = std::async(std::launch::async, [&script] {
                             return host().execute_script(&script, false);
                         }).get();
        host().cleanup_script(&script);
        return ran;
    };
    ASSERT_TRUE(run_on_a_thread(
        "writer", "kq_utils.shared_variable_create('py_crossing')\n"
                  "kq_utils.shared_variable_set_value_4f('py_crossing', 1, 2, 3, 4)\n"
                  "kq_utils.shared_variable_set_value_str('py_crossing', 'written')\n"));
    ASSERT_TRUE(run_on_a_thread(
        "reader", "read_4f = kq_utils.shared_variable_get_value_4f('py_crossing')\n"
                  "read_str = kq_utils.shared_variable_get_value_str('py_crossing')\n"));
    // The reader put what it saw into globals, which this thread reads. The numbers were written
    // as integers and come back as floats, because the 4f form stores floats.
    EXPECT_EQ(global_repr("read_4f"), "(1.0, 2.0, 3.0, 4.0)");
    EXPECT_EQ(global_repr("read_str"), "'written'");
    // Reads the same variable without Python, which shows that its values lie in the host and not
    // in an interpreter's globals.
    float values[4] = {};
    ASSERT_EQ(qoz_utils_shared_variable_get_value_4f(0, "py_crossing", values), 1);
    EXPECT_EQ(values[3], 4.0f);
    // And back: what another script sets through the script API, this thread's script reads.
    ASSERT_EQ(qoz_utils_shared_variable_set_value_4i(0, "py_crossing", 5, 6, 7, 8), 1);
    EXPECT_EQ(outcome_of("kq_utils.shared_variable_get_value_4i('py_crossing')"), "(5, 6, 7, 8)");
    // Killed from Python and checked through the C interface, so both sides agree that the
    // variable is gone.
    EXPECT_EQ(outcome_of("kq_utils.shared_variable_kill('py_crossing')"), "None");
    EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "py_crossing"), 0);
}

// Two windows of the kernel's core, each with a FRAME script of its own, run by its own render
// thread: the first window's script writes the variable, the second's reads it.
class PyLibUtilsTwoWindowsTest : public python_test::PythonTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(python_test::PythonTest::SetUp());
        ASSERT_TRUE(host().init_libs());
        // The steps build on one another: the kernel is initialised, then starts its core, and
        // only then is there a core to fetch.
        ASSERT_TRUE(qoz::Kernel::get()->init());
        ASSERT_TRUE(qoz::Kernel::get()->start_core3d());
        core = qoz::Kernel::get()->get_core3d();
        ASSERT_NE(core, nullptr);
    }

    void TearDown() override
    {
        // The core may be missing when SetUp stopped early, since TearDown runs in that case too.
        // The windows go before the kernel is cleaned up and destroyed.
        if (qoz::Core3D* current = qoz::Kernel::get()->get_core3d())
            current->kill_all_window3d();
        qoz::Kernel::get()->cleanup();
        qoz::Kernel::kill();
    }

    qoz::Window3D* window(vyk::Thread render_thread)
    {
        // The window is created with the recording renderer, whose plug-in is found through this
        // directory, so it has to be added first.
        hosttest::add_test_plugin_dir();
        // The render thread is passed in, which lets a test give one of its windows to another
        // thread.
        qoz::Window3D* made = core->create_window3d_v2(
            hosttest::RECORDING_RENDERER, render_thread, nullptr, nullptr, false, 64, 48, 32, 24,
            "Off", nullptr, 3, 2, false, false, false, false, 0, nullptr);
        EXPECT_NE(made, nullptr);
        // A failed creation is reported above and null is returned. The test checks both windows
        // before it uses them.
        if (made)
            made->set_python_module(&host());
        return made;
    }

    // A FRAME script of the window's own layer.
    void add_frame_script(qoz::Window3D* window, const char* name, const char* source)
    {
        qoz::SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
        node->set_name(name);
        node->get_script()->set_name(name);
        node->set_source_code(source);
        node->set_run_mode(qoz::SCRIPT_RUN_MODE_FRAME);
        node->set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
        // Copies the window's layer as it is at this moment, so the window must have been given
        // its layer id before a script is added for it.
        node->set_layer_id(window->get_layer_id());
    }

    qoz::Core3D* core = nullptr;
};

TEST_F(PyLibUtilsTwoWindowsTest, TheOtherWindowsScriptReadsTheVariableOnItsRenderThread)
{
    // Both scripts append to the one list, so it records not only what was read but also which
    // script came first.
    ASSERT_TRUE(run("import kq_utils\nruns = []"));
    // The reader renders on a thread of its own.
    std::promise<vyk::Thread> reader_thread;
    // Holds the reader's thread back until the windows, the scripts and the writer's frame are
    // done.
    std::promise<void> go;
    std::promise<bool> reader_ran;
    qoz::Window3D* reader = nullptr;
    // The thread first reports itself, so that a window can be made for it, and then waits. It
    // looks at reader only after go, by which time the variable has been assigned, and the promise
    // makes that assignment visible to it. A null reader gives false instead of a call on no
    // window.
    std::thread render_thread([&] {
        reader_thread.set_value(vyk::Thread());
        go.get_future().wait();
        reader_ran.set_value(reader && core->run_scripts_frame(reader));
    });
    qoz::Window3D* writer = window(vyk::Thread());
    reader = window(reader_thread.get_future().get());
    // A plain if and not a fatal assertion: returning here would destroy a std::thread that is
    // still joinable, which ends the program. Whatever happens, go is set and the thread is joined
    // below.
    if (writer && reader) {
        // Each window runs the scripts of its own layer.
        writer->set_layer_id(1);
        reader->set_layer_id(2);
        // Both scripts are added after the layer ids were set, since the nodes take over their
        // window's id. With different ids the writer's frame does not run the reader's script.
        add_frame_script(writer, "write",
                         "kq_utils.shared_variable_create('py_windows')\n"
                         "kq_utils.shared_variable_set_value_4i('py_windows', 1, 2, 3, 4)\n"
                         "runs.append('written')\n");
        add_frame_script(reader, "read",
                         "runs.append(kq_utils.shared_variable_get_value_4i('py_windows'))\n");
        // The nodes are compiled for both windows here, before either one runs its frame.
        for (qoz::Window3D* w : {writer, reader})
            EXPECT_TRUE(core->compile_script_nodes_v1(nullptr, w));
        // Runs on this thread, which is the writer's render thread, and returns before go is set.
        // The variable therefore exists before the reader's script asks for it.
        EXPECT_TRUE(core->run_scripts_frame(writer));
    }
    go.set_value();
    EXPECT_TRUE(reader_ran.get_future().get());
    render_thread.join();
    // 'written' must stand first and appear once, and the tuple must hold the writer's numbers. A
    // script run by the wrong window would add an entry or change the order.
    EXPECT_EQ(global_repr("runs"), "['written', (1, 2, 3, 4)]");
    EXPECT_EQ(outcome_of("kq_utils.shared_variable_kill('py_windows')"), "None");
}

TEST_F(PyLibUtilsCoreTest, AUserLibraryAnswersThroughItsEntryPointsAndDrawsIntoTheWindow)
{
    ASSERT_TRUE(run("lib = kq_utils.dylib_load('" + FULL_LIBRARY + "')"));
    // The library answers each entry point with a number of its own and keeps a text describing
    // the arguments it received. Reading that text after each call shows that they arrived whole
    // and in order. After the refused calls the text is still that of set_message, so the library
    // was not entered.
    expect_cases({
        {"type(lib) is int and lib > 0", "True"},
        {"kq_utils.dylib_start(lib, 3, 4, 'go')", "10"},
        {"kq_utils.dylib_get_message(lib).endswith(', 3, 4, go, null)')", "True"},
        {"kq_utils.dylib_stop(lib, 'bye')", "11"},
        {"kq_utils.dylib_get_message(lib)", "'stop(bye, null)'"},
        {"kq_utils.dylib_resize(lib, 640, 480, 'r')", "15"},
        {"kq_utils.dylib_get_message(lib)", "'resize(640, 480, r, null)'"},
        {"kq_utils.dylib_set_message(lib, 'hi')", "16"},
        {"kq_utils.dylib_get_message(lib)", "'set_message(hi)'"},
        {"kq_utils.dylib_set_message(lib, None)", "TypeError: argument 2 must be str, not None"},
        {"kq_utils.dylib_frame(lib, 0.5)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_utils.dylib_get_message(lib)", "'set_message(hi)'"},
    });
    // The library's frame draws into the window's current GL context, so the viewport is set to
    // the whole window first.
    glViewport(0, 0, WIDTH, HEIGHT);
    expect_cases({
        {"kq_utils.dylib_frame(lib, 0.25, 'clear 0.2 0.4 0.6 1')", "13"},
        {"kq_utils.dylib_get_message(lib)", "'frame(clear 0.2 0.4 0.6 1, null, 0.25)'"},
    });
    // The middle pixel must have the colour sent in the message: 0.2, 0.4 and 0.6 of 255 are 51,
    // 102 and 153. A margin of 2 allows for rounding in the framebuffer.
    unsigned char pixel[4] = {};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 51, 2);
    EXPECT_NEAR(pixel[1], 102, 2);
    EXPECT_NEAR(pixel[2], 153, 2);
    // Once unloaded the id names nothing: zeros and the empty text, never None.
    expect_cases({
        {"kq_utils.dylib_unload(lib)", "None"},
        {"kq_utils.dylib_stop(lib, 'again')", "0"},
        {"kq_utils.dylib_get_message(lib)", "''"},
        {"kq_utils.dylib_get_message(98765)", "''"},
        {"kq_utils.dylib_unload(98765)", "None"},
    });
}

TEST_F(PyLibUtilsCoreTest, MissingLibrariesAndEntryPointsGiveZerosAndTheEmptyText)
{
    ASSERT_TRUE(run("partial = kq_utils.dylib_load('" + FRAME_ONLY_LIBRARY + "')"));
    // The frame call is answered by the library itself, with 5. It has no start to call, so the
    // module answers 0, and its missing message gives the empty text.
    expect_cases({
        {"partial > 0", "True"},
        {"kq_utils.dylib_frame(partial, 1.0, '')", "5"},
        {"kq_utils.dylib_start(partial, 1, 2, '')", "0"},
        {"kq_utils.dylib_get_message(partial)", "''"},
        {"kq_utils.dylib_unload(partial)", "None"},
        {"kq_utils.dylib_load(b'lib.so')", "TypeError: argument 1 must be str, not bytes"},
    });
    // A path that leads to no file gives 0, so a script can test the id before using it.
    EXPECT_EQ(outcome_of("kq_utils.dylib_load('" + FULL_LIBRARY + ".missing')"), "0");
}

TEST_F(PyLibUtilsFilesTest, TheProgressBarAndFileConversionReachTheHost)
{
    // The window copies its caption into a buffer the caller supplies. The buffer starts zeroed
    // and the text is taken out as a string, so that it can be compared.
    const auto caption = [this] {
        char text[256] = {};
        window->get_progress_bar_caption(text, sizeof(text));
        return std::string(text);
    };
    EXPECT_EQ(outcome_of("kq_utils.set_progress_bar_percent(40)"), "None");
    EXPECT_EQ(window->progress_bar_percent.load(), 40.0f);
    EXPECT_EQ(outcome_of("kq_utils.set_progress_bar_caption('loading')"), "None");
    EXPECT_EQ(caption(), "loading");
    // 150 is above the range and is stored as 100, while the caption is taken over as usual.
    EXPECT_EQ(outcome_of("kq_utils.progress_bar_set(150, 'set')"), "None");
    EXPECT_EQ(window->progress_bar_percent.load(), 100.0f);
    EXPECT_EQ(caption(), "set");
    // The step is added to the stored value, so 100 - 30.5 gives 69.5. That number is exact in a
    // float, which allows a comparison without a margin.
    EXPECT_EQ(outcome_of("kq_utils.progress_bar_inc(-30.5, 'inc')"), "None");
    EXPECT_EQ(window->progress_bar_percent.load(), 69.5f);
    EXPECT_EQ(caption(), "inc");
    // The refused calls carry values that differ from the stored ones. The checks after them would
    // notice a percentage or caption that had been set before the parser objected.
    expect_cases({
        {"kq_utils.progress_bar_inc(5)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"kq_utils.set_progress_bar_caption(None)", "TypeError: argument 1 must be str, not None"},
        {"kq_utils.set_progress_bar_percent('50')", "TypeError: must be real number, not str"},
    });
    EXPECT_EQ(window->progress_bar_percent.load(), 69.5f);
    EXPECT_EQ(caption(), "inc");

    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The four bytes A, B, 0 and 255 make the 414200FF expected below, under a line that
    // gives their number.
    TempFolder::write(folder.path("in.bin"), std::string("AB\x00\xff", 4));
    expect_cases({
        {"kq_utils.convert_file_to_bin(folder + 'in.bin', folder + 'out.txt')", "None"},
        {"kq_utils.convert_file_to_bin(folder + 'in.bin')",
         "TypeError: function takes exactly 2 arguments (1 given)"},
    });
    EXPECT_EQ(text_of(folder.path("out.txt")), "\n4 BYTES\n414200FF");
}

// ---- Splines, picking and projection ----

TEST_F(PyLibUtilsCoreTest, SplinesTakeKeyframesByIndexAndSetAnswersZero)
{
    ASSERT_TRUE(run("s = kq_utils.spline_create()"));
    // Adding answers the new keyframe's index, 0 and then 1; its second argument is the time,
    // followed by the position. Setting takes an index before the time and answers 0 whether or
    // not the keyframe exists, so success can only be seen by reading the value back. Time 0 gives
    // the first keyframe and time 1 the second.
    expect_cases({
        {"type(s) is int and s > 0", "True"},
        {"kq_utils.spline_add_keyframe(s, 0, 0, 0, 0)", "0"},
        {"kq_utils.spline_add_keyframe(s, 1, 10, 20, 30)", "1"},
        {"kq_utils.spline_get_value(s, 0)", "(0.0, 0.0, 0.0)"},
        {"kq_utils.spline_get_value(s, 1)", "(10.0, 20.0, 30.0)"},
        // Past the last keyframe: the end keyframe.
        {"kq_utils.spline_get_value(s, 5)", "(10.0, 20.0, 30.0)"},
        {"kq_utils.spline_set_keyframe(s, 1, 1, 2, 4, 6)", "0"},
        {"kq_utils.spline_get_value(s, 1)", "(2.0, 4.0, 6.0)"},
        // Keyframes and splines that are not there change nothing and answer 0 all the same.
        {"kq_utils.spline_set_keyframe(s, 2, 1, 7, 7, 7)", "0"},
        {"kq_utils.spline_set_keyframe(s, -1, 1, 7, 7, 7)", "0"},
        {"kq_utils.spline_set_keyframe(98765, 0, 1, 7, 7, 7)", "0"},
        {"kq_utils.spline_get_value(s, 1)", "(2.0, 4.0, 6.0)"},
        {"kq_utils.spline_get_value(98765, 1)", "(0.0, 0.0, 0.0)"},
        {"kq_utils.spline_add_keyframe(98765, 0, 1, 1, 1)", "0"},
        {"kq_utils.spline_set_keyframe(s, 1, 1, 2, 4)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"kq_utils.spline_create(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
    // One keyframe makes no curve.
    ASSERT_TRUE(run("single = kq_utils.spline_create()\n"
                    "kq_utils.spline_add_keyframe(single, 0, 5, 5, 5)"));
    // The keyframe at (5, 5, 5) was added, yet the value is zeros: a curve needs a second keyframe
    // before it can be read.
    EXPECT_EQ(outcome_of("kq_utils.spline_get_value(single, 0)"), "(0.0, 0.0, 0.0)");
}

// A camera at (0, 0, 10) looking at the origin, 60 degrees over a 100 x 100 viewport, and a 2 x 2
// x 2 box about the origin.
class PyLibUtilsPickingTest : public PyLibUtilsCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PyLibUtilsCoreTest::SetUp());
        // rounded makes results comparable as text: it cuts them to four decimals, and adding 0.0
        // turns a -0.0 into 0.0, which would otherwise print with its sign. Both cameras share
        // position, target and viewport, so they differ in their projection alone.
        ASSERT_TRUE(run("import kq_camera, kq_mesh, kq_object\n"
                        "cam = kq_camera.create_persp(60, 1, 1, 100)\n"
                        "ortho = kq_camera.create_ortho(-2, 2, -2, 2, 1, 100)\n"
                        "for c in (cam, ortho):\n"
                        "    kq_camera.set_viewport(c, 0, 0, 100, 100)\n"
                        "    kq_camera.set_position(c, 0, 0, 10)\n"
                        "    kq_camera.set_lookat(c, 0, 0, 0, 1)\n"
                        "box = kq_mesh.create_box(2, 2, 2, 1, 1, 1)\n"
                        "def rounded(values):\n"
                        "    return tuple(round(v, 4) + 0.0 for v in values)"));
        ASSERT_EQ(outcome_of("cam > 0 and ortho > 0 and box > 0"), "True");
    }
};

TEST_F(PyLibUtilsPickingTest, ARayHitsTheBoxOrMissesWithMinusOneAndFourZeros)
{
    // The box reaches from -1 to 1, so a ray from z = 10 meets its front at distance 9, with the
    // normal pointing back along +z. Distance is measured in lengths of the direction: from z =
    // -10 with direction (0, 0, 2) the 9 units count as 4.5. A box has 12 triangles, which bounds
    // the index of the one hit. The results are the index, the distance and the normal.
    expect_cases({
        {"type(kq_utils.raycast_cast_ray(box, 0, 0, 10, 0, 0, -1)[0]) is int", "True"},
        {"0 <= kq_utils.raycast_cast_ray(box, 0, 0, 10, 0, 0, -1)[0] < 12", "True"},
        {"rounded(kq_utils.raycast_cast_ray(box, 0, 0, 10, 0, 0, -1)[1:])",
         "(9.0, 0.0, 0.0, 1.0)"},
        {"rounded(kq_utils.raycast_cast_ray(box, 0.5, 0, -10, 0, 0, 2)[1:])",
         "(4.5, 0.5, 0.0, -1.0)"},
        {"rounded(kq_utils.raycast_cast_ray_v2(box, 0, 0, 10, 0, 0, -1, 0)[1:])",
         "(9.0, 0.0, 0.0, 1.0)"},
        {"rounded(kq_utils.raycast_cast_ray_v2(box, 0, 0, 10, 0, 0, -1, 1)[1:])",
         "(9.0, 0.0, 0.0, 1.0)"},
        // Misses: beside the box, away from it, an object that is no mesh, no object at all.
        {"kq_utils.raycast_cast_ray(box, 5, 5, 10, 0, 0, -1)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray(box, 0, 0, 10, 0, 0, 1)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray(cam, 0, 0, 10, 0, 0, -1)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray(98765, 0, 0, 10, 0, 0, -1)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray_v2(box, 5, 5, 10, 0, 0, -1, 0)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray_v2(box, 5, 5, 10, 0, 0, -1, 1)", "(-1, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_cast_ray(box, 0, 0, 10, 0, 0)",
         "TypeError: function takes exactly 7 arguments (6 given)"},
        {"kq_utils.raycast_cast_ray_v2(box, 0, 0, 10, 0, 0, -1)",
         "TypeError: function takes exactly 8 arguments (7 given)"},
    });
}

// Rows of mouse positions grow downwards; the orthographic ray starts on the near plane at the
// pixel's place in the -2 to 2 square.
TEST_F(PyLibUtilsPickingTest, RaysThroughPixelsFollowTheCamera)
{
    // The camera stands at z = 10 with its near plane 1 ahead, so rays start at z = 9. The top row
    // lies 30 degrees above the axis, half the view angle, and the sine of 30 degrees gives the
    // 0.5. In the orthographic square, pixel 75 of 100 is -2 + 4 * 0.75 = 1 across, and as rows
    // grow downwards the same row number gives y = -1.
    expect_cases({
        {"rounded(kq_utils.raycast_get_ray(50, 50, cam))", "(0.0, 0.0, 9.0, 0.0, 0.0, -1.0)"},
        {"rounded(kq_utils.raycast_get_ray(50, 0, cam))[3:5]", "(0.0, 0.5)"},
        {"rounded(kq_utils.raycast_get_ray_ortho_cam(0, 0, ortho))",
         "(-2.0, 2.0, 9.0, 0.0, 0.0, -1.0)"},
        {"rounded(kq_utils.raycast_get_ray_ortho_cam(75, 75, ortho))",
         "(1.0, -1.0, 9.0, 0.0, 0.0, -1.0)"},
        // The perspective form of an orthographic camera still goes through the near plane.
        {"rounded(kq_utils.raycast_get_ray(50, 50, ortho))[3:]", "(0.0, 0.0, -1.0)"},
        {"kq_utils.raycast_get_ray(50, 50, 98765)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_get_ray(50, 50, box)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
        {"kq_utils.raycast_get_ray(50, 50)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
    });
}

// Window pixels, y up from the bottom edge: the look-at point is the viewport's centre.
TEST_F(PyLibUtilsPickingTest, TheLookAtPointProjectsOntoTheViewportsCentre)
{
    // The object stands at (1, 2, 0). Its local point (-1, -2, 0) is therefore the world's origin,
    // the point the cameras look at.
    ASSERT_TRUE(run("obj = kq_object.create()\n"
                    "kq_object.set_position(obj, 1, 2, 0)"));
    // The rows after set_viewport see the changed camera. With its corner at (4, 6) and a size of
    // 20 x 10, the viewport's centre is (4 + 10, 6 + 5) = (14, 11). The orthographic camera keeps
    // its own viewport and still gives (50, 50). The point (1, 0, 10) lies in the plane through
    // the camera, where the perspective division has no result, so the answer is zeros.
    expect_cases({
        {"rounded(kq_utils.project_3d_to_2d_v2(cam, 0, 0, 0, 1))", "(50.0, 50.0)"},
        {"rounded(kq_utils.project_3d_to_2d_v1(cam, obj, -1, -2, 0, 1))", "(50.0, 50.0)"},
        // In the object's frame, its own origin lies up and to the right.
        {"kq_utils.project_3d_to_2d_v1(cam, obj, 0, 0, 0, 1)[0] > 50", "True"},
        {"kq_camera.set_viewport(cam, 4, 6, 20, 10)", "None"},
        {"rounded(kq_utils.project_3d_to_2d_v2(cam, 0, 0, 0, 1))", "(14.0, 11.0)"},
        {"rounded(kq_utils.project_3d_to_2d_v2(ortho, 0, 0, 0, 1))", "(50.0, 50.0)"},
        // No camera, no object, or a point in the camera's own plane: zeros.
        {"kq_utils.project_3d_to_2d_v2(98765, 0, 0, 0, 1)", "(0.0, 0.0)"},
        {"kq_utils.project_3d_to_2d_v1(cam, 98765, 0, 0, 0, 1)", "(0.0, 0.0)"},
        {"kq_utils.project_3d_to_2d_v2(cam, 1, 0, 10, 1)", "(0.0, 0.0)"},
        {"kq_utils.project_3d_to_2d_v2(cam, 0, 0, 0)",
         "TypeError: function takes exactly 5 arguments (4 given)"},
    });
}

// ---- Grids, shapes, lines and tripods drawn on a 64 x 64 window over -1 to 1 ----

class PyLibUtilsHelpersDrawnTest : public capitest::ColourViewGL {
protected:
    // Here the interpreter's start and its libraries are checked explicitly, because this fixture
    // comes from the C interface's drawing tests and not from the Python ones.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::ColourViewGL::SetUp());
        ASSERT_TRUE(host().is_started());
        ASSERT_TRUE(host().init_libs());
        ASSERT_TRUE(run("import kq_utils, kq_object"));
    }

    // The lit pixels after the Python `draw` on a cleared window.
    std::map<std::pair<int, int>, hosttest::Pixel> drawn(const std::string& draw)
    {
        // Clears first, so the map returned holds the pixels of this script's drawing and nothing
        // from an earlier call.
        clear();
        EXPECT_TRUE(run(draw)) << draw;
        return lit();
    }
};

TEST_F(PyLibUtilsHelpersDrawnTest, ALineDrawsBetweenItsPointsInItsColours)
{
    // The line starts without the positions and colours the test needs; the setters below supply
    // all four before it is drawn.
    ASSERT_TRUE(run("line = kq_utils.line_create()"));
    ASSERT_EQ(outcome_of("type(line) is int and line > 0"), "True");
    // From the centre of pixel (16, 48) to that of (48, 48).
    ASSERT_TRUE(run("low = " + std::to_string(ndc(16)) + "\nhigh = " + std::to_string(ndc(48))));
    expect_cases({
        {"kq_utils.line_set_start_position(line, low, high, 0)", "None"},
        {"kq_utils.line_set_end_position(line, high, high, 0)", "None"},
        {"kq_utils.line_set_start_color(line, 1, 0, 0, 1)", "None"},
        {"kq_utils.line_set_end_color(line, 1, 0, 0, 1)", "None"},
    });
    // Kept for a second use: it is checked pixel by pixel now and compared as a whole after the
    // setters that must not take effect.
    const auto red = drawn("kq_object.render(line)");
    ASSERT_FALSE(red.empty());
    // The line is horizontal, so its pixels lie in row 48 and between columns 16 and 48. Both ends
    // are red, so a pixel with much green would mean that a colour was lost or mixed.
    for (const auto& entry : red) {
        EXPECT_EQ(entry.first.second, 48) << entry.first.first;
        EXPECT_GE(entry.first.first, 16);
        EXPECT_LE(entry.first.first, 48);
        EXPECT_GT(entry.second[0], 200);
        EXPECT_LT(entry.second[1], 60);
    }
    // Setters on ids that name no line change nothing.
    expect_cases({
        {"kq_utils.line_set_end_position(98765, 0, 0, 0)", "None"},
        {"kq_utils.line_set_start_color(98765, 0, 1, 0, 1)", "None"},
        {"kq_utils.line_set_end_color(line, 0, 1, 0)",
         "TypeError: function takes exactly 5 arguments (4 given)"},
    });
    // Drawing again must give the same pixels with the same colours. The refused calls would have
    // moved the end point or turned the line green.
    EXPECT_EQ(drawn("kq_object.render(line)"), red);
}

TEST_F(PyLibUtilsHelpersDrawnTest, GridsBoxesSpheresAndCirclesAreMadeAndSized)
{
    // The four objects get their first sizes here, and the setters below change them. The box is
    // made green, which the later check of its pixels relies on.
    ASSERT_TRUE(run("grid = kq_utils.grid_create()\n"
                    "b = kq_utils.box_create(1, 1, 1, 0, 1, 0, 1)\n"
                    "sphere = kq_utils.sphere_create(0.5, 16, 1, 1, 1, 1)\n"
                    "circle = kq_utils.circle_create(0.5, 16, 1, 1, 1, 1)"));
    // The setters answer None whether or not they found their object. A circle passed to the
    // sphere's setter and an unknown id are ignored without an exception, so only the drawings
    // below show what took effect.
    expect_cases({
        {"all(type(v) is int and v > 0 for v in (grid, b, sphere, circle))", "True"},
        {"len({grid, b, sphere, circle})", "4"},
        {"kq_utils.grid_set_geometry_params(grid, 1, 1, 2, 2)", "None"},
        {"kq_utils.grid_set_lines_color(grid, 0, 0, 1, 1)", "None"},
        {"kq_utils.grid_set_main_lines_color(grid, 0, 1, 0, 1)", "None"},
        {"kq_utils.grid_set_main_x_axis_color(grid, 1, 0, 0, 1)", "None"},
        {"kq_utils.grid_set_main_z_axis_color(grid, 1, 1, 0, 1)", "None"},
        {"kq_utils.grid_set_display_lines_options(grid, 1, 1)", "None"},
        {"kq_utils.box_update_size(b, 1.5, 1.5, 1.5)", "None"},
        {"kq_utils.sphere_update_radius(sphere, 0.75)", "None"},
        {"kq_utils.circle_update_radius(circle, 0.75)", "None"},
        // A setter refuses another kind of object, quietly.
        {"kq_utils.sphere_update_radius(circle, 0.1)", "None"},
        {"kq_utils.box_update_size(98765, 1, 1, 1)", "None"},
        {"kq_utils.sphere_create(0.5, '16', 1, 1, 1, 1)",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_utils.box_create(1, 1, 1, 0, 1, 0)",
         "TypeError: function takes exactly 7 arguments (6 given)"},
        {"kq_utils.grid_set_display_lines_options(grid, 1)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
    });
    // A box of 1.5 about the centre: its edges 24 pixels either side of it; green as made.
    const auto box = drawn("kq_object.render(b)");
    ASSERT_FALSE(box.empty());
    // The starting values lie outside the possible range on opposite sides, so the first pixel
    // sets both.
    int left = VIEW;
    int right = -1;
    for (const auto& entry : box) {
        left = std::min(left, entry.first.first);
        right = std::max(right, entry.first.first);
        EXPECT_GT(entry.second[1], 200);
        EXPECT_LT(entry.second[0], 60);
    }
    // The window shows -1 to 1 on 64 pixels, 32 to the unit. Half of 1.5 is 0.75, which makes 24
    // pixels, so the edges are expected at 8 and 56. The original size of 1 would put them at 16
    // and 48, well outside the margin of one pixel.
    EXPECT_NEAR(left, 32 - 24, 1);
    EXPECT_NEAR(right, 32 + 24, 1);
    // The grid's main lines only: its border and axes, 1 x 1 about the centre.
    ASSERT_TRUE(run("kq_utils.grid_set_display_lines_options(grid, 1, 0)"));
    const auto grid = drawn("kq_object.render(grid)");
    EXPECT_FALSE(grid.empty());
    // With both kinds of line switched off the grid draws nothing. That also shows that the pixels
    // before came from the lines the option controls.
    ASSERT_TRUE(run("kq_utils.grid_set_display_lines_options(grid, 0, 0)"));
    EXPECT_TRUE(drawn("kq_object.render(grid)").empty());
}

TEST_F(PyLibUtilsHelpersDrawnTest, TheCameraTripodDrawsInItsRectangleThroughEitherRow)
{
    ASSERT_TRUE(run("import kq_camera\n"
                    "tripod_cam = kq_camera.create_persp(60, 1, 1, 100)\n"
                    "kq_camera.set_position(tripod_cam, 0, 0, 10)\n"
                    "kq_camera.set_lookat(tripod_cam, 0, 0, 0, 1)"));
    // True when there are lit pixels and all of them lie in the 32 x 32 square whose lower left
    // corner is given. An empty drawing is false, so a tripod that did not appear cannot pass as
    // being inside.
    const auto inside = [](const std::map<std::pair<int, int>, hosttest::Pixel>& lit, int x0,
                           int y0) {
        for (const auto& entry : lit)
            if (entry.first.first < x0 || entry.first.first >= x0 + 32 ||
                entry.first.second < y0 || entry.first.second >= y0 + 32)
                return false;
        return !lit.empty();
    };
    EXPECT_TRUE(
        inside(drawn("kq_utils.tripod_visualizer_camera_render(tripod_cam, 0, 0, 32, 32)"), 0, 0));
    // The same camera in the opposite quarter of the window. A drawing that ignored its rectangle
    // might happen to fit one of the two squares but not both.
    EXPECT_TRUE(
        inside(drawn("kq_utils.tripod_visualizer_camera_render(tripod_cam, 32, 32, 32, 32)"), 32,
               32));
    // Without a camera there is no orientation to show, so the window stays empty, and the call
    // raises nothing.
    EXPECT_TRUE(drawn("kq_utils.tripod_visualizer_camera_render(98765, 0, 0, 32, 32)").empty());
    EXPECT_EQ(outcome_of("kq_utils.tripod_visualizer_camera_render(tripod_cam, 0, 0, 32)"),
              "TypeError: function takes exactly 5 arguments (4 given)");
    ASSERT_TRUE(run("obj = kq_object.create()"));
    // Only the answer is checked for the object's tripod: None for an existing object as well as
    // for an id that names none.
    EXPECT_EQ(outcome_of("kq_utils.tripod_visualizer_object_render(obj)"), "None");
    EXPECT_EQ(outcome_of("kq_utils.tripod_visualizer_object_render(98765)"), "None");
}

}  // namespace py_lib_utils_test
