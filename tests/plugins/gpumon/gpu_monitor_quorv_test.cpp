// The GPU monitor object: its identity, what it finds of the CPU, memory and operating system
// (on this host and on written files), the shared-record readers over the monitoring record, the answers of
// the controls it has no source for, and the update thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/foundation/plugin_type.h"
#include "plugins/gpumon/gpu_monitor_quorv.h"
#include "plugins/gpumon/qoz_rt_monitoring.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/gpumon/gpu_tree.h"

namespace gpu_monitor_quorv_test {

TEST(GpuMonitorObject, NamesItselfAsTheGpuMonitorSlotExpects)
{
    GpuMonitorQUORV monitor;
    EXPECT_STREQ(monitor.get_name(), "GpuMonitor");
    EXPECT_EQ(monitor.get_type(), vyk::PLUGIN_TYPE_GPU_MONITOR);
    EXPECT_STREQ(monitor.get_description(), "GPU monitoring plugin for NVIDIA and AMD GPUs");
    EXPECT_EQ(monitor.get_version_major(), 0);
    EXPECT_EQ(monitor.get_version_minor(), 1);
    EXPECT_EQ(monitor.get_version_patch(), 0);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with this
    // prefix"; the rest of the text changes from build to build.
    EXPECT_EQ(std::string(monitor.get_build_info()).rfind("BUILD_DATE: [", 0), 0u);
    // Nothing is known before `initialize`.
    EXPECT_STREQ(monitor.get_cpu_name(), "");
    EXPECT_STREQ(monitor.get_os_name(), "");
    EXPECT_EQ(monitor.get_num_gpus(), 0u);
    EXPECT_EQ(monitor.get_gpu(0), nullptr);
}

TEST(GpuMonitorObject, OnThisHostFindsNoGpuAndDescribesTheMachine)
{
    // Constructed before initialize so that the lines logged during the call are captured.
    LogCapture log;
    GpuMonitorQUORV monitor;
    ASSERT_TRUE(monitor.initialize());
    // The test machine has no display-class PCI device.
    EXPECT_EQ(log.count("[GpuMonitor] Num GPUs found: 0"), 1u);
    EXPECT_EQ(monitor.get_num_gpus(), 0u);
    // The real name differs between hosts, so only a non-empty text can be required.
    EXPECT_NE(monitor.get_cpu_name()[0], '\0');
    // The CPU line names the system it runs on.
    EXPECT_EQ(log.count(std::string("[GpuMonitor] Linux - CPU name: ") + monitor.get_cpu_name() +
                        ", CPU speed: " + std::to_string(monitor.get_cpu_speed_mhz()) +
                        "MHz, RAM: " + std::to_string(monitor.get_physical_cpu_mem_mb()) + "MB"),
              1u);
    EXPECT_FALSE(log.has_line_starting("[GpuMonitor] Mac OS X"));
    EXPECT_GT(monitor.get_cpu_speed_mhz(), 0u);
    EXPECT_GT(monitor.get_cpu_mem_kb(), 0u);
    EXPECT_EQ(monitor.get_physical_cpu_mem_mb(), monitor.get_cpu_mem_kb() / 1024);
    // Initialization fills the total memory but leaves the available figure at 0.
    EXPECT_EQ(monitor.get_available_cpu_mem_kb(), 0u);
    EXPECT_EQ(std::string(monitor.get_os_name()).rfind("Linux ", 0), 0u) << monitor.get_os_name();
    EXPECT_EQ(log.count(std::string("[GpuMonitor] Operating system detected: ") +
                        monitor.get_os_name()),
              1u);
    EXPECT_EQ(log.count("[GpuMonitor] initialization ok."), 1u);
    EXPECT_TRUE(monitor.is_initialized());
    EXPECT_TRUE(monitor.terminate());
    EXPECT_FALSE(monitor.is_initialized());
    // Terminating twice is harmless.
    EXPECT_TRUE(monitor.terminate());
}

TEST(GpuMonitorObject, ReadsCpuMemoryAndDistributionFromItsFiles)
{
    gputree::GpuTree tree;
    // Two processors with different names show that the first entry wins: "Other" must not replace
    // "Test CPU @ 2.40GHz". The fractional clock 2400.750 is cut to 2400, not rounded to 2401.
    tree.write("cpuinfo",
               "processor\t: 0\nvendor_id\t: Test\nmodel name\t: Test CPU @ 2.40GHz\n"
               "cpu MHz\t\t: 2400.750\n\nprocessor\t: 1\nmodel name\t: Other\n");
    // The total is kept in kB and divided by 1024 for the MB figure: 2097152 / 1024 = 2048.
    tree.write("meminfo", "MemTotal:        2097152 kB\nMemFree:          100 kB\n");
    // Both names are present so that the test can tell them apart: the one with the version, from
    // PRETTY_NAME, must be used, without its quotes.
    tree.write("os-release", "NAME=\"Debian GNU/Linux\"\n"
                             "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    LogCapture log;
    GpuMonitorQUORV monitor;
    // The roots must be set before initialize, which reads the files through them; otherwise the
    // host's own files would be described.
    monitor.roots = tree.roots();
    ASSERT_TRUE(monitor.initialize());
    EXPECT_STREQ(monitor.get_cpu_name(), "Test CPU @ 2.40GHz");
    EXPECT_EQ(monitor.get_cpu_speed_mhz(), 2400u);
    EXPECT_EQ(monitor.get_cpu_mem_kb(), 2097152u);
    EXPECT_EQ(monitor.get_physical_cpu_mem_mb(), 2048u);
    EXPECT_EQ(log.count("[GpuMonitor] Linux - CPU name: Test CPU @ 2.40GHz, CPU speed: "
                        "2400MHz, RAM: 2048MB"),
              1u);
    const std::string os = monitor.get_os_name();
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    // Only the start and the distribution part are pinned; what stands between them is left open.
    EXPECT_NE(os.find(" Debian GNU/Linux 12 (bookworm) 64-bit"), std::string::npos) << os;
}

TEST(GpuMonitorObject, MissingSystemFilesLeaveTextsEmptyAndCountsZero)
{
    // The roots still point into this tree, so the real host's files cannot fill the gaps. Missing
    // files do not make initialize fail.
    gputree::GpuTree tree;  // writes no cpuinfo, meminfo or os-release
    GpuMonitorQUORV monitor;
    monitor.roots = tree.roots();
    ASSERT_TRUE(monitor.initialize());
    EXPECT_STREQ(monitor.get_cpu_name(), "");
    EXPECT_EQ(monitor.get_cpu_speed_mhz(), 0u);
    EXPECT_EQ(monitor.get_cpu_mem_kb(), 0u);
    EXPECT_EQ(monitor.get_physical_cpu_mem_mb(), 0u);
    // The system name does not depend on os-release alone: its "Linux " prefix is there without
    // the file.
    EXPECT_EQ(std::string(monitor.get_os_name()).rfind("Linux ", 0), 0u);
}

TEST(GpuMonitorObject, ControlsWithoutASourceAnswerFalseAndWriteNothing)
{
    GpuMonitorQUORV monitor;
    // Both outputs start at 5 so that a failed getter can be seen to leave them alone, unlike the
    // shared-record float readers, which write 0 on failure.
    float level = 5.0f;
    int status = 5;
    EXPECT_FALSE(monitor.gpu_power_set_power_target(0, 50.0f));
    EXPECT_FALSE(monitor.geforce_logo_is_illumination_supported(0));
    EXPECT_FALSE(monitor.geforce_logo_set_illumination(0, 1.0f));
    EXPECT_FALSE(monitor.geforce_logo_get_illumination(0, &level));
    EXPECT_FALSE(monitor.driver_settings_get_vsync_status(&status));
    EXPECT_FALSE(monitor.driver_settings_set_vsync_status(1));
    EXPECT_FLOAT_EQ(level, 5.0f);
    EXPECT_EQ(status, 5);
    EXPECT_FALSE(monitor.update_dynamic_data_rt(gpumon::qozRTMonitoring::SIGNATURE_MA));
    // Without a GPU there is nothing to update and no thread to run.
    EXPECT_FALSE(monitor.update_dynamic_data());
    // Starting needs at least one GPU in the list, while stopping succeeds even when no thread was
    // started.
    EXPECT_FALSE(monitor.start_update_thread());
    EXPECT_TRUE(monitor.stop_update_thread());
}

// ---- The shared record ----

TEST(GpuMonitorSharedRecord, WithNothingMappedEveryReaderFails)
{
    GpuMonitorQUORV monitor;
    // The record is reached through a function and not through a monitor, so it is shared by the
    // tests in this process. These defaults hold only if the other tests put back what they
    // change.
    EXPECT_EQ(gpumon_rt_record().signature, gpumon::qozRTMonitoring::SIGNATURE_MA);
    EXPECT_EQ(gpumon_rt_record().mapped_view, nullptr);
    // The two named signatures and an arbitrary 7 fail alike, and a failed init leaves the
    // monitor's own signature at 0.
    for (uint32_t signature : {gpumon::qozRTMonitoring::SIGNATURE_MA, gpumon::qozRTMonitoring::SIGNATURE_EP, 7u}) {
        EXPECT_FALSE(monitor.rt_init(signature)) << signature;
        EXPECT_EQ(monitor.get_rt_signature(), 0u);
        EXPECT_FALSE(monitor.rt_connect(signature));
        EXPECT_FALSE(monitor.rt_read_gpu_data(signature));
    }
    size_t count = 9;
    // An empty record is a valid answer, so the call succeeds and replaces 9 with 0; only a null
    // output makes it fail.
    EXPECT_TRUE(monitor.rt_get_num_gpus(&count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(monitor.rt_get_num_gpus(nullptr));
    float value = 5.0f;
    EXPECT_FALSE(monitor.rt_get_gpu_core_temperature(0, &value));
    // A failed float reader still writes, turning 5 into 0, so a caller cannot mistake an old
    // value for a reading.
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(monitor.rt_get_gpu_core_temperature(0, nullptr));
    char name[128] = "kept";
    // The name reader differs from the float readers: on failure the caller's buffer keeps its
    // text.
    EXPECT_FALSE(monitor.rt_get_gpu_name(0, name));
    EXPECT_STREQ(name, "kept");
    EXPECT_FALSE(monitor.rt_init_gpus_list());
    // Cleanup and disconnect succeed with nothing mapped, so they can be called without checking
    // first.
    EXPECT_TRUE(monitor.rt_cleanup());
    EXPECT_TRUE(monitor.rt_disconnect());
}

// Entries put into the record as a monitoring tool would map them, freed by the record.
class GpuMonitorSharedEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing parentheses zero both entries, so entry 0 stays blank. The array must come
        // from new[] because the record takes ownership and rt_cleanup releases it.
        gpumon_rt_record().gpus = new gpumon::qozRTMonitoringGpu[2]();
        gpumon_rt_record().num_gpus = 2;
        // The second entry is filled, not the first, so a reader that ignored its index would
        // return zeros and be caught.
        gpumon::qozRTMonitoringGpu& entry = gpumon_rt_record().gpus[1];
        strcpy(entry.name, "Tool GPU");
        // Each field gets its own value, so a reader that takes a neighbouring field fails the
        // comparison.
        entry.core_temperature = 61.0f;
        entry.memory_temperature = 62.0f;
        entry.vrm_temperature = 63.0f;
        entry.core_usage = 50.0f;
        entry.memory_usage = 40.0f;
        entry.core_clock = 1500.0f;
        entry.memory_clock = 5000.0f;
        entry.power = 120.0f;
        entry.policy_limit_power = 1;
        entry.policy_limit_temperature = 2;
        entry.policy_limit_voltage = 3;
        entry.policy_limit_overvoltage = 4;
        // The CPU figures belong to the record itself and not to a GPU entry.
        gpumon_rt_record().cpu_temperature = 45.0f;
        gpumon_rt_record().cpu_usage = 12.5f;
    }
    void TearDown() override
    {
        // Releases the array from SetUp. A test may already have cleaned up; the pointer is then
        // null and the count 0, so nothing is freed twice.
        monitor_.rt_cleanup();
        // The record outlives this fixture, so the CPU figures are put back by hand for the tests
        // that follow.
        gpumon_rt_record().cpu_temperature = 0.0f;
        gpumon_rt_record().cpu_usage = 0.0f;
    }

    GpuMonitorQUORV monitor_;
};

TEST_F(GpuMonitorSharedEntries, ReadersTakeEachFieldAtTheToolsOffset)
{
    using FloatReader = bool (GpuMonitorQUORV::*)(size_t, float*);
    // A table of member pointers puts each reader through the same valid and out-of-range checks;
    // a new float reader needs only a row here and a value in SetUp.
    const std::pair<FloatReader, float> floats[] = {
        {&GpuMonitorQUORV::rt_get_gpu_core_temperature, 61.0f},
        {&GpuMonitorQUORV::rt_get_gpu_mem_temperature, 62.0f},
        {&GpuMonitorQUORV::rt_get_gpu_vrm_temperature, 63.0f},
        {&GpuMonitorQUORV::rt_get_gpu_core_usage, 50.0f},
        {&GpuMonitorQUORV::rt_get_gpu_mem_usage, 40.0f},
        {&GpuMonitorQUORV::rt_get_gpu_core_clock, 1500.0f},
        {&GpuMonitorQUORV::rt_get_gpu_mem_clock, 5000.0f},
        {&GpuMonitorQUORV::rt_get_gpu_power, 120.0f},
    };
    for (const auto& reader : floats) {
        float value = -1.0f;
        // The inner parentheses are required, because a call binds more tightly than the .*
        // operator.
        EXPECT_TRUE((monitor_.*reader.first)(1, &value));
        EXPECT_FLOAT_EQ(value, reader.second);
        value = -1.0f;
        // Index 2 equals the number of entries, the first one out of range. The value was reset to
        // -1, so the 0 must have been written by the failing call.
        EXPECT_FALSE((monitor_.*reader.first)(2, &value));
        EXPECT_FLOAT_EQ(value, 0.0f);
    }
    using IntReader = bool (GpuMonitorQUORV::*)(size_t, int*);
    const std::pair<IntReader, int> ints[] = {
        {&GpuMonitorQUORV::rt_get_policy_limit_power, 1},
        {&GpuMonitorQUORV::rt_get_policy_limit_temperature, 2},
        {&GpuMonitorQUORV::rt_get_policy_limit_voltage, 3},
        {&GpuMonitorQUORV::rt_get_policy_limit_overvoltage, 4},
    };
    for (const auto& reader : ints) {
        int value = -1;
        EXPECT_TRUE((monitor_.*reader.first)(1, &value));
        EXPECT_EQ(value, reader.second);
        // No reset is needed here: value still holds the 1 to 4 just read, so a 0 can only come
        // from this call.
        EXPECT_FALSE((monitor_.*reader.first)(2, &value));
        EXPECT_EQ(value, 0);
    }
    int limits[4] = {-1, -1, -1, -1};
    // A null output is skipped without failing the call, so limits[2] keeps its -1 while the other
    // three are filled.
    EXPECT_TRUE(monitor_.rt_get_all_policy_limits(1, &limits[0], &limits[1], nullptr, &limits[3]));
    EXPECT_EQ(limits[0], 1);
    EXPECT_EQ(limits[1], 2);
    EXPECT_EQ(limits[2], -1);
    EXPECT_EQ(limits[3], 4);
    EXPECT_FALSE(monitor_.rt_get_all_policy_limits(2, &limits[0], nullptr, nullptr, nullptr));
    float temperature = 0.0f;
    float usage = 0.0f;
    // The GPU index plays no part in this reader: 99 is far beyond the two entries, yet the
    // record's CPU figures come back.
    EXPECT_TRUE(monitor_.rt_get_cpu_temperature_and_usage(99, &temperature, &usage));
    EXPECT_FLOAT_EQ(temperature, 45.0f);
    EXPECT_FLOAT_EQ(usage, 12.5f);
}

TEST_F(GpuMonitorSharedEntries, TheListFromTheRecordMarksEveryGpuMonitorable)
{
    ASSERT_TRUE(monitor_.rt_init_gpus_list());
    ASSERT_EQ(monitor_.get_num_gpus(), 2u);
    // Entry 0 is all zeros and still counts as monitorable, so being in the record is enough,
    // whatever the readings are.
    EXPECT_EQ(monitor_.get_num_monitorable_gpus(), 2u);
    EXPECT_STREQ(monitor_.get_gpu(1)->name, "Tool GPU");
    for (size_t i = 0; i < 2; ++i) {
        const vyk::GPU* gpu = monitor_.get_gpu(i);
        EXPECT_TRUE(gpu->monitorable && gpu->usage_valid && gpu->core_temperature_valid) << i;
    }
    // Same count: the records are kept and refreshed, not replaced.
    const vyk::GPU* first = monitor_.get_gpu(0);
    // Callers may hold the pointer from get_gpu across a refresh, which is why the address is
    // compared and not only the contents.
    ASSERT_TRUE(monitor_.rt_init_gpus_list());
    EXPECT_EQ(monitor_.get_gpu(0), first);
    EXPECT_TRUE(monitor_.rt_cleanup());
    // Pointer and count are cleared together, so later readers find no entries and the cleanup in
    // TearDown has nothing left to free.
    EXPECT_EQ(gpumon_rt_record().gpus, nullptr);
    EXPECT_EQ(gpumon_rt_record().num_gpus, 0u);
}

TEST_F(GpuMonitorSharedEntries, TheUpdateThreadStartsStopsAndStartsAgain)
{
    // The list has to exist first, since start_update_thread returns false when there are no GPUs.
    ASSERT_TRUE(monitor_.rt_init_gpus_list());
    // The second round shows that a stopped thread can be started again. Within a round, a second
    // start while running also succeeds, and a single stop is enough for both.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(monitor_.start_update_thread());
        EXPECT_TRUE(monitor_.start_update_thread());
        EXPECT_TRUE(monitor_.stop_update_thread());
    }
    // Terminate stops a running thread before the records go.
    EXPECT_TRUE(monitor_.start_update_thread());
    // A direct update is made while the thread has been started and not yet stopped, so both may
    // work on the same GPU records.
    EXPECT_TRUE(monitor_.update_dynamic_data());
    EXPECT_TRUE(monitor_.terminate());
}

}  // namespace gpu_monitor_quorv_test
