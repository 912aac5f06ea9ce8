// kq_quorv without the GPU-monitor plug-in and over the recording one: the zeros of every row,
// which fields of the GPU record each row gives back and in which order, the four limiting
// policies, driver texts cut to the row's buffer, and the controls handed on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_api/gpu.h"
#include "plugins/python27/py_lib_quorv.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_gpu_monitor.h"

namespace py_lib_quorv_test {

using py_outcome::outcome_of;

class PyLibQuorvTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_quorv as q\n"));
    }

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

TEST_F(PyLibQuorvTest, WithoutThePluginEveryRowGivesItsZerosAndLogsNothing)
{
    LogCapture log;
    expect_outcomes({
        {"q.update()", "None"},
        {"q.get_num_gpus()", "0"},
        {"q.get_gpu_fullname(0)", "''"},
        {"q.get_gpu_codename(0)", "''"},
        {"q.get_gpu_driver(0)", "''"},
        {"q.get_pci_identifiers(0)", "(0, 0, 0, 0)"},
        {"q.get_gpu_cores(0)", "0"},
        {"q.get_gpu_voltage(0)", "0.0"},
        {"q.get_clocks(0)", "(0.0, 0.0)"},
        {"q.get_usages(0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"q.get_fan_speed(0)", "(0.0, 0.0)"},
        {"q.get_temperatures(0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"q.gpu_power_get_current_value(0)", "(0.0, 0.0)"},
        {"q.gpu_power_get_min_max_default_values(0)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
        {"q.gpu_power_get_power_limit(0)", "(0.0, 0.0)"},
        {"q.gpu_power_set_power_limit(0, 80.0)", "None"},
        {"q.geforce_logo_is_illumination_supported(0)", "0"},
        {"q.geforce_logo_set_illumination(0, 0.5)", "None"},
        {"q.geforce_logo_get_illumination(0)", "0.0"},
        {"q.get_all_limiting_policies(9)", "(0, 0, 0, 0)"},
    });
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibQuorvTest, EachReadingGivesItsFieldsOfTheGpuRecordInOrder)
{
    ASSERT_NE(load_gpumon_fake(), nullptr);
    expect_outcomes({
        {"q.get_num_gpus()", "2"},
        {"q.get_pci_identifiers(1)", "(4318, 9860, 4163, 34973)"},
        {"q.get_gpu_fullname(1)", "'GeForce RTX 4090'"},
        {"q.get_gpu_codename(1)", "'AD102'"},
        {"q.get_gpu_cores(1)", "16384"},
        {"q.get_gpu_driver(1)", "'550 54.14'"},
        {"q.get_gpu_voltage(1)", "1.0625"},
        {"q.get_clocks(1)", "(2520.0, 1313.0)"},
        {"q.get_usages(1)", "(97.0, 40.0, 12.0, 3.0)"},
        {"q.get_fan_speed(1)", "(35.0, 1200.0)"},
        {"q.get_temperatures(1)", "(61.0, 72.0, 65.0, 58.0)"},
        {"q.gpu_power_get_current_value(1)", "(85.0, 380.0)"},
        // The pairs as the record holds them: minimum, maximum, default, percent then value.
        {"q.gpu_power_get_min_max_default_values(1)", "(10.0, 45.0, 133.0, 600.0, 100.0, 450.0)"},
        {"q.gpu_power_get_power_limit(1)", "(90.0, 405.0)"},
        // Policies 0 to 3 in that order: power, temperature, voltage, overvoltage.
        {"q.get_all_limiting_policies(1)", "(1, 2, 3, 4)"},
    });
}

TEST_F(PyLibQuorvTest, AGpuThatIsNotThereLeavesTheZerosAndBadArgumentsRaise)
{
    ASSERT_NE(load_gpumon_fake(), nullptr);
    expect_outcomes({
        // An index equal to the number of GPUs is past the last one; -1 is the largest index.
        {"q.get_all_limiting_policies(2)", "(0, 0, 0, 0)"},
        {"q.get_all_limiting_policies(-1)", "(0, 0, 0, 0)"},
        {"q.get_pci_identifiers(-1)", "(0, 0, 0, 0)"},
        {"q.get_temperatures(2)", "(0.0, 0.0, 0.0, 0.0)"},
        {"q.get_gpu_fullname(2)", "''"},
        // GPU 0 exists with an empty record.
        {"q.get_gpu_driver(0)", "''"},
        {"q.get_all_limiting_policies()", "TypeError: function takes exactly 1 argument (0 given)"},
        {"q.get_all_limiting_policies(1, 0)",
         "TypeError: function takes exactly 1 argument (2 given)"},
        {"q.get_num_gpus(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"q.get_gpu_fullname('1')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"q.get_clocks(2 ** 31)", "OverflowError: signed integer is greater than maximum"},
    });
}

TEST_F(PyLibQuorvTest, DriverTextsAreCutTo127CharactersWhereverTheJoinEnds)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        size_t first;
        size_t second;
        std::string given;
    };
    // Both parts at their longest join to 191 characters; a shorter join is cut inside the
    // second part.
    const Case cases[] = {
        {127, 63, std::string(127, 'v')},
        {100, 40, std::string(100, 'v') + " " + std::string(26, 'w')},
        {60, 40, std::string(60, 'v') + " " + std::string(40, 'w')},
    };
    vyk::GPU& gpu = fake->gpus[0];
    for (const Case& c : cases) {
        memset(gpu.driver_version_part1, 0, sizeof gpu.driver_version_part1);
        memset(gpu.driver_texts[2], 0, sizeof gpu.driver_texts[2]);
        memset(gpu.driver_version_part1, 'v', c.first);
        memset(gpu.driver_texts[2], 'w', c.second);
        EXPECT_EQ(outcome_of("q.get_gpu_driver(0)"), "'" + c.given + "'") << c.first;
    }
    memset(gpu.name, 'n', sizeof gpu.name - 1);
    EXPECT_EQ(outcome_of("q.get_gpu_fullname(0)"), "'" + std::string(127, 'n') + "'");
}

TEST_F(PyLibQuorvTest, ControlsHandTheGpuAndTheirValueOnAndUpdateRefreshes)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        const char* call;
        const char* operation;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        {"q.geforce_logo_set_illumination(1, 0.25)", "geforce_logo_set_illumination", {1, 0.25}},
        {"q.gpu_power_set_power_limit(1, 80.5)", "gpu_power_set_power_target", {1, 80.5}},
        {"q.update()", "update_dynamic_data", {}},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        EXPECT_EQ(outcome_of(c.call), "None") << c.call;
        ASSERT_EQ(fake->count(c.operation), 1u) << c.call;
        EXPECT_EQ(fake->calls_of(c.operation).front().numbers, c.numbers) << c.call;
    }
    // The C answer comes back as 1 or 0.
    fake->answer = false;
    EXPECT_EQ(outcome_of("q.geforce_logo_is_illumination_supported(1)"), "0");
    fake->answer = true;
    EXPECT_EQ(outcome_of("q.geforce_logo_is_illumination_supported(1)"), "1");
    EXPECT_EQ(fake->calls_of("geforce_logo_is_illumination_supported").back().numbers,
              std::vector<double>{1});
}

}  // namespace py_lib_quorv_test
