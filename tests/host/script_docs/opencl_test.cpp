// kq_opencl in both languages, without the OpenCL plug-in and over the recording one: zeros and
// empty texts, the platforms' and devices' texts in the plug-in's order, the device type and
// compute units, and indexes that name nothing (unsigned 32-bit in both: -1 is the largest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_opencl.h"

namespace opencl_test {

using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;

// Counts and numbers are floats in Lua, ints in Python.
Outcome whole(const char* digits)
{
    return Outcome::whole(digits);
}

const std::vector<Case> NOTHING_FOUND = {
    {In::Both, "cl.get_num_platforms()", whole("0")},
    {In::Both, "cl.get_platform_info(0)", ", , "},
    {In::Both, "cl.get_num_devices(0)", whole("0")},
    {In::Both, "cl.get_device_info(0, 0)", ", , , "},
    {In::Both, "cl.get_device_type(0, 0)", whole("0")},
    {In::Both, "cl.get_device_compute_units_info(0, 0)", {"0.0, 0.0, 0.0", "0, 0, 0"}},
};

class OpenCLTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_opencl as cl"; }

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
};

TEST_P(OpenCLTest, WithoutThePluginFunctionsGiveZerosAndEmptyTexts)
{
    LogCapture log;
    expect_outcomes(NOTHING_FOUND);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A plug-in in the slot that lacks the OpenCL interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_opencl"), 0);
    expect_outcomes(NOTHING_FOUND);
}

TEST_P(OpenCLTest, FunctionsGiveWhatThePluginFoundInItsOrder)
{
    ASSERT_NE(load_opencl_fake(), nullptr);
    expect_outcomes({
        {In::Both, "cl.get_num_platforms()", whole("2")},
        // Vendor, name, version.
        {In::Both, "cl.get_platform_info(0)", "vendor A, name A, OpenCL 3.0 A"},
        {In::Both, "cl.get_platform_info(1)", "vendor B, name B, OpenCL 2.0 B"},
        {In::Both, "cl.get_num_devices(0)", whole("2")},
        {In::Both, "cl.get_num_devices(1)", whole("0")},
        // Vendor, name (cut to its buffer's 127 characters), device version, driver version.
        {In::Both, "cl.get_device_info(0, 0)", "vendor A0, name A0, OpenCL 3.0 A0, driver A0"},
        {In::Both, "cl.get_device_info(0, 1)",
         "vendor A1, " + std::string(127, 'n') + ", OpenCL 1.2 A1, driver A1"},
        {In::Both, "cl.get_device_type(0, 0)", whole("1")},
        {In::Both, "cl.get_device_type(0, 1)", whole("2")},
        // Units, clock, their product.
        {In::Both, "cl.get_device_compute_units_info(0, 0)",
         {"20.0, 1500.0, 30000.0", "20, 1500, 30000"}},
        {In::Both, "cl.get_device_compute_units_info(0, 1)",
         {"4.0, 3000.0, 12000.0", "4, 3000, 12000"}},
        // Lua reads -(2^31) as its own int and 0.9 as 0; a number past 32 bits is refused.
        {In::LuaOnly, "cl.get_device_type(4294967296, 1)",
         "error: bad argument #1 to 'get_device_type' (platform_index: 4294967296.0 is out of the "
         "range of a 32-bit integer)"},
        {In::LuaOnly, "cl.get_device_type(0.9, 1.9)", whole("2")},
        {In::LuaOnly, "cl.get_platform_info(0.9)", "vendor A, name A, OpenCL 3.0 A"},
    });
    if (lua()) {
        EXPECT_TRUE(run("assert(math.type(cl.get_num_platforms()) == 'float')"));
    }
}

TEST_P(OpenCLTest, IndexesThatNameNothingGiveZerosAndEmptyTexts)
{
    vyk::RecordingOpenCL* fake = load_opencl_fake();
    ASSERT_NE(fake, nullptr);
    expect_outcomes({
        // -1 asks for platform 4294967295.
        {In::Both, "cl.get_platform_info(-1)", ", , "},
        // An index equal to the number of platforms is past the last one.
        {In::Both, "cl.get_num_devices(2)", whole("0")},
        {In::Both, "cl.get_platform_info(2)", ", , "},
        {In::Both, "cl.get_device_info(0, 2)", ", , , "},
        {In::Both, "cl.get_device_info(1, 0)", ", , , "},
        {In::Both, "cl.get_device_type(0, 2)", whole("0")},
        {In::Both, "cl.get_device_type(0, -1)", whole("0")},
        {In::Both, "cl.get_device_compute_units_info(1, 0)", {"0.0, 0.0, 0.0", "0, 0, 0"}},
        // Lua reads missing indexes as 0 and refuses one that is no number; Python's parser
        // refuses both, and arguments too many.
        {In::Both, "cl.get_platform_info()",
         {"vendor A, name A, OpenCL 3.0 A",
          "TypeError: function takes exactly 1 argument (0 given)"}},
        {In::LuaOnly, "cl.get_device_type(nil, nil)", whole("1")},
        {In::LuaOnly, "cl.get_device_type({}, 'x')",
         "error: bad argument #1 to 'get_device_type' (platform_index: number expected, got "
         "table)"},
        {In::Both, "cl.get_device_info(0)",
         {"vendor A0, name A0, OpenCL 3.0 A0, driver A0",
          "TypeError: function takes exactly 2 arguments (1 given)"}},
        {In::Both, "cl.get_num_platforms(0)",
         {"2.0", "TypeError: function takes exactly 0 arguments (1 given)"}},
    });
    // A plug-in that found nothing at its start counts no platform.
    fake->has_data = false;
    expect_outcomes(NOTHING_FOUND);
}

INSTANTIATE_IN_BOTH_LANGUAGES(OpenCLTest);

}  // namespace opencl_test
