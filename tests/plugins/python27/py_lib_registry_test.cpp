// Registration of the Python modules: the 36 modules under a prefix, registering again, a
// second prefix, a module that cannot be made, and each filled module's methods in order.
#include "plugins/python27/py_lib_registry.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/log_mgr.h"
#include "host/core/utils.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_font.h"
#include "plugins/python27/py_lib_input.h"
#include "plugins/python27/py_lib_utils.h"
#include "plugins/python27/py_lib_window.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_lib_registry_test {

using py_outcome::outcome_of;
using PyLibRegistryTest = py_outcome::PyModulesTest;

// The modules in registration order, written out from the module table.
const char* const MODULES[] = {
    "kq_camera", "kq_gpu_program", "kq_input",      "kq_material",    "kq_mesh",
    "kq_model",  "kq_node",        "kq_object",     "kq_render_target", "kq_renderer",
    "kq_texture", "kq_utils",      "kq_vertex_pool", "kq_window",     "kq_app",
    "kq_opencl", "kq_polyline",    "kq_quorv",      "kq_skybox",      "kq_ps",
    "kq_physx3", "kq_light",       "kq_gpumon",     "kq_audio",       "kq_gpu_buffer",
    "kq_leap",   "kq_av",          "kq_nvg",        "kq_font",        "kq_logiled",
    "kq_rpi",    "kq_vr",          "kq_imgui",      "kq_asus_aura",   "kq_imagemagick",
    "kq_sqlite3",
};

// The module names as one Python list, with `prefix` in place of "kq_".
std::string module_list(const std::string& prefix)
{
    std::string list = "[";
    for (const char* name : MODULES)
        list += "'" + prefix + std::string(name).substr(3) + "', ";
    return list + "]";
}

bool register_all(const char* prefix)
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::py_register_all_libs(prefix);
    PyGILState_Release(state);
    return registered;
}

TEST_F(PyLibRegistryTest, AllThirtySixModulesImportUnderTheDefaultPrefix)
{
    ASSERT_EQ(std::size(MODULES), 36u);
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("kq_") + "] == " +
                         module_list("kq_")),
              "True");
}

TEST_F(PyLibRegistryTest, ANullPrefixRegistersTheDefaultNamesAgainInTheSameModules)
{
    ASSERT_TRUE(python_test::run("import kq_window\n"
                                 "window_module = kq_window\n"
                                 "old_getsize = kq_window.getsize\n"));
    ASSERT_TRUE(register_all(nullptr));
    EXPECT_EQ(outcome_of("__import__('kq_window') is window_module"), "True");
    // The functions are set again: the new ones replace the old.
    EXPECT_EQ(outcome_of("kq_window.getsize is not old_getsize"), "True");
    EXPECT_EQ(outcome_of("kq_window.getsize(999)"), "(0, 0)");
}

TEST_F(PyLibRegistryTest, ASecondPrefixAddsItsOwnModules)
{
    ASSERT_TRUE(register_all("second_"));
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("second_") +
                         "] == " + module_list("second_")),
              "True");
    EXPECT_EQ(outcome_of("__import__('second_window') is not __import__('kq_window')"), "True");
    EXPECT_EQ(outcome_of("__import__('second_window').getsize(999)"), "(0, 0)");
}

PyObject* answer_first(PyObject*, PyObject*) { return PyLong_FromLong(1); }
PyObject* answer_second(PyObject*, PyObject*) { return PyLong_FromLong(2); }

PyMethodDef FIRST_ROWS[] = {
    {"answer", answer_first, METH_VARARGS, ""},
    {"only_first", answer_first, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};
PyMethodDef SECOND_ROWS[] = {
    {"answer", answer_second, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

bool register_rows(const char* prefix, const char* name, PyMethodDef* rows)
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::QOZ_Python_Register_lib(prefix, name, rows);
    PyGILState_Release(state);
    return registered;
}

// A script that imported the module before keeps it and sees the new functions.
TEST_F(PyLibRegistryTest, RegisteringAgainReplacesFunctionsOfTheSameModule)
{
    ASSERT_TRUE(register_rows("test_", "again", FIRST_ROWS));
    ASSERT_TRUE(python_test::run("import test_again as imported_before"));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "1");
    ASSERT_TRUE(register_rows("test_", "again", SECOND_ROWS));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "2");
    EXPECT_EQ(outcome_of("imported_before.only_first()"), "1");
}

void collect(const char* text, void* lines) { static_cast<std::string*>(lines)->append(text); }

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A name that is not UTF-8 cannot name a module: each module is logged and the whole
// registration answers false, with no exception left behind.
TEST_F(PyLibRegistryTest, AModuleThatCannotBeMadeIsLoggedAndFailsTheRegistration)
{
    if (!vyk::LogMgr::get()->get_default_log()) {
        ASSERT_TRUE(vyk::LogMgr::get()->start(nullptr, true));
    }
    std::string log;
    qoz::Utils::trace_install_callback(&collect, &log);
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::py_register_all_libs("\xff_");
    const bool exception_left = PyErr_Occurred() != nullptr;
    PyGILState_Release(state);
    qoz::Utils::trace_uninstall_callback();

    EXPECT_FALSE(registered);
    EXPECT_FALSE(exception_left);
    EXPECT_EQ(count_of(log, "cannot be made"), 36u) << log;
    EXPECT_NE(log.find("window cannot be made"), std::string::npos) << log;
}

// ---- Each filled module's methods, written out from the module descriptions ----

struct ModuleMethods {
    const char* module;
    const PyMethodDef* rows;
    std::vector<std::string> names;
};

std::vector<std::string> row_names(const PyMethodDef* rows)
{
    std::vector<std::string> names;
    for (const PyMethodDef* row = rows; row->ml_name; ++row)
        names.push_back(row->ml_name);
    return names;
}

std::string python_list(const std::vector<std::string>& names)
{
    std::string list = "[";
    for (const std::string& name : names)
        list += "'" + name + "', ";
    return list + "]";
}

TEST_F(PyLibRegistryTest, EachModulesMethodsComeInItsTableOrder)
{
    const ModuleMethods modules[] = {
        {"kq_window", qoz::PyLibQozWindow::ROWS,
         {"getsize", "set_alpha", "set_position", "get_position", "get_screen_size",
          "timer_reset", "timer_get_milliseconds", "timer_get_seconds",
          "keyboard_update_buffer", "keyboard_clear_buffer", "keyboard_is_key_down",
          "keyboard_is_key_down_raw"}},
        {"kq_input", qoz::PyLibQozInput::ROWS,
         {"keyboard_is_key_down", "keyboard_update_buffer", "mouse_get_button_state",
          "mouse_getpos", "mouse_get_position", "mouse_get_wheel_delta",
          "mouse_reset_wheel_delta", "mouse_show_cursor"}},
        {"kq_app", qoz::PyLibQozApp::ROWS,
         {"get_run_mode", "get_benchmark_duration", "get_mem_test_size", "get_benchmark_params",
          "get_descriptor", "get_tessellation_levels", "set_benchmark_score", "stop_demo",
          "get_benchmark_display_score_state"}},
        {"kq_font", qoz::PyLibQozFont::ROWS,
         {"create", "create_v2", "build_texture", "update_texture_2d_array_layer", "get_texture",
          "get_text_width", "text_2d", "text_2d_v2", "text_3d", "clear", "update", "render",
          "set_scale", "map_gpu_memory_for_update"}},
        // The whole module as far as it is built: its device rows (cpu_get_*, ftgl_*, webcam_*,
        // spout_*) come with the device modules, so it holds 27 rows less than its full table.
        {"kq_utils", qoz::PyLibQozUtils::ROWS,
         {"cpu_usage_init", "cpu_usage_cleanup", "cpu_usage_update", "cpu_usage_get_core_count",
          "cpu_usage_get_physical_core_count", "cpu_usage_get_core_usage", "do_screenshot",
          "do_screenshot_v2", "do_screenshot_v3", "do_screenshot_v4", "drop_files_get_num_files",
          "drop_files_get_file_by_index", "exe_script", "exe_script_v2", "exe_script_v3",
          "set_thread_affinity_mask", "font_create", "font_set_viewport_info", "font_render",
          "font_render3d", "get_app_version", "get_app_dir", "get_demo_dir", "get_lib_dir",
          "get_command_line", "get_elapsed_time", "get_os_info", "get_platform",
          "get_platform_name", "get_hw_platform", "get_time_step", "get_uptime", "grid_create",
          "grid_set_geometry_params", "grid_set_lines_color", "grid_set_main_lines_color",
          "grid_set_main_x_axis_color", "grid_set_main_z_axis_color",
          "grid_set_display_lines_options", "hex_color_to_rgb", "is_rpi", "is_sbc",
          "is_tinker_board", "is_64bit", "nfd_open_dialog", "nfd_save_dialog", "nfd_pick_folder",
          "open_url", "progress_bar_set", "progress_bar_inc", "random", "raycast_cast_ray",
          "raycast_cast_ray_v2", "raycast_get_ray", "raycast_get_ray_ortho_cam",
          "shared_variable_create", "shared_variable_kill", "shared_variable_is_exist",
          "shared_variable_set_value_4f", "shared_variable_get_value_4f",
          "shared_variable_set_value_str", "shared_variable_get_value_str",
          "shared_variable_create_array", "shared_variable_set_array_value_1f",
          "shared_variable_get_array_value_1f", "shared_variable_set_array_value_1i",
          "shared_variable_get_array_value_1i", "shared_variable_set_array_value_str",
          "shared_variable_get_array_value_str", "sys_exec", "thread_sleep", "trace",
          "tripod_visualizer_camera_render", "stop_demo", "project_3d_to_2d_v1",
          "project_3d_to_2d_v2", "spline_create", "spline_add_keyframe", "spline_set_keyframe",
          "spline_get_value", "font_bm_create", "font_bm_get_charset_texture",
          "font_bm_draw_text_2d", "font_bm_draw_text_3d", "font_bm_draw_reset", "font_bm_update",
          "font_bm_render", "_read_buffer", "math_sqrt", "math_normalize_vec3", "math_length_vec3",
          "dylib_load", "dylib_unload", "dylib_start", "dylib_stop", "dylib_frame", "dylib_resize",
          "dylib_set_message", "dylib_get_message", "box_create", "box_update_size",
          "sphere_create", "sphere_update_radius", "circle_create", "circle_update_radius",
          "line_create", "line_set_start_position", "line_set_end_position", "line_set_start_color",
          "line_set_end_color", "get_vertex_size", "tripod_visualizer_camera_render",
          "tripod_visualizer_object_render", "get_date_str", "get_scripting_libs_dir",
          "get_host_app_dir", "get_scenegraph_dir", "convert_file_to_bin",
          "set_progress_bar_percent", "set_progress_bar_caption", "shared_variable_set_value_4i",
          "shared_variable_get_value_4i"}},
    };
    for (const ModuleMethods& m : modules) {
        EXPECT_EQ(row_names(m.rows), m.names) << m.module;
        for (const PyMethodDef* row = m.rows; row->ml_name; ++row) {
            EXPECT_EQ(row->ml_flags, METH_VARARGS) << m.module << "." << row->ml_name;
            EXPECT_NE(row->ml_doc, nullptr) << m.module << "." << row->ml_name;
        }
        // The module holds them, in that order, as built-in functions; a name listed twice
        // stays where its first row put it.
        EXPECT_EQ(outcome_of("[name for name, value in vars(__import__('" + std::string(m.module) +
                             "')).items() if type(value) is type(len)] == list(dict.fromkeys(" +
                             python_list(m.names) + "))"),
                  "True")
            << m.module;
    }
    EXPECT_EQ(outcome_of("__import__('kq_window').getsize.__doc__"),
              "'(win3d_id) - Returns the size of a 3d window.'");
}

}  // namespace py_lib_registry_test
