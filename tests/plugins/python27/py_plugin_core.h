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

    // Each case's expression, a call, with one more argument 0 raises the TypeError of a wrong
    // argument count.
    static void expect_one_more_argument_raises(const std::vector<OutcomeCase>& cases)
    {
        for (const OutcomeCase& c : cases) {
            const std::string& call = c.expression;
            const bool none = call.compare(call.size() - 2, 2, "()") == 0;
            const std::string outcome =
                outcome_of(call.substr(0, call.size() - 1) + (none ? "0)" : ", 0)"));
            EXPECT_EQ(outcome.rfind("TypeError: function takes exactly ", 0), 0u) << call;
            EXPECT_NE(outcome.find(" given)"), std::string::npos) << call;
        }
    }
};

}  // namespace py_outcome
