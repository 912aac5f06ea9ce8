// The compute-layer functions against the recording OpenCL plug-in, loaded as the host loads
// the real one: what they answer and write for known and unknown platforms and devices, and
// that nothing is written without the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/plugin_api/opencl_plugin.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_opencl.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_opencl.h"

namespace capi_opencl_test {

namespace {

// None of the counts, type codes, units or clocks these tests expect to be written is 77, so
// finding it afterwards means the output was left alone.
constexpr unsigned UNTOUCHED = 77;
constexpr char UNTOUCHED_TEXT = 'x';

// Outputs set to values no function writes, so a test sees what was written.
struct Outputs {
    Outputs()
    {
        for (auto& text : texts) {
            // The last byte is kept for the terminator: 127 fillers and a NUL make each buffer a
            // valid C string that untouched() can compare.
            memset(text, UNTOUCHED_TEXT, sizeof(text) - 1);
            text[sizeof(text) - 1] = '\0';
        }
    }
    unsigned u[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    int type = int(UNTOUCHED);
    char texts[4][128];

    // True while all outputs still hold their starting values. The texts are compared as C
    // strings, so a written empty string is noticed too: it ends at the first byte instead of
    // after 127 fillers.
    bool untouched() const
    {
        // 127 is the buffer size less the terminator and has to change together with the size of
        // texts, or untouched() is false from the start.
        const std::string filler(127, UNTOUCHED_TEXT);
        for (const auto& text : texts)
            if (text != filler)
                return false;
        return u[0] == UNTOUCHED && u[1] == UNTOUCHED && u[2] == UNTOUCHED &&
               type == int(UNTOUCHED);
    }
};

// One row of the table below: the name goes into failure messages, and run calls the function with
// its output pointers aimed into the given Outputs, returning the function's own answer.
struct Call {
    const char* name;
    std::function<int(Outputs&)> run;
};

// Every function, with its outputs given.
const std::vector<Call> EVERY_FUNCTION = {
    {"get_num_platforms", [](Outputs& o) { return qoz_compute_layer_get_num_platforms(&o.u[0]); }},
    {"get_platform_info",
     [](Outputs& o) {
         return qoz_compute_layer_get_platform_info(0, o.texts[0], o.texts[1], o.texts[2]);
     }},
    {"get_num_devices", [](Outputs& o) { return qoz_compute_layer_get_num_devices(0, &o.u[0]); }},
    {"get_device_info",
     [](Outputs& o) {
         return qoz_compute_layer_get_device_info(0, 0, o.texts[0], o.texts[1], o.texts[2],
                                                  o.texts[3]);
     }},
    {"get_device_type", [](Outputs& o) { return qoz_compute_layer_get_device_type(0, 0, &o.type); }},
    {"get_device_compute_units_info",
     [](Outputs& o) {
         return qoz_compute_layer_get_device_compute_units_info(0, 0, &o.u[0], &o.u[1], &o.u[2]);
     }},
};

vyk::RecordingOpenCLPlatform platform(const std::string& tag,
                                      std::vector<vyk::RecordingOpenCLDevice> devices)
{
    // Each text starts with the name of its field, so two swapped fields show up in a comparison:
    // tag "B" gives "vendor B", "name B" and "version B".
    return {"vendor " + tag, "name " + tag, "version " + tag, std::move(devices)};
}

vyk::RecordingOpenCLDevice device(const std::string& tag, int type, unsigned units,
                                  unsigned clock)
{
    // The values are positional. device("A1", 2, 4, 3000) is a device of type 2 with 4 compute
    // units and a clock of 3000.
    return {"vendor " + tag, "name " + tag, "version " + tag, "driver " + tag, type, units, clock};
}

// Fixture for all tests here. Tests that need data call load_fake(), then go through the C
// functions and compare the answer, the outputs and, where it matters, the calls the fake
// recorded.
class CapiOpenCL : public capitest::PluginCore {
protected:
    // Loads the recording plug-in with two platforms: "A" with a GPU, a CPU and another
    // device, "B" with none.
    vyk::RecordingOpenCL* load_fake()
    {
        // An id above 0 counts as loaded. Anything else becomes null, which callers must check
        // with an ASSERT before using the fake.
        if (load("plugin_slot_opencl_recording") <= 0)
            return nullptr;
        // The downcast is not checked at run time. It holds because the library just loaded is the
        // recording one; with another OpenCL plug-in in the slot it would be undefined behaviour.
        auto* fake = static_cast<vyk::RecordingOpenCL*>(kernel()->get_plugin_opencl());
        if (fake)
            fake->platforms = {platform("A", {device("A0", 1, 8, 1500), device("A1", 2, 4, 3000),
                                              device("A2", 4, 2, 100)}),
                               platform("B", {})};
        return fake;
    }
};

}  // namespace

TEST_F(CapiOpenCL, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // Neither nothing in the slot nor a plug-in there that lacks the interface is a plug-in to
    // ask.
    for (const char* loaded : {"", "plugin_slot_opencl"}) {
        // Nothing is unloaded between the passes, so the pass with the bare slot has to come
        // before the one that fills it.
        if (*loaded) {
            // The load itself must succeed; otherwise the zeros below would only repeat the case
            // of the bare slot.
            ASSERT_GT(load(loaded), 0) << loaded;
        }
        for (const Call& call : EVERY_FUNCTION) {
            // Fresh outputs for each call keep a stray write from being blamed on the functions
            // after it.
            Outputs outputs;
            EXPECT_EQ(call.run(outputs), 0) << call.name << " with '" << loaded << "' loaded";
            EXPECT_TRUE(outputs.untouched()) << call.name << " with '" << loaded << "' loaded";
        }
    }
}

// Follows one plug-in through load and unload, and checks that the kernel, the core's slot and the
// lookup used by the C functions agree at each stage.
TEST_F(CapiOpenCL, TheLoadedPluginIsTheOneTheKernelHandsOutAndAnUnloadedOneIsGone)
{
    EXPECT_EQ(kernel()->get_plugin_opencl(), nullptr);
    const int id = load("plugin_slot_opencl_recording");
    ASSERT_GT(id, 0);
    vyk::OpenCLPlugin* handed = kernel()->get_plugin_opencl();
    ASSERT_NE(handed, nullptr);
    // Cast up to the base Plugin so that both sides are compared as the same type.
    EXPECT_EQ(static_cast<vyk::Plugin*>(handed), core->get_plugin_opencl());
    EXPECT_EQ(qoz::capi::opencl_plugin(), handed);

    EXPECT_GE(kernel()->unload_plugin(id), 0);
    EXPECT_EQ(kernel()->get_plugin_opencl(), nullptr);
    EXPECT_EQ(qoz::capi::opencl_plugin(), nullptr);
    // After the unload the C function behaves as if nothing had ever been loaded: it answers 0 and
    // count stays 77.
    unsigned count = UNTOUCHED;
    EXPECT_EQ(qoz_compute_layer_get_num_platforms(&count), 0);
    EXPECT_EQ(count, UNTOUCHED);
}

TEST_F(CapiOpenCL, PlatformTextsArriveVendorFirstAndAnIndexAtTheCountLeavesThemAlone)
{
    vyk::RecordingOpenCL* fake = load_fake();
    ASSERT_NE(fake, nullptr);

    Outputs known;
    // Index 1 is the last of the two platforms, and its texts differ from those of platform 0, so
    // an ignored index would show.
    ASSERT_EQ(qoz_compute_layer_get_platform_info(1, known.texts[0], known.texts[1],
                                                  known.texts[2]), 1);
    EXPECT_STREQ(known.texts[0], "vendor B");
    EXPECT_STREQ(known.texts[1], "name B");
    EXPECT_STREQ(known.texts[2], "version B");

    // With two platforms, index 2 is the first unknown one. The answer is still 1: it says that
    // the plug-in was asked, not that the platform exists.
    Outputs at_count;
    EXPECT_EQ(qoz_compute_layer_get_platform_info(2, at_count.texts[0], at_count.texts[1],
                                                  at_count.texts[2]), 1);
    EXPECT_TRUE(at_count.untouched());
    // Both calls are recorded, so the index at the count did reach the plug-in. This has to be
    // compared before the next query adds to the list.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"get_platform_info", "get_platform_info"}));

    // Null buffers are skipped, the others still filled.
    Outputs some;
    EXPECT_EQ(qoz_compute_layer_get_platform_info(0, nullptr, some.texts[1], nullptr), 1);
    EXPECT_STREQ(some.texts[1], "name A");
}

TEST_F(CapiOpenCL, DeviceTextsArriveVendorNameVersionDriver)
{
    ASSERT_NE(load_fake(), nullptr);
    Outputs outputs;
    ASSERT_EQ(qoz_compute_layer_get_device_info(0, 2, outputs.texts[0], outputs.texts[1],
                                                outputs.texts[2], outputs.texts[3]), 1);
    EXPECT_STREQ(outputs.texts[0], "vendor A2");
    EXPECT_STREQ(outputs.texts[1], "name A2");
    EXPECT_STREQ(outputs.texts[2], "version A2");
    EXPECT_STREQ(outputs.texts[3], "driver A2");

    // Platform A has devices 0 to 2, so 3 is the first unknown index; again the answer is 1 and
    // the buffers keep their filler.
    Outputs unknown;
    EXPECT_EQ(qoz_compute_layer_get_device_info(0, 3, unknown.texts[0], unknown.texts[1],
                                                unknown.texts[2], unknown.texts[3]), 1);
    EXPECT_TRUE(unknown.untouched());
}

TEST_F(CapiOpenCL, CountsAreWrittenForKnownPlatformsAndAPluginWithoutDataCountsNone)
{
    vyk::RecordingOpenCL* fake = load_fake();
    ASSERT_NE(fake, nullptr);

    unsigned platforms = UNTOUCHED;
    EXPECT_EQ(qoz_compute_layer_get_num_platforms(&platforms), 1);
    EXPECT_EQ(platforms, 2u);
    // A null count is accepted here and still answers 1, unlike a null type in get_device_type,
    // which answers 0.
    EXPECT_EQ(qoz_compute_layer_get_num_platforms(nullptr), 1);

    struct DeviceCount {
        unsigned platform;
        unsigned expected;
    };
    // A written zero and no write at all are told apart: platform 1 has no devices and gives 0,
    // while platform 2 does not exist and leaves 77.
    for (const DeviceCount& c : {DeviceCount{0, 3}, DeviceCount{1, 0}, DeviceCount{2, UNTOUCHED}}) {
        unsigned devices = UNTOUCHED;
        EXPECT_EQ(qoz_compute_layer_get_num_devices(c.platform, &devices), 1) << c.platform;
        EXPECT_EQ(devices, c.expected) << c.platform;
    }

    // The plug-in writes nothing then; the caller still reads a count.
    fake->has_data = false;
    // The variable holds 2 from the query above. Setting it back to 77 proves that the 0 read
    // below was written by this call.
    platforms = UNTOUCHED;
    EXPECT_EQ(qoz_compute_layer_get_num_platforms(&platforms), 1);
    EXPECT_EQ(platforms, 0u);
}

TEST_F(CapiOpenCL, DeviceTypesAreTheirCodesAndAnUnknownDeviceReadsZero)
{
    ASSERT_NE(load_fake(), nullptr);
    struct Case {
        unsigned platform, device;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 1},  // GPU
        {0, 1, 2},  // CPU
        {0, 2, 4},  // any other
        {0, 3, 0},  // past the platform's devices
        {1, 0, 0},  // a platform without devices
        {5, 0, 0},  // no such platform
    };
    for (const Case& c : cases) {
        // Starting from 77 shows that the zeros for unknown devices are really written, whereas
        // the texts and unit numbers of an unknown device are left alone.
        int type = int(UNTOUCHED);
        EXPECT_EQ(qoz_compute_layer_get_device_type(c.platform, c.device, &type), 1)
            << c.platform << "/" << c.device;
        EXPECT_EQ(type, c.expected) << c.platform << "/" << c.device;
    }
    EXPECT_EQ(qoz_compute_layer_get_device_type(0, 0, nullptr), 0);
}

TEST_F(CapiOpenCL, ComputeUnitsReachTheGivenOutputsOnly)
{
    ASSERT_NE(load_fake(), nullptr);
    Outputs all;
    // The third output is the product of the other two: device A1 has 4 units at a clock of 3000,
    // which gives 12000.
    ASSERT_EQ(qoz_compute_layer_get_device_compute_units_info(0, 1, &all.u[0], &all.u[1],
                                                              &all.u[2]), 1);
    EXPECT_EQ(all.u[0], 4u);
    EXPECT_EQ(all.u[1], 3000u);
    EXPECT_EQ(all.u[2], 12000u);

    Outputs clock_only;
    // Device A0 has 8 units at 1500. Null pointers for the units and the product must not keep the
    // clock from being written.
    EXPECT_EQ(qoz_compute_layer_get_device_compute_units_info(0, 0, nullptr, &clock_only.u[1],
                                                              nullptr), 1);
    EXPECT_EQ(clock_only.u[1], 1500u);

    Outputs unknown;
    EXPECT_EQ(qoz_compute_layer_get_device_compute_units_info(0, 9, &unknown.u[0],
                                                              &unknown.u[1], &unknown.u[2]), 1);
    EXPECT_TRUE(unknown.untouched());
}

}  // namespace capi_opencl_test
