// The Leap Motion library in a script state, with and without the recording Leap Motion
// plug-in in the core's slot: what each row pushes, and the indices it hands the plug-in.
#include "host/lua/lua_lib_leap.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_leap_motion.h"

namespace lua_lib_leap_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

class LuaLibLeap : public luatest::LuaPluginLibTest {
protected:
    vyk::RecordingLeapMotion* load_leap_fake()
    {
        return load_fake<vyk::RecordingLeapMotion>(
            "plugin_slot_leapmotion", [this] { return core->get_plugin_leap_motion(); });
    }
};

// Without the plug-in, as the library's description of that case gives it.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_leap.get_device_name()", {""}},
    {"kq_leap.get_device_name(0)", {""}},
    {"kq_leap.get_finger_bone_position()", {"#0", "#0", "#0", "#0", "#0", "#0"}},
    {"kq_leap.get_finger_bone_position(0, 0, 0)", {"#0", "#0", "#0", "#0", "#0", "#0"}},
    {"kq_leap.get_finger_bone_direction()", {"#0", "#0", "#0"}},
    {"kq_leap.get_finger_bone_direction(0, 1, 3)", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_angles()", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_angles(0)", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_normal()", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_normal(0)", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_position()", {"#0", "#0", "#0"}},
    {"kq_leap.get_hand_palm_position(0)", {"#0", "#0", "#0"}},
    {"kq_leap.get_num_devices()", {"#-1"}},
    {"kq_leap.get_num_fingers()", {"#-1"}},
    {"kq_leap.get_num_fingers(0)", {"#-1"}},
    {"kq_leap.get_num_hands()", {"#-1"}},
    {"kq_leap.is_connected()", {"#0"}},
    {"kq_leap.update()", {}},
};

}  // namespace

TEST_F(LuaLibLeap, WithoutThePluginCountsPushMinusOneAndReadingsZerosWithoutALogLine)
{
    LogCapture log;
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibLeap, APluginThatSeesNoDeviceCountsZeroAndRefusesEveryReading)
{
    vyk::RecordingLeapMotion* fake = load_leap_fake();
    ASSERT_NE(fake, nullptr);
    expect_pushes({
        {"kq_leap.get_num_devices()", {"#0"}},
        {"kq_leap.get_num_hands()", {"#0"}},
        {"kq_leap.get_num_fingers(0)", {"#0"}},
        {"kq_leap.is_connected()", {"#0"}},
        {"kq_leap.update()", {}},
        {"kq_leap.get_device_name(0)", {""}},
        // No hand in view.
        {"kq_leap.get_finger_bone_position(0, 0, 0)", {"#0", "#0", "#0", "#0", "#0", "#0"}},
        {"kq_leap.get_hand_palm_position(0)", {"#0", "#0", "#0"}},
    });
    EXPECT_EQ(fake->count("update"), 1u);
}

TEST_F(LuaLibLeap, RowsHandTheirIndicesOnAndPushWhatThePluginWrote)
{
    vyk::RecordingLeapMotion* fake = load_leap_fake();
    ASSERT_NE(fake, nullptr);
    fake->show_one_hand();

    expect_pushes({
        {"kq_leap.is_connected()", {"#1"}},
        {"kq_leap.get_num_devices()", {"#1"}},
        {"kq_leap.get_num_hands()", {"#1"}},
        {"kq_leap.get_num_fingers(0)", {"#5"}},
        {"kq_leap.get_num_fingers(1)", {"#0"}},
        {"kq_leap.get_device_name(0)", {"Leap Motion Controller"}},
        {"kq_leap.get_device_name(1)", {""}},
        {"kq_leap.get_hand_palm_position(0)", {"#10.5", "#200.25", "#-30"}},
        {"kq_leap.get_hand_palm_normal(0)", {"#0", "#-1", "#0.5"}},
        {"kq_leap.get_hand_palm_angles(0)", {"#15", "#-20", "#45.5"}},
        // The previous joint, then the next.
        {"kq_leap.get_finger_bone_position(0, 3, 2)", {"#0", "#3", "#2", "#3.5", "#2.5", "#-1"}},
        {"kq_leap.get_finger_bone_direction(0, 4, 1)", {"#4", "#1", "#-1"}},
        // Indices are truncated toward zero; a text of a number reads as that number.
        {"kq_leap.get_finger_bone_direction(0.9, '2', 3.7)", {"#2", "#3", "#-1"}},
        // Indices the frame does not have leave the outputs cleared.
        {"kq_leap.get_hand_palm_angles(5)", {"#0", "#0", "#0"}},
        {"kq_leap.get_hand_palm_position(1)", {"#0", "#0", "#0"}},
        {"kq_leap.get_finger_bone_position(0, 0, 4)", {"#0", "#0", "#0", "#0", "#0", "#0"}},
        {"kq_leap.get_finger_bone_direction(1, 0, 0)", {"#0", "#0", "#0"}},
    });
}

}  // namespace lua_lib_leap_test
