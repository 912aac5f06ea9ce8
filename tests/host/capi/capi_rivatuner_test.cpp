// The monitoring-tool readings: on this platform nothing connects and the record stays empty,
// so every getter reports no GPU; filled as a tool's reader would fill it, each getter reads
// its own field of the entry, with policy limits truncated toward zero.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/capi/capi_rivatuner.h"
#include "host/capi/qoz_rt_monitoring.h"

namespace capi_rivatuner_test {

namespace {

constexpr float UNTOUCHED = 77.0f;

// The entry's sixteen floats follow one another, as a tool lays them out.
static_assert(offsetof(qozRTMonitoringGpu, policy_limit_overvoltage) -
                      offsetof(qozRTMonitoringGpu, policy_limit_temperature) ==
                  15 * sizeof(float),
              "sixteen floats in a row");

// Pairs a getter with the member it must read, so that one loop can check every row against the
// record itself.
struct FloatGetter {
    const char* name;
    int (*get)(size_t, float*);
    float qozRTMonitoringGpu::*field;
};

// Swapping two fields here makes the filled-record test fail, because the sixteen floats of an
// entry all hold different values.
const FloatGetter FLOAT_GETTERS[] = {
    {"core_temperature", qoz_rt_get_gpu_core_temperature, &qozRTMonitoringGpu::core_temperature},
    {"mem_temperature", qoz_rt_get_gpu_mem_temperature, &qozRTMonitoringGpu::memory_temperature},
    {"vrm_temperature", qoz_rt_get_gpu_vrm_temperature, &qozRTMonitoringGpu::vrm_temperature},
    {"core_usage", qoz_rt_get_gpu_core_usage, &qozRTMonitoringGpu::core_usage},
    {"mem_usage", qoz_rt_get_gpu_mem_usage, &qozRTMonitoringGpu::memory_usage},
    {"core_clock", qoz_rt_get_gpu_core_clock, &qozRTMonitoringGpu::core_clock},
    {"mem_clock", qoz_rt_get_gpu_mem_clock, &qozRTMonitoringGpu::memory_clock},
    {"power", qoz_rt_get_gpu_power, &qozRTMonitoringGpu::power},
};

// The getter hands out an int while the field stays a float, so the expected value has to be cast
// before it is compared.
struct IntGetter {
    const char* name;
    int (*get)(size_t, int*);
    float qozRTMonitoringGpu::*field;
};

// The rows stand in the order of the outputs of qoz_rt_get_all_policy_limits. The filled-record
// test compares output i with row i, so reordering the rows breaks it.
const IntGetter INT_GETTERS[] = {
    {"policy_limit_power", qoz_rt_get_policy_limit_power, &qozRTMonitoringGpu::policy_limit_power},
    {"policy_limit_temperature", qoz_rt_get_policy_limit_temperature,
     &qozRTMonitoringGpu::policy_limit_temperature},
    {"policy_limit_voltage", qoz_rt_get_policy_limit_voltage,
     &qozRTMonitoringGpu::policy_limit_voltage},
    {"policy_limit_overvoltage", qoz_rt_get_policy_limit_overvoltage,
     &qozRTMonitoringGpu::policy_limit_overvoltage},
};

// Fills the record with two entries for the test's length, every float of entry g holding
// 100 * (g + 1) + its position, and empties it again after.
class CapiRivaTunerFilled : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns this array: the global record only points to it, and TearDown deletes
        // it.
        RTM.gpus = new qozRTMonitoringGpu[2];
        RTM.num_gpus = 2;
        for (size_t g = 0; g < 2; ++g) {
            qozRTMonitoringGpu& entry = RTM.gpus[g];
            // Clears the whole entry first, so that nothing outside the name and the sixteen
            // floats is left indeterminate.
            memset(&entry, 0, sizeof entry);
            snprintf(entry.name, sizeof entry.name, "monitored %zu", g);
            // Steps through the fields as one array, which relies on policy_limit_temperature
            // being the first of the sixteen; the static_assert above guards the distance to the
            // last.
            float* floats = &entry.policy_limit_temperature;
            // Position 3 of entry 1 gets 100 * 2 + 3 + 0.75 = 203.75. The 0.75 separates
            // truncation, which gives 203, from rounding, which would give 204.
            for (int i = 0; i < 16; ++i)
                floats[i] = float(100 * (g + 1) + i) + 0.75f;
        }
    }
    // The record is global and outlives the test, and the tests of the empty record need a null
    // pointer and a zero count whatever ran before them.
    void TearDown() override
    {
        delete[] RTM.gpus;
        RTM.gpus = nullptr;
        RTM.num_gpus = 0;
    }
};

}  // namespace

TEST(CapiRivaTuner, NothingConnectsOrReadsOnThisPlatform)
{
    // The last signature has the same low 32 bits as the first, so a comparison narrowed to 32
    // bits would confuse the two.
    for (uint64_t signature : {uint64_t(0x4D41484D), uint64_t(0x4550484D), uint64_t(0),
                               uint64_t(0x4D41484D) + (uint64_t(1) << 32)}) {
        EXPECT_EQ(qoz_rt_connect(signature), 0) << signature;
        EXPECT_EQ(qoz_rt_read_gpu_data(signature), 0) << signature;
    }
    EXPECT_EQ(qoz_rt_connect_ma(), 0);
    EXPECT_EQ(qoz_rt_connect_ep(), 0);
    EXPECT_EQ(qoz_rt_read_gpu_data_ma(), 0);
    EXPECT_EQ(qoz_rt_read_gpu_data_ep(), 0);
    EXPECT_EQ(qoz_rt_disconnect(), 0);
}

TEST(CapiRivaTuner, TheRecordStartsEmptyWithItsSignature)
{
    // The length is passed explicitly, so the check does not depend on a terminator after the four
    // characters.
    EXPECT_EQ(std::string(RTM.signature, 4), "MHAM");
    EXPECT_EQ(RTM.connection[0], 0u);
    EXPECT_EQ(RTM.connection[1], 0u);
    EXPECT_EQ(RTM.gpus, nullptr);
    EXPECT_EQ(RTM.num_gpus, 0u);
    EXPECT_EQ(RTM.cpu_temperature, 0.0f);
    EXPECT_EQ(RTM.cpu_usage, 0.0f);
}

TEST(CapiRivaTuner, TheEmptyRecordReportsNoGpu)
{
    // Connecting first shows that a failed attempt leaves the record empty for the calls below.
    ASSERT_EQ(qoz_rt_connect(0x4D41484D), 0);
    size_t count = 77;
    // Having no GPU is still an answer: the call returns 1 and writes 0. Only the null output
    // makes it return 0.
    EXPECT_EQ(qoz_rt_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(qoz_rt_get_num_gpus(nullptr), 0);

    // Unlike the value getters below, the name getter leaves the caller's buffer alone when the
    // index has no entry.
    char name[128] = "canary";
    EXPECT_EQ(qoz_rt_get_gpu_name(0, name), 0);
    EXPECT_STREQ(name, "canary");

    // The value reads 0 even though there is no GPU.
    for (const FloatGetter& getter : FLOAT_GETTERS) {
        float value = UNTOUCHED;
        EXPECT_EQ(getter.get(0, &value), 0) << getter.name;
        EXPECT_EQ(value, 0.0f) << getter.name;
        EXPECT_EQ(getter.get(0, nullptr), 0) << getter.name;
    }
    for (const IntGetter& getter : INT_GETTERS) {
        int value = 77;
        EXPECT_EQ(getter.get(0, &value), 0) << getter.name;
        EXPECT_EQ(value, 0) << getter.name;
        EXPECT_EQ(getter.get(0, nullptr), 0) << getter.name;
    }

    // The combined getter differs from the single ones here: on a missing entry it writes none of
    // its outputs, where each single getter writes 0.
    int limits[4] = {77, 77, 77, 77};
    EXPECT_EQ(qoz_rt_get_all_policy_limits(0, &limits[0], &limits[1], &limits[2], &limits[3]), 0);
    for (int limit : limits)
        EXPECT_EQ(limit, 77);

    float temperature = UNTOUCHED, usage = UNTOUCHED;
    // The CPU readings do not depend on a GPU entry, so they succeed with a count of 0, and both
    // outputs may be null.
    EXPECT_EQ(qoz_rt_get_cpu_temperature_and_usage(0, &temperature, &usage), 1);
    EXPECT_EQ(temperature, 0.0f);
    EXPECT_EQ(usage, 0.0f);
    EXPECT_EQ(qoz_rt_get_cpu_temperature_and_usage(0, nullptr, nullptr), 1);
}

TEST_F(CapiRivaTunerFilled, EachGetterReadsItsFieldOfTheChosenEntry)
{
    size_t count = 0;
    ASSERT_EQ(qoz_rt_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 2u);
    for (size_t g = 0; g < 2; ++g) {
        for (const FloatGetter& getter : FLOAT_GETTERS) {
            float value = UNTOUCHED;
            EXPECT_EQ(getter.get(g, &value), 1) << getter.name;
            // Exact comparison is fine, since the value is only copied and quarters are exact in a
            // float.
            EXPECT_EQ(value, RTM.gpus[g].*getter.field) << getter.name << " " << g;
        }
        for (const IntGetter& getter : INT_GETTERS) {
            int value = 77;
            EXPECT_EQ(getter.get(g, &value), 1) << getter.name;
            EXPECT_EQ(value, int(RTM.gpus[g].*getter.field)) << getter.name << " " << g;
        }
        int limits[4] = {};
        EXPECT_EQ(qoz_rt_get_all_policy_limits(g, &limits[0], &limits[1], &limits[2], &limits[3]),
                  1);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(limits[i], int(RTM.gpus[g].*INT_GETTERS[i].field)) << i;
        char name[128] = {};
        EXPECT_EQ(qoz_rt_get_gpu_name(g, name), 1);
        EXPECT_EQ(std::string(name), "monitored " + std::to_string(g));
    }
    // Past the count the value reads 0.
    for (const FloatGetter& getter : FLOAT_GETTERS) {
        // Index 2 equals the count, so it is the first one out of range and catches an off-by-one
        // bound.
        float value = UNTOUCHED;
        EXPECT_EQ(getter.get(2, &value), 0) << getter.name;
        EXPECT_EQ(value, 0.0f) << getter.name;
    }
}

TEST_F(CapiRivaTunerFilled, PolicyLimitsAreTruncatedTowardZeroAndKeptWithinAnInt)
{
    struct Case {
        float limit;
        int read;
    };
    // A plain cast of NaN or of 1e20 to int is undefined in C++, so the getter has to treat those
    // cases itself: NaN reads 0 and values out of range stop at the nearest int limit.
    const Case cases[] = {
        {3.9f, 3}, {-2.7f, -2}, {-0.5f, 0}, {NAN, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN},
    };
    for (const Case& c : cases) {
        RTM.gpus[1].policy_limit_voltage = c.limit;
        int value = 77;
        EXPECT_EQ(qoz_rt_get_policy_limit_voltage(1, &value), 1) << c.limit;
        EXPECT_EQ(value, c.read) << c.limit;
        int all = 77;
        // Null outputs are skipped without failing the call. Voltage is the third output, and it
        // must follow the same conversion as the single getter.
        EXPECT_EQ(qoz_rt_get_all_policy_limits(1, nullptr, nullptr, &all, nullptr), 1);
        EXPECT_EQ(all, c.read) << c.limit;
    }
}

TEST_F(CapiRivaTunerFilled, ANameThatFillsItsFieldIsCutAt127AndTerminated)
{
    // Overwrites the whole field, leaving no terminator in it for a copy to stop at.
    memset(RTM.gpus[0].name, 'n', sizeof RTM.gpus[0].name);
    // 128 bytes for the getter and eight more as a guard, which must still hold 'x' afterwards.
    char buffer[136];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(qoz_rt_get_gpu_name(0, buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(127, 'n'));
    EXPECT_EQ(std::string(buffer + 128, 8), std::string(8, 'x'));
    EXPECT_EQ(qoz_rt_get_gpu_name(0, nullptr), 0);
}

TEST_F(CapiRivaTunerFilled, TheCpuReadingsComeFromTheRecord)
{
    RTM.cpu_temperature = 61.5f;
    RTM.cpu_usage = 12.25f;
    float temperature = 0, usage = 0;
    // Index 7 is past the two entries, yet the call succeeds, because the readings belong to the
    // record and not to an entry.
    EXPECT_EQ(qoz_rt_get_cpu_temperature_and_usage(7, &temperature, &usage), 1);
    EXPECT_EQ(temperature, 61.5f);
    EXPECT_EQ(usage, 12.25f);
    // TearDown resets only the GPU part, so the CPU values are put back here for the test that
    // expects them to start at 0.
    RTM.cpu_temperature = 0;
    RTM.cpu_usage = 0;
}

}  // namespace capi_rivatuner_test
