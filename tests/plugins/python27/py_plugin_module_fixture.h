// The process's interpreter with the modules in it, over a started core with one window on the
// recording renderer (the current window of every module call), into whose slots a test loads
// the recording fake of a plug-in as the host loads the real one.
#pragma once

#include <gtest/gtest.h>

#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_outcome {

class PyPluginModuleTest : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
    }
};

}  // namespace py_outcome
