// The VR module's second names are its first names' functions, not copies of them. How every
// function answers is tested in both languages in tests/host/script_docs/vr_test.cpp.
#include "plugins/python27/py_lib_vr.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

namespace py_lib_vr_test {

TEST(PyLibVRTest, SecondNamesAreTheFirstNamesFunctions)
{
    auto function_of = [](const char* name) -> PyCFunction {
        for (const PyMethodDef* row = qoz::PyLibQozOpenVR::ROWS; row->ml_name; ++row)
            if (std::string(row->ml_name) == name)
                return row->ml_meth;
        return nullptr;
    };
    ASSERT_NE(function_of("compose"), nullptr);
    EXPECT_EQ(function_of("submit"), function_of("compose"));
    ASSERT_NE(function_of("update_controller_transform"), nullptr);
    EXPECT_EQ(function_of("apply_controller_transform"), function_of("update_controller_transform"));
}

}  // namespace py_lib_vr_test
