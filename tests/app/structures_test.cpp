// The settings record as no file and no option has touched it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/structures.h"
#include "tests/app/fresh_globals.h"

namespace {

// Resets the global settings record and compares its fields with their expected defaults. Numbers
// and flags are copied into two tables, each walked by one loop, while strings, pointers, ports
// and thread handles are compared one by one afterwards. The tables hold copies taken when they
// are built, so the reset has to come before them. The checks are EXPECT and not ASSERT, so one
// run lists all the defaults that differ.
struct Number {
    const char* field;
    double value;
    double expected;
};

struct Flag {
    // Only labels a failure. Nothing ties the text to the member read beside it, so the two are
    // kept in step by hand.
    const char* field;
    // Kept as bool, apart from the numbers, so that a failure prints true or false.
    bool value;
    bool expected;
};

TEST(SettingsRecord, UntouchedRecordHoldsTheDefaults)
{
    // G is shared by the tests of a process, so without this the values could be those an earlier
    // test left behind.
    reset_globals();
    // Brace initialization rejects the narrowing of an integer variable to double, so integer
    // fields need the cast; the fields without one are already floating point. A double holds
    // whole numbers up to 2^53 exactly, so values such as 640 or -1 survive the conversion.
    const std::vector<Number> numbers = {
        {"trace_level", static_cast<double>(G.trace_level), 3},
        {"window_width", static_cast<double>(G.window_width), 640},
        {"window_height", static_cast<double>(G.window_height), 480},
        // Keep values: the scene file's window settings stay.
        {"width", static_cast<double>(G.width), -1},
        {"height", static_cast<double>(G.height), -1},
        {"window_offset_x", static_cast<double>(G.window_offset_x), -1},
        {"window_offset_y", static_cast<double>(G.window_offset_y), -1},
        {"sw_renderer", static_cast<double>(G.sw_renderer), -1},
        {"gpu_index", static_cast<double>(G.gpu_index), -1},
        {"gl_core_profile", static_cast<double>(G.gl_core_profile), -1},
        {"gl_debug_profile", static_cast<double>(G.gl_debug_profile), -1},
        {"gl_color_bits", static_cast<double>(G.gl_color_bits), -1},
        {"gl_depth_bits", static_cast<double>(G.gl_depth_bits), -1},
        {"version_check_port", static_cast<double>(G.version_check_port), 80},
        // Every other number is 0.
        {"osx_version_major", static_cast<double>(G.osx_version_major), 0},
        {"tess_level_outer", G.tess_level_outer, 0},
        {"tess_level_inner", G.tess_level_inner, 0},
        {"vbo_usage", static_cast<double>(G.vbo_usage), 0},
        {"ibo_usage", static_cast<double>(G.ibo_usage), 0},
        {"scripting_error_level_high", static_cast<double>(G.scripting_error_level_high), 0},
        {"benchmark_duration_ms", static_cast<double>(G.benchmark_duration_ms), 0},
        {"benchmark_duration_sec", static_cast<double>(G.benchmark_duration_sec), 0},
        {"benchmark_score", static_cast<double>(G.benchmark_score), 0},
        {"fps_avg", G.fps_avg, 0},
        {"fps_max", G.fps_max, 0},
        {"fps_min", G.fps_min, 0},
        {"plugin_id_python27", static_cast<double>(G.plugin_id_python27), 0},
        {"plugin_id_sqlite3", static_cast<double>(G.plugin_id_sqlite3), 0},
        {"new_version_state", static_cast<double>(G.new_version_state.load()), 0},
        {"online_version_build", static_cast<double>(G.online_version_build), 0},
    };
    // EXPECT_EQ compares doubles exactly, with no tolerance, which suits defaults that are small
    // whole numbers.
    for (const Number& d : numbers)
        EXPECT_EQ(d.value, d.expected) << d.field;

    // The flags that start out true come first, then those that start out false. A new flag needs
    // its own row, since a field missing from the table goes unchecked.
    const std::vector<Flag> flags = {
        {"enable_traces", G.enable_traces, true},
        {"check_version", G.check_version, true},
        {"threaded_rendering", G.threaded_rendering, true},
        {"opengl_support_check", G.opengl_support_check, true},
        {"separate_render_thread", G.separate_render_thread, true},
        {"load_plugin_opencl", G.load_plugin_opencl, true},
        {"load_plugin_physx3", G.load_plugin_physx3, true},
        {"load_plugin_python27", G.load_plugin_python27, true},
        {"load_plugin_fbx", G.load_plugin_fbx, true},
        {"load_scene_request", G.load_scene_request, false},
        {"reload_scene_request", G.reload_scene_request, false},
        {"quit", G.quit, false},
        {"log_framerate", G.log_framerate, false},
        {"console_output", G.console_output, false},
        {"fullscreen", G.fullscreen, false},
        {"fullscreen_override", G.fullscreen_override, false},
        {"glinfo", G.glinfo, false},
        {"benchmark_log_score", G.benchmark_log_score, false},
        {"benchmark", G.benchmark, false},
        {"benchmark_display_score_box", G.benchmark_display_score_box, false},
        {"start_tcpip_server", G.start_tcpip_server, false},
    };
    for (const Flag& d : flags)
        EXPECT_EQ(d.value, d.expected) << d.field;

    EXPECT_EQ(G.app_name, "Zorvane");
    // The multisampling default is the word "Off", not an empty string, so code that tests for an
    // empty value would not see it as switched off.
    EXPECT_EQ(G.msaa, "Off");
    EXPECT_EQ(G.demofile, "");
    EXPECT_EQ(G.logfile_suffix, "");
    EXPECT_EQ(G.version_check_host, "");
    EXPECT_EQ(G.tcpip_server_address, "") << "the live-update server listens on loopback";
    EXPECT_EQ(G.tcp_server_port, 45000) << "the port the tools connect to";
    EXPECT_EQ(G.after_load_pause_ms, 100) << "the main loop's pause after a scene load";
    // The pointers are read with load(), which gives a plain pointer that EXPECT_EQ can compare
    // with nullptr and print.
    EXPECT_EQ(G.main_demo.load(), nullptr);
    EXPECT_EQ(G.main_window.load(), nullptr);
    EXPECT_EQ(G.tcp_server.load(), nullptr);
    EXPECT_TRUE(G.demo_list.empty());
    // pthread_t{} is the value-initialized handle, which the record holds until a thread is stored
    // in it. Comparing with == needs pthread_t to be an integer or pointer type, as it is on Linux
    // and macOS.
    EXPECT_EQ(G.update_check_thread, pthread_t{});
    EXPECT_EQ(G.tcp_server_thread, pthread_t{});
}

}  // namespace
