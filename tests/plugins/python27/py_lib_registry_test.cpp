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
#include "plugins/python27/py_lib_material.h"
#include "plugins/python27/py_lib_model.h"
#include "plugins/python27/py_lib_polyline.h"
#include "plugins/python27/py_lib_ps.h"
#include "plugins/python27/py_lib_skybox.h"
#include "plugins/python27/py_lib_vertex_pool.h"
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
        {"kq_material", qoz::PyLibQozMaterial::ROWS,
         {"create", "bind", "set_gpu_program", "get_gpu_program", "add_texture",
          "remove_texture"}},
        {"kq_model", qoz::PyLibQozModel::ROWS,
         {"create_from_file", "create_from_file_loader_3ds", "create_from_file_loader_assimp",
          "create_from_file_loader_assimp_v2", "create_from_file_loader_fbx",
          "create_from_file_loader_fbx_v2", "create_from_file_loader_obj",
          "create_from_file_loader_stl", "load_textures", "set_current_3d_obj_loader",
          "init_subsets"}},
        {"kq_skybox", qoz::PyLibQozSkybox::ROWS, {"create", "resize"}},
        {"kq_polyline", qoz::PyLibQozPolyline::ROWS,
         {"create", "create_v2", "set_vertex_position", "set_vertex_position_color",
          "set_vertex_color", "set_vertex_offsets", "set_vertex_draw_range", "wideline_create",
          "wideline_add_point", "wideline_reset_points", "wideline_set_line_width"}},
        {"kq_ps", qoz::PyLibQozParticleSystem::ROWS,
         {"create", "create_emitter_point", "create_action_gravity", "process_particles",
          "process_particle_emitters", "process_particle_actions", "update_particles_lifetime",
          "get_num_alive_particles", "emitter_set_particle_rate_and_speed",
          "emitter_set_spawn_directions", "action_set_gravity"}},
        {"kq_vertex_pool", qoz::PyLibQozVertexPool::ROWS,
         {"create", "render", "vertex_set_position", "vertex_get_position", "vertex_set_color",
          "vertex_get_color", "vb_map", "vb_unmap", "vb_set_vertex_position",
          "vb_get_vertex_position", "vb_set_vertex_color", "vb_get_vertex_color",
          "vb_set_vertex_normal", "vb_get_vertex_normal", "vb_set_vertex_tangent",
          "vb_get_vertex_tangent", "vertices_to_gpu_buffer", "vertices_from_gpu_buffer",
          "set_vertex_source", "update_vertices_position", "update_vertices_color"}},
    };
    for (const ModuleMethods& m : modules) {
        EXPECT_EQ(row_names(m.rows), m.names) << m.module;
        for (const PyMethodDef* row = m.rows; row->ml_name; ++row) {
            EXPECT_EQ(row->ml_flags, METH_VARARGS) << m.module << "." << row->ml_name;
            EXPECT_NE(row->ml_doc, nullptr) << m.module << "." << row->ml_name;
        }
        // The module holds them, in that order, as built-in functions.
        EXPECT_EQ(outcome_of("[name for name, value in vars(__import__('" + std::string(m.module) +
                             "')).items() if type(value) is type(len)] == " +
                             python_list(m.names)),
                  "True")
            << m.module;
    }
    EXPECT_EQ(outcome_of("__import__('kq_window').getsize.__doc__"),
              "'(win3d_id) - Returns the size of a 3d window.'");
}

}  // namespace py_lib_registry_test
