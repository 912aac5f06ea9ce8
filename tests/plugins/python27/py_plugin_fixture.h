// The process's interpreter with the modules in it, over a started core with one window on the
// recording renderer, into whose slots a test loads the recording plug-in fakes as the host
// loads the real plug-ins (the kernel's copy of the slots follows each load): the device
// modules' rows reach a fake through the script API, as the Lua libraries' rows do.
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
