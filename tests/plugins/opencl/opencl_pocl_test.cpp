// The OpenCL plug-in on the system's ICD loader with pocl's CPU platform: its snapshot holds
// what the driver answers directly; the platforms are read once, at the first question after a
// start, on any thread, whose signal stack stays its own; a loader that finds no platform leaves
// the plug-in without one.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plugins/opencl/opencl_plugin_impl.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/opencl/pocl_driver.h"

namespace opencl_pocl_test {

namespace driver = pocl_driver;

// The device's extension names longer than two characters, read apart from the plug-in.
std::vector<std::string> device_extension_names(cl_device_id device)
{
    std::istringstream text(driver::device_text(device, CL_DEVICE_EXTENSIONS));
    std::vector<std::string> names;
    for (std::string name; text >> name;) {
        if (name.size() > 2)
            names.push_back(driver::kept(name));
    }
    return names;
}

// The interface's code for an OpenCL device type.
int type_code(cl_device_type type)
{
    if (type == CL_DEVICE_TYPE_CPU)
        return 2;
    return type == CL_DEVICE_TYPE_GPU ? 1 : 4;
}

class PoclPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ids = driver::platforms();
        ASSERT_FALSE(ids.empty()) << "no OpenCL platform: is pocl-opencl-icd installed?";
        ASSERT_TRUE(plugin.start());
    }

    vyk::OpenCLPluginImpl plugin;
    std::vector<cl_platform_id> ids;
};

TEST_F(PoclPlatform, PlatformTextsAreTheDriversOwn)
{
    unsigned count = 0;
    ASSERT_TRUE(plugin.get_num_platforms(&count));
    ASSERT_EQ(count, ids.size());
    for (unsigned p = 0; p < count; ++p) {
        char vendor[128] = {}, name[128] = {}, version[128] = {};
        ASSERT_TRUE(plugin.get_platform_info(p, vendor, name, version));
        EXPECT_EQ(vendor, driver::platform_text(ids[p], CL_PLATFORM_VENDOR));
        EXPECT_EQ(name, driver::platform_text(ids[p], CL_PLATFORM_NAME));
        EXPECT_EQ(version, driver::platform_text(ids[p], CL_PLATFORM_VERSION));
        EXPECT_NE(std::string(name), "");
    }
    char canary[128] = "untouched";
    EXPECT_FALSE(plugin.get_platform_info(count, canary, canary, canary));
    EXPECT_STREQ(canary, "untouched");
}

TEST_F(PoclPlatform, DeviceTextsAndValuesAreTheDriversOwn)
{
    size_t seen = 0;
    for (unsigned p = 0; p < ids.size(); ++p) {
        const std::vector<cl_device_id> devices = driver::devices(ids[p]);
        unsigned count = 0;
        ASSERT_TRUE(plugin.get_num_devices(p, &count));
        ASSERT_EQ(count, devices.size());
        for (unsigned d = 0; d < count; ++d, ++seen) {
            SCOPED_TRACE(std::to_string(p) + "/" + std::to_string(d));
            const cl_device_id id = devices[d];
            char vendor[128] = {}, name[128] = {}, version[128] = {}, driver_version[128] = {};
            ASSERT_TRUE(plugin.get_device_info(p, d, vendor, name, version, driver_version));
            EXPECT_EQ(vendor, driver::kept(driver::device_text(id, CL_DEVICE_VENDOR)));
            EXPECT_EQ(name, driver::kept(driver::device_text(id, CL_DEVICE_NAME)));
            EXPECT_EQ(version, driver::kept(driver::device_text(id, CL_DEVICE_VERSION)));
            EXPECT_EQ(driver_version, driver::kept(driver::device_text(id, CL_DRIVER_VERSION)));

            int type = -1;
            ASSERT_TRUE(plugin.get_device_type(p, d, &type));
            EXPECT_EQ(type, type_code(driver::device_value<cl_device_type>(id, CL_DEVICE_TYPE)));
            const auto units = driver::device_value<cl_uint>(id, CL_DEVICE_MAX_COMPUTE_UNITS);
            const auto clock = driver::device_value<cl_uint>(id, CL_DEVICE_MAX_CLOCK_FREQUENCY);
            unsigned got_units = 0, got_clock = 0, product = 0;
            ASSERT_TRUE(plugin.get_device_compute_units_info(p, d, &got_units, &got_clock, &product));
            EXPECT_EQ(got_units, units);
            EXPECT_EQ(got_clock, clock);
            EXPECT_EQ(product, units * clock);

            EXPECT_EQ(plugin.get_device_global_mem_size(p, d),
                      driver::device_value<cl_ulong>(id, CL_DEVICE_GLOBAL_MEM_SIZE));
            EXPECT_EQ(plugin.get_device_local_mem_size(p, d),
                      driver::device_value<cl_ulong>(id, CL_DEVICE_LOCAL_MEM_SIZE));
            EXPECT_EQ(plugin.get_device_max_samplers(p, d),
                      driver::device_value<cl_uint>(id, CL_DEVICE_MAX_SAMPLERS));
            size_t width = 0, height = 0, depth = 0;
            ASSERT_TRUE(plugin.get_device_image2d_max_size(p, d, &width, &height));
            EXPECT_EQ(width, driver::device_value<size_t>(id, CL_DEVICE_IMAGE2D_MAX_WIDTH));
            EXPECT_EQ(height, driver::device_value<size_t>(id, CL_DEVICE_IMAGE2D_MAX_HEIGHT));
            ASSERT_TRUE(plugin.get_device_image3d_max_size(p, d, &width, &height, &depth));
            EXPECT_EQ(width, driver::device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_WIDTH));
            EXPECT_EQ(height, driver::device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_HEIGHT));
            EXPECT_EQ(depth, driver::device_value<size_t>(id, CL_DEVICE_IMAGE3D_MAX_DEPTH));

            const std::vector<std::string> names = device_extension_names(id);
            ASSERT_EQ(plugin.get_device_num_extensions(p, d), names.size());
            for (size_t e = 0; e < names.size(); ++e)
                EXPECT_EQ(plugin.get_device_extension(p, d, e), names[e]);
        }
    }
    EXPECT_GT(seen, 0u) << "pocl lists its CPU device";
}

TEST_F(PoclPlatform, ASecondStartEnumeratesNothingAgainAndARestartEnumeratesAtItsFirstQuestion)
{
    LogCapture log;
    unsigned count = 0;
    ASSERT_TRUE(plugin.get_num_platforms(&count));
    EXPECT_TRUE(plugin.start());
    EXPECT_TRUE(plugin.get_num_platforms(&count));
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 1u);
    ASSERT_TRUE(plugin.stop());
    EXPECT_TRUE(plugin.start());
    EXPECT_TRUE(plugin.start());
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 1u);
    EXPECT_TRUE(plugin.get_num_platforms(&count));
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 2u);
    EXPECT_EQ(log.count("[OpenCL] OpenCL data initialized ok."), 2u);
}

// The loader reads its platform list once per process: the empty list is tried in a process
// of its own, which the death test style "threadsafe" starts afresh.
TEST(PoclPlatformDeathTest, ALoaderWithAnEmptyVendorFolderGivesNoPlatform)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Made in the process that reads it: the test body runs again there.
            char folder[] = "/tmp/opencl_vendors_XXXXXX";
            const bool made = mkdtemp(folder) != nullptr;
            setenv("OCL_ICD_VENDORS", folder, 1);
            vyk::OpenCLPluginImpl plugin;
            const bool initialized = plugin.initialize();
            const bool started = plugin.start();
            unsigned count = 0;
            const bool counted = plugin.get_num_platforms(&count);
            if (made)
                rmdir(folder);
            std::fprintf(stderr, "initialized=%d started=%d counted=%d\n", initialized, started,
                         counted);
            _exit(made ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "initialized=1 started=1 counted=0");
}

// pocl's compiler puts a signal stack of its own on the thread that first calls it: the first
// question, asked on a thread of its own in a process of its own, leaves that thread's stack as
// it was.
TEST(PoclPlatformDeathTest, TheFirstQuestionLeavesTheAskingThreadsSignalStackAsItWas)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool same = false;
            unsigned count = 0;
            std::thread asking([&same, &count] {
                stack_t before{}, after{};
                sigaltstack(nullptr, &before);
                vyk::OpenCLPluginImpl plugin;
                plugin.start();
                plugin.get_num_platforms(&count);
                sigaltstack(nullptr, &after);
                same = before.ss_sp == after.ss_sp && before.ss_flags == after.ss_flags;
                plugin.stop();
            });
            asking.join();
            std::fprintf(stderr, "same=%d counted=%d\n", same, count > 0);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "same=1 counted=1");
}

}  // namespace opencl_pocl_test
