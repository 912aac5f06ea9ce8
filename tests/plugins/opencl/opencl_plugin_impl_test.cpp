// The OpenCL plug-in over a stand-in OpenCL library (fake_opencl.h) that describes the
// platforms and devices each test needs: device types, extension lists, failing queries, and
// indices that address nothing; and over libraries that are missing or lack an entry point.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "plugins/opencl/opencl_plugin_impl.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/opencl/fake_opencl.h"

namespace opencl_plugin_impl_test {

const char* const CANARY = "untouched";

// The stand-in's description hook, found in the library the plug-in opens: both share it, as
// a process loads a library once.
FakeOpenCLDescribe fake_describe()
{
    static const FakeOpenCLDescribe describe = [] {
        void* library = dlopen(ZORVANE_FAKE_OPENCL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // Null when the library or the function is missing; SetUp checks for that before anything
        // is described.
        return library ? reinterpret_cast<FakeOpenCLDescribe>(
                             dlsym(library, "fake_opencl_describe"))
                       : nullptr;
    }();
    return describe;
}

FakeOpenCLDevice device_named(const char* name)
{
    // A GPU without extensions, with 8 compute units at 1000 MHz and no failing query; the product
    // 8000 expected further down comes from here. The name is stored as a pointer, so it has to
    // outlive the device, as a literal does.
    return FakeOpenCLDevice{CL_DEVICE_TYPE_GPU, name, "", 8, 1000, 0};
}

class FakeOpenCL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(fake_describe(), nullptr) << dlerror();
        // The name has to be set before `start`, which succeeds in these tests without a call to
        // `initialize`.
        plugin.set_library_name(ZORVANE_FAKE_OPENCL_LIBRARY);
    }
    void TearDown() override
    {
        // The plug-in is shut down before its description is taken away. The description is global
        // to the library, so clearing it keeps one test's platforms out of the next.
        plugin.stop();
        plugin.terminate();
        fake_describe()(nullptr, 0);
    }

    // One platform holding `devices`, which must outlive the test.
    bool start_with(const std::vector<FakeOpenCLDevice>& devices, const char* extensions = "")
    {
        platform_ = FakeOpenCLPlatform{"Fake Platform", extensions, devices.data(), devices.size()};
        fake_describe()(&platform_, 1);
        return plugin.start();
    }

    vyk::OpenCLPluginImpl plugin;

private:
    FakeOpenCLPlatform platform_{};
};

TEST_F(FakeOpenCL, OnlyExactCpuAndGpuTypesKeepTheirOwnCode)
{
    // An OpenCL type mask and the code the plug-in must give for it.
    struct Case {
        cl_device_type type;
        int expected;
    };
    // A mask with a second bit set equals neither CPU nor GPU and falls to 4, so the plug-in has
    // to compare the whole value; testing for the CPU or GPU bit would fail the two combined rows.
    const Case cases[] = {
        {CL_DEVICE_TYPE_CPU, 2},
        {CL_DEVICE_TYPE_GPU, 1},
        {CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_DEFAULT, 4},
        {CL_DEVICE_TYPE_CPU | CL_DEVICE_TYPE_DEFAULT, 4},
        {CL_DEVICE_TYPE_ACCELERATOR, 4},
        {CL_DEVICE_TYPE_CUSTOM, 4},
    };
    std::vector<FakeOpenCLDevice> devices;
    // One device for each case, in the same order, so device d answers for cases[d].
    for (const Case& c : cases) {
        devices.push_back(device_named("device"));
        devices.back().type = c.type;
    }
    ASSERT_TRUE(start_with(devices));
    for (unsigned d = 0; d < std::size(cases); ++d) {
        // Starts at a value no case expects, so an output left unwritten cannot pass.
        int type = -1;
        EXPECT_TRUE(plugin.get_device_type(0, d, &type));
        EXPECT_EQ(type, cases[d].expected) << "OpenCL type " << cases[d].type;
    }
}

TEST_F(FakeOpenCL, ExtensionListsAreCutAtBlanksAndOnlyDevicesDropShortNames)
{
    const std::string long_name(200, 'x');
    // The text is a std::string so that it owns its characters: the device and the platform are
    // given pointers into it.
    struct Case {
        std::string text;
        std::vector<std::string> device_names;
        std::vector<std::string> platform_names;
    };
    // In the third row "ab" and "x" are missing from the device's names while "abc" stays, so a
    // device name needs at least three characters; the platform keeps all four. The last row cuts
    // 200 characters to 127, as in a 128-byte buffer with its terminator.
    const Case cases[] = {
        {"cl_khr_fp64 cl_khr_icd ", {"cl_khr_fp64", "cl_khr_icd"}, {"cl_khr_fp64", "cl_khr_icd"}},
        // The last name is kept without its closing blank.
        {"cl_khr_fp64 cl_khr_icd", {"cl_khr_fp64", "cl_khr_icd"}, {"cl_khr_fp64", "cl_khr_icd"}},
        {"ab cl_khr_icd x abc ", {"cl_khr_icd", "abc"}, {"ab", "cl_khr_icd", "x", "abc"}},
        // Blanks in a row, as some drivers write them, end no empty name.
        {"cl_khr_fp64   cl_khr_icd", {"cl_khr_fp64", "cl_khr_icd"}, {"cl_khr_fp64", "cl_khr_icd"}},
        {"", {}, {}},
        {long_name + " ", {long_name.substr(0, 127)}, {long_name.substr(0, 127)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const std::vector<FakeOpenCLDevice> devices = {{CL_DEVICE_TYPE_GPU, "d", c.text.c_str(), 1,
                                                        1, 0}};
        // Device and platform get the same text, so one start checks both ways of splitting it.
        ASSERT_TRUE(start_with(devices, c.text.c_str()));
        ASSERT_EQ(plugin.get_device_num_extensions(0, 0), c.device_names.size());
        for (size_t i = 0; i < c.device_names.size(); ++i)
            EXPECT_STREQ(plugin.get_device_extension(0, 0, i), c.device_names[i].c_str());
        // The index just past the last name, which for the empty list is index 0.
        EXPECT_EQ(plugin.get_device_extension(0, 0, c.device_names.size()), nullptr);
        ASSERT_NE(plugin.get_platform_extensions(0), nullptr);
        EXPECT_EQ(*plugin.get_platform_extensions(0), c.platform_names);
        // Without the stop the next round would still be answered from this round's snapshot.
        ASSERT_TRUE(plugin.stop());
    }
}

// Each text has its own buffer: a failed query must not repeat the text read before it.
TEST_F(FakeOpenCL, AFailedDeviceQueryLeavesOnlyItsOwnValueEmpty)
{
    // The query that fails, followed by what each output must then hold.
    struct Case {
        cl_device_info failing;
        const char* vendor;
        const char* name;
        const char* version;
        const char* driver_version;
        unsigned compute_units;
        unsigned clock_mhz;
    };
    // Each row empties one output and leaves the others as they are. In the last row the compute
    // units fall to 0, so the product must be 0 * 1000 = 0 although the clock is known.
    const Case cases[] = {
        {CL_DEVICE_VENDOR, "", "dev", FAKE_OPENCL_VERSION, FAKE_OPENCL_DRIVER_VERSION, 8, 1000},
        {CL_DRIVER_VERSION, FAKE_OPENCL_VENDOR, "dev", FAKE_OPENCL_VERSION, "", 8, 1000},
        {CL_DEVICE_VERSION, FAKE_OPENCL_VENDOR, "dev", "", FAKE_OPENCL_DRIVER_VERSION, 8, 1000},
        {CL_DEVICE_MAX_COMPUTE_UNITS, FAKE_OPENCL_VENDOR, "dev", FAKE_OPENCL_VERSION,
         FAKE_OPENCL_DRIVER_VERSION, 0, 1000},
    };
    std::vector<FakeOpenCLDevice> devices;
    for (const Case& c : cases) {
        // All the failing devices sit on one platform, so a value carried over from the device
        // before would show as well.
        devices.push_back(device_named("dev"));
        devices.back().failing_query = c.failing;
    }
    ASSERT_TRUE(start_with(devices));
    for (unsigned d = 0; d < std::size(cases); ++d) {
        SCOPED_TRACE(d);
        // The buffers begin with text, so an expected empty string proves that the plug-in wrote
        // it rather than skipped it.
        char vendor[128] = "v", name[128] = "n", version[128] = "ver", driver[128] = "drv";
        ASSERT_TRUE(plugin.get_device_info(0, d, vendor, name, version, driver));
        EXPECT_STREQ(vendor, cases[d].vendor);
        EXPECT_STREQ(name, cases[d].name);
        EXPECT_STREQ(version, cases[d].version);
        EXPECT_STREQ(driver, cases[d].driver_version);
        unsigned units = 99, clock = 99, product = 99;
        ASSERT_TRUE(plugin.get_device_compute_units_info(0, d, &units, &clock, &product));
        EXPECT_EQ(units, cases[d].compute_units);
        EXPECT_EQ(clock, cases[d].clock_mhz);
        EXPECT_EQ(product, cases[d].compute_units * cases[d].clock_mhz);
        // Nothing the stand-in does not describe was read: those values stay 0.
        EXPECT_EQ(plugin.get_device_global_mem_size(0, d), 0u);
        EXPECT_EQ(plugin.get_device_max_samplers(0, d), 0u);
    }
}

TEST_F(FakeOpenCL, IndicesPastTheSnapshotAndMissingOutputsAreRefusedWithNothingWritten)
{
    const std::vector<FakeOpenCLDevice> devices = {device_named("only")};
    ASSERT_TRUE(start_with(devices));
    // 77 matches no real answer in this test, so it shows whether a refused call wrote something.
    unsigned count = 77;
    EXPECT_FALSE(plugin.get_num_platforms(nullptr));
    EXPECT_FALSE(plugin.get_num_devices(0, nullptr));
    // There is one platform with one device, so 1 is the first index past the end on both levels.
    EXPECT_FALSE(plugin.get_num_devices(1, &count));
    EXPECT_EQ(count, 77u);

    char text[128] = {};
    // The same buffer is passed for every text below; a write to any of the outputs would change
    // it.
    strcpy(text, CANARY);
    EXPECT_FALSE(plugin.get_platform_info(1, text, text, text));
    EXPECT_FALSE(plugin.get_device_info(0, 1, text, text, text, text));
    EXPECT_FALSE(plugin.get_device_info(1, 0, text, text, text, text));
    EXPECT_STREQ(text, CANARY);

    int type = 77;
    EXPECT_FALSE(plugin.get_device_type(0, 1, &type));
    // The only output of this query may not be null, unlike those of the queries with several
    // outputs at the end of this test.
    EXPECT_FALSE(plugin.get_device_type(0, 0, nullptr));
    EXPECT_EQ(type, 77);
    unsigned units = 77;
    EXPECT_FALSE(plugin.get_device_compute_units_info(1, 0, &units, &units, &units));
    EXPECT_EQ(units, 77u);
    size_t size = 77;
    EXPECT_FALSE(plugin.get_device_image2d_max_size(0, 1, &size, &size));
    EXPECT_FALSE(plugin.get_device_image3d_max_size(0, 1, &size, &size, &size));
    EXPECT_EQ(size, 77u);
    // These queries return the value itself and have no way to report a refusal, so a bad index
    // gives 0 or null. For the sizes that looks the same as a device whose value could not be
    // read.
    EXPECT_EQ(plugin.get_device_num_extensions(0, 1), 0u);
    EXPECT_EQ(plugin.get_device_extension(1, 0, 0), nullptr);
    EXPECT_EQ(plugin.get_device_global_mem_size(0, 1), 0u);
    EXPECT_EQ(plugin.get_device_local_mem_size(1, 0), 0u);
    EXPECT_EQ(plugin.get_device_max_samplers(0, 1), 0u);
    EXPECT_EQ(plugin.get_platform_extensions(1), nullptr);

    // Null outputs are skipped, the others written.
    char name[128] = {};
    EXPECT_TRUE(plugin.get_platform_info(0, nullptr, name, nullptr));
    EXPECT_STREQ(name, "Fake Platform");
    // The product is 8 * 1000 even though neither factor is written out, so it cannot depend on
    // the caller's other outputs.
    EXPECT_TRUE(plugin.get_device_compute_units_info(0, 0, nullptr, nullptr, &units));
    EXPECT_EQ(units, 8000u);
}

TEST_F(FakeOpenCL, QueriesAnswerOnlyBetweenStartAndStopAndARestartEnumeratesAgain)
{
    unsigned count = 0;
    // Before the start even a valid output is refused.
    EXPECT_FALSE(plugin.get_num_platforms(&count));
    const std::vector<FakeOpenCLDevice> first = {device_named("first")};
    ASSERT_TRUE(start_with(first));
    ASSERT_TRUE(plugin.get_num_devices(0, &count));
    EXPECT_EQ(count, 1u);

    ASSERT_TRUE(plugin.stop());
    EXPECT_FALSE(plugin.is_started());
    EXPECT_FALSE(plugin.get_num_platforms(&count));
    EXPECT_FALSE(plugin.get_device_type(0, 0, nullptr));

    // The second description differs in the number of devices, so an old snapshot would answer 1
    // where 2 is expected.
    const std::vector<FakeOpenCLDevice> second = {device_named("a"), device_named("second")};
    ASSERT_TRUE(start_with(second));
    ASSERT_TRUE(plugin.get_num_devices(0, &count));
    EXPECT_EQ(count, 2u);
    char name[128] = {};
    // Device 1 exists only in the second description, and its name shows that the records were
    // read afresh.
    ASSERT_TRUE(plugin.get_device_info(0, 1, nullptr, name, nullptr, nullptr));
    EXPECT_STREQ(name, "second");
}

TEST_F(FakeOpenCL, APlatformWithoutDevicesCountsNone)
{
    // The temporary vector is gone before the first query; that works because its count is 0 and
    // no device is read from it.
    ASSERT_TRUE(start_with({}));
    unsigned count = 77;
    ASSERT_TRUE(plugin.get_num_devices(0, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(plugin.get_device_info(0, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(FakeOpenCL, TheFirstQueryAfterStartEnumeratesOnceAndStartAloneEnumeratesNothing)
{
    LogCapture log;
    const std::vector<FakeOpenCLDevice> devices = {device_named("only")};
    ASSERT_TRUE(start_with(devices));
    EXPECT_TRUE(plugin.is_started());
    // This line marks the beginning of an enumeration, so its count tells how many times one was
    // begun; after the start alone it is 0.
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 0u);

    unsigned count = 0;
    ASSERT_TRUE(plugin.get_num_devices(0, &count));
    EXPECT_EQ(count, 1u);
    // These further queries must be answered from the snapshot, which the counts of 1 below
    // confirm.
    ASSERT_TRUE(plugin.get_num_platforms(&count));
    EXPECT_EQ(plugin.get_device_max_samplers(0, 0), 0u);
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 1u);
    EXPECT_EQ(log.count("[OpenCL] OpenCL data initialized ok."), 1u);
}

TEST_F(FakeOpenCL, WithoutAPlatformTheQueriesFailAndTheEnumerationIsNotTriedAgain)
{
    LogCapture log;
    fake_describe()(nullptr, 0);
    ASSERT_TRUE(plugin.start());
    unsigned count = 77;
    EXPECT_FALSE(plugin.get_num_platforms(&count));
    EXPECT_EQ(count, 77u);
    // A second query after the failure; if the failed attempt were not remembered, it would raise
    // the count below to 2.
    EXPECT_FALSE(plugin.get_platform_info(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 1u);
    EXPECT_EQ(log.count("[OpenCL] OpenCL data initialized ok."), 0u);
}

// A library that is not there, and one without the OpenCL entry points.
TEST(OpenCLLibrary, WithoutItsEntryPointsInitialisationAndStartFail)
{
    // The first name cannot be opened. The second opens, but the maths library holds no OpenCL
    // functions, so the lookup of the entry points is what fails.
    for (const char* library : {"libOpenCL-not-installed.so.1", "libm.so.6"}) {
        SCOPED_TRACE(library);
        LogCapture log;
        // A new plug-in for each library, so the state left by the first failure cannot decide the
        // second case.
        vyk::OpenCLPluginImpl plugin;
        plugin.set_library_name(library);
        EXPECT_FALSE(plugin.initialize());
        EXPECT_FALSE(plugin.is_initialized());
        EXPECT_EQ(log.count("[OpenCL] initialization failed."), 1u);
        // A `start` after the failed `initialize` must fail too and leave the plug-in stopped.
        EXPECT_FALSE(plugin.start());
        EXPECT_FALSE(plugin.is_started());
        unsigned count = 0;
        EXPECT_FALSE(plugin.get_num_platforms(&count));
        // The query was refused before any enumeration began, so no entry point that was not found
        // is called.
        EXPECT_EQ(log.count("[OpenCL] initializing OpenCL data..."), 0u);
    }
}

}  // namespace opencl_plugin_impl_test
