// One interpreter per test process, brought up through the real host (initialize, start,
// init_libs) the first time a test asks for it and kept until the process ends: the modules'
// tests run commands in it and read globals back.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

#include "plugins/python27/kmod_python27.h"

namespace python_test {

// The process's host, started, its modules registered under "kq_".
inline qoz::Kmod_Python27& host()
{
    static qoz::Kmod_Python27* started = [] {
        auto* python = new qoz::Kmod_Python27;
        python->initialize();
        python->start();
        python->init_libs();
        return python;
    }();
    return *started;
}

// Runs `command` in the shared `__main__` dictionary; false when it raised.
inline bool run(const std::string& command) { return host().execute_string(command.c_str(), false); }

// The global `name` of `__main__` as its repr(), "<unset>" when there is none.
inline std::string global_repr(const char* name)
{
    host();
    PyGILState_STATE state = PyGILState_Ensure();
    std::string text = "<unset>";
    PyObject* value = PyDict_GetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), name);
    if (PyObject* repr = value ? PyObject_Repr(value) : nullptr) {
        text = PyUnicode_AsUTF8(repr);
        Py_DECREF(repr);
    }
    PyErr_Clear();
    PyGILState_Release(state);
    return text;
}

// A fixture whose tests share the process's interpreter.
class PythonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host().is_started()); }
};

}  // namespace python_test
