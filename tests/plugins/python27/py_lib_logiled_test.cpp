// The Logitech LED module with and without the recording LED plug-in in the core's slot: the
// 1 or 0 each method gives back, how its integers and target name reach the plug-in, and what a
// bad argument leaves unsent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_logiled_test {

using py_outcome::outcome_of;

// Starts with the core's LED slot empty and leaves it so: a test that wants the plug-in calls
// load_led itself, and one that does not sees the module's answers without it.
class PyLibLogiledTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function; the wrapper ends this one
        // too, so the import does not run on a half-built core.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_logiled"));
    }

    // Gives the recording plug-in on which a test sets answers and reads calls. It can be null, so
    // callers assert on it before they use it.
    vyk::RecordingLogitechLedSdk* load_led()
    {
        return load_fake<vyk::RecordingLogitechLedSdk>(
            "plugin_slot_logiled", [this] { return core->get_plugin_logitech_led_sdk(); });
    }
};

TEST_F(PyLibLogiledTest, WithoutThePluginEveryMethodGivesZeroAndNothingIsLogged)
{
    // All six argument lists are valid: a refused one would show as an exception's text, so "0"
    // can only be the method's answer.
    const char* const calls[] = {
        "set_target('keyboard')",
        "set_lighting(100, 50, 0)",
        "set_key_lighting(30, 100, 50, 0)",
        "set_pulse_lighting(0, 100, 0, 1000, 1)",
        "set_flash_lighting(100, 0, 0, 500, 100)",
        "stop_effects()",
    };
    LogCapture log;
    log.clear();
    for (const char* call : calls)
        EXPECT_EQ(outcome_of(std::string("kq_logiled.") + call), "0") << call;
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibLogiledTest, ArgumentsGoOnInOrderAndThePluginsAnswerComesBackAsOneOrZero)
{
    vyk::RecordingLogitechLedSdk* fake = load_led();
    ASSERT_NE(fake, nullptr);
    fake->on_set_flash_lighting = [](int, int, int, int, int) { return true; };
    fake->on_set_key_lighting = [](int, int, int, int) { return true; };
    fake->on_set_lighting = [](int, int, int) { return true; };
    fake->on_stop_effects = [] { return true; };
    // set_pulse_lighting and set_target keep the fake's answer: failure.
    const struct {
        const char* call;
        const char* outcome;
        // The only call the plug-in should have recorded, as text.
        const char* handed;
    } cases[] = {
        {"set_flash_lighting(1, 2, 3, 4, 5)", "1", "set_flash_lighting(1, 2, 3, 4, 5)"},
        // Floats given for ints are truncated toward zero.
        {"set_key_lighting(30, 100.9, -50.9, 7)", "1", "set_key_lighting(30, 100, -50, 7)"},
        {"set_lighting(-2**31, 0, 2**31 - 1)", "1", "set_lighting(-2147483648, 0, 2147483647)"},
        {"set_pulse_lighting(5, 4, 3, 2, 1)", "0", "set_pulse_lighting(5, 4, 3, 2, 1)"},
        {"set_target('keyboard')", "0", "set_target(\"keyboard\")"},
        {"stop_effects()", "1", "stop_effects()"},
    };
    for (const auto& c : cases) {
        // Without this the second case would be compared with two recorded calls instead of its
        // own one.
        fake->clear_calls();
        EXPECT_EQ(outcome_of(std::string("kq_logiled.") + c.call), c.outcome) << c.call;
        EXPECT_EQ(fake->call_texts(), std::vector<std::string>{c.handed}) << c.call;
    }
}

TEST_F(PyLibLogiledTest, BadArgumentsRaiseAndReachNothing)
{
    vyk::RecordingLogitechLedSdk* fake = load_led();
    ASSERT_NE(fake, nullptr);
    const struct {
        const char* call;
        const char* exception;
    } cases[] = {
        {"set_target(5)", "TypeError"},
        {"set_target(b'keyboard')", "TypeError"},
        {"set_target('key\\0board')", "ValueError"},
        {"set_target()", "TypeError"},
        {"set_lighting(2**31, 0, 0)", "OverflowError"},
        {"set_key_lighting(1, 2, 3)", "TypeError"},
        {"set_flash_lighting(1, 2, 3, 4, '5')", "TypeError"},
        {"stop_effects(1)", "TypeError"},
    };
    for (const auto& c : cases) {
        const std::string outcome = outcome_of(std::string("kq_logiled.") + c.call);
        // An outcome such as "TypeError: ..." is cut at its first colon. An outcome without a
        // colon stays whole, so a call that gave "0" still fails here.
        EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.exception) << c.call << ": " << outcome;
    }
    // The calls are not cleared between cases, so one that slipped through in any row would still
    // be listed here.
    EXPECT_EQ(fake->call_texts(), std::vector<std::string>{});
}

}  // namespace py_lib_logiled_test
