// The readings of the GPU records and the system against the recording GPU-monitor plug-in:
// which field each function reads, that a GPU the plug-in has not answers 0 with nothing
// written, the joined driver text cut to the caller's 128 bytes, the limiting policies and the
// controls' answers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/capi/capi_gpumon.h"
#include "host/plugin_api/gpu.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace capi_gpumon_data_test {

namespace {

// A canary for the float out-values. It lies outside every value the numbered records hold (from
// 101 to 132 and from 201 to 232), so a reader that writes one of those fields changes it and
// cannot pass as untouched.
constexpr float UNTOUCHED = 77.0f;
// The size of the caller's text buffer: 127 characters at most, plus the terminator.
constexpr size_t TEXT = 128;

// Every out-value a reader may write, each starting as a canary.
struct Outputs {
    // Four slots because the PCI identifiers write four values. Functions with a single count use
    // the first.
    size_t sizes[4] = {77, 77, 77, 77};
    // Six slots for the reader with the most floats, the minimum, maximum and default power
    // values.
    float floats[6] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    int value = 77;
    unsigned long long memory = 77;
    char text[TEXT] = "canary";
    // True only while every slot still holds its starting value. The text is compared up to its
    // terminator, so bytes behind "canary" are not looked at here. The driver text test checks a
    // buffer's far end itself.
    bool untouched() const
    {
        for (size_t s : sizes)
            if (s != 77)
                return false;
        for (float f : floats)
            if (f != UNTOUCHED)
                return false;
        return value == 77 && memory == 77 && std::string(text) == "canary";
    }
};

// Ties a function's name to a call that sends its out-values to fixed slots of Outputs. Tests pick
// entries by comparing this name with their own case tables, so renaming an entry means renaming
// it there too, or the case finds nothing to run.
struct Reader {
    const char* name;
    std::function<int(Outputs&, size_t gpu)> run;
};

// Every function that reads a GPU record.
const std::vector<Reader> GPU_READERS = {
    {"get_gpu_fullname", [](Outputs& o, size_t g) { return qoz_quorv_get_gpu_fullname(g, o.text); }},
    {"get_gpu_codename", [](Outputs& o, size_t g) { return qoz_quorv_get_gpu_codename(g, o.text); }},
    {"get_gpu_driver", [](Outputs& o, size_t g) { return qoz_quorv_get_gpu_driver(g, o.text); }},
    {"get_pci_identifiers",
     [](Outputs& o, size_t g) {
         // The slots follow the order vendor, device, subsystem vendor, subsystem device, which
         // are base + 1 to base + 4 in a numbered record.
         return qoz_quorv_get_pci_identifiers(g, &o.sizes[0], &o.sizes[1], &o.sizes[2],
                                              &o.sizes[3]);
     }},
    {"get_gpu_cores", [](Outputs& o, size_t g) { return qoz_quorv_get_gpu_cores(g, &o.sizes[0]); }},
    {"get_clocks",
     [](Outputs& o, size_t g) { return qoz_quorv_get_clocks(g, &o.floats[0], &o.floats[1]); }},
    {"get_usages",
     [](Outputs& o, size_t g) {
         // Core and memory usage come first, then the two entries of usages_more.
         return qoz_quorv_get_usages(g, &o.floats[0], &o.floats[1], &o.floats[2], &o.floats[3]);
     }},
    {"get_fan_speed",
     [](Outputs& o, size_t g) { return qoz_quorv_get_fan_speed(g, &o.floats[0], &o.floats[1]); }},
    {"get_temperatures",
     [](Outputs& o, size_t g) {
         // The order is core, memory, third and VRM temperature, each taken from the sensor's
         // current value.
         return qoz_quorv_get_temperatures(g, &o.floats[0], &o.floats[1], &o.floats[2],
                                           &o.floats[3]);
     }},
    {"gpu_power_get_current_value",
     [](Outputs& o, size_t g) {
         // Percent first, then the value, as in the other power readers.
         return qoz_quorv_gpu_power_get_current_value(g, &o.floats[0], &o.floats[1]);
     }},
    {"gpu_power_get_min_max_default_values",
     [](Outputs& o, size_t g) {
         // Three pairs of percent and value: minimum, maximum, default. The test of the fields
         // relies on this order through its offsets 20 to 25.
         return qoz_quorv_gpu_power_get_min_max_default_values(g, &o.floats[0], &o.floats[1],
                                                               &o.floats[2], &o.floats[3],
                                                               &o.floats[4], &o.floats[5]);
     }},
    {"gpu_power_get_power_limit",
     [](Outputs& o, size_t g) {
         // Reads the power target, percent and then value, which are fields apart from the current
         // power read above.
         return qoz_quorv_gpu_power_get_power_limit(g, &o.floats[0], &o.floats[1]);
     }},
    {"get_gpu_voltage", [](Outputs& o, size_t g) { return qoz_quorv_get_gpu_voltage(g, &o.floats[0]); }},
    {"get_limiting_policy",
     [](Outputs& o, size_t g) { return qoz_quorv_get_limiting_policy(g, 1, &o.value, o.text); }},
};

// The functions that need no GPU record.
const std::vector<Reader> OTHER_FUNCTIONS = {
    {"update", [](Outputs&, size_t) { return qoz_quorv_update(); }},
    {"get_num_gpus", [](Outputs& o, size_t) { return qoz_quorv_get_num_gpus(&o.sizes[0]); }},
    {"gpu_power_set_power_limit",
     [](Outputs&, size_t g) { return qoz_quorv_gpu_power_set_power_limit(g, 80.0f); }},
    {"geforce_logo_is_illumination_supported",
     [](Outputs&, size_t g) { return qoz_quorv_geforce_logo_is_illumination_supported(g); }},
    {"geforce_logo_set_illumination",
     [](Outputs&, size_t g) { return qoz_quorv_geforce_logo_set_illumination(g, 0.5f); }},
    {"geforce_logo_get_illumination",
     [](Outputs& o, size_t g) { return qoz_quorv_geforce_logo_get_illumination(g, &o.floats[0]); }},
    {"get_cpu_name", [](Outputs& o, size_t) { return qoz_quorv_get_cpu_name(o.text); }},
    {"get_cpu_speed_mhz", [](Outputs& o, size_t) { return qoz_quorv_get_cpu_speed_mhz(&o.sizes[0]); }},
    {"get_cpu_mem_size_mb", [](Outputs& o, size_t) { return qoz_quorv_get_cpu_mem_size_mb(&o.memory); }},
    {"get_cpu_mem_available_size_mb",
     [](Outputs& o, size_t) { return qoz_quorv_get_cpu_mem_available_size_mb(&o.memory); }},
    {"get_os_name", [](Outputs& o, size_t) { return qoz_quorv_get_os_name(o.text); }},
};

// A record whose every read field holds a value of its own: base, base + 1, ...
vyk::GPU numbered_gpu(float base)
{
    // The offsets stay below 100, so records with bases 100 and 200 share no number, and a reader
    // that takes the wrong field or the wrong GPU gives a value that no check expects. Whole
    // numbers of this size are exact in a float, so the tests can compare with plain equality.
    vyk::GPU gpu;
    gpu.vendor_id = uint64_t(base) + 1;
    gpu.device_id = uint64_t(base) + 2;
    gpu.subsystem_vendor_id = uint64_t(base) + 3;
    gpu.subsystem_device_id = uint64_t(base) + 4;
    // The base is part of the text too, so GPU 0 is "full 100" and GPU 1 is "full 200".
    strcpy(gpu.name, ("full " + std::to_string(int(base))).c_str());
    strcpy(gpu.codename, ("code " + std::to_string(int(base))).c_str());
    gpu.num_cores = int32_t(base) + 5;
    // The same text in both records. The driver text test clears it and puts in its own before
    // reading.
    strcpy(gpu.driver_name, "driver description");
    gpu.core_clock = base + 6;
    gpu.memory_clock = base + 7;
    gpu.core_usage = base + 8;
    gpu.memory_usage = base + 9;
    gpu.usages_more[0] = base + 10;
    gpu.usages_more[1] = base + 11;
    gpu.fan_speed_percent = base + 12;
    gpu.fan_speed_rpm = base + 13;
    gpu.core_temperature.current = base + 14;
    gpu.memory_temperature.current = base + 15;
    gpu.third_temperature.current = base + 16;
    gpu.vrm_temperature.current = base + 17;
    gpu.power_percent = base + 18;
    // Kept out of the numbering on purpose of contrast: reading the peak in place of power_percent
    // would give -1 and not base + 18.
    gpu.power_percent_peak = -1;
    gpu.power_value = base + 19;
    gpu.power_target_min_percent = base + 20;
    gpu.power_target_min_value = base + 21;
    gpu.power_target_max_percent = base + 22;
    gpu.power_target_max_value = base + 23;
    gpu.power_target_default_percent = base + 24;
    gpu.power_target_default_value = base + 25;
    gpu.power_target_percent = base + 26;
    gpu.power_target_value = base + 27;
    gpu.voltage = base + 28;
    // The four policies are numbered in the order of the policy index, so policy p of a record
    // reads base + 29 + p.
    gpu.policy_power = int32_t(base) + 29;
    gpu.policy_temperature = int32_t(base) + 30;
    gpu.policy_voltage = int32_t(base) + 31;
    gpu.policy_overvoltage = int32_t(base) + 32;
    return gpu;
}

// Loading is left to each test, so that the test without the plug-in can use the same fixture.
class CapiGpuMonitorData : public capitest::PluginCore {
protected:
    // The fake with two numbered GPUs, 100 and 200.
    vyk::RecordingGpuMonitor* load_fake()
    {
        // An id of zero or less counts as a failed load. Callers must assert on the returned
        // pointer before they use it.
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        // The cast is unchecked and holds only because this slot loads the recording plug-in. The
        // tests borrow the pointer and do not delete it.
        auto* fake = static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
        // Exactly two records, so 0 and 1 are the valid indexes and 2 is the first one missing.
        fake->gpus = {numbered_gpu(100), numbered_gpu(200)};
        return fake;
    }
};

}  // namespace

TEST_F(CapiGpuMonitorData, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // Both tables run with index 0, which is a valid GPU once the fake is loaded, so the zero
    // answers here come from the absent plug-in.
    for (const auto* readers : {&GPU_READERS, &OTHER_FUNCTIONS})
        for (const Reader& reader : *readers) {
            // New canaries for every call, so a write by one function is not blamed on the next.
            Outputs outputs;
            EXPECT_EQ(reader.run(outputs, 0), 0) << reader.name;
            EXPECT_TRUE(outputs.untouched()) << reader.name;
        }
}

TEST_F(CapiGpuMonitorData, AGpuThePluginHasNotAnswersZeroAndWritesNothing)
{
    ASSERT_NE(load_fake(), nullptr);
    // 2 is the first index past the two records and catches a bound that is off by one; 1000 is
    // far outside.
    for (size_t gpu : {size_t(2), size_t(1000)})
        for (const Reader& reader : GPU_READERS) {
            Outputs outputs;
            EXPECT_EQ(reader.run(outputs, gpu), 0) << reader.name << " " << gpu;
            EXPECT_TRUE(outputs.untouched()) << reader.name << " " << gpu;
        }
}

TEST_F(CapiGpuMonitorData, EachReaderWritesItsFieldsOfTheChosenRecord)
{
    ASSERT_NE(load_fake(), nullptr);
    // Covers the readers with float out-values. Identifiers, counts and texts have other types and
    // are checked one by one further down.
    struct Case {
        const char* name;
        std::vector<float> floats;
    };
    // Offsets from the record's base, per out-value in order.
    const Case cases[] = {
        {"get_clocks", {6, 7}},
        {"get_usages", {8, 9, 10, 11}},
        {"get_fan_speed", {12, 13}},
        {"get_temperatures", {14, 15, 16, 17}},
        {"gpu_power_get_current_value", {18, 19}},
        {"gpu_power_get_min_max_default_values", {20, 21, 22, 23, 24, 25}},
        {"gpu_power_get_power_limit", {26, 27}},
        {"get_gpu_voltage", {28}},
    };
    // Running both records shows that the index is honoured: for get_usages GPU 0 must give 108 to
    // 111 and GPU 1 must give 208 to 211.
    for (float base : {100.0f, 200.0f}) {
        const size_t gpu = base == 100.0f ? 0 : 1;
        for (const Case& c : cases)
            for (const Reader& reader : GPU_READERS)
                if (std::string(reader.name) == c.name) {
                    Outputs outputs;
                    ASSERT_EQ(reader.run(outputs, gpu), 1) << c.name;
                    // Slot i receives the i-th out-value because the table passes the float slots
                    // in order, so a swapped pair of fields fails here.
                    for (size_t i = 0; i < c.floats.size(); ++i)
                        EXPECT_EQ(outputs.floats[i], base + c.floats[i]) << c.name << " " << i;
                }

        Outputs o;
        ASSERT_EQ(qoz_quorv_get_pci_identifiers(gpu, &o.sizes[0], &o.sizes[1], &o.sizes[2],
                                                &o.sizes[3]), 1);
        // For GPU 1 the four identifiers are 201, 202, 203 and 204.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(o.sizes[i], size_t(base) + 1 + i);
        // The slot still holds the vendor id, base + 1, so a call that wrote nothing would not
        // match base + 5.
        ASSERT_EQ(qoz_quorv_get_gpu_cores(gpu, &o.sizes[0]), 1);
        EXPECT_EQ(o.sizes[0], size_t(base) + 5);
        ASSERT_EQ(qoz_quorv_get_gpu_fullname(gpu, o.text), 1);
        EXPECT_EQ(std::string(o.text), "full " + std::to_string(int(base)));
        ASSERT_EQ(qoz_quorv_get_gpu_codename(gpu, o.text), 1);
        EXPECT_EQ(std::string(o.text), "code " + std::to_string(int(base)));
    }
}

TEST_F(CapiGpuMonitorData, ReadersWriteOnlyThroughThePointersGiven)
{
    ASSERT_NE(load_fake(), nullptr);
    // In these readers each pointer is optional. The answer tells whether the GPU exists, so it
    // stays 1 even when all of them are null.
    EXPECT_EQ(qoz_quorv_get_pci_identifiers(0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(qoz_quorv_get_usages(1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(qoz_quorv_gpu_power_get_min_max_default_values(0, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr), 1);
    // Only the third pointer is given. It receives usages_more[0] of GPU 1, 200 + 10 = 210, which
    // shows that null neighbours do not shift the values.
    float fifth = UNTOUCHED;
    EXPECT_EQ(qoz_quorv_get_usages(1, nullptr, nullptr, &fifth, nullptr), 1);
    EXPECT_EQ(fifth, 210.0f);
    // A text or count with nowhere to go answers 0.
    EXPECT_EQ(qoz_quorv_get_gpu_fullname(0, nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_gpu_codename(0, nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_gpu_driver(0, nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_gpu_cores(0, nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_num_gpus(nullptr), 0);
}

TEST_F(CapiGpuMonitorData, TheCoreCountIsWidenedWithItsSign)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // With sign extension -1 becomes the largest size_t. Going through an unsigned 32-bit type
    // would give 4294967295 on a 64-bit host.
    fake->gpus[0].num_cores = -1;
    size_t cores = 0;
    ASSERT_EQ(qoz_quorv_get_gpu_cores(0, &cores), 1);
    EXPECT_EQ(cores, SIZE_MAX);
}

TEST_F(CapiGpuMonitorData, TheDriverTextIsCutAt127CharactersAndTerminated)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // This part alone fills all 127 usable characters, so neither the space nor the second part
    // fits: 127 + 1 + 63 = 191.
    const std::string first(127, 'a');
    const std::string second(63, 'b');
    struct Case {
        const char* name;
        std::string version_first;
        std::string version_second;
        std::string description;
        std::string read;
    };
    // Both versions present are joined by one space. If either is empty, the description is used
    // instead. With no text at all the buffer keeps its canary. In the case just past the buffer,
    // 120 + 1 + 10 = 131 characters are cut to 127, which leaves six of the ten b's.
    const Case cases[] = {
        // Joined, 191 characters.
        {"both versions at their longest", first, second, "desc", first},
        {"both versions, short", "31.0", "101.4", "desc", "31.0 101.4"},
        {"joined just past the buffer", std::string(120, 'a'), std::string(10, 'b'), "",
         std::string(120, 'a') + " " + std::string(6, 'b')},
        {"second version missing", "31.0", "", "the description", "the description"},
        {"first version missing", "", "101.4", "the description", "the description"},
        {"nothing at all", "", "", "", "canary"},
    };
    for (const Case& c : cases) {
        vyk::GPU& gpu = fake->gpus[0];
        // The fields are cleared first because the record is shared by all cases and memcpy adds
        // no terminator; the zeros left behind a shorter text end it.
        memset(gpu.driver_version_part1, 0, sizeof gpu.driver_version_part1);
        // The second part of the version is read from entry 2 of driver_texts.
        memset(gpu.driver_texts[2], 0, sizeof gpu.driver_texts[2]);
        memset(gpu.driver_name, 0, sizeof gpu.driver_name);
        memcpy(gpu.driver_version_part1, c.version_first.data(), c.version_first.size());
        memcpy(gpu.driver_texts[2], c.version_second.data(), c.version_second.size());
        memcpy(gpu.driver_name, c.description.data(), c.description.size());
        // The bytes past the caller's 128 belong to someone else.
        char buffer[TEXT + 8];
        // Filling with x before the canary is written gives the last eight bytes a known content
        // to compare with.
        memset(buffer, 'x', sizeof buffer);
        strcpy(buffer, "canary");
        // The answer is 1 in every case, even where there is no text to write.
        EXPECT_EQ(qoz_quorv_get_gpu_driver(0, buffer), 1) << c.name;
        EXPECT_EQ(std::string(buffer), c.read) << c.name;
        // The length is given explicitly because these eight bytes have no terminator.
        EXPECT_EQ(std::string(buffer + TEXT, 8), std::string(8, 'x')) << c.name;
    }
}

TEST_F(CapiGpuMonitorData, ThePolicyIndexChoosesValueAndNameAndAnyOtherWritesNothing)
{
    ASSERT_NE(load_fake(), nullptr);
    struct Case {
        size_t policy;
        int answer;
        int value;
        const char* name;
    };
    // The values come from GPU 1: 200 + 29 for policy 0 up to 200 + 32 for policy 3. Index 4 is
    // the first invalid one, and SIZE_MAX would turn into -1 if the index were taken as signed.
    const Case cases[] = {
        {0, 1, 229, "power"},   {1, 1, 230, "temperature"}, {2, 1, 231, "voltage"},
        {3, 1, 232, "overvoltage"}, {4, 0, 77, "canary"},   {SIZE_MAX, 0, 77, "canary"},
    };
    for (const Case& c : cases) {
        Outputs o;
        EXPECT_EQ(qoz_quorv_get_limiting_policy(1, c.policy, &o.value, o.text), c.answer)
            << c.policy;
        EXPECT_EQ(o.value, c.value) << c.policy;
        EXPECT_STREQ(o.text, c.name) << c.policy;
    }
    Outputs o;
    // The two out-values are independent: either may be null and the other is still written.
    EXPECT_EQ(qoz_quorv_get_limiting_policy(0, 2, nullptr, o.text), 1);
    EXPECT_STREQ(o.text, "voltage");
    EXPECT_EQ(qoz_quorv_get_limiting_policy(0, 2, &o.value, nullptr), 1);
    // The voltage policy of GPU 0 is 100 + 31.
    EXPECT_EQ(o.value, 131);
}

TEST_F(CapiGpuMonitorData, TheControlsHandOnTheirArgumentsAndAnswerWhatThePluginAnswers)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        const char* name;
        // The name under which the fake records the call. It differs from the function's own name
        // for the power limit, which reaches the plug-in as a power target.
        const char* operation;
        // The recorded arguments as doubles, GPU index first. 80 and 0.5 convert from float
        // without loss, so they compare equal.
        std::vector<double> numbers;
    };
    const Case cases[] = {
        {"gpu_power_set_power_limit", "gpu_power_set_power_target", {1, 80}},
        {"geforce_logo_is_illumination_supported", "geforce_logo_is_illumination_supported", {1}},
        {"geforce_logo_set_illumination", "geforce_logo_set_illumination", {1, 0.5}},
        {"geforce_logo_get_illumination", "geforce_logo_get_illumination", {1}},
    };
    // Each control is run with a plug-in that accepts and one that refuses, which shows that the 1
    // or 0 is the plug-in's own.
    for (bool answer : {true, false}) {
        fake->answer = answer;
        for (const Case& c : cases)
            for (const Reader& reader : OTHER_FUNCTIONS)
                if (std::string(reader.name) == c.name) {
                    // Without this the second round would find the first round's calls as well,
                    // and the count of one would fail.
                    fake->calls.clear();
                    Outputs outputs;
                    EXPECT_EQ(reader.run(outputs, 1), answer ? 1 : 0) << c.name;
                    ASSERT_EQ(fake->count(c.operation), 1u) << c.name;
                    EXPECT_EQ(fake->calls_of(c.operation)[0].numbers, c.numbers) << c.name;
                }
    }
    // The refresh answers 1 whatever the plug-in says.
    fake->calls.clear();
    // The fake still refuses here, since the loop above ended with false, so the 1 cannot come
    // from its answer.
    EXPECT_EQ(qoz_quorv_update(), 1);
    EXPECT_EQ(fake->count("update_dynamic_data"), 1u);
}

TEST_F(CapiGpuMonitorData, TheSystemReadingsWriteWhatThePluginReports)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Longer than the caller's buffer, so the name has to be cut to 127 characters. It must stay
    // alive while the fake holds its c_str pointer.
    const std::string long_name(200, 'n');
    fake->cpu_name = long_name.c_str();
    fake->os_name = "Linux 6.1.0 bookworm 64-bit";
    fake->cpu_speed_mhz = 3600;
    fake->physical_cpu_mem_mb = 32768;
    // The plug-in reports kilobytes and the function megabytes. The extra 1023 shows that the
    // division drops the remainder: the result is 4096, where rounding would give 4097.
    fake->available_cpu_mem_kb = 4096 * 1024 + 1023;

    Outputs o;
    size_t count = 0;
    EXPECT_EQ(qoz_quorv_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(qoz_quorv_get_cpu_name(o.text), 1);
    EXPECT_EQ(std::string(o.text), std::string(127, 'n'));
    EXPECT_EQ(qoz_quorv_get_cpu_speed_mhz(&o.sizes[0]), 1);
    EXPECT_EQ(o.sizes[0], 3600u);
    EXPECT_EQ(qoz_quorv_get_cpu_mem_size_mb(&o.memory), 1);
    EXPECT_EQ(o.memory, 32768u);
    EXPECT_EQ(qoz_quorv_get_cpu_mem_available_size_mb(&o.memory), 1);
    // The same variable held 32768 from the call before, so this also proves a new write.
    EXPECT_EQ(o.memory, 4096u);
    EXPECT_EQ(qoz_quorv_get_os_name(o.text), 1);
    EXPECT_STREQ(o.text, "Linux 6.1.0 bookworm 64-bit");

    // The processor's name answers 1 with nowhere to go or nothing to copy.
    EXPECT_EQ(qoz_quorv_get_cpu_name(nullptr), 1);
    fake->cpu_name = nullptr;
    Outputs untouched;
    EXPECT_EQ(qoz_quorv_get_cpu_name(untouched.text), 1);
    EXPECT_STREQ(untouched.text, "canary");
    // The others answer 0 with nowhere to go.
    EXPECT_EQ(qoz_quorv_get_cpu_speed_mhz(nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_cpu_mem_size_mb(nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_cpu_mem_available_size_mb(nullptr), 0);
    EXPECT_EQ(qoz_quorv_get_os_name(nullptr), 0);
}

}  // namespace capi_gpumon_data_test
