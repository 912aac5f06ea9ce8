// A recording fake of the Leap Motion plug-in: its operation table turned into recorded calls
// with hooks (tests/support/plugin_call_log.h). Without hooks it answers as a plug-in with no
// device does: no devices, no hands, every query refused.
#pragma once

#include <cstring>

#include "core/base/vec4.h"
#include "host/plugin_api/leap_motion_interface.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

class RecordingLeapMotion : public LeapMotionInterface, public PluginCallLog {
public:
    bool initialize() override { return Plugin::initialize(); }
    bool terminate() override { return Plugin::terminate(); }

    VYK_RECORDING_PLUGIN_OPS(VYK_LEAP_MOTION_OPS)

    // One hand in view (hand 0) with five fingers, seen by one connected device "Leap Motion
    // Controller". A joint's coordinates and a bone's direction tell which hand, finger and
    // bone they were asked for.
    void show_one_hand()
    {
        on_is_connected = [] { return true; };
        on_get_num_devices = [] { return 1; };
        on_get_num_hands = [] { return 1; };
        on_get_num_fingers = [](int hand) { return hand == 0 ? 5 : 0; };
        on_get_device_name = [](int device, char* name) {
            if (device != 0)
                return false;
            std::strcpy(name, "Leap Motion Controller");
            return true;
        };
        on_get_hand_palm_position = [](int hand, float* position) {
            if (hand != 0)
                return false;
            position[0] = 10.5f, position[1] = 200.25f, position[2] = -30;
            return true;
        };
        on_get_hand_palm_normal = [](int hand, float* normal) {
            if (hand != 0)
                return false;
            normal[0] = 0, normal[1] = -1, normal[2] = 0.5f;
            return true;
        };
        on_get_hand_palm_angles = [](int hand, float* pitch, float* yaw, float* roll) {
            if (hand != 0)
                return false;
            *pitch = 15, *yaw = -20, *roll = 45.5f;
            return true;
        };
        on_get_finger_bone_position = [](int hand, int finger, int bone, vec4& previous,
                                         vec4& next) {
            if (hand != 0 || finger > 4 || bone > 3)
                return false;
            previous = vec4(float(hand), float(finger), float(bone), 1);
            next = vec4(float(finger) + 0.5f, float(bone) + 0.5f, -1, 1);
            return true;
        };
        on_get_finger_bone_direction = [](int hand, int finger, int bone, vec4& direction) {
            if (hand != 0 || finger > 4 || bone > 3)
                return false;
            direction = vec4(float(finger), float(bone), -1, 1);
            return true;
        };
    }
};

}  // namespace vyk
