// The OpenCL library in a script state, with and without the recording OpenCL plug-in in the
// core's slot: what each row pushes, in which order, and how it reads its indexes.
#include "host/lua/lua_lib_opencl.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_opencl.h"

namespace lua_lib_opencl_test {

namespace {

using luatest::PushCase;

class LuaLibOpenCL : public luatest::LuaPluginLibTest {
protected:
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
                  {"vendor A1", LONG_NAME, "OpenCL 1.2 A1", "driver A1", 2, 4, 3000}}},
                {"vendor B", "name B", "OpenCL 2.0 B", {}}};
        return fake;
    }

    const std::string LONG_NAME = std::string(200, 'n');
};

const std::vector<PushCase> OPENCL_NOTHING_FOUND = {
    {"kq_opencl.get_num_platforms()", {"#0"}},
    {"kq_opencl.get_platform_info(0)", {"", "", ""}},
    {"kq_opencl.get_num_devices(0)", {"#0"}},
    {"kq_opencl.get_device_info(0, 0)", {"", "", "", ""}},
    {"kq_opencl.get_device_type(0, 0)", {"#0"}},
    {"kq_opencl.get_device_compute_units_info(0, 0)", {"#0", "#0", "#0"}},
};

}  // namespace

TEST_F(LuaLibOpenCL, WithoutThePluginRowsPushZerosAndEmptyTexts)
{
    expect_pushes(OPENCL_NOTHING_FOUND);
    // A plug-in in the slot that lacks the OpenCL interface is no plug-in to ask.
    ASSERT_GT(load("plugin_slot_opencl"), 0);
    expect_pushes(OPENCL_NOTHING_FOUND);
}

TEST_F(LuaLibOpenCL, RowsPushWhatThePluginFoundInTheirOrder)
{
    vyk::RecordingOpenCL* fake = load_opencl_fake();
    ASSERT_NE(fake, nullptr);
    expect_pushes({
        {"kq_opencl.get_num_platforms()", {"#2"}},
        {"kq_opencl.get_platform_info(1)", {"vendor B", "name B", "OpenCL 2.0 B"}},
        {"kq_opencl.get_num_devices(0)", {"#2"}},
        {"kq_opencl.get_num_devices(1)", {"#0"}},
        {"kq_opencl.get_device_info(0, 0)", {"vendor A0", "name A0", "OpenCL 3.0 A0", "driver A0"}},
        {"kq_opencl.get_device_info(0, 1)",
         {"vendor A1", std::string(127, 'n'), "OpenCL 1.2 A1", "driver A1"}},
        {"kq_opencl.get_device_type(0, 0)", {"#1"}},
        {"kq_opencl.get_device_type(0, 1)", {"#2"}},
        {"kq_opencl.get_device_compute_units_info(0, 0)", {"#20", "#1500", "#30000"}},
        {"kq_opencl.get_device_compute_units_info(0, 1)", {"#4", "#3000", "#12000"}},
        // Indexes are unsigned 32-bit: 2^32 + 1 reads 1, 0.9 reads 0.
        {"kq_opencl.get_device_type(4294967296, 4294967297)", {"#2"}},
        {"kq_opencl.get_platform_info(0.9)", {"vendor A", "name A", "OpenCL 3.0 A"}},
    });
    EXPECT_TRUE(lua_runs(state, "assert(math.type(kq_opencl.get_num_platforms()) == 'float')"));
}

TEST_F(LuaLibOpenCL, IndexesThatNameNothingPushZerosAndEmptyTexts)
{
    vyk::RecordingOpenCL* fake = load_opencl_fake();
    ASSERT_NE(fake, nullptr);
    expect_pushes({
        // -1 asks for platform 4294967295.
        {"kq_opencl.get_platform_info(-1)", {"", "", ""}},
        // An index equal to the number of platforms is past the last one.
        {"kq_opencl.get_num_devices(2)", {"#0"}},
        {"kq_opencl.get_platform_info(2)", {"", "", ""}},
        {"kq_opencl.get_device_info(0, 2)", {"", "", "", ""}},
        {"kq_opencl.get_device_info(1, 0)", {"", "", "", ""}},
        {"kq_opencl.get_device_type(0, 2)", {"#0"}},
        {"kq_opencl.get_device_compute_units_info(1, 0)", {"#0", "#0", "#0"}},
        // Missing and non-number indexes read 0.
        {"kq_opencl.get_platform_info()", {"vendor A", "name A", "OpenCL 3.0 A"}},
        {"kq_opencl.get_device_type({}, 'x')", {"#1"}},
    });
    // A plug-in that found nothing at its start counts no platform.
    fake->has_data = false;
    expect_pushes(OPENCL_NOTHING_FOUND);
}

}  // namespace lua_lib_opencl_test
