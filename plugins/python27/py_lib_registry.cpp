#include "plugins/python27/py_lib_registry.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/script_docs/script_docs.h"
#include "plugins/python27/py_ref.h"

#include "plugins/python27/py_lib_camera.h"
#include "plugins/python27/py_lib_gpu_program.h"
#include "plugins/python27/py_lib_input.h"
#include "plugins/python27/py_lib_material.h"
#include "plugins/python27/py_lib_mesh.h"
#include "plugins/python27/py_lib_model.h"
#include "plugins/python27/py_lib_node.h"
#include "plugins/python27/py_lib_object.h"
#include "plugins/python27/py_lib_render_target.h"
#include "plugins/python27/py_lib_renderer.h"
#include "plugins/python27/py_lib_texture.h"
#include "plugins/python27/py_lib_utils.h"
#include "plugins/python27/py_lib_vertex_pool.h"
#include "plugins/python27/py_lib_window.h"
#include "plugins/python27/py_lib_app.h"
#include "plugins/python27/py_lib_opencl.h"
#include "plugins/python27/py_lib_polyline.h"
#include "plugins/python27/py_lib_quorv.h"
#include "plugins/python27/py_lib_skybox.h"
#include "plugins/python27/py_lib_ps.h"
#include "plugins/python27/py_lib_physx3.h"
#include "plugins/python27/py_lib_light.h"
#include "plugins/python27/py_lib_gpumon.h"
#include "plugins/python27/py_lib_audio.h"
#include "plugins/python27/py_lib_gpu_buffer.h"
#include "plugins/python27/py_lib_leap.h"
#include "plugins/python27/py_lib_av.h"
#include "plugins/python27/py_lib_nvg.h"
#include "plugins/python27/py_lib_font.h"
#include "plugins/python27/py_lib_logiled.h"
#include "plugins/python27/py_lib_rpi.h"
#include "plugins/python27/py_lib_vr.h"
#include "plugins/python27/py_lib_imgui.h"
#include "plugins/python27/py_lib_asus_aura.h"
#include "plugins/python27/py_lib_imagemagick.h"
#include "plugins/python27/py_lib_sqlite3.h"

namespace qoz {

namespace {

const char* const DEFAULT_PREFIX = "kq_";

// The text of the exception in flight, which is cleared: registration reports, it does not raise.
std::string take_exception_text()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyRef owned_type(type), owned_value(value), owned_traceback(traceback);
    if (!value)
        return type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "unknown error";
    PyRef text(PyObject_Str(value));
    const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
    std::string message = utf8 ? utf8 : "unknown error";
    // Showing the exception may itself have failed.
    PyErr_Clear();
    return message;
}

// Logs that the module stopped at `failure` (" cannot be made", ": its ... cannot be ..."),
// with the exception in flight; answers false for the registration.
bool module_failed(const std::string& module, const char* failure)
{
    vyk::LogMgr::get()->tracef_error("Python module %s%s: %s", module.c_str(), failure,
                                     take_exception_text().c_str());
    return false;
}

// A module's functions carry the descriptions of the library's table as their doc texts: the
// interpreter is handed a copy of the rows with those texts, made once per table and kept for as
// long as the plug-in is loaded, since the functions read their row whenever a script asks. The
// rows themselves keep what they were written with.
struct PyDescribedTable {
    const PyMethodDef* rows;
    std::vector<PyMethodDef> described;
    std::deque<std::string> texts;
};

// The copy of `rows` with the descriptions of `library`; the rows themselves when the library's
// table describes none of them.
PyMethodDef* described_rows(const char* library, PyMethodDef* rows)
{
    static std::deque<PyDescribedTable> tables;
    for (PyDescribedTable& table : tables) {
        if (table.rows == rows)
            return table.described.empty() ? rows : table.described.data();
    }
    PyDescribedTable& table = tables.emplace_back();
    table.rows = rows;
    const ScriptDocTable descriptions = ScriptDocs::table(library);
    if (descriptions.count == 0)
        return rows;
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        PyMethodDef copy = *row;
        ScriptFunctionDoc doc;
        if (ScriptDocs::find(descriptions, row->ml_name, &doc)) {
            table.texts.push_back(ScriptDocs::python_doc(doc));
            copy.ml_doc = table.texts.back().c_str();
        }
        table.described.push_back(copy);
    }
    table.described.push_back({nullptr, nullptr, 0, nullptr});
    return table.described.data();
}

}  // namespace

bool QOZ_Python_Register_lib(const char* prefix, const char* name, PyMethodDef* table)
{
    const std::string full = std::string(prefix ? prefix : DEFAULT_PREFIX) + (name ? name : "");
    // Borrowed: the interpreter's table of loaded modules keeps it.
    PyObject* module = PyImport_AddModule(full.c_str());
    if (!module)
        return module_failed(full, " cannot be made");
    if (table && PyModule_AddFunctions(module, described_rows(name, table)) != 0)
        return module_failed(full, ": its functions cannot be added");
    const char* text = ScriptDocs::library_text(name);
    if (text && PyModule_SetDocString(module, text) != 0)
        return module_failed(full, ": its doc text cannot be set");
    return true;
}

#define QOZ_PY_LIB(suffix, name, Class)                                                            \
    bool Kmod_Python27_register_lib_##suffix(const char* prefix)                                   \
    {                                                                                              \
        return QOZ_Python_Register_lib(prefix, #name, PyLibQoz##Class::ROWS);                      \
    }
#include "plugins/python27/py_libs.def"

bool py_register_all_libs(const char* prefix)
{
    bool all = true;
#define QOZ_PY_LIB(suffix, name, Class) all = Kmod_Python27_register_lib_##suffix(prefix) && all;
#include "plugins/python27/py_libs.def"
    return all;
}

namespace {

#define QOZ_PY_LIB(suffix, name, Class) {#name, PyLibQoz##Class::ROWS},
const PyLibTable PY_LIB_TABLES[] = {
#include "plugins/python27/py_libs.def"
};

}  // namespace

size_t py_libs_count() { return std::size(PY_LIB_TABLES); }

PyLibTable py_libs_table(size_t index)
{
    return index < std::size(PY_LIB_TABLES) ? PY_LIB_TABLES[index] : PyLibTable{nullptr, nullptr};
}

}  // namespace qoz
