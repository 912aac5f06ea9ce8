// The GPU library in a script state, with and without the recording GPU-monitor plug-in in the
// core's slot: the starting value of every reading, which field of the GPU record each row
// pushes and in which order, and what the controls hand the plug-in.
#include "host/lua/lua_lib_quorv.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_api/gpu.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace lua_lib_quorv_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

class LuaLibQuorv : public luatest::LuaPluginLibTest {
protected:
    // The recording plug-in with two GPUs; the second has every field the rows read set to a
    // value of its own.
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

// Without the plug-in, as the library's description of that case gives it: the starting values.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_quorv.geforce_logo_is_illumination_supported(0)", {"#0"}},
    {"kq_quorv.geforce_logo_set_illumination(0, 0.5)", {}},
    {"kq_quorv.geforce_logo_get_illumination(0)", {"#0"}},
    {"kq_quorv.get_all_limiting_policies(0)", {"#0", "#0", "#0", "#0"}},
    {"kq_quorv.get_clocks(0)", {"#0", "#0"}},
    {"kq_quorv.get_fan_speed(0)", {"#-1", "#-1"}},
    {"kq_quorv.get_gpu_codename(0)", {""}},
    {"kq_quorv.get_gpu_cores(0)", {"#0"}},
    {"kq_quorv.get_gpu_driver(0)", {""}},
    {"kq_quorv.get_gpu_fullname(0)", {""}},
    {"kq_quorv.get_gpu_voltage(0)", {"#0"}},
    {"kq_quorv.get_limiting_policy(0, 1)", {"#0", ""}},
    {"kq_quorv.get_num_gpus()", {"#0"}},
    {"kq_quorv.get_pci_identifiers(0)", {"#0", "#0", "#0", "#0"}},
    {"kq_quorv.get_temperatures(0)", {"#-1", "#-1", "#-1", "#-1"}},
    {"kq_quorv.get_usages(0)", {"#-1", "#-1", "#-1", "#-1"}},
    {"kq_quorv.gpu_power_get_current_value(0)", {"#-1", "#-1"}},
    {"kq_quorv.gpu_power_get_min_max_default_values(0)", {"#0", "#0", "#0", "#0", "#0", "#0"}},
    {"kq_quorv.gpu_power_get_power_limit(0)", {"#0", "#0"}},
    {"kq_quorv.gpu_power_set_power_limit(0, 80)", {}},
    {"kq_quorv.update()", {}},
};

// The same calls without any argument.
const std::vector<PushCase> WITHOUT_THE_PLUGIN_NO_ARGUMENTS = {
    {"kq_quorv.geforce_logo_is_illumination_supported()", {"#0"}},
    {"kq_quorv.geforce_logo_set_illumination()", {}},
    {"kq_quorv.geforce_logo_get_illumination()", {"#0"}},
    {"kq_quorv.get_all_limiting_policies()", {"#0", "#0", "#0", "#0"}},
    {"kq_quorv.get_clocks()", {"#0", "#0"}},
    {"kq_quorv.get_fan_speed()", {"#-1", "#-1"}},
    {"kq_quorv.get_gpu_codename()", {""}},
    {"kq_quorv.get_gpu_cores()", {"#0"}},
    {"kq_quorv.get_gpu_driver()", {""}},
    {"kq_quorv.get_gpu_fullname()", {""}},
    {"kq_quorv.get_gpu_voltage()", {"#0"}},
    {"kq_quorv.get_limiting_policy()", {"#0", ""}},
    {"kq_quorv.get_pci_identifiers()", {"#0", "#0", "#0", "#0"}},
    {"kq_quorv.get_temperatures()", {"#-1", "#-1", "#-1", "#-1"}},
    {"kq_quorv.get_usages()", {"#-1", "#-1", "#-1", "#-1"}},
    {"kq_quorv.gpu_power_get_current_value()", {"#-1", "#-1"}},
    {"kq_quorv.gpu_power_get_min_max_default_values()", {"#0", "#0", "#0", "#0", "#0", "#0"}},
    {"kq_quorv.gpu_power_get_power_limit()", {"#0", "#0"}},
    {"kq_quorv.gpu_power_set_power_limit()", {}},
};

}  // namespace

TEST_F(LuaLibQuorv, WithoutThePluginRowsPushTheirStartingValuesAndLogNothing)
{
    LogCapture log;
    expect_pushes(WITHOUT_THE_PLUGIN);
    expect_pushes(WITHOUT_THE_PLUGIN_NO_ARGUMENTS);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibQuorv, EachReadingPushesItsFieldsOfTheGpuRecordInOrder)
{
    ASSERT_NE(load_gpumon_fake(), nullptr);
    expect_pushes({
        {"kq_quorv.get_num_gpus()", {"#2"}},
        {"kq_quorv.get_pci_identifiers(1)", {"#4318", "#9860", "#4163", "#34973"}},
        {"kq_quorv.get_gpu_fullname(1)", {"GeForce RTX 4090"}},
        {"kq_quorv.get_gpu_codename(1)", {"AD102"}},
        {"kq_quorv.get_gpu_cores(1)", {"#16384"}},
        {"kq_quorv.get_gpu_driver(1)", {"550 54.14"}},
        {"kq_quorv.get_clocks(1)", {"#2520", "#1313"}},
        {"kq_quorv.get_fan_speed(1)", {"#35", "#1200"}},
        {"kq_quorv.get_temperatures(1)", {"#61", "#72", "#65", "#58"}},
        {"kq_quorv.get_usages(1)", {"#97", "#40", "#12", "#3"}},
        {"kq_quorv.get_gpu_voltage(1)", {"#1.0625"}},
        {"kq_quorv.gpu_power_get_current_value(1)", {"#85", "#380"}},
        // The three percents first, then the three values.
        {"kq_quorv.gpu_power_get_min_max_default_values(1)",
         {"#10", "#133", "#100", "#45", "#600", "#450"}},
        {"kq_quorv.gpu_power_get_power_limit(1)", {"#90", "#405"}},
        {"kq_quorv.get_all_limiting_policies(1)", {"#1", "#2", "#3", "#4"}},
        {"kq_quorv.get_limiting_policy(1, 0)", {"#1", "power"}},
        {"kq_quorv.get_limiting_policy(1, 1)", {"#2", "temperature"}},
        {"kq_quorv.get_limiting_policy(1, 2)", {"#3", "voltage"}},
        {"kq_quorv.get_limiting_policy(1, 3.9)", {"#4", "overvoltage"}},
        // A GPU index given as text reads as its number.
        {"kq_quorv.get_gpu_codename('1')", {"AD102"}},
    });
}

TEST_F(LuaLibQuorv, AGpuOrPolicyThatIsNotThereLeavesTheStartingValues)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    expect_pushes({
        {"kq_quorv.get_limiting_policy(1, 7)", {"#0", ""}},
        {"kq_quorv.get_limiting_policy(1, -1)", {"#0", ""}},
        // An index equal to the number of GPUs is past the last one; -1 is the largest index.
        {"kq_quorv.get_pci_identifiers(2)", {"#0", "#0", "#0", "#0"}},
        {"kq_quorv.get_fan_speed(2)", {"#-1", "#-1"}},
        {"kq_quorv.get_temperatures(-1)", {"#-1", "#-1", "#-1", "#-1"}},
        {"kq_quorv.get_usages(2)", {"#-1", "#-1", "#-1", "#-1"}},
        {"kq_quorv.gpu_power_get_current_value(2)", {"#-1", "#-1"}},
        {"kq_quorv.gpu_power_get_min_max_default_values(2)",
         {"#0", "#0", "#0", "#0", "#0", "#0"}},
        {"kq_quorv.get_gpu_fullname(2)", {""}},
        {"kq_quorv.get_all_limiting_policies(2)", {"#0", "#0", "#0", "#0"}},
        // GPU 0 exists with an empty record: its driver text is empty too.
        {"kq_quorv.get_gpu_driver(0)", {""}},
    });
}

TEST_F(LuaLibQuorv, TextsAreCutTo127CharactersAndTheDriverFallsBackToItsName)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    vyk::GPU& gpu = fake->gpus[0];
    // Joined with a blank, the two driver version texts run past the buffer.
    memset(gpu.driver_version_part1, 'v', sizeof gpu.driver_version_part1 - 1);
    strcpy(gpu.driver_texts[2], "tail");
    memset(gpu.name, 'n', sizeof gpu.name - 1);
    strcpy(fake->gpus[1].driver_texts[2], "");
    strcpy(fake->gpus[1].driver_name, "Open driver");
    expect_pushes({
        {"kq_quorv.get_gpu_driver(0)", {std::string(127, 'v')}},
        {"kq_quorv.get_gpu_fullname(0)", {std::string(127, 'n')}},
        {"kq_quorv.get_gpu_driver(1)", {"Open driver"}},
    });
}

TEST_F(LuaLibQuorv, ControlsHandTheGpuAndTheirValueOnAndUpdateRefreshes)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        const char* code;
        const char* operation;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        {"kq_quorv.geforce_logo_set_illumination(1, 0.25)", "geforce_logo_set_illumination",
         {1, 0.25}},
        {"kq_quorv.gpu_power_set_power_limit(1, 80.5)", "gpu_power_set_power_target", {1, 80.5}},
        {"kq_quorv.update()", "update_dynamic_data", {}},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        EXPECT_EQ(pushes_of(c.code), Pushes{}) << c.code;
        ASSERT_EQ(fake->count(c.operation), 1u) << c.code;
        EXPECT_EQ(fake->calls_of(c.operation).front().numbers, c.numbers) << c.code;
    }
    // As the plug-in answers on this platform: no logo illumination.
    fake->answer = false;
    expect_pushes({
        {"kq_quorv.geforce_logo_is_illumination_supported(1)", {"#0"}},
        {"kq_quorv.geforce_logo_get_illumination(1)", {"#0"}},
    });
    fake->answer = true;
    EXPECT_EQ(pushes_of("kq_quorv.geforce_logo_is_illumination_supported(1)"), Pushes{"#1"});
    EXPECT_EQ(fake->calls_of("geforce_logo_is_illumination_supported").back().numbers,
              std::vector<double>{1});
}

}  // namespace lua_lib_quorv_test
