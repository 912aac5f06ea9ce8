// Test support for the Python modules: what a Python expression gives, as one text to compare,
// and a fixture with one headless window that is the current window of every call.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_outcome {

// The str of the global `name` of `__main__`; "<unset>" when there is none or it is no str.
inline std::string global_text(const char* name)
{
    python_test::host();
    PyGILState_STATE state = PyGILState_Ensure();
    std::string text = "<unset>";
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* value = PyDict_GetItemString(globals, name);
    if (value && PyUnicode_Check(value))
        if (const char* utf8 = PyUnicode_AsUTF8(value))
            text = utf8;
    PyErr_Clear();
    PyGILState_Release(state);
    return text;
}

// The repr of what `expression` evaluates to, or "<exception type>: <message>" when it raises.
inline std::string outcome_of(const std::string& expression)
{
    const bool ran = python_test::run("try:\n"
                                      "    _outcome = repr(" + expression + ")\n"
                                      "except Exception as _error:\n"
                                      "    _outcome = type(_error).__name__ + ': ' + str(_error)\n");
    return ran ? global_text("_outcome") : "<the expression does not compile>";
}

// The process's interpreter with the modules in it. They are registered again for each test:
// a test that restarts the interpreter leaves it without them.
class PyModulesTest : public python_test::PythonTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(python_test::PythonTest::SetUp());
        ASSERT_TRUE(python_test::host().init_libs());
    }
};

// One headless window, the current window of every module call, and the process's interpreter
// with the modules in it.
class PyModuleGLTest : public capitest::CapiGLTest {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("python modules", WIDTH, HEIGHT));
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
    }
};

}  // namespace py_outcome
