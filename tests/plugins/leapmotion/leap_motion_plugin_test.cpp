// The Leap Motion plug-in over frames and devices the tests hand its controller: what `update`
// takes, the palm values and angles, the finger bones and their shortcuts, the refusals of
// indices that address nothing, and the devices it lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "plugins/leapmotion/leap_motion_plugin.h"
#include "tests/core/base/log_capture.h"

namespace leap_motion_plugin_test {

// Drives LeapMotionPlugin without hardware: a test gives the plug-in's controller a frame source
// or a device list and compares what the queries answer with marked values. `show` installs the
// source, `update` takes a frame from it, and the hand and finger queries read only that taken
// frame, so a test has to call `update` between the two. MarkedFinger writes the finger and bone
// numbers into the coordinates, so a wrong index shows up as a wrong number. Outputs start at
// CANARY, which tells a value left unwritten from a real zero.
constexpr float CANARY = 77.0f;
const vyk::vec4 CANARY4(CANARY, CANARY, CANARY, CANARY);

// Finger f's bone b runs from (f, b, 0) to (f, b, 1), pointing at (10 f + b, 0, -1): every
// joint and direction tells which bone it came from.
Leap::Finger MarkedFinger(int finger)
{
    // Finger 2's bone 3 runs from (2, 3, 0) to (2, 3, 1) and points at (23, 0, -1). That direction
    // is not of unit length, so the exact comparisons below also require the plug-in to hand it on
    // without normalising it.
    Leap::Finger::Bones bones;
    for (int b = 0; b < Leap::Bone::TYPE_COUNT; ++b) {
        const float f = static_cast<float>(finger);
        bones[b] = Leap::Bone(Leap::Vector(f, b, 0), Leap::Vector(f, b, 1),
                              Leap::Vector(10 * f + b, 0, -1));
    }
    return Leap::Finger(bones);
}

// The default direction and normal are the pose whose pitch, yaw and roll are all 0, so a test
// states only the vector it changes. The palm sits at (1, 2, 3), three different numbers, so
// swapped components would be noticed.
Leap::Hand MarkedHand(int num_fingers, const Leap::Vector& direction = {0, 0, -1},
                      const Leap::Vector& normal = {0, -1, 0})
{
    // Fingers go in by ascending number, so a finger's place in the list equals the number marked
    // in its bones.
    Leap::FingerList fingers;
    for (int f = 0; f < num_fingers; ++f)
        fingers.push_back(MarkedFinger(f));
    return Leap::Hand(Leap::Vector(1, 2, 3), normal, direction, fingers);
}

// Each test gets its own plug-in, neither initialised nor updated. Most tests go straight to
// `update`, so `update` and the queries have to work without `initialize`.
class LeapMotionPluginTest : public ::testing::Test {
protected:
    // The hands the controller's next frames hold.
    void show(Leap::HandList hands)
    {
        // The lambda keeps its own copy of the hands, so the caller's list may be a temporary. It
        // returns the same hands for every frame until `show` is called again.
        plugin.controller().set_frame_source([hands] { return Leap::Frame(hands); });
    }
    // One hand of five fingers and one of three, taken by `update`.
    void update_with_two_hands()
    {
        show({MarkedHand(5), MarkedHand(3)});
        // A failed ASSERT leaves only this helper, not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(plugin.update());
    }

    LeapMotionPlugin plugin;
};

TEST_F(LeapMotionPluginTest, IdentifiesItselfAsTheLeapMotionPlugin)
{
    EXPECT_EQ(plugin.get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_STREQ(plugin.get_name(), "LeapMotion");
    EXPECT_STREQ(plugin.get_description(), "Leap Motion plugin");
    EXPECT_EQ(plugin.get_version_major(), 0);
    EXPECT_EQ(plugin.get_version_minor(), 1);
    EXPECT_EQ(plugin.get_version_patch(), 0);
    // A search limited to position 0 succeeds only for a prefix, so whatever follows the opening
    // bracket is free to change from build to build.
    EXPECT_EQ(std::string(plugin.get_build_info()).rfind("BUILD_DATE: [", 0), 0u);
}

TEST_F(LeapMotionPluginTest, WithoutADeviceItInitialisesAndSaysSo)
{
    // The capture is created before `initialize` so that the lines written there are counted.
    LogCapture log;
    EXPECT_TRUE(plugin.initialize());
    // The second call must answer true as well; the counts of exactly 1 below show that it did not
    // run the start-up again.
    EXPECT_TRUE(plugin.initialize()) << "a second initialisation does nothing";
    EXPECT_EQ(log.count("[LeapMotion] - no Leap device detected"), 1u);
    EXPECT_EQ(log.count("[LeapMotion] initialization ok."), 1u);
    EXPECT_FALSE(log.has_line_starting("[LeapMotion] Leap Motion devices:"));
    // All four gesture types have to be enabled on the controller even though no device was found.
    for (Leap::Gesture::Type gesture :
         {Leap::Gesture::TYPE_CIRCLE, Leap::Gesture::TYPE_KEY_TAP, Leap::Gesture::TYPE_SCREEN_TAP,
          Leap::Gesture::TYPE_SWIPE})
        EXPECT_TRUE(plugin.controller().isGestureEnabled(gesture)) << gesture;

    EXPECT_FALSE(plugin.is_connected());
    EXPECT_EQ(plugin.get_num_devices(), 0);
    // With no frame source set, `update` still succeeds and takes a frame without hands; a missing
    // device is not an error here.
    EXPECT_TRUE(plugin.update());
    EXPECT_EQ(plugin.get_num_hands(), 0);
    char name[LeapMotionPlugin::DEVICE_NAME_SIZE] = "untouched";
    EXPECT_FALSE(plugin.get_device_name(0, name));
    EXPECT_STREQ(name, "untouched");
    EXPECT_TRUE(plugin.terminate());
    EXPECT_FALSE(plugin.is_initialized());
}

TEST_F(LeapMotionPluginTest, ListsTheControllersDevicesAtInitialisation)
{
    // The devices are set before `initialize`, because that is the call that writes the list to
    // the log, one numbered line for each.
    plugin.controller().set_devices({Leap::Device("first"), Leap::Device("second")});
    LogCapture log;
    EXPECT_TRUE(plugin.initialize());
    EXPECT_EQ(log.count("[LeapMotion] Leap Motion devices:"), 1u);
    EXPECT_EQ(log.count("[LeapMotion] - Leap device 0: first"), 1u);
    EXPECT_EQ(log.count("[LeapMotion] - Leap device 1: second"), 1u);
    EXPECT_EQ(log.count("[LeapMotion] - no Leap device detected"), 0u);
    EXPECT_TRUE(plugin.is_connected());
    EXPECT_EQ(plugin.get_num_devices(), 2);
    plugin.terminate();
}

TEST_F(LeapMotionPluginTest, DeviceNamesAreCutTo127CharactersAndBadIndicesWriteNothing)
{
    const std::string long_name(200, 'd');
    plugin.controller().set_devices({Leap::Device("short"), Leap::Device(long_name)});
    // One byte more than the plug-in may fill. The whole array is set to 'x', so a terminator
    // written one place too far would replace the last byte.
    char name[LeapMotionPlugin::DEVICE_NAME_SIZE + 1];
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(plugin.get_device_name(1, name));
    // Of the 200 characters 127 are kept, and the terminating zero takes the 128th byte.
    EXPECT_EQ(std::string(name), long_name.substr(0, 127));
    EXPECT_EQ(name[LeapMotionPlugin::DEVICE_NAME_SIZE], 'x') << "nothing past the 128 bytes";
    // Reading the short name into the same buffer shows that it gets its own terminator and does
    // not run on into the earlier d's.
    ASSERT_TRUE(plugin.get_device_name(0, name));
    EXPECT_STREQ(name, "short");

    // With two devices, 2 is the first index past the end. The text is put back for each index so
    // that one wrong write cannot hide behind another.
    for (int device : {-1, 2, 1000}) {
        std::strcpy(name, "untouched");
        EXPECT_FALSE(plugin.get_device_name(device, name)) << device;
        EXPECT_STREQ(name, "untouched") << device;
    }
    EXPECT_FALSE(plugin.get_device_name(0, nullptr));
}

TEST_F(LeapMotionPluginTest, NoHandsBeforeTheFirstUpdate)
{
    // The source is ready, but the plug-in has not taken a frame yet, so every query below must
    // behave as if there were no hand.
    show({MarkedHand(5)});
    float values[3] = {CANARY, CANARY, CANARY};
    vyk::vec4 previous = CANARY4, next = CANARY4;
    EXPECT_EQ(plugin.get_num_hands(), 0);
    EXPECT_EQ(plugin.get_num_fingers(0), 0);
    EXPECT_FALSE(plugin.get_hand_palm_position(0, values));
    EXPECT_FALSE(plugin.get_hand_palm_normal(0, values));
    EXPECT_FALSE(plugin.get_hand_palm_angles(0, &values[0], &values[1], &values[2]));
    EXPECT_FALSE(plugin.get_finger_bone_position(0, 0, 0, previous, next));
    EXPECT_FALSE(plugin.get_finger_bone_direction(0, 0, 0, previous));
    EXPECT_FLOAT_EQ(values[0], CANARY);
    EXPECT_FLOAT_EQ(previous.x, CANARY);

    // The same hand is found after `update`, which proves that the refusals above came from the
    // missing frame and not from the hand.
    ASSERT_TRUE(plugin.update());
    EXPECT_EQ(plugin.get_num_hands(), 1);
    EXPECT_TRUE(plugin.get_hand_palm_position(0, values));
}

TEST_F(LeapMotionPluginTest, EachUpdateTakesTheNewestFrame)
{
    // Frame n holds n hands, so the hand count tells which frame the plug-in is holding. The
    // source captures the counter by reference, so `update` may be called only while this variable
    // lives.
    int frames = 0;
    plugin.controller().set_frame_source([&frames] {
        ++frames;
        return Leap::Frame(Leap::HandList(frames, MarkedHand(1)));
    });
    ASSERT_TRUE(plugin.update());
    EXPECT_EQ(plugin.get_num_hands(), 1);
    EXPECT_EQ(plugin.get_num_hands(), 1) << "queries read the frame update took";
    ASSERT_TRUE(plugin.update());
    EXPECT_EQ(plugin.get_num_hands(), 2);
    // Two updates drew two frames; the three hand counts in between drew none.
    EXPECT_EQ(frames, 2);
}

TEST_F(LeapMotionPluginTest, FingerCountsPerHand)
{
    ASSERT_NO_FATAL_FAILURE(update_with_two_hands());
    EXPECT_EQ(plugin.get_num_hands(), 2);
    EXPECT_EQ(plugin.get_num_fingers(0), 5);
    EXPECT_EQ(plugin.get_num_fingers(1), 3);
    // A hand that does not exist has 0 fingers, the same answer as a hand without fingers, so a
    // caller must check the index against get_num_hands to tell them apart.
    EXPECT_EQ(plugin.get_num_fingers(2), 0);
    EXPECT_EQ(plugin.get_num_fingers(-1), 0);
}

TEST_F(LeapMotionPluginTest, PalmPositionAndNormalComeAsTracked)
{
    show({MarkedHand(5, {0, 0, -1}, {0.6f, -0.8f, 0})});
    ASSERT_TRUE(plugin.update());
    float position[3] = {};
    float normal[3] = {};
    ASSERT_TRUE(plugin.get_hand_palm_position(0, position));
    ASSERT_TRUE(plugin.get_hand_palm_normal(0, normal));
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0.6f, -0.8f, 0}));

    // The hand is valid here, so these two refusals are caused by the null output alone.
    EXPECT_FALSE(plugin.get_hand_palm_position(0, nullptr));
    EXPECT_FALSE(plugin.get_hand_palm_normal(0, nullptr));
    // Only one hand is shown, so 1 is the first index past the end.
    for (int hand : {-1, 1}) {
        float untouched[3] = {CANARY, CANARY, CANARY};
        EXPECT_FALSE(plugin.get_hand_palm_position(hand, untouched)) << hand;
        EXPECT_FALSE(plugin.get_hand_palm_normal(hand, untouched)) << hand;
        EXPECT_FLOAT_EQ(untouched[0], CANARY) << hand;
    }
}

// Pitch and yaw of the hand's direction, roll of its palm normal, in degrees.
struct AngleCase {
    // Names the row in a failure message through SCOPED_TRACE.
    const char* what;
    Leap::Vector direction;
    Leap::Vector normal;
    float pitch, yaw, roll;
};

// The rows fit pitch = atan2(y, -z) and yaw = atan2(x, -z) of the direction, and roll = atan2(x,
// -y) of the normal. Turned left, atan2(-1, 1.7320508) is -30 degrees. Pointing back, atan2(0, -1)
// is 180 for pitch and yaw alike, although the hand's normal still points down. The inputs need
// not be of unit length, since only the ratio counts.
const AngleCase ANGLE_CASES[] = {
    {"flat, pointing forward", {0, 0, -1}, {0, -1, 0}, 0, 0, 0},
    {"tilted up", {0, 1, -1}, {0, -1, 0}, 45, 0, 0},
    {"tilted down", {0, -1, -1}, {0, -1, 0}, -45, 0, 0},
    {"turned right", {1, 0, -1}, {0, -1, 0}, 0, 45, 0},
    {"turned left by a third", {-1, 0, -1.7320508f}, {0, -1, 0}, 0, -30, 0},
    {"pointing back", {0, 0, 1}, {0, -1, 0}, 180, 180, 0},
    {"rolled right", {0, 0, -1}, {1, -1, 0}, 0, 0, 45},
    {"palm to the left", {0, 0, -1}, {-1, 0, 0}, 0, 0, -90},
    {"palm up", {0, 0, -1}, {0, 1, 0}, 0, 0, 180},
};

TEST_F(LeapMotionPluginTest, PalmAnglesFromTheDirectionAndTheNormal)
{
    for (const AngleCase& c : ANGLE_CASES) {
        SCOPED_TRACE(c.what);
        show({MarkedHand(5, c.direction, c.normal)});
        ASSERT_TRUE(plugin.update());
        float pitch = CANARY, yaw = CANARY, roll = CANARY;
        ASSERT_TRUE(plugin.get_hand_palm_angles(0, &pitch, &yaw, &roll));
        // The tolerance takes up the rounding in the arc tangent, in the change to degrees and in
        // the shortened square root of 3.
        EXPECT_NEAR(pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(roll, c.roll, 1e-3f);
    }
}

TEST_F(LeapMotionPluginTest, PalmAnglesWriteOnlyThoseAskedFor)
{
    // Pitch and roll are 45 and yaw is 0, so a pitch or roll left out would show against both 0
    // and CANARY.
    show({MarkedHand(5, {0, 1, -1}, {1, -1, 0})});
    ASSERT_TRUE(plugin.update());
    float roll = CANARY;
    EXPECT_TRUE(plugin.get_hand_palm_angles(0, nullptr, nullptr, &roll));
    EXPECT_NEAR(roll, 45, 1e-3f);
    float pitch = CANARY, yaw = CANARY;
    EXPECT_TRUE(plugin.get_hand_palm_angles(0, &pitch, &yaw, nullptr));
    EXPECT_NEAR(pitch, 45, 1e-3f);
    EXPECT_NEAR(yaw, 0, 1e-3f);
    // With a valid hand and nothing to write the call still answers true: the result speaks for
    // the hand, not for the outputs. The palm position and normal differ, as they refuse a null
    // array.
    EXPECT_TRUE(plugin.get_hand_palm_angles(0, nullptr, nullptr, nullptr));

    for (int hand : {-1, 1}) {
        roll = CANARY;
        EXPECT_FALSE(plugin.get_hand_palm_angles(hand, nullptr, nullptr, &roll)) << hand;
        EXPECT_FLOAT_EQ(roll, CANARY) << hand;
    }
}

// Hand 0 has five fingers, hand 1 three.
struct BoneCase {
    const char* what;
    int hand, finger, bone;
    // What both the position and the direction query must return for this address.
    bool found;
};

// The rows stand on both sides of each limit: bones 3 and 4, fingers 4 and 5 of the first hand,
// fingers 2 and 3 of the second, hands 1 and 2, and -1 for each index. Finger 3 of hand 1 shows
// that the limit is that hand's own count, not a fixed five.
const BoneCase BONE_CASES[] = {
    {"metacarpal of the thumb", 0, 0, 0, true},
    {"distal bone of the pinky", 0, 4, 3, true},
    {"intermediate bone of the second hand's middle finger", 1, 2, 2, true},
    {"bone 4", 0, 0, 4, false},
    {"a negative bone", 0, 0, -1, false},
    {"a finger the hand does not have", 1, 3, 0, false},
    {"a sixth finger", 0, 5, 0, false},
    {"a negative finger", 0, -1, 0, false},
    {"a third hand", 2, 0, 0, false},
    {"a negative hand", -1, 0, 0, false},
};

TEST_F(LeapMotionPluginTest, FingerBonesByHandFingerAndBone)
{
    ASSERT_NO_FATAL_FAILURE(update_with_two_hands());
    for (const BoneCase& c : BONE_CASES) {
        SCOPED_TRACE(c.what);
        // Reset for each row, so values found for one row cannot pass as the result of the next.
        vyk::vec4 previous = CANARY4, next = CANARY4, direction = CANARY4;
        ASSERT_EQ(plugin.get_finger_bone_position(c.hand, c.finger, c.bone, previous, next),
                  c.found);
        ASSERT_EQ(plugin.get_finger_bone_direction(c.hand, c.finger, c.bone, direction), c.found);
        // A refused address must leave all four components of every output alone, hence the
        // comparison of whole vectors.
        if (!c.found) {
            EXPECT_EQ(previous, CANARY4);
            EXPECT_EQ(next, CANARY4);
            EXPECT_EQ(direction, CANARY4);
            continue;
        }
        // Rebuilds what MarkedFinger stored. For finger 2, bone 2 of the second hand this gives
        // (2, 2, 0), (2, 2, 1) and the direction (22, 0, -1).
        const float f = static_cast<float>(c.finger);
        const float b = static_cast<float>(c.bone);
        EXPECT_EQ(previous, vyk::vec4(f, b, 0, CANARY)) << "the fourth component stays";
        EXPECT_EQ(next, vyk::vec4(f, b, 1, CANARY));
        EXPECT_EQ(direction, vyk::vec4(10 * f + b, 0, -1, CANARY));
    }
}

// The distal shortcuts through the interface, in finger order.
using DistalPosition = bool (LeapMotionInterface::*)(int, vyk::vec4&, vyk::vec4&);
using DistalDirection = bool (LeapMotionInterface::*)(int, vyk::vec4&);

// The loop below uses the position in this table as the finger number, so the entries must stay in
// thumb-to-pinky order.
const DistalPosition DISTAL_POSITIONS[] = {
    &LeapMotionInterface::get_thumb_distal_position,
    &LeapMotionInterface::get_index_distal_position,
    &LeapMotionInterface::get_middle_distal_position,
    &LeapMotionInterface::get_ring_distal_position,
    &LeapMotionInterface::get_pinky_distal_position,
};
// Same order as the table above. The entry at index 2 is get_thumb_middle_direction, and the test
// holds it to finger 2, bone 3; go by the position here, not by the name.
const DistalDirection DISTAL_DIRECTIONS[] = {
    &LeapMotionInterface::get_thumb_distal_direction,
    &LeapMotionInterface::get_index_distal_direction,
    &LeapMotionInterface::get_thumb_middle_direction,
    &LeapMotionInterface::get_ring_distal_direction,
    &LeapMotionInterface::get_pinky_distal_direction,
};

TEST_F(LeapMotionPluginTest, DistalShortcutsReadFingersZeroToFourInListOrder)
{
    ASSERT_NO_FATAL_FAILURE(update_with_two_hands());
    // The member pointers belong to the interface, so the calls go through it as a user of the
    // plug-in would make them.
    LeapMotionInterface& leap = plugin;
    for (int finger = 0; finger < 5; ++finger) {
        SCOPED_TRACE("finger " + std::to_string(finger));
        const float f = static_cast<float>(finger);
        vyk::vec4 previous = CANARY4, next = CANARY4, direction = CANARY4;
        // The inner parentheses are required, as a call binds more tightly than `.*`.
        ASSERT_TRUE((leap.*DISTAL_POSITIONS[finger])(0, previous, next));
        ASSERT_TRUE((leap.*DISTAL_DIRECTIONS[finger])(0, direction));
        EXPECT_EQ(previous, vyk::vec4(f, 3, 0, CANARY));
        EXPECT_EQ(next, vyk::vec4(f, 3, 1, CANARY));
        // Bone 3 is the distal one, so finger 4 must answer the direction (43, 0, -1).
        EXPECT_EQ(direction, vyk::vec4(10 * f + 3, 0, -1, CANARY));

        // The second hand has three fingers.
        previous = next = direction = CANARY4;
        // Fingers 0 to 2 exist on the second hand; 3 and 4 have to be refused just as the general
        // bone queries refuse them.
        EXPECT_EQ((leap.*DISTAL_POSITIONS[finger])(1, previous, next), finger < 3);
        EXPECT_EQ((leap.*DISTAL_DIRECTIONS[finger])(1, direction), finger < 3);
        EXPECT_FALSE((leap.*DISTAL_POSITIONS[finger])(-1, previous, next));
        EXPECT_FALSE((leap.*DISTAL_DIRECTIONS[finger])(-1, direction));
    }
}

TEST_F(LeapMotionPluginTest, TerminationKeepsTheFrame)
{
    ASSERT_TRUE(plugin.initialize());
    ASSERT_NO_FATAL_FAILURE(update_with_two_hands());
    EXPECT_TRUE(plugin.terminate());
    // The frame taken before `terminate` stays readable, so a caller cannot take a hand count
    // above 0 as a sign that the plug-in is still initialised.
    EXPECT_EQ(plugin.get_num_hands(), 2);
}

}  // namespace leap_motion_plugin_test
