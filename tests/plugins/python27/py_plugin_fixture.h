// Test support for the Python modules over plug-ins: the started core of the script API's
// plug-in tests (one recording window, the current window of every call), into whose slots a
// test loads a recording plug-in fake as the host loads the real one, and the process's
// interpreter with the modules in it. With no fake loaded the modules meet an empty slot.
#pragma once

#include <gtest/gtest.h>

#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_plugin {

class PyPluginModulesTest : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
    }
};

}  // namespace py_plugin
