#include "plugins/python27/py_lib_registry.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/utils.h"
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

// The doc texts made from the description tables. The interpreter's functions read their row's
// text whenever a script asks, so the texts stay for as long as the plug-in is loaded; a table
// takes them once, and registering it again costs nothing more.
struct PyDocTexts {
    std::vector<const PyMethodDef*> tables_given;
    std::deque<std::string> texts;
};

PyDocTexts& py_doc_texts()
{
    static PyDocTexts texts;
    return texts;
}

// Gives each row of `table` that the library's description table describes its doc text; the
// other rows keep their own.
void give_doc_texts(const char* library, PyMethodDef* table)
{
    PyDocTexts& docs = py_doc_texts();
    if (!library || std::find(docs.tables_given.begin(), docs.tables_given.end(), table) !=
                        docs.tables_given.end())
        return;
    docs.tables_given.push_back(table);
    const ScriptDocTable descriptions = ScriptDocs::table(library);
    for (PyMethodDef* row = table; row->ml_name; ++row) {
        ScriptFunctionDoc doc;
        if (!ScriptDocs::find(descriptions, row->ml_name, &doc))
            continue;
        docs.texts.push_back(ScriptDocs::python_doc(doc));
        row->ml_doc = docs.texts.back().c_str();
    }
}

}  // namespace

bool QOZ_Python_Register_lib(const char* prefix, const char* name, PyMethodDef* table)
{
    const std::string full = std::string(prefix ? prefix : DEFAULT_PREFIX) + (name ? name : "");
    // Borrowed: the interpreter's table of loaded modules keeps it.
    PyObject* module = PyImport_AddModule(full.c_str());
    if (!module) {
        Utils::tracef_error("Python module %s cannot be made: %s", full.c_str(),
                            take_exception_text().c_str());
        return false;
    }
    if (table)
        give_doc_texts(name, table);
    if (table && PyModule_AddFunctions(module, table) != 0) {
        Utils::tracef_error("Python module %s: its functions cannot be added: %s", full.c_str(),
                            take_exception_text().c_str());
        return false;
    }
    const char* text = ScriptDocs::library_text(name);
    if (text && PyModule_SetDocString(module, text) != 0) {
        Utils::tracef_error("Python module %s: its doc text cannot be set: %s", full.c_str(),
                            take_exception_text().c_str());
        return false;
    }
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
