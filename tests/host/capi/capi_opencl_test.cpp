// The compute-layer functions against the recording OpenCL plug-in, loaded as the host loads
// the real one: what they answer and write for known and unknown platforms and devices, and
// that nothing is written without the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/opencl_plugin.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_opencl.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/recording_opencl.h"

namespace {

constexpr unsigned UNTOUCHED = 77;
constexpr char UNTOUCHED_TEXT = 'x';

// Outputs set to values no function writes, so a test sees what was written.
struct Outputs {
    Outputs()
    {
        for (auto& text : texts) {
            memset(text, UNTOUCHED_TEXT, sizeof(text) - 1);
            text[sizeof(text) - 1] = '\0';
        }
    }
    unsigned u[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    int type = int(UNTOUCHED);
    char texts[4][128];

    bool untouched() const
    {
        const std::string filler(127, UNTOUCHED_TEXT);
        for (const auto& text : texts)
            if (text != filler)
                return false;
        return u[0] == UNTOUCHED && u[1] == UNTOUCHED && u[2] == UNTOUCHED &&
               type == int(UNTOUCHED);
    }
};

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
    return {"vendor " + tag, "name " + tag, "version " + tag, std::move(devices)};
}

vyk::RecordingOpenCLDevice device(const std::string& tag, int type, unsigned units,
                                  unsigned clock)
{
    return {"vendor " + tag, "name " + tag, "version " + tag, "driver " + tag, type, units, clock};
}

class CapiOpenCL : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        kernel()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
    }
    void TearDown() override
    {
        // The core's plug-ins only: the windows' renderer plug-in goes with the windows.
        kernel()->unload_all_plugins();
        StartedCore::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    int load(const char* base) { return kernel()->load_plugin((std::string(base) + "_x64.so").c_str()); }

    // Loads the recording plug-in with two platforms: "A" with a GPU, a CPU and another
    // device, "B" with none.
    vyk::RecordingOpenCL* load_fake()
    {
        if (load("plugin_slot_opencl_recording") <= 0)
            return nullptr;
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
        if (*loaded) {
            ASSERT_GT(load(loaded), 0) << loaded;
        }
        for (const Call& call : EVERY_FUNCTION) {
            Outputs outputs;
            EXPECT_EQ(call.run(outputs), 0) << call.name << " with '" << loaded << "' loaded";
            EXPECT_TRUE(outputs.untouched()) << call.name << " with '" << loaded << "' loaded";
        }
    }
}
