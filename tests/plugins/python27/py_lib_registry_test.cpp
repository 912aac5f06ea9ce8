// Registration of the Python modules: the 36 modules under a prefix, registering again, a
// second prefix, a module that cannot be made, and each filled module's methods in order.
#include "plugins/python27/py_lib_registry.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_asus_aura.h"
#include "plugins/python27/py_lib_audio.h"
#include "plugins/python27/py_lib_av.h"
#include "plugins/python27/py_lib_camera.h"
#include "plugins/python27/py_lib_font.h"
#include "plugins/python27/py_lib_gpu_buffer.h"
#include "plugins/python27/py_lib_gpu_program.h"
#include "plugins/python27/py_lib_gpumon.h"
#include "plugins/python27/py_lib_imagemagick.h"
#include "plugins/python27/py_lib_imgui.h"
#include "plugins/python27/py_lib_input.h"
#include "plugins/python27/py_lib_leap.h"
#include "plugins/python27/py_lib_light.h"
#include "plugins/python27/py_lib_logiled.h"
#include "plugins/python27/py_lib_material.h"
#include "plugins/python27/py_lib_mesh.h"
#include "plugins/python27/py_lib_model.h"
#include "plugins/python27/py_lib_node.h"
#include "plugins/python27/py_lib_nvg.h"
#include "plugins/python27/py_lib_object.h"
#include "plugins/python27/py_lib_opencl.h"
#include "plugins/python27/py_lib_physx3.h"
#include "plugins/python27/py_lib_polyline.h"
#include "plugins/python27/py_lib_ps.h"
#include "plugins/python27/py_lib_quorv.h"
#include "plugins/python27/py_lib_render_target.h"
#include "plugins/python27/py_lib_renderer.h"
#include "plugins/python27/py_lib_rpi.h"
#include "plugins/python27/py_lib_skybox.h"
#include "plugins/python27/py_lib_sqlite3.h"
#include "plugins/python27/py_lib_texture.h"
#include "plugins/python27/py_lib_utils.h"
#include "plugins/python27/py_lib_vertex_pool.h"
#include "plugins/python27/py_lib_vr.h"
#include "plugins/python27/py_lib_window.h"
#include "tests/host/binding/script_names_kept.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"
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
    // Cutting three characters drops "kq_", so with "second_" the entry "kq_camera" becomes
    // 'second_camera'. The comma after the last name is legal in a Python list.
    std::string list = "[";
    for (const char* name : MODULES)
        list += "'" + prefix + std::string(name).substr(3) + "', ";
    return list + "]";
}

// Registration works on Python objects, so the calling thread must hold the GIL. Ensure and
// Release have to stay paired, with the registration between them; the result is a plain bool and
// can be returned after the release.
bool register_all(const char* prefix)
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::py_register_all_libs(prefix);
    PyGILState_Release(state);
    return registered;
}

TEST_F(PyLibRegistryTest, AllThirtySixModulesImportUnderTheDefaultPrefix)
{
    // Guards the hand-written list itself: a name lost from MODULES would otherwise just go
    // unchecked by the imports below.
    ASSERT_EQ(std::size(MODULES), 36u);
    // An import that fails raises, so the outcome would be the exception's text and not "True".
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("kq_") + "] == " +
                         module_list("kq_")),
              "True");
}

TEST_F(PyLibRegistryTest, ANullPrefixRegistersTheDefaultNamesAgainInTheSameModules)
{
    // Both objects are kept in globals before the second registration. Holding the old function
    // also keeps it alive, so the identity check below cannot be confused by a new function placed
    // at a freed one's address.
    ASSERT_TRUE(python_test::run("import kq_window\n"
                                 "window_module = kq_window\n"
                                 "old_getsize = kq_window.getsize\n"));
    ASSERT_TRUE(register_all(nullptr));
    EXPECT_EQ(outcome_of("__import__('kq_window') is window_module"), "True");
    // The functions are set again: the new ones replace the old.
    EXPECT_EQ(outcome_of("kq_window.getsize is not old_getsize"), "True");
    // 999 names no window, so the zeros show that the replaced function can still be called and
    // answers as usual.
    EXPECT_EQ(outcome_of("kq_window.getsize(999)"), "(0, 0)");
}

TEST_F(PyLibRegistryTest, ASecondPrefixAddsItsOwnModules)
{
    ASSERT_TRUE(register_all("second_"));
    EXPECT_EQ(outcome_of("[__import__(name).__name__ for name in " + module_list("second_") +
                         "] == " + module_list("second_")),
              "True");
    // The same method tables serve both prefixes, yet each prefix has module objects of its own;
    // replacing a function in one does not touch the other.
    EXPECT_EQ(outcome_of("__import__('second_window') is not __import__('kq_window')"), "True");
    EXPECT_EQ(outcome_of("__import__('second_window').getsize(999)"), "(0, 0)");
}

// The two functions differ only in the number they return, which tells the test whose table a call
// went through.
PyObject* answer_first(PyObject*, PyObject*) { return PyLong_FromLong(1); }
PyObject* answer_second(PyObject*, PyObject*) { return PyLong_FromLong(2); }

// CPython's function objects keep a pointer to their PyMethodDef row and do not copy it, so these
// tables must outlive every function made from them; at namespace scope they do. The row
// "only_first" is missing from SECOND_ROWS on purpose of the merge check: it shows what happens to
// a name the later table does not have.
PyMethodDef FIRST_ROWS[] = {
    {"answer", answer_first, METH_VARARGS, ""},
    {"only_first", answer_first, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};
PyMethodDef SECOND_ROWS[] = {
    {"answer", answer_second, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

// Registers a single table under prefix plus name, "test_" and "again" giving test_again, with the
// GIL held for the call as in register_all.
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
    // The import has to come before the second registration, because the test is about a reference
    // that a script already holds.
    ASSERT_TRUE(python_test::run("import test_again as imported_before"));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "1");
    ASSERT_TRUE(register_rows("test_", "again", SECOND_ROWS));
    EXPECT_EQ(outcome_of("imported_before.answer()"), "2");
    // Registering again overwrites names but removes none: a function absent from the second table
    // stays as the first one left it.
    EXPECT_EQ(outcome_of("imported_before.only_first()"), "1");
}

// Matches the trace callback's shape, where the untyped pointer is whatever was given at
// installation; here it must be a std::string.
void collect(const char* text, void* lines) { static_cast<std::string*>(lines)->append(text); }

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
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
    // A default log that is already running is kept, so the test works whether or not something
    // started one earlier.
    if (!vyk::LogMgr::get()->get_default_log()) {
        ASSERT_TRUE(vyk::LogMgr::get()->start(nullptr, true));
    }
    std::string log;
    // The callback holds the address of a local string, so it must be uninstalled before this
    // function returns. That is why no ASSERT stands between the two calls: a fatal one would
    // return early and leave a dangling pointer installed.
    qoz::Utils::trace_install_callback(&collect, &log);
    PyGILState_STATE state = PyGILState_Ensure();
    // The byte 0xff never occurs in UTF-8. The escape ends at the underscore, which is not a hex
    // digit, so the prefix is two bytes long.
    const bool registered = qoz::py_register_all_libs("\xff_");
    // Must be asked while the GIL is held and on the same thread state; register_all would have
    // released it already, so the calls are written out here.
    const bool exception_left = PyErr_Occurred() != nullptr;
    PyGILState_Release(state);
    qoz::Utils::trace_uninstall_callback();

    EXPECT_FALSE(registered);
    EXPECT_FALSE(exception_left);
    // One message for each of the 36 modules means that a failure does not end the loop over the
    // remaining ones.
    EXPECT_EQ(count_of(log, "cannot be made"), 36u) << log;
    EXPECT_NE(log.find("window cannot be made"), std::string::npos) << log;
}

// ---- Each filled module's methods, written out from the module descriptions ----

// A module and its rows, expanded from its library's table (host/script_docs/<library>.def).
struct ModuleMethods {
    const char* module;
    // Ends with a row whose ml_name is null; the loops over rows have no other way to stop.
    const PyMethodDef* rows;
};

// Names are kept in table order and repeated ones stay in, so callers that need each name once
// must reduce the list themselves.
std::vector<std::string> row_names(const PyMethodDef* rows)
{
    std::vector<std::string> names;
    for (const PyMethodDef* row = rows; row->ml_name; ++row)
        names.push_back(row->ml_name);
    return names;
}

// Names are quoted without escaping, so they must contain no quote or backslash.
std::string python_list(const std::vector<std::string>& names)
{
    std::string list = "[";
    for (const std::string& name : names)
        list += "'" + name + "', ";
    return list + "]";
}

TEST_F(PyLibRegistryTest, EachModulesMethodsComeInItsTableOrder)
{
    // The order of this list does not matter, since modules are compared as a set; only the order
    // of rows within each table is checked.
    const ModuleMethods modules[] = {
        {"kq_window", qoz::PyLibQozWindow::ROWS},
        {"kq_input", qoz::PyLibQozInput::ROWS},
        {"kq_app", qoz::PyLibQozApp::ROWS},
        {"kq_font", qoz::PyLibQozFont::ROWS},
        {"kq_node", qoz::PyLibQozNode::ROWS},
        {"kq_object", qoz::PyLibQozObject::ROWS},
        {"kq_camera", qoz::PyLibQozCamera::ROWS},
        {"kq_light", qoz::PyLibQozLight::ROWS},
        {"kq_gpu_program", qoz::PyLibQozGpuProgram::ROWS},
        {"kq_imgui", qoz::PyLibQozImGui::ROWS},
        {"kq_renderer", qoz::PyLibQozRenderer::ROWS},
        {"kq_nvg", qoz::PyLibQozNanoVG::ROWS},
        {"kq_gpu_buffer", qoz::PyLibQozGpuBuffer::ROWS},
        {"kq_render_target", qoz::PyLibQozRenderTarget::ROWS},
        {"kq_mesh", qoz::PyLibQozMesh::ROWS},
        {"kq_texture", qoz::PyLibQozTexture::ROWS},
        {"kq_utils", qoz::PyLibQozUtils::ROWS},
        {"kq_material", qoz::PyLibQozMaterial::ROWS},
        {"kq_model", qoz::PyLibQozModel::ROWS},
        {"kq_skybox", qoz::PyLibQozSkybox::ROWS},
        {"kq_polyline", qoz::PyLibQozPolyline::ROWS},
        {"kq_ps", qoz::PyLibQozParticleSystem::ROWS},
        {"kq_vertex_pool", qoz::PyLibQozVertexPool::ROWS},
        {"kq_physx3", qoz::PyLibQozPhysX3::ROWS},
        {"kq_asus_aura", qoz::PyLibQozAsusAura::ROWS},
        {"kq_vr", qoz::PyLibQozOpenVR::ROWS},
        {"kq_logiled", qoz::PyLibQozlogitechLedSdk::ROWS},
        {"kq_audio", qoz::PyLibQozAudio::ROWS},
        {"kq_av", qoz::PyLibQozAV::ROWS},
        {"kq_quorv", qoz::PyLibQozQuorv::ROWS},
        {"kq_gpumon", qoz::PyLibQozGpumon::ROWS},
        {"kq_leap", qoz::PyLibQozLeapMotion::ROWS},
        {"kq_opencl", qoz::PyLibQozOpenCL::ROWS},
        {"kq_imagemagick", qoz::PyLibQozImageMagick::ROWS},
        {"kq_rpi", qoz::PyLibQozRPi::ROWS},
        {"kq_sqlite3", qoz::PyLibQozSQLite3::ROWS},
    };
    // Every registered module is listed, and each holds the names kept for Python
    // (tests/host/binding/script_names.txt), no more and no fewer.
    EXPECT_EQ(std::size(modules), 36u);
    // A set hides a module listed twice, but then it would lack another one's name or the count of
    // 36 above would be wrong.
    std::set<std::string> listed;
    for (const ModuleMethods& m : modules)
        listed.insert(m.module);
    EXPECT_EQ(listed, script_names_kept::libraries("python "));
    // Each table is checked twice: as C rows, then as the module Python sees. Comparing
    // type(value) with type(len) filters out entries such as __name__. dict.fromkeys keeps the
    // first place of each name, so rows a, b, a give [a, b], which matches a module's dict, where
    // setting an existing key does not move it.
    for (const ModuleMethods& m : modules) {
        const std::vector<std::string> names = row_names(m.rows);
        EXPECT_EQ(script_names_kept::distinct(names),
                  script_names_kept::functions("python ", m.module))
            << m.module;
        // The flags must equal METH_VARARGS exactly, so a row that also accepted keywords would
        // fail.
        for (const PyMethodDef* row = m.rows; row->ml_name; ++row) {
            EXPECT_EQ(row->ml_flags, METH_VARARGS) << m.module << "." << row->ml_name;
            EXPECT_NE(row->ml_doc, nullptr) << m.module << "." << row->ml_name;
        }
        // The module holds them, in its table's order, as built-in functions; a name given
        // twice stays where its first row put it.
        EXPECT_EQ(outcome_of("[name for name, value in vars(__import__('" + std::string(m.module) +
                             "')).items() if type(value) is type(len)] == list(dict.fromkeys(" +
                             python_list(names) + "))"),
                  "True")
            << m.module;
    }
    // Written out as a literal, this pins both which row comes first in the window table and the
    // wording of its text.
    EXPECT_STREQ(qoz::PyLibQozWindow::ROWS[0].ml_doc,
                 "(win3d_id) - Returns the size of a 3d window.");
    EXPECT_EQ(py_doc_texts::doc_of("window", "getsize"),
              py_doc_texts::described("window", "getsize"));
}

}  // namespace py_lib_registry_test
