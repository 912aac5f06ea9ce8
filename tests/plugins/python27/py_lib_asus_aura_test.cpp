// The Asus Aura module with and without the recording Aura plug-in in the core's slot: what
// each method gives back, how its indices and colour bytes reach the plug-in, and what a bad
// argument leaves unsent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_asus_aura_test {

using py_outcome::outcome_of;

// Runs the kq_asus_aura methods first with no Aura plug-in in the slot, then with a recording one
// that load_aura() puts there. Each test is a table of script calls, judged on two sides: the text
// outcome_of gives for the script, and the call texts the recording plug-in kept. Colours are
// compared through the fixture's copy of the last one handed over. A test that needs the plug-in
// has to call load_aura() itself and check the result for null.
class PyLibAsusAuraTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_asus_aura"));
    }

    // The recording plug-in, which keeps the colour of the last LED call.
    vyk::RecordingAsusAuraSdk* load_aura()
    {
        vyk::RecordingAsusAuraSdk* fake = load_fake<vyk::RecordingAsusAuraSdk>(
            "plugin_slot_asus_aura", [this] { return core->get_plugin_asus_aura(); });
        if (!fake)
            return nullptr;
        // The colour arrives by pointer, so its value is copied out during the call for the test
        // to read afterwards. The controller and LED are ignored here because the recorded call
        // text already shows them. The callback writes into this fixture, so it must not be called
        // once the fixture is gone.
        auto keep = [this](size_t, size_t, const AsusAuraColor* color) {
            seen = *color;
            return true;
        };
        fake->on_set_mb_led_color = keep;
        fake->on_set_gpu_led_color = keep;
        return fake;
    }

    // Holds the latest colour from either LED setter; a test resets it before a call to tell a new
    // colour from an old one.
    AsusAuraColor seen{};
};

// The two counting methods also get stray arguments of mixed types, which must neither raise nor
// change the 0.
TEST_F(PyLibAsusAuraTest, WithoutThePluginCountsAreZeroSettersNoneAndNothingIsLogged)
{
    // Written from the module's absent answers: the counts 0, the setters None.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"get_num_mb_light_ctrl()", "0"},
        {"get_num_mb_light_ctrl(1, 'any', None)", "0"},
        {"get_mb_light_ctrl_num_leds(0)", "0"},
        {"set_mb_mode(0, 2)", "None"},
        {"set_mb_led_color(0, 3, 255.0, 128.0, 0.0)", "None"},
        {"get_num_gpu_light_ctrl()", "0"},
        {"get_num_gpu_light_ctrl([], 2.5)", "0"},
        {"get_gpu_light_ctrl_num_leds(1)", "0"},
        {"set_gpu_mode(1, 4)", "None"},
        {"set_gpu_led_color(1, 2, 0.0, 0.0, 255.0)", "None"},
    };
    LogCapture log;
    // Drops whatever was logged before, so that the final check sees just the lines these calls
    // cause.
    log.clear();
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(std::string("kq_asus_aura.") + c.call), c.outcome) << c.call;
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibAsusAuraTest, ColoursReachThePluginAsBytesHeldTo0To255ThenTruncated)
{
    vyk::RecordingAsusAuraSdk* fake = load_aura();
    ASSERT_NE(fake, nullptr);
    const struct {
        const char* call;
        const char* handed;  // the call's start: name, controller and LED
        AsusAuraColor colour;
    } cases[] = {
        {"set_mb_led_color(0, 3, 255.0, 128.0, 0.0)", "set_mb_led_color(0, 3, ", {255, 128, 0}},
        {"set_mb_led_color(0, 3, 300.0, -5.0, float('nan'))", "set_mb_led_color(0, 3, ",
         {255, 0, 0}},
        {"set_gpu_led_color(2, 1, 254.99, 0.99, 7.5)", "set_gpu_led_color(2, 1, ", {254, 0, 7}},
        {"set_gpu_led_color(1, 0, float('inf'), float('-inf'), 1e300)",
         "set_gpu_led_color(1, 0, ", {255, 0, 255}},
        // Ints are floats to "f"; the indices are "I", taken modulo 2^32 (2**32 + 5 is refused).
        {"set_mb_led_color(-1, -2**31, 1, 2, 3)", "set_mb_led_color(4294967295, 2147483648, ",
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        fake->clear_calls();
        // Every expected colour has a non-zero channel, so a call that never delivered its colour
        // fails against this black.
        seen = AsusAuraColor{};
        EXPECT_EQ(outcome_of(std::string("kq_asus_aura.") + c.call), "None") << c.call;
        const std::vector<std::string> calls = fake->call_texts();
        // Stops the test here on a wrong count, because calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u) << c.call;
        // With start position 0, rfind can match only at the beginning, so this is a prefix test;
        // the rest of the text is left to the colour checks below.
        EXPECT_EQ(calls[0].rfind(c.handed, 0), 0u) << c.call << " handed " << calls[0];
        EXPECT_EQ(seen.r, c.colour.r) << c.call;
        EXPECT_EQ(seen.g, c.colour.g) << c.call;
        EXPECT_EQ(seen.b, c.colour.b) << c.call;
    }
}

TEST_F(PyLibAsusAuraTest, CountsAndModesGoThroughAndCountsComeBackAsInts)
{
    vyk::RecordingAsusAuraSdk* fake = load_aura();
    ASSERT_NE(fake, nullptr);
    fake->on_get_num_mb_light_ctrl = [] { return size_t(2); };
    fake->on_get_num_gpu_light_ctrl = [] { return size_t(1); };
    // The answer depends on the index, so 13 for controller 3 shows both that the index arrived
    // and that the count came back.
    fake->on_get_mb_light_ctrl_num_leds = [](size_t controller) { return controller + 10; };
    fake->on_get_gpu_light_ctrl_num_leds = [](size_t) { return size_t(120); };
    fake->on_set_mb_mode = [](size_t, int) { return true; };
    const struct {
        const char* call;
        const char* outcome;
        const char* handed;
    } cases[] = {
        {"get_num_mb_light_ctrl()", "2", "get_num_mb_light_ctrl()"},
        // Whatever it is passed is ignored.
        {"get_num_mb_light_ctrl('x', 1)", "2", "get_num_mb_light_ctrl()"},
        {"get_num_gpu_light_ctrl(None)", "1", "get_num_gpu_light_ctrl()"},
        {"get_mb_light_ctrl_num_leds(3)", "13", "get_mb_light_ctrl_num_leds(3)"},
        {"get_gpu_light_ctrl_num_leds(4.9)", "120", "get_gpu_light_ctrl_num_leds(4)"},
        // Setters give None whatever the plug-in answers.
        {"set_mb_mode(1, -2)", "None", "set_mb_mode(1, -2)"},
        {"set_gpu_mode(0, 7)", "None", "set_gpu_mode(0, 7)"},
    };
    for (const auto& c : cases) {
        fake->clear_calls();
        EXPECT_EQ(outcome_of(std::string("kq_asus_aura.") + c.call), c.outcome) << c.call;
        // Comparing the whole list also shows that one script call makes exactly one plug-in call.
        EXPECT_EQ(fake->call_texts(), std::vector<std::string>{c.handed}) << c.call;
    }
}

// 2**31 is one past the largest signed 32-bit mode. For an index, -1 is accepted and wraps, so in
// that row it is 2**32 + 5 that raises.
TEST_F(PyLibAsusAuraTest, BadArgumentsRaiseAndReachNothing)
{
    vyk::RecordingAsusAuraSdk* fake = load_aura();
    ASSERT_NE(fake, nullptr);
    const struct {
        const char* call;
        const char* exception;
    } cases[] = {
        {"set_mb_led_color(0, 3, 'red', 0.0, 0.0)", "TypeError"},
        {"set_gpu_led_color(0, 3, 1.0, 2.0)", "TypeError"},
        {"set_mb_led_color(0, 3, 1.0, 2.0, 3.0, 4.0)", "TypeError"},
        {"set_mb_mode(0, 2**31)", "OverflowError"},
        {"set_mb_led_color(-1, 2**32 + 5, 1, 2, 3)", "OverflowError"},
        {"get_gpu_light_ctrl_num_leds()", "TypeError"},
        {"get_mb_light_ctrl_num_leds('0')", "TypeError"},
    };
    for (const auto& c : cases) {
        const std::string outcome = outcome_of(std::string("kq_asus_aura.") + c.call);
        // Keeps the exception's type and drops its message. An outcome without a colon, such as
        // None, stays whole and so fails the comparison.
        EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.exception) << c.call << ": " << outcome;
    }
    // The calls are never cleared in this test, so the empty list covers every row since the
    // plug-in was loaded.
    EXPECT_EQ(fake->call_texts(), std::vector<std::string>{});
}

}  // namespace py_lib_asus_aura_test
