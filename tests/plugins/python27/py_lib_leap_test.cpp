// kq_leap without the Leap Motion plug-in and over the recording one: the counts' -1 and the
// readings' zeros, a plug-in that sees no device, and the hand, finger and bone indices handed
// on with what the plug-in wrote given back in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/python27/py_lib_leap.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_leap_motion.h"

namespace py_lib_leap_test {

// Runs Python expressions against kq_leap and compares the text of each outcome, with the plug-in
// slot either left empty or filled by a recording fake. SetUp imports the module under the alias
// that the expressions use. A test that needs a plug-in calls load_leap_fake before its first
// expression, then uses the returned pointer to choose what the fake reports or to count the calls
// that reached it.
class PyLibLeapTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the wrapper ends this
        // one too, so the import is not tried on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_leap as leap\n"));
    }

    vyk::RecordingLeapMotion* load_leap_fake()
    {
        // The slot is read through a lambda, so core is looked up when load_fake calls it, not
        // when the argument is built.
        return load_fake<vyk::RecordingLeapMotion>(
            "plugin_slot_leapmotion", [this] { return core->get_plugin_leap_motion(); });
    }
};

// The -1 is what tells a missing plug-in from one that counts nothing, since is_connected answers
// 0 in both cases.
TEST_F(PyLibLeapTest, WithoutThePluginCountsAreMinusOneAndReadingsZeros)
{
    // Declared ahead of the calls, so that the check at the end covers all of them: a missing
    // plug-in must not log a line per call.
    LogCapture log;
    expect_outcomes({
        {"leap.update()", "None"},
        {"leap.is_connected()", "0"},
        {"leap.get_num_devices()", "-1"},
        {"leap.get_device_name(0)", "''"},
        {"leap.get_num_hands()", "-1"},
        {"leap.get_num_fingers(0)", "-1"},
        {"leap.get_hand_palm_position(0)", "(0.0, 0.0, 0.0)"},
        {"leap.get_hand_palm_normal(0)", "(0.0, 0.0, 0.0)"},
        {"leap.get_hand_palm_angles(0)", "(0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_position(0, 0, 0)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_direction(0, 1, 3)", "(0.0, 0.0, 0.0)"},
    });
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibLeapTest, APluginThatSeesNoDeviceCountsZeroAndNoHandIsInView)
{
    vyk::RecordingLeapMotion* fake = load_leap_fake();
    ASSERT_NE(fake, nullptr);
    expect_outcomes({
        {"leap.get_num_devices()", "0"},
        {"leap.get_num_hands()", "0"},
        {"leap.get_num_fingers(0)", "0"},
        {"leap.is_connected()", "0"},
        {"leap.update()", "None"},
        {"leap.get_hand_palm_angles(0)", "(0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_position(0, 0, 0)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
    });
    // update gives None with or without a plug-in, so only the fake's count shows that the single
    // call arrived.
    EXPECT_EQ(fake->count("update"), 1u);
}

TEST_F(PyLibLeapTest, RowsHandTheirIndicesOnAndGiveBackWhatThePluginWrote)
{
    vyk::RecordingLeapMotion* fake = load_leap_fake();
    ASSERT_NE(fake, nullptr);
    // Must come before the expressions: until then the fake counts no devices and no hands.
    fake->show_one_hand();

    // The joint values echo the indices, so swapped arguments would show: hand 0, finger 3, bone 2
    // starts at (0.0, 3.0, 2.0). Finger 4 exists but bone 4 does not.
    expect_outcomes({
        {"leap.is_connected()", "1"},
        {"leap.get_num_devices()", "1"},
        {"leap.get_num_hands()", "1"},
        {"leap.get_num_fingers(0)", "5"},
        {"leap.get_num_fingers(1)", "0"},
        {"leap.get_device_name(0)", "'Leap Motion Controller'"},
        {"leap.get_device_name(1)", "''"},
        {"leap.get_hand_palm_position(0)", "(10.5, 200.25, -30.0)"},
        {"leap.get_hand_palm_normal(0)", "(0.0, -1.0, 0.5)"},
        // Pitch, yaw, roll.
        {"leap.get_hand_palm_angles(0)", "(15.0, -20.0, 45.5)"},
        // The start joint, then the end joint.
        {"leap.get_finger_bone_position(0, 3, 2)", "(0.0, 3.0, 2.0, 3.5, 2.5, -1.0)"},
        {"leap.get_finger_bone_direction(0, 4, 1)", "(4.0, 1.0, -1.0)"},
        // Indices the frame does not have leave the zeros.
        {"leap.get_hand_palm_angles(5)", "(0.0, 0.0, 0.0)"},
        {"leap.get_hand_palm_position(-1)", "(0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_position(0, 0, 4)", "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_direction(1, 0, 0)", "(0.0, 0.0, 0.0)"},
        {"leap.get_finger_bone_direction(0, 4)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"leap.get_num_hands(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
}

}  // namespace py_lib_leap_test
