// The Leap Motion functions against the recording Leap Motion plug-in: what each hands the
// plug-in, what it answers, and what reaches the caller's arrays when the plug-in refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "host/capi/capi_leap.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_leap_motion.h"

namespace capi_leap_test {

namespace {

// None of the fake's answers is 77, so an array element that still holds it was never written.
constexpr float CANARY = 77.0f;

// One hand with two fingers; bones below 4 exist.
bool known_bone(int hand, int finger, int bone) { return hand == 0 && finger < 2 && bone < 4; }

// SetUp installs handlers for a small fixed frame. Tests that need other answers assign the fake's
// on_ handlers again afterwards, and the functions reach the fake through the core.
class CapiLeap : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function, so the macro is
        // what stops this one before it uses the core.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        fake = load_fake<vyk::RecordingLeapMotion>(
            "plugin_slot_leapmotion", [this] { return core->get_plugin_leap_motion(); });
        ASSERT_NE(fake, nullptr);
        fake->on_get_num_hands = [] { return 1; };
        fake->on_get_num_fingers = [](int hand) { return hand == 0 ? 2 : 0; };
        // Both points carry a w of 9, which has no place in the callers' three-float arrays: the
        // tests expect x, y and z alone.
        fake->on_get_finger_bone_position = [](int hand, int finger, int bone,
                                               vyk::vec4& previous, vyk::vec4& next) {
            // The handler returns before it writes, so the zeros expected for a refused bone do
            // not come from here.
            if (!known_bone(hand, finger, bone))
                return false;
            previous = vyk::vec4(1, 2, 3, 9);
            next = vyk::vec4(4, 5, 6, 9);
            return true;
        };
        fake->on_get_finger_bone_direction = [](int hand, int finger, int bone,
                                                vyk::vec4& direction) {
            if (!known_bone(hand, finger, bone))
                return false;
            direction = vyk::vec4(0, 0, -1, 9);
            return true;
        };
    }

    // Null until SetUp loads the plug-in; this class does not free it.
    vyk::RecordingLeapMotion* fake = nullptr;
};

using Floats = std::vector<float>;

}  // namespace

TEST_F(CapiLeap, CountsComeFromThePluginsFrame)
{
    EXPECT_EQ(qoz_leapmotion_get_num_hands(), 1);
    EXPECT_EQ(qoz_leapmotion_get_num_fingers(0), 2);
    EXPECT_EQ(qoz_leapmotion_get_num_fingers(1), 0);
    EXPECT_EQ(qoz_leapmotion_get_num_devices(), 0);
    EXPECT_EQ(qoz_leapmotion_update(), 1);
    // The whole list is compared, so an extra or reordered query fails too. Hand 1 is passed on
    // although the frame has one hand.
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"get_num_hands()", "get_num_fingers(0)",
                                        "get_num_fingers(1)", "get_num_devices()", "update()"}));
}

TEST_F(CapiLeap, ABoneThePluginRefusesWritesZerosAndAnswersZero)
{
    struct Case {
        const char* name;
        int hand, finger, bone;
        int answer;
        Floats start, end, direction;
    };
    const Floats zeros = {0, 0, 0};
    // Each refused row breaks one condition of known_bone: bone 4 fails bone < 4, finger 2 fails
    // finger < 2, hand 1 fails hand == 0.
    const std::vector<Case> cases = {
        {"a known bone", 0, 1, 3, 1, {1, 2, 3}, {4, 5, 6}, {0, 0, -1}},
        {"bone 4", 0, 1, 4, 0, zeros, zeros, zeros},
        {"a finger the hand lacks", 0, 2, 0, 0, zeros, zeros, zeros},
        {"no hand in view", 1, 0, 0, 0, zeros, zeros, zeros},
    };
    for (const Case& c : cases) {
        // The arrays are refilled for each case, so a result left by the case before cannot pass
        // for this one, and zeros must have been written.
        float start[3] = {CANARY, CANARY, CANARY};
        float end[3] = {CANARY, CANARY, CANARY};
        float direction[3] = {CANARY, CANARY, CANARY};
        EXPECT_EQ(qoz_leapmotion_get_finger_bone_position(c.hand, c.finger, c.bone, start, end),
                  c.answer)
            << c.name;
        EXPECT_EQ(qoz_leapmotion_get_finger_bone_direction(c.hand, c.finger, c.bone, direction),
                  c.answer)
            << c.name;
        EXPECT_EQ(Floats(start, start + 3), c.start) << c.name;
        EXPECT_EQ(Floats(end, end + 3), c.end) << c.name;
        EXPECT_EQ(Floats(direction, direction + 3), c.direction) << c.name;
    }
}

TEST_F(CapiLeap, ArraysAreCheckedBeforeThePluginIsAskedAndAnglesGoWhereAsked)
{
    char name[128] = {};
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_position(0, nullptr), 0);
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_normal(0, nullptr), 0);
    EXPECT_EQ(qoz_leapmotion_get_device_name(0, nullptr), 0);
    // A bone query without arrays still asks, and answers what the plug-in said.
    EXPECT_EQ(qoz_leapmotion_get_finger_bone_position(0, 0, 0, nullptr, nullptr), 1);
    // One call after four functions: the three given a null array answered without reaching the
    // plug-in.
    EXPECT_EQ(fake->call_texts().size(), 1u);

    // Each pointer is tested because the call below passes null for pitch and yaw. The three
    // angles differ, so a roll of 30 also shows that they were not swapped.
    fake->on_get_hand_palm_angles = [](int hand, float* pitch, float* yaw, float* roll) {
        if (hand != 0)
            return false;
        if (pitch)
            *pitch = 10;
        if (yaw)
            *yaw = 20;
        if (roll)
            *roll = 30;
        return true;
    };
    float roll = CANARY;
    EXPECT_EQ(qoz_leapmotion_get_hand_palm_angles(0, nullptr, nullptr, &roll), 1);
    EXPECT_EQ(roll, 30);
    // No terminator is written, so the "L" expected below needs a zero in the byte after it.
    fake->on_get_device_name = [](int, char* out) {
        out[0] = 'L';
        return true;
    };
    EXPECT_EQ(qoz_leapmotion_get_device_name(0, name), 1);
    EXPECT_EQ(std::string(name), "L");
}

// The plug-in may fill all 128 bytes it is given without a terminator: the caller's copy ends
// at the 127th character, and nothing past its 128 bytes is touched. A refused device leaves
// the caller's buffer as it was.
TEST_F(CapiLeap, ADeviceNameFillingItsBufferIsCutAt127AndEndsInTheCallersBuffer)
{
    // The text is written before the answer is given, so device 1 refuses with a filled buffer,
    // and that text must still not reach the caller.
    fake->on_get_device_name = [](int device, char* out) {
        std::memset(out, 'n', 128);
        return device == 0;
    };
    // 128 bytes for the name and 8 guard bytes, 128 to 135, that must stay 'x'.
    char name[136];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(qoz_leapmotion_get_device_name(0, name), 1);
    // The search is bounded by the array, and the assertion stops the test before a string is
    // built from a name without a terminator.
    ASSERT_EQ(strnlen(name, sizeof name), 127u);
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    EXPECT_EQ(std::string(name + 128, 8), std::string(8, 'x'));

    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(qoz_leapmotion_get_device_name(1, name), 0);
    // The length is given explicitly because an untouched buffer holds no terminator.
    EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, 'x'));
}

}  // namespace capi_leap_test
