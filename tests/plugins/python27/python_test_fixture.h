// One interpreter per test process, brought up through the real host (initialize, start,
// init_libs) the first time a test asks for it and kept until the process ends: the modules'
// tests run commands in it and read globals back, and measure what repeated calls keep.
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

// Python that calls each row (function, *arguments) of the list `rows` (the text between the
// brackets) 100 times, then 10,000 times more, passing over what the calls raise, and leaves in
// block_growth and none_growth how much the interpreter's allocated blocks and None's reference
// count grew over the 10,000: a call that keeps a block or a reference shows there.
inline std::string growth_over_calls(const std::string& rows)
{
    return "import sys\n"
           "calls = [\n" +
           rows +
           "]\n"
           "def call_each(times):\n"
           "    for function, *arguments in calls:\n"
           "        for _ in range(times):\n"
           "            try:\n"
           "                function(*arguments)\n"
           "            except Exception:\n"
           "                pass\n"
           "call_each(100)\n"
           "blocks_before = sys.getallocatedblocks()\n"
           "nones_before = sys.getrefcount(None)\n"
           "call_each(10000)\n"
           "block_growth = sys.getallocatedblocks() - blocks_before\n"
           "none_growth = sys.getrefcount(None) - nones_before\n";
}

// A fixture whose tests share the process's interpreter.
class PythonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host().is_started()); }
};

}  // namespace python_test
