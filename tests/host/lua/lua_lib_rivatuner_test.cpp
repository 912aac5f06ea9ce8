// The monitoring-tool library in a script state: what each row pushes while nothing is
// connected (always, on this platform), which source a text names, and which field of the
// monitoring record each reading pushes once a reader has filled it.
#include "host/lua/lua_lib_rivatuner.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/capi/qoz_rt_monitoring.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"

namespace lua_lib_rivatuner_test {

namespace {

using luatest::PushCase;

class LuaLibRivatuner : public luatest::LuaPluginLibTest {
protected:
    void TearDown() override
    {
        empty_record();
        LuaPluginLibTest::TearDown();
    }

    // The record as a reader would leave it: two GPUs, the second with a value in every field
    // the rows read, and the processor's readings.
    void fill_record()
    {
        empty_record();
        RTM.gpus = new qozRTMonitoringGpu[2]{};
        RTM.num_gpus = 2;
        qozRTMonitoringGpu& gpu = RTM.gpus[1];
        strcpy(gpu.name, "Radeon RX 7900 XTX");
        gpu.core_temperature = 55.5f;
        gpu.memory_temperature = 66.5f;
        gpu.vrm_temperature = 44.5f;
        gpu.core_usage = 99;
        gpu.memory_usage = 33;
        gpu.core_clock = 2500;
        gpu.memory_clock = 2487;
        gpu.power = 355.25f;
        gpu.policy_limit_power = 1.9f;
        gpu.policy_limit_temperature = 2;
        gpu.policy_limit_voltage = -3.7f;
        gpu.policy_limit_overvoltage = 4;
        RTM.cpu_temperature = 48.5f;
        RTM.cpu_usage = 12.25f;
    }

    static void empty_record()
    {
        delete[] RTM.gpus;
        RTM.gpus = nullptr;
        RTM.num_gpus = 0;
        RTM.cpu_temperature = 0.0f;
        RTM.cpu_usage = 0.0f;
    }
};

// Nothing connected, as the library's description of this platform gives it.
const std::vector<PushCase> NOTHING_CONNECTED = {
    {"kq_rivatuner.connect()", {"#0"}},
    {"kq_rivatuner.connect('MAHM')", {"#0"}},
    {"kq_rivatuner.connect('EPHM')", {"#0"}},
    {"kq_rivatuner.disconnect()", {}},
    {"kq_rivatuner.get_all_limiting_policies()", {"#0", "#0", "#0", "#0"}},
    {"kq_rivatuner.get_all_limiting_policies(0)", {"#0", "#0", "#0", "#0"}},
    {"kq_rivatuner.get_cpu_temperature_and_usage()", {"#0", "#0"}},
    {"kq_rivatuner.get_cpu_temperature_and_usage(0)", {"#0", "#0"}},
    {"kq_rivatuner.get_gpu_core_clock()", {"#0"}},
    {"kq_rivatuner.get_gpu_core_clock(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_core_temperature()", {"#0"}},
    {"kq_rivatuner.get_gpu_core_temperature(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_core_usage()", {"#0"}},
    {"kq_rivatuner.get_gpu_core_usage(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_temperature()", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_temperature(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_usage()", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_usage(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_clock()", {"#0"}},
    {"kq_rivatuner.get_gpu_mem_clock(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_name()", {""}},
    {"kq_rivatuner.get_gpu_name(0)", {""}},
    {"kq_rivatuner.get_gpu_power()", {"#0"}},
    {"kq_rivatuner.get_gpu_power(0)", {"#0"}},
    {"kq_rivatuner.get_gpu_vrm_temperature()", {"#0"}},
    {"kq_rivatuner.get_gpu_vrm_temperature(0)", {"#0"}},
    {"kq_rivatuner.get_num_gpus()", {"#0"}},
    {"kq_rivatuner.read_gpu_data()", {"#0"}},
    {"kq_rivatuner.read_gpu_data('MAHM')", {"#0"}},
    {"kq_rivatuner.read_gpu_data('EPHM')", {"#0"}},
};

}  // namespace

TEST_F(LuaLibRivatuner, NothingConnectsAndEveryReadingPushesZerosWithoutALogLine)
{
    LogCapture log;
    expect_pushes(NOTHING_CONNECTED);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibRivatuner, OnlyTheFirstFourCharactersOfTheSourceTextCount)
{
    struct Case {
        const char* source;
        uint64_t signature;
    };
    const Case cases[] = {
        {"EPHM", 0x4550484D},    {"EPHMx", 0x4550484D}, {"EPHM and more", 0x4550484D},
        {"MAHM", 0x4D41484D},    {"EPH", 0x4D41484D},   {"ephm", 0x4D41484D},
        {" EPHM", 0x4D41484D},   {"", 0x4D41484D},      {"anything", 0x4D41484D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qoz::LuaLibQozRivaTunerMonitoring::source_signature(c.source), c.signature)
            << '"' << c.source << '"';
}

TEST_F(LuaLibRivatuner, ReadingsPushTheirFieldsOfTheRecordAndZerosPastItsGpus)
{
    fill_record();
    expect_pushes({
        {"kq_rivatuner.get_num_gpus()", {"#2"}},
        {"kq_rivatuner.get_gpu_name(1)", {"Radeon RX 7900 XTX"}},
        {"kq_rivatuner.get_gpu_core_temperature(1)", {"#55.5"}},
        {"kq_rivatuner.get_gpu_mem_temperature(1)", {"#66.5"}},
        {"kq_rivatuner.get_gpu_vrm_temperature(1)", {"#44.5"}},
        {"kq_rivatuner.get_gpu_core_usage(1)", {"#99"}},
        {"kq_rivatuner.get_gpu_mem_usage(1)", {"#33"}},
        {"kq_rivatuner.get_gpu_core_clock(1)", {"#2500"}},
        {"kq_rivatuner.get_gpu_mem_clock(1)", {"#2487"}},
        {"kq_rivatuner.get_gpu_power(1)", {"#355.25"}},
        // Limits come back as integers, truncated toward zero.
        {"kq_rivatuner.get_all_limiting_policies(1)", {"#1", "#2", "#-3", "#4"}},
        // The processor's readings, whatever the index.
        {"kq_rivatuner.get_cpu_temperature_and_usage(7)", {"#48.5", "#12.25"}},
        // GPU 0 is there with an empty entry.
        {"kq_rivatuner.get_gpu_core_temperature(0)", {"#0"}},
        {"kq_rivatuner.get_gpu_name(0)", {""}},
        // An index at the count, or -1 (the largest index), names no GPU.
        {"kq_rivatuner.get_gpu_core_temperature(2)", {"#0"}},
        {"kq_rivatuner.get_gpu_power(-1)", {"#0"}},
        {"kq_rivatuner.get_gpu_name(2)", {""}},
        {"kq_rivatuner.get_all_limiting_policies(2)", {"#0", "#0", "#0", "#0"}},
        // Connecting and reading still fail: only a reader of this platform would fill it.
        {"kq_rivatuner.connect('EPHM')", {"#0"}},
        {"kq_rivatuner.read_gpu_data('MAHM')", {"#0"}},
    });
}

TEST_F(LuaLibRivatuner, ANameThatFillsItsWholeFieldIsCutTo127Characters)
{
    fill_record();
    memset(RTM.gpus[0].name, 'g', sizeof RTM.gpus[0].name);
    EXPECT_EQ(pushes_of("kq_rivatuner.get_gpu_name(0)"), luatest::Pushes{std::string(127, 'g')});
}

}  // namespace lua_lib_rivatuner_test
