/*
 * Answers queries about hands, palms and finger bones from one stored tracking frame. update()
 * replaces that frame; before its first call the frame is empty, so counts are 0 and hand queries
 * return false. Hand queries go through hand_at(), bone queries through find_bone() on top of it,
 * and only then are coordinates copied out. Device queries ask the controller directly and need no
 * update() first.
 */
#include "plugins/leapmotion/leap_motion_plugin.h"

#include <cstring>

#include "core/base/vec4.h"
#include "core/foundation/plugin_life_cycle.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace leap_motion_plugin {

// 180 / π, so an angle of π / 2 radians becomes 90 degrees.
const float DEGREES_PER_RADIAN = 57.29578f;

// Switched on at initialisation in this order; no operation reads gestures.
const Leap::Gesture::Type GESTURES[] = {Leap::Gesture::TYPE_CIRCLE, Leap::Gesture::TYPE_KEY_TAP,
                                        Leap::Gesture::TYPE_SCREEN_TAP,
                                        Leap::Gesture::TYPE_SWIPE};

// Positions in a hand's finger list, passed on unchanged to the bone queries, so they must follow
// that list's order.
const int FINGER_THUMB = 0;
const int FINGER_INDEX = 1;
const int FINGER_MIDDLE = 2;
const int FINGER_RING = 3;
const int FINGER_PINKY = 4;

// Shared by the device, hand and finger lists. In a list of two, index 1 passes while 2 and -1 are
// refused; an empty list refuses every index.
template <class List>
bool addresses(const List& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Does not test the target, which needs room for three floats; callers refuse null first.
void put_xyz(const Leap::Vector& from, float* to)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

void put_xyz(const Leap::Vector& from, vyk::vec4& to)
{
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
}

}  // namespace leap_motion_plugin

namespace lmp = leap_motion_plugin;

LeapMotionPlugin::LeapMotionPlugin()
{
    vyk::set_plugin_identity(*this, vyk::PLUGIN_TYPE_GENERAL, "LeapMotion", "Leap Motion plugin",
                             VYK_PLUGIN_BUILD_INFO);
}

LeapMotionPlugin::~LeapMotionPlugin() = default;

// ---- Life cycle ----

bool LeapMotionPlugin::initialize()
{
    // The lambda returns nothing, so a missing device reaches the log only and cannot become a
    // failure here.
    return vyk::initialize_plugin_with(*this, [this] {
        for (Leap::Gesture::Type gesture : lmp::GESTURES)
            controller_.enableGesture(gesture);
        const Leap::DeviceList& devices = controller_.devices();
        if (devices.empty()) {
            tracef("- no Leap device detected");
            return;
        }
        tracef("Leap Motion devices:");
        for (size_t i = 0; i < devices.size(); ++i)
            tracef("- Leap device %d: %s", static_cast<int>(i), devices[i].toString().c_str());
    });
}

// The controller and the frame stay until the plug-in goes.
bool LeapMotionPlugin::terminate() { return vyk::terminate_plugin(*this); }

// ---- Controller and devices ----

bool LeapMotionPlugin::is_connected() { return controller_.isConnected(); }

bool LeapMotionPlugin::update()
{
    // The stored frame is replaced as a whole, so a pointer from hand_at() must not be kept across
    // this call.
    frame_ = controller_.frame(0);
    return true;
}

int LeapMotionPlugin::get_num_devices() { return static_cast<int>(controller_.devices().size()); }

bool LeapMotionPlugin::get_device_name(int device, char* name)
{
    const Leap::DeviceList& devices = controller_.devices();
    if (!name || !lmp::addresses(devices, device))
        return false;
    // strncpy fills the rest of a short text with zeros, so the buffer needs its full size even
    // then. It puts no end after a text of 127 characters or more, hence the explicit zero.
    std::strncpy(name, devices[device].toString().c_str(), DEVICE_NAME_SIZE - 1);
    name[DEVICE_NAME_SIZE - 1] = '\0';
    return true;
}

// ---- Hands and palms ----

const Leap::Hand* LeapMotionPlugin::hand_at(int hand) const
{
    const Leap::HandList& hands = frame_.hands();
    return lmp::addresses(hands, hand) ? &hands[hand] : nullptr;
}

int LeapMotionPlugin::get_num_hands() { return static_cast<int>(frame_.hands().size()); }

int LeapMotionPlugin::get_num_fingers(int hand)
{
    // 0 stands both for an unknown hand and for a known hand without fingers.
    const Leap::Hand* found = hand_at(hand);
    return found ? static_cast<int>(found->fingers().size()) : 0;
}

bool LeapMotionPlugin::get_hand_palm_position(int hand, float* position)
{
    const Leap::Hand* found = hand_at(hand);
    if (!found || !position)
        return false;
    lmp::put_xyz(found->palmPosition(), position);
    return true;
}

bool LeapMotionPlugin::get_hand_palm_normal(int hand, float* normal)
{
    const Leap::Hand* found = hand_at(hand);
    if (!found || !normal)
        return false;
    lmp::put_xyz(found->palmNormal(), normal);
    return true;
}

bool LeapMotionPlugin::get_hand_palm_angles(int hand, float* pitch, float* yaw, float* roll)
{
    const Leap::Hand* found = hand_at(hand);
    if (!found)
        return false;
    // Pitch and yaw come from the direction, but roll needs the palm normal: turning the hand
    // about its own direction leaves that direction unchanged. A direction of (0, 1, -1) gives a
    // pitch of atan2(1, 1), about 0.785 radians or 45 degrees.
    if (pitch)
        *pitch = found->direction().pitch() * lmp::DEGREES_PER_RADIAN;
    if (yaw)
        *yaw = found->direction().yaw() * lmp::DEGREES_PER_RADIAN;
    if (roll)
        *roll = found->palmNormal().roll() * lmp::DEGREES_PER_RADIAN;
    return true;
}

// ---- Finger bones ----

bool LeapMotionPlugin::find_bone(int hand, int finger, int bone, Leap::Bone& found) const
{
    const Leap::Hand* in_hand = hand_at(hand);
    // The bone range is tested here because Finger::bone() answers a bad type with a default bone,
    // which would pass for a success. The hand comes first, as its finger list is read in the same
    // condition.
    if (!in_hand || bone < 0 || bone >= Leap::Bone::TYPE_COUNT ||
        !lmp::addresses(in_hand->fingers(), finger))
        return false;
    found = in_hand->fingers()[finger].bone(static_cast<Leap::Bone::Type>(bone));
    return true;
}

bool LeapMotionPlugin::get_finger_bone_position(int hand, int finger, int bone,
                                                vyk::vec4& previous_joint, vyk::vec4& next_joint)
{
    Leap::Bone found;
    if (!find_bone(hand, finger, bone, found))
        return false;
    lmp::put_xyz(found.prevJoint(), previous_joint);
    lmp::put_xyz(found.nextJoint(), next_joint);
    return true;
}

bool LeapMotionPlugin::get_finger_bone_direction(int hand, int finger, int bone,
                                                 vyk::vec4& direction)
{
    Leap::Bone found;
    if (!find_bone(hand, finger, bone, found))
        return false;
    lmp::put_xyz(found.direction(), direction);
    return true;
}

// ---- Distal bones by finger ----
// Through the interface's slots, so a plug-in built on this one changes them in one place.

#define LEAP_DISTAL_POSITION(name, finger)                                                      \
    bool LeapMotionPlugin::name(int hand, vyk::vec4& previous_joint, vyk::vec4& next_joint)    \
    {                                                                                           \
        return get_finger_bone_position(hand, finger, Leap::Bone::TYPE_DISTAL, previous_joint, \
                                        next_joint);                                            \
    }
#define LEAP_DISTAL_DIRECTION(name, finger)                                                     \
    bool LeapMotionPlugin::name(int hand, vyk::vec4& direction)                                \
    {                                                                                           \
        return get_finger_bone_direction(hand, finger, Leap::Bone::TYPE_DISTAL, direction);    \
    }

// These fix the bone to TYPE_DISTAL; a hand whose list is too short for the finger gets false.
LEAP_DISTAL_POSITION(get_thumb_distal_position, lmp::FINGER_THUMB)
LEAP_DISTAL_POSITION(get_index_distal_position, lmp::FINGER_INDEX)
LEAP_DISTAL_POSITION(get_middle_distal_position, lmp::FINGER_MIDDLE)
LEAP_DISTAL_POSITION(get_ring_distal_position, lmp::FINGER_RING)
LEAP_DISTAL_POSITION(get_pinky_distal_position, lmp::FINGER_PINKY)
LEAP_DISTAL_DIRECTION(get_thumb_distal_direction, lmp::FINGER_THUMB)
LEAP_DISTAL_DIRECTION(get_index_distal_direction, lmp::FINGER_INDEX)
LEAP_DISTAL_DIRECTION(get_thumb_middle_direction, lmp::FINGER_MIDDLE)
LEAP_DISTAL_DIRECTION(get_ring_distal_direction, lmp::FINGER_RING)
LEAP_DISTAL_DIRECTION(get_pinky_distal_direction, lmp::FINGER_PINKY)

#undef LEAP_DISTAL_POSITION
#undef LEAP_DISTAL_DIRECTION
