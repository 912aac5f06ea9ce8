// kq_opencl without the OpenCL plug-in and over the recording one: zeros and empty texts, the
// platforms' and devices' texts in the plug-in's order, the device type and compute units, and
// indices that name nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/python27/py_lib_opencl.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_opencl.h"

namespace py_lib_opencl_test {

using py_outcome::outcome_of;

class PyLibOpenCLTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_opencl as cl\n"));
    }

    // The recording plug-in with platform "A" (a GPU of 20 units at 1500 MHz, then a CPU whose
    // name is longer than a text buffer holds) and platform "B" without devices.
    vyk::RecordingOpenCL* load_opencl_fake()
    {
        if (load("plugin_slot_opencl_recording") <= 0)
            return nullptr;
        auto* fake = static_cast<vyk::RecordingOpenCL*>(kernel()->get_plugin_opencl());
        if (fake)
            fake->platforms = {
                {"vendor A", "name A", "OpenCL 3.0 A",
                 {{"vendor A0", "name A0", "OpenCL 3.0 A0", "driver A0", 1, 20, 1500},
                  {"vendor A1", std::string(200, 'n'), "OpenCL 1.2 A1", "driver A1", 2, 4,
                   3000}}},
                {"vendor B", "name B", "OpenCL 2.0 B", {}}};
        return fake;
    }

    static void expect_nothing_found()
    {
        expect_outcomes({
            {"cl.get_num_platforms()", "0"},
            {"cl.get_platform_info(0)", "('', '', '')"},
            {"cl.get_num_devices(0)", "0"},
            {"cl.get_device_info(0, 0)", "('', '', '', '')"},
            {"cl.get_device_type(0, 0)", "0"},
            {"cl.get_device_compute_units_info(0, 0)", "(0, 0, 0)"},
        });
    }
};

TEST_F(PyLibOpenCLTest, WithoutThePluginRowsGiveZerosAndEmptyTexts)
{
    LogCapture log;
    expect_nothing_found();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A plug-in in the slot that lacks the OpenCL interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_opencl"), 0);
    expect_nothing_found();
}

TEST_F(PyLibOpenCLTest, RowsGiveWhatThePluginFoundInItsOrder)
{
    vyk::RecordingOpenCL* fake = load_opencl_fake();
    ASSERT_NE(fake, nullptr);
    expect_outcomes({
        {"cl.get_num_platforms()", "2"},
        // Vendor, name, version.
        {"cl.get_platform_info(0)", "('vendor A', 'name A', 'OpenCL 3.0 A')"},
        {"cl.get_platform_info(1)", "('vendor B', 'name B', 'OpenCL 2.0 B')"},
        {"cl.get_num_devices(0)", "2"},
        {"cl.get_num_devices(1)", "0"},
        // Vendor, name, device version, driver version.
        {"cl.get_device_info(0, 0)", "('vendor A0', 'name A0', 'OpenCL 3.0 A0', 'driver A0')"},
        {"cl.get_device_type(0, 0)", "1"},
        {"cl.get_device_type(0, 1)", "2"},
        // Units, clock, their product.
        {"cl.get_device_compute_units_info(0, 0)", "(20, 1500, 30000)"},
        {"cl.get_device_compute_units_info(0, 1)", "(4, 3000, 12000)"},
    });
    EXPECT_EQ(outcome_of("cl.get_device_info(0, 1)"),
              "('vendor A1', '" + std::string(127, 'n') + "', 'OpenCL 1.2 A1', 'driver A1')");
}

TEST_F(PyLibOpenCLTest, IndicesThatNameNothingGiveZerosAndEmptyTexts)
{
    vyk::RecordingOpenCL* fake = load_opencl_fake();
    ASSERT_NE(fake, nullptr);
    expect_outcomes({
        // -1 asks for platform 4294967295.
        {"cl.get_platform_info(-1)", "('', '', '')"},
        {"cl.get_num_devices(2)", "0"},
        {"cl.get_platform_info(2)", "('', '', '')"},
        {"cl.get_device_info(0, 2)", "('', '', '', '')"},
        {"cl.get_device_info(1, 0)", "('', '', '', '')"},
        {"cl.get_device_type(0, -1)", "0"},
        {"cl.get_device_compute_units_info(1, 0)", "(0, 0, 0)"},
        {"cl.get_device_info(0)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"cl.get_num_platforms(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
    // A plug-in that found nothing at its start counts no platform.
    fake->has_data = false;
    expect_nothing_found();
}

}  // namespace py_lib_opencl_test
