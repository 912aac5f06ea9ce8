// The Leap Motion plug-in as the program has it: its module file loaded by name from the
// output folder through the engine's plug-in manager into the "LeapMotion" slot, and the script
// API's Leap Motion functions answering through it for a system without a device.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/plugin_type.h"
#include "host/capi/capi_leap.h"
#include "host/plugin_api/leap_motion_interface.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_plugin_fixture.h"

namespace leap_motion_module_test {

const char* const MODULE = "plugin_vyk_leapmotion_x64.so";
constexpr float CANARY = 77.0f;

class LeapMotionModule : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ZORVANE_LEAPMOTION_MODULE_DIR));
    }
};

TEST_F(LeapMotionModule, TheModuleLoadsByNameIntoTheLeapMotionSlot)
{
    LogCapture log;
    const int id = kernel()->load_plugin(MODULE);
    ASSERT_GT(id, 0) << [&] {
        std::string all;
        for (const std::string& line : log.lines())
            all += line + "\n";
        return all;
    }();
    LeapMotionInterface* plugin = kernel()->get_plugin_leapmotion();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getid(), id);
    EXPECT_STREQ(plugin->get_name(), "LeapMotion");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_EQ(core->get_plugin_leap_motion(), plugin);
    EXPECT_EQ(log.count("[LeapMotion] - no Leap device detected"), 1u);
    EXPECT_EQ(log.count("[LeapMotion] initialization ok."), 1u);
}

TEST_F(LeapMotionModule, ScriptFunctionsAnswerForNoDevice)
{
    ASSERT_GT(kernel()->load_plugin(MODULE), 0);
    // Counts are 0 with the plug-in there (-1 is for no plug-in); queries are refused.
    EXPECT_EQ(qoz_leapmotion_is_connected(), 0);
    EXPECT_EQ(qoz_leapmotion_update(), 1);
    EXPECT_EQ(qoz_leapmotion_get_num_devices(), 0);
    EXPECT_EQ(qoz_leapmotion_get_num_hands(), 0);
    EXPECT_EQ(qoz_leapmotion_get_num_fingers(0), 0);
    char name[128] = "untouched";
    EXPECT_EQ(qoz_leapmotion_get_device_name(0, name), 0);
    EXPECT_EQ(qoz_leapmotion_get_device_name(-1, name), 0);
    EXPECT_STREQ(name, "untouched");
    float values[3] = {CANARY, CANARY, CANARY};
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_position(0, values), 0);
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_normal(0, values), 0);
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_angles(0, &values[0], &values[1], &values[2]), 0);
    EXPECT_FLOAT_EQ(values[0], CANARY);
    float start[3] = {};
    float end[3] = {};
    EXPECT_EQ(qoz_leapmotion_get_finger_bone_position(0, 0, 3, start, end), 0);
    EXPECT_EQ(qoz_leapmotion_get_finger_bone_direction(0, 0, 3, start), 0);
}

}  // namespace leap_motion_module_test
