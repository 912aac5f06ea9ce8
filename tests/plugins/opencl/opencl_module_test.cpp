// The OpenCL plug-in as the program has it: its module file loaded by name from the output
// folder through the engine's plug-in manager into the "OpenCL" slot, and the script API's
// compute-layer functions answering pocl's values through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/plugin_type.h"
#include "core/plugin_api/opencl_plugin.h"
#include "host/capi/capi_opencl.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/plugins/opencl/pocl_driver.h"

namespace opencl_module_test {

namespace driver = pocl_driver;

// Loads the OpenCL plug-in's module through the plug-in manager and compares its answers with
// values read straight from the driver by the pocl_driver helpers. The fixture first puts the
// module's folder on the search path, as MODULE is a bare file name. Each test then loads the
// module, takes the plug-in from its slot and starts it, and the first query after that enumerates
// the platforms. The expected values come from the driver at run time, so they follow the machine
// the test runs on.
const char* const MODULE = "plugin_vyk_opencl_x64.so";

class OpenCLModule : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; this wrapper stops
        // here too, before kernel() is used.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ZORVANE_OPENCL_MODULE_DIR));
    }
};

TEST_F(OpenCLModule, TheModuleLoadsByNameIntoTheOpenCLSlotAndEnumeratesAtTheFirstQuestion)
{
    // Created before the load, because loading already initialises the plug-in and writes the line
    // counted below.
    LogCapture log;
    const int id = kernel()->load_plugin(MODULE);
    ASSERT_GT(id, 0);
    vyk::OpenCLPlugin* plugin = kernel()->get_plugin_opencl();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getid(), id);
    EXPECT_STREQ(plugin->get_name(), "OpenCL");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_OPENCL);
    EXPECT_EQ(log.count("[OpenCL] initialization ok."), 1u);
    EXPECT_TRUE(plugin->start());
    // The platforms' drivers load at the first question, not at the start.
    const std::string found =
        "[OpenCL] found " + std::to_string(driver::platforms().size()) + " OpenCL platform(s)";
    EXPECT_EQ(log.count(found), 0u);
    unsigned count = 0;
    // The value is not looked at; the question is asked only to set off the enumeration.
    EXPECT_TRUE(plugin->get_num_platforms(&count));
    EXPECT_EQ(log.count(found), 1u);
}

TEST_F(OpenCLModule, TheComputeLayerAnswersWhatTheDriverAnswers)
{
    const std::vector<cl_platform_id> ids = driver::platforms();
    // The checks below read ids[0], so an empty list must end the test here.
    ASSERT_FALSE(ids.empty());
    ASSERT_GT(kernel()->load_plugin(MODULE), 0);
    ASSERT_NE(kernel()->get_plugin_opencl(), nullptr);
    ASSERT_TRUE(kernel()->get_plugin_opencl()->start());

    unsigned count = 0;
    ASSERT_EQ(qoz_compute_layer_get_num_platforms(&count), 1);
    // Index 0 is taken to be the same platform as ids[0]; equal counts are the first condition for
    // that.
    ASSERT_EQ(count, ids.size());
    char vendor[128] = {}, name[128] = {}, version[128] = {}, driver_version[128] = {};
    ASSERT_EQ(qoz_compute_layer_get_platform_info(0, vendor, name, version), 1);
    // The right side is a std::string, so this compares the text and not the array's address.
    EXPECT_EQ(vendor, driver::platform_text(ids[0], CL_PLATFORM_VENDOR));
    EXPECT_EQ(name, driver::platform_text(ids[0], CL_PLATFORM_NAME));
    EXPECT_EQ(version, driver::platform_text(ids[0], CL_PLATFORM_VERSION));

    const std::vector<cl_device_id> devices = driver::devices(ids[0]);
    ASSERT_FALSE(devices.empty());
    ASSERT_EQ(qoz_compute_layer_get_num_devices(0, &count), 1);
    EXPECT_EQ(count, devices.size());
    ASSERT_EQ(qoz_compute_layer_get_device_info(0, 0, vendor, name, version, driver_version), 1);
    EXPECT_EQ(vendor, driver::kept(driver::device_text(devices[0], CL_DEVICE_VENDOR)));
    EXPECT_EQ(name, driver::kept(driver::device_text(devices[0], CL_DEVICE_NAME)));
    EXPECT_EQ(version, driver::kept(driver::device_text(devices[0], CL_DEVICE_VERSION)));
    EXPECT_EQ(driver_version, driver::kept(driver::device_text(devices[0], CL_DRIVER_VERSION)));
    int type = 0;
    ASSERT_EQ(qoz_compute_layer_get_device_type(0, 0, &type), 1);
    // The whole type value must equal CPU to give 2. A driver that adds the DEFAULT bit to it gets
    // 4 instead.
    EXPECT_EQ(type, driver::device_value<cl_device_type>(devices[0], CL_DEVICE_TYPE) ==
                            CL_DEVICE_TYPE_CPU
                        ? 2
                        : 4);
    unsigned units = 0, clock = 0, product = 0;
    ASSERT_EQ(qoz_compute_layer_get_device_compute_units_info(0, 0, &units, &clock, &product), 1);
    EXPECT_EQ(units, driver::device_value<cl_uint>(devices[0], CL_DEVICE_MAX_COMPUTE_UNITS));
    EXPECT_EQ(clock, driver::device_value<cl_uint>(devices[0], CL_DEVICE_MAX_CLOCK_FREQUENCY));
    // The third output is derived, not asked of the driver: 8 units at 1000 MHz would give 8000.
    EXPECT_EQ(product, units * clock);

    // Past the platforms: the function answers, the plug-in writes nothing.
    char untouched[128] = "untouched";
    // The result is 1 even though nothing was found, so a script cannot detect a bad index from
    // it; only the unchanged buffer shows it.
    EXPECT_EQ(qoz_compute_layer_get_platform_info(count + 9, untouched, nullptr, nullptr), 1);
    EXPECT_STREQ(untouched, "untouched");
}

}  // namespace opencl_module_test
