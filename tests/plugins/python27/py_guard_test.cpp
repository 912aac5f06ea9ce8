// The guard between Python and our C functions: no C function of ours that a module holds is
// left outside it, and the check that says so finds a function planted outside it.
#include "plugins/python27/py_guard.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_lib_registry.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_guard_test {

// Whether `function` lies in our code: the program's libraries, its plug-ins, or this test
// program, where the plug-ins' code is linked. Python's own functions lie elsewhere.
bool is_ours(PyCFunction function)
{
    Dl_info info{};
    Dl_info own{};
    if (!dladdr(reinterpret_cast<void*>(function), &info) || !info.dli_fname ||
        !dladdr(reinterpret_cast<void*>(&qoz::PyGuard::covers), &own) || !own.dli_fname)
        return false;
    return std::strcmp(info.dli_fname, own.dli_fname) == 0 ||
           std::strstr(info.dli_fname, "libqoz") || std::strstr(info.dli_fname, "libvyk") ||
           std::strstr(info.dli_fname, "plugin_");
}

struct Walk {
    std::vector<std::string> unguarded;
    size_t checked = 0;
};

// Every built-in function of ours that a loaded module holds, held to the guard. Call while
// holding the interpreter lock.
Walk walk_loaded_modules()
{
    Walk walk;
    PyObject* modules = PySys_GetObject("modules");
    Py_ssize_t at = 0;
    PyObject* name = nullptr;
    PyObject* module = nullptr;
    while (modules && PyDict_Next(modules, &at, &name, &module)) {
        if (!PyModule_Check(module) || !PyUnicode_Check(name))
            continue;
        PyObject* attributes = PyModule_GetDict(module);
        Py_ssize_t attribute_at = 0;
        PyObject* attribute = nullptr;
        PyObject* value = nullptr;
        while (attributes && PyDict_Next(attributes, &attribute_at, &attribute, &value)) {
            if (!PyCFunction_Check(value))
                continue;
            const PyCFunction function = PyCFunction_GetFunction(value);
            if (!is_ours(function))
                continue;
            ++walk.checked;
            if (!qoz::PyGuard::covers(function))
                walk.unguarded.push_back(std::string(PyUnicode_AsUTF8(name)) + "." +
                                         (PyUnicode_Check(attribute) ? PyUnicode_AsUTF8(attribute)
                                                                     : "?"));
        }
    }
    return walk;
}

class PyGuardCoverageTest : public python_test::PythonTest {};

TEST_F(PyGuardCoverageTest, EveryModuleRowAndEveryFunctionAModuleHoldsIsGuarded)
{
    std::set<std::string> rows;
    std::vector<std::string> unguarded_rows;
    for (size_t i = 0; i < qoz::py_libs_count(); ++i) {
        const qoz::PyLibTable table = qoz::py_libs_table(i);
        for (const PyMethodDef* row = table.rows; row && row->ml_name; ++row) {
            rows.insert(std::string(table.name) + "." + row->ml_name);
            if (!qoz::PyGuard::covers(row->ml_meth))
                unguarded_rows.push_back(std::string(table.name) + "." + row->ml_name);
        }
    }
    EXPECT_EQ(unguarded_rows, std::vector<std::string>{});
    EXPECT_GT(rows.size(), 1000u);

    PyGILState_STATE lock = PyGILState_Ensure();
    const Walk walk = walk_loaded_modules();
    PyGILState_Release(lock);
    EXPECT_EQ(walk.unguarded, std::vector<std::string>{});
    // Every module's rows were found among the loaded modules (a name a table holds twice is
    // one function of its module).
    EXPECT_GE(walk.checked, rows.size());
}

// ---- A module with one row planted outside the guard ----

PyObject* planted_unguarded(PyObject*, PyObject*) { Py_RETURN_NONE; }
PyObject* planted_guarded_body(PyObject*, PyObject*) { Py_RETURN_NONE; }

PyMethodDef PLANTED_ROWS[] = {
    {"unguarded", planted_unguarded, METH_VARARGS, ""},
    {"guarded", qoz::py_guarded<planted_guarded_body>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

TEST_F(PyGuardCoverageTest, AFunctionPlantedOutsideTheGuardIsFound)
{
    PyGILState_STATE lock = PyGILState_Ensure();
    ASSERT_TRUE(qoz::QOZ_Python_Register_lib("guard_test_", "planted", PLANTED_ROWS));
    const Walk walk = walk_loaded_modules();
    PyDict_DelItemString(PySys_GetObject("modules"), "guard_test_planted");
    PyErr_Clear();
    PyGILState_Release(lock);
    std::vector<std::string> planted;
    for (const std::string& name : walk.unguarded)
        if (name.rfind("guard_test_planted.", 0) == 0)
            planted.push_back(name);
    EXPECT_EQ(planted, std::vector<std::string>{"guard_test_planted.unguarded"});
}

}  // namespace py_guard_test
