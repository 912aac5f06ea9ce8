// The process's interpreter with the modules in it over a started core with one window on the
// recording renderer, into whose slots a test loads the recording fakes of the plug-ins as the
// host loads the real ones (capitest::PluginCore): the device modules' rows then reach a fake.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_outcome {

// A Python expression and the outcome_of it expected.
struct OutcomeCase {
    std::string expression;
    std::string outcome;
};

class PyPluginCoreTest : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
    }

    static void expect_outcomes(const std::vector<OutcomeCase>& cases)
    {
        for (const OutcomeCase& c : cases)
            EXPECT_EQ(outcome_of(c.expression), c.outcome) << c.expression;
    }
};

}  // namespace py_outcome
