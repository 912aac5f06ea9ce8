// kq_quorv in both languages, without the GPU-monitor plug-in and over the recording one: the
// starting value of every reading, which fields of the GPU record each reading gives back and in
// which order, GPUs and policies that are not there, texts cut to the 127 characters of their
// buffer, and what the controls hand the plug-in. Only Lua has get_limiting_policy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_api/gpu.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace quorv_test {

using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;

class QuorvTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_quorv as q"; }

    // The recording plug-in with two GPUs; the second has every field the readings give set to
    // a value of its own.
    vyk::RecordingGpuMonitor* load_gpumon_fake()
    {
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        auto* fake = static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
        if (!fake)
            return nullptr;
        fake->set_two_gpus_with_distinct_readings();
        return fake;
    }
};

// Without the plug-in: the starting values. Lua starts the fan speeds, temperatures, usages and
// current power at -1, Python at 0.0.
struct Absent {
    In in;
    const char* function;
    const char* arguments;
    Outcome outcome;
};
const Absent WITHOUT_THE_PLUGIN[] = {
    {In::Both, "update", "", ""},

    {In::Both, "get_num_gpus", "", Outcome::wholes("0")},
    {In::Both, "get_gpu_fullname", "0", ""},

    {In::Both, "get_gpu_codename", "0", ""},

    {In::Both, "get_gpu_driver", "0", ""},

    {In::Both, "get_pci_identifiers", "0", Outcome::wholes("0, 0, 0, 0")},
    {In::Both, "get_gpu_cores", "0", Outcome::wholes("0")},
    {In::Both, "get_gpu_voltage", "0", "0.0"},

    {In::Both, "get_clocks", "0", "0.0, 0.0"},

    {In::Both, "get_usages", "0", {"-1.0, -1.0, -1.0, -1.0", "0.0, 0.0, 0.0, 0.0"}},
    {In::Both, "get_fan_speed", "0", {"-1.0, -1.0", "0.0, 0.0"}},
    {In::Both, "get_temperatures", "0", {"-1.0, -1.0, -1.0, -1.0", "0.0, 0.0, 0.0, 0.0"}},
    {In::Both, "gpu_power_get_current_value", "0", {"-1.0, -1.0", "0.0, 0.0"}},
    {In::Both, "gpu_power_get_min_max_default_values", "0",
     "0.0, 0.0, 0.0, 0.0, 0.0, 0.0"},
    {In::Both, "gpu_power_get_power_limit", "0", "0.0, 0.0"},

    {In::Both, "gpu_power_set_power_limit", "0, 80.0", ""},

    {In::Both, "geforce_logo_is_illumination_supported", "0", Outcome::wholes("0")},
    {In::Both, "geforce_logo_set_illumination", "0, 0.5", ""},

    {In::Both, "geforce_logo_get_illumination", "0", "0.0"},

    {In::Both, "get_all_limiting_policies", "0", Outcome::wholes("0, 0, 0, 0")},
    {In::Both, "get_all_limiting_policies", "9", Outcome::wholes("0, 0, 0, 0")},
    {In::LuaOnly, "get_limiting_policy", "0, 1", Outcome::wholes("0, ")},
};

// Lua also takes each call without arguments and gives the same.
TEST_P(QuorvTest, WithoutThePluginEveryReadingGivesItsStartingValuesAndLogsNothing)
{
    LogCapture log;
    for (const Absent& c : WITHOUT_THE_PLUGIN) {
        if (!runs_here(c.in))
            continue;
        const std::string call = std::string("q.") + c.function;
        EXPECT_EQ(outcome(call + "(" + c.arguments + ")"), expected(c.outcome)) << call;
        if (lua()) {
            EXPECT_EQ(outcome(call + "()"), expected(c.outcome)) << call << "()";
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// Lua gives the readings as the record holds them, Python the floating ones as floats. The power
// range: Lua gives the three percents, then the three values; Python the pairs (minimum, maximum,
// default, each percent then value).
TEST_P(QuorvTest, EachReadingGivesItsFieldsOfTheGpuRecordInOrder)
{
    ASSERT_NE(load_gpumon_fake(), nullptr);
    expect_outcomes({
        {In::Both, "q.get_num_gpus()", Outcome::wholes("2")},
        {In::Both, "q.get_pci_identifiers(1)", Outcome::wholes("4318, 9860, 4163, 34973")},
        {In::Both, "q.get_gpu_fullname(1)", "GeForce RTX 4090"},

        {In::Both, "q.get_gpu_codename(1)", "AD102"},

        {In::Both, "q.get_gpu_cores(1)", Outcome::wholes("16384")},
        {In::Both, "q.get_gpu_driver(1)", "550 54.14"},

        {In::Both, "q.get_gpu_voltage(1)", "1.0625"},

        {In::Both, "q.get_clocks(1)", "2520.0, 1313.0"},

        {In::Both, "q.get_usages(1)", "97.0, 40.0, 12.0, 3.0"},

        {In::Both, "q.get_fan_speed(1)", "35.0, 1200.0"},

        {In::Both, "q.get_temperatures(1)", "61.0, 72.0, 65.0, 58.0"},

        {In::Both, "q.gpu_power_get_current_value(1)", "85.0, 380.0"},

        {In::Both, "q.gpu_power_get_min_max_default_values(1)",
         {"10.0, 133.0, 100.0, 45.0, 600.0, 450.0", "10.0, 45.0, 133.0, 600.0, 100.0, 450.0"}},
        {In::Both, "q.gpu_power_get_power_limit(1)", "90.0, 405.0"},

        // Policies 0 to 3 in that order: power, temperature, voltage, overvoltage.
        {In::Both, "q.get_all_limiting_policies(1)", Outcome::wholes("1, 2, 3, 4")},
        {In::LuaOnly, "q.get_limiting_policy(1, 0)", Outcome::wholes("1, power")},
        {In::LuaOnly, "q.get_limiting_policy(1, 1)", Outcome::wholes("2, temperature")},
        {In::LuaOnly, "q.get_limiting_policy(1, 2)", Outcome::wholes("3, voltage")},
        {In::LuaOnly, "q.get_limiting_policy(1, 3.9)", Outcome::wholes("4, overvoltage")},
        // Lua reads a GPU index given as text as its number; Python refuses it.
        {In::Both, "q.get_gpu_codename('1')",
         {"AD102", "TypeError: 'str' object cannot be interpreted as an integer"}},
    });
}

TEST_P(QuorvTest, AGpuOrPolicyThatIsNotThereLeavesTheStartingValues)
{
    ASSERT_NE(load_gpumon_fake(), nullptr);
    expect_outcomes({
        {In::LuaOnly, "q.get_limiting_policy(1, 7)", Outcome::wholes("0, ")},
        {In::LuaOnly, "q.get_limiting_policy(1, -1)", Outcome::wholes("0, ")},
        // An index equal to the number of GPUs is past the last one; -1 is the largest index.
        {In::Both, "q.get_pci_identifiers(2)", Outcome::wholes("0, 0, 0, 0")},
        {In::Both, "q.get_pci_identifiers(-1)", Outcome::wholes("0, 0, 0, 0")},
        {In::Both, "q.get_fan_speed(2)", {"-1.0, -1.0", "0.0, 0.0"}},
        {In::Both, "q.get_temperatures(2)", {"-1.0, -1.0, -1.0, -1.0", "0.0, 0.0, 0.0, 0.0"}},
        {In::Both, "q.get_temperatures(-1)", {"-1.0, -1.0, -1.0, -1.0", "0.0, 0.0, 0.0, 0.0"}},
        {In::Both, "q.get_usages(2)", {"-1.0, -1.0, -1.0, -1.0", "0.0, 0.0, 0.0, 0.0"}},
        {In::Both, "q.gpu_power_get_current_value(2)", {"-1.0, -1.0", "0.0, 0.0"}},
        {In::Both, "q.gpu_power_get_min_max_default_values(2)",
         "0.0, 0.0, 0.0, 0.0, 0.0, 0.0"},
        {In::Both, "q.get_gpu_fullname(2)", ""},

        {In::Both, "q.get_all_limiting_policies(2)", Outcome::wholes("0, 0, 0, 0")},
        {In::Both, "q.get_all_limiting_policies(-1)", Outcome::wholes("0, 0, 0, 0")},
        // GPU 0 exists with an empty record: its driver text is empty too.
        {In::Both, "q.get_gpu_driver(0)", ""},

        // Lua reads a missing index as 0 and leaves an extra argument aside; Python's parser
        // refuses both, and an index past an int.
        {In::Both, "q.get_all_limiting_policies()",
         {"0.0, 0.0, 0.0, 0.0", "TypeError: function takes exactly 1 argument (0 given)"}},
        {In::Both, "q.get_all_limiting_policies(1, 0)",
         {"1.0, 2.0, 3.0, 4.0", "TypeError: function takes exactly 1 argument (2 given)"}},
        {In::Both, "q.get_num_gpus(1)",
         {"2.0", "TypeError: function takes exactly 0 arguments (1 given)"}},
        {In::Both, {"q.get_clocks(2 ^ 31)", "q.get_clocks(2 ** 31)"},

         {"0.0, 0.0", "OverflowError: signed integer is greater than maximum"}},
    });
}

TEST_P(QuorvTest, TextsAreCutTo127CharactersWhereverTheJoinEnds)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    struct Cut {
        size_t first;
        std::string second;
        std::string given;
    };
    // Both parts at their longest join to 191 characters; a shorter join is cut inside the
    // second part.
    const Cut cuts[] = {
        {127, std::string(63, 'w'), std::string(127, 'v')},
        {127, "tail", std::string(127, 'v')},
        {100, std::string(40, 'w'), std::string(100, 'v') + " " + std::string(26, 'w')},
        {60, std::string(40, 'w'), std::string(60, 'v') + " " + std::string(40, 'w')},
    };
    vyk::GPU& gpu = fake->gpus[0];
    for (const Cut& c : cuts) {
        memset(gpu.driver_version_part1, 0, sizeof gpu.driver_version_part1);
        memset(gpu.driver_texts[2], 0, sizeof gpu.driver_texts[2]);
        memset(gpu.driver_version_part1, 'v', c.first);
        strcpy(gpu.driver_texts[2], c.second.c_str());
        EXPECT_EQ(outcome("q.get_gpu_driver(0)"), c.given) << c.first << " " << c.second;
    }
    memset(gpu.name, 'n', sizeof gpu.name - 1);
    EXPECT_EQ(outcome("q.get_gpu_fullname(0)"), std::string(127, 'n'));
    // Without version texts the driver is given by its name.
    strcpy(fake->gpus[1].driver_texts[2], "");
    strcpy(fake->gpus[1].driver_name, "Open driver");
    EXPECT_EQ(outcome("q.get_gpu_driver(1)"), "Open driver");
}

TEST_P(QuorvTest, ControlsHandTheGpuAndTheirValueOnAndUpdateRefreshes)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    struct Control {
        const char* call;
        const char* operation;
        std::vector<double> numbers;
    };
    const Control controls[] = {
        {"q.geforce_logo_set_illumination(1, 0.25)", "geforce_logo_set_illumination", {1, 0.25}},
        {"q.gpu_power_set_power_limit(1, 80.5)", "gpu_power_set_power_target", {1, 80.5}},
        {"q.update()", "update_dynamic_data", {}},
    };
    for (const Control& c : controls) {
        fake->calls.clear();
        EXPECT_EQ(outcome(c.call), "") << c.call;
        ASSERT_EQ(fake->count(c.operation), 1u) << c.call;
        EXPECT_EQ(fake->calls_of(c.operation).front().numbers, c.numbers) << c.call;
    }
    // The plug-in's answer comes back as 1 or 0; as it answers on this platform: no logo
    // illumination.
    fake->answer = false;
    expect_outcomes({
        {In::Both, "q.geforce_logo_is_illumination_supported(1)", Outcome::wholes("0")},
        {In::Both, "q.geforce_logo_get_illumination(1)", "0.0"},

    });
    fake->answer = true;
    EXPECT_EQ(outcome("q.geforce_logo_is_illumination_supported(1)"),
              expected(Outcome::whole("1")));
    EXPECT_EQ(fake->calls_of("geforce_logo_is_illumination_supported").back().numbers,
              std::vector<double>{1});
}

INSTANTIATE_IN_BOTH_LANGUAGES(QuorvTest);

}  // namespace quorv_test
