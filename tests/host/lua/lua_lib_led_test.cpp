// The two LED lighting libraries in a script state, with and without the recording Asus Aura
// and Logitech LED plug-ins in the core's slots: what each row pushes, and how its indices,
// colour bytes, integers and names reach the plug-in.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_led_test {

namespace {

using luatest::PushCase;

// Runs one Lua call at a time and compares both what it pushes and what reached the plug-in. A
// test that needs a plug-in calls one of the loaders below, sets the fake's on_... hooks to choose
// its answers, runs scripts through pushes_of or expect_pushes, and then reads the recorded calls
// with call_texts. The first test calls neither loader, so its rows run with both slots empty.
class LuaLibLed : public luatest::LuaPluginLibTest {
protected:
    // The getter goes in as a callable, so load_fake can choose when to ask the core for the
    // plug-in. Callers must test the result for null before they set hooks on it.
    vyk::RecordingAsusAuraSdk* load_aura_fake()
    {
        return load_fake<vyk::RecordingAsusAuraSdk>(
            "plugin_slot_asus_aura", [this] { return core->get_plugin_asus_aura(); });
    }
    vyk::RecordingLogitechLedSdk* load_logitech_fake()
    {
        return load_fake<vyk::RecordingLogitechLedSdk>(
            "plugin_slot_logiled", [this] { return core->get_plugin_logitech_led_sdk(); });
    }
};

// The text of 2^64 - 1, which is what -1 becomes as a 64-bit size_t. It is kept as text because
// recorded calls are compared as text.
const char* const LARGEST_SIZE = "18446744073709551615";

}  // namespace

// The rows are tried bare and, where they take arguments, with plausible ones too, so missing
// arguments and a missing plug-in are covered together. "#0" stands for one pushed number, while
// an empty list means that nothing at all was pushed.
TEST_F(LuaLibLed, WithoutThePluginsGettersPushZeroSettersNothingAndNothingIsLogged)
{
    // Written from the libraries' "without the plug-in" answers: the Aura counts push 0 and
    // its setters push nothing; every Logitech row pushes 0.
    const std::vector<PushCase> cases = {
        {"kq_asus_aura.get_num_mb_light_ctrl()", {"#0"}},
        {"kq_asus_aura.get_num_mb_light_ctrl(1, 2)", {"#0"}},
        {"kq_asus_aura.get_mb_light_ctrl_num_leds()", {"#0"}},
        {"kq_asus_aura.get_mb_light_ctrl_num_leds(0)", {"#0"}},
        {"kq_asus_aura.get_mb_light_ctrl_num_leds(-1)", {"#0"}},
        {"kq_asus_aura.set_mb_mode()", {}},
        {"kq_asus_aura.set_mb_mode(0, 2)", {}},
        {"kq_asus_aura.set_mb_led_color()", {}},
        {"kq_asus_aura.set_mb_led_color(0, 3, 255, 128, 0)", {}},
        {"kq_asus_aura.get_num_gpu_light_ctrl()", {"#0"}},
        {"kq_asus_aura.get_gpu_light_ctrl_num_leds()", {"#0"}},
        {"kq_asus_aura.get_gpu_light_ctrl_num_leds(1)", {"#0"}},
        {"kq_asus_aura.set_gpu_mode()", {}},
        {"kq_asus_aura.set_gpu_mode(1, 4)", {}},
        {"kq_asus_aura.set_gpu_led_color()", {}},
        {"kq_asus_aura.set_gpu_led_color(1, 2, 0, 0, 255)", {}},
        {"kq_logiled.set_flash_lighting()", {"#0"}},
        {"kq_logiled.set_flash_lighting(100, 0, 0, 500, 100)", {"#0"}},
        {"kq_logiled.set_key_lighting()", {"#0"}},
        {"kq_logiled.set_key_lighting(30, 100, 50, 0)", {"#0"}},
        {"kq_logiled.set_lighting()", {"#0"}},
        {"kq_logiled.set_lighting(100, 50, 0)", {"#0"}},
        {"kq_logiled.set_pulse_lighting()", {"#0"}},
        {"kq_logiled.set_pulse_lighting(0, 100, 0, 1000, 1)", {"#0"}},
        {"kq_logiled.set_target()", {"#0"}},
        {"kq_logiled.set_target(1)", {"#0"}},
        {"kq_logiled.stop_effects()", {"#0"}},
        {"kq_logiled.stop_effects(1)", {"#0"}},
    };
    // Cleared just before the calls, so a line logged earlier cannot fail the check after them.
    LogCapture log;
    log.clear();
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibLed, AuraRowsHandIndicesAsSizesAndColoursAsBytesRedFirst)
{
    vyk::RecordingAsusAuraSdk* fake = load_aura_fake();
    ASSERT_NE(fake, nullptr);
    // The hook copies the colour out through its reference, so it can be compared after the script
    // call has returned. Both setters share the one hook because their parameters are the same.
    AsusAuraColor seen{};
    auto keep = [&seen](size_t, size_t, const AsusAuraColor* color) {
        seen = *color;
        return true;
    };
    fake->on_set_mb_led_color = keep;
    fake->on_set_gpu_led_color = keep;

    // Only the start of the recorded call is compared, so colour rows stop after the two indices
    // and leave the colour to the separate field. Rows that set no colour expect the zeros that
    // seen is reset to.
    struct Case {
        const char* code;
        std::string call;  // what the plug-in was handed
        AsusAuraColor colour;
    };
    // Colours are cut to a byte after truncation: 300 - 256 leaves 44, 0.9 gives 0 and 7.9 gives
    // 7. A numeric text converts, while nil and a missing blue both give 0. Indices keep their
    // full width, so 4294967296, which is 2^32, arrives whole instead of as 0. Modes truncate
    // toward zero, so -2.5 becomes -2 and not -3.
    const std::vector<Case> cases = {
        // 256 keeps its low 8 bits, -1 is 255.
        {"kq_asus_aura.set_mb_led_color(0, 3, 256, 128, -1)", "set_mb_led_color(0, 3, ", {0, 128, 255}},
        {"kq_asus_aura.set_gpu_led_color(2, 1, 300, 0.9, 7.9)", "set_gpu_led_color(2, 1, ", {44, 0, 7}},
        {"kq_asus_aura.set_mb_led_color(-1, 2.7, '5', nil)",
         std::string("set_mb_led_color(") + LARGEST_SIZE + ", 2, ", {5, 0, 0}},
        {"kq_asus_aura.set_mb_mode(1, 3.9)", "set_mb_mode(1, 3)", {}},
        {"kq_asus_aura.set_gpu_mode(4294967296, -2.5)", "set_gpu_mode(4294967296, -2)", {}},
        {"kq_asus_aura.get_mb_light_ctrl_num_leds(-1)",
         std::string("get_mb_light_ctrl_num_leds(") + LARGEST_SIZE + ")", {}},
        {"kq_asus_aura.get_gpu_light_ctrl_num_leds(5)", "get_gpu_light_ctrl_num_leds(5)", {}},
    };
    for (const Case& c : cases) {
        // Both resets are needed in each round: old calls would break the count of one, and the
        // colour {5, 0, 0} of the third row would still be there for the mode rows, which expect
        // zeros.
        fake->clear_calls();
        seen = AsusAuraColor{};
        pushes_of(c.code);
        const std::vector<std::string> calls = fake->call_texts();
        // This has to stop the test, since calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u) << c.code;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(calls[0].rfind(c.call, 0), 0u) << c.code << " handed " << calls[0];
        EXPECT_EQ(seen.r, c.colour.r) << c.code;
        EXPECT_EQ(seen.g, c.colour.g) << c.code;
        EXPECT_EQ(seen.b, c.colour.b) << c.code;
    }
}

TEST_F(LuaLibLed, AuraCountsPushWhatThePluginCountsAsNumbers)
{
    vyk::RecordingAsusAuraSdk* fake = load_aura_fake();
    ASSERT_NE(fake, nullptr);
    fake->on_get_num_mb_light_ctrl = [] { return size_t(2); };
    fake->on_get_num_gpu_light_ctrl = [] { return size_t(1); };
    // The answer depends on the index, so 3 must come back as 13; a fixed number would not show
    // that the index arrived.
    fake->on_get_mb_light_ctrl_num_leds = [](size_t controller) { return controller + 10; };
    // 2^40 does not fit in 32 bits and would be cut to 0 there, yet a Lua float holds it exactly.
    fake->on_get_gpu_light_ctrl_num_leds = [](size_t) { return size_t(1) << 40; };
    expect_pushes({
        {"kq_asus_aura.get_num_mb_light_ctrl()", {"#2"}},
        {"kq_asus_aura.get_num_gpu_light_ctrl()", {"#1"}},
        {"kq_asus_aura.get_mb_light_ctrl_num_leds(3)", {"#13"}},
        {"kq_asus_aura.get_gpu_light_ctrl_num_leds(0)", {"#1099511627776"}},
        // The setters push nothing, whatever the plug-in answers.
        {"kq_asus_aura.set_mb_mode(0, 1)", {}},
        {"kq_asus_aura.set_gpu_led_color(0, 0, 1, 2, 3)", {}},
    });
}

TEST_F(LuaLibLed, LogitechRowsHandTheirIntegersInOrderAndPushTheAnswerAsOneOrZero)
{
    vyk::RecordingLogitechLedSdk* fake = load_logitech_fake();
    ASSERT_NE(fake, nullptr);
    // These hooks answer true so that their rows push 1; the rows left without a hook show the 0.
    fake->on_set_flash_lighting = [](int, int, int, int, int) { return true; };
    fake->on_set_key_lighting = [](int, int, int, int) { return true; };
    fake->on_set_lighting = [](int, int, int) { return true; };
    fake->on_stop_effects = [] { return true; };
    // set_pulse_lighting and set_target keep the fake's answer: failure.

    struct Case {
        const char* code;
        std::string pushed;
        std::string call;
    };
    // Fractions truncate toward zero, so -50.9 arrives as -50. 3e9 is above the largest int,
    // 2147483647, and is expected as the smallest one, while nil and the missing third argument
    // both arrive as 0. A number given as a target name is handed on as its text.
    const std::vector<Case> cases = {
        {"kq_logiled.set_flash_lighting(1, 2, 3, 4, 5)", "#1", "set_flash_lighting(1, 2, 3, 4, 5)"},
        {"kq_logiled.set_key_lighting(30, 100.9, -50.9, '7')", "#1",
         "set_key_lighting(30, 100, -50, 7)"},
        {"kq_logiled.set_lighting(3e9, nil)", "#1", "set_lighting(-2147483648, 0, 0)"},
        {"kq_logiled.set_pulse_lighting(5, 4, 3, 2, 1)", "#0", "set_pulse_lighting(5, 4, 3, 2, 1)"},
        {"kq_logiled.set_target('keyboard')", "#0", "set_target(\"keyboard\")"},
        {"kq_logiled.set_target(5)", "#0", "set_target(\"5\")"},
        // No name, or one that is no text, is handed on as null.
        {"kq_logiled.set_target()", "#0", "set_target(null)"},
        {"kq_logiled.set_target({})", "#0", "set_target(null)"},
        {"kq_logiled.stop_effects()", "#1", "stop_effects()"},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        EXPECT_EQ(pushes_of(c.code), luatest::Pushes{c.pushed}) << c.code;
        // The whole list is compared, so a second call to the plug-in fails the row as surely as
        // wrong arguments do.
        EXPECT_EQ(fake->call_texts(), std::vector<std::string>{c.call}) << c.code;
    }
}

}  // namespace lua_lib_led_test
