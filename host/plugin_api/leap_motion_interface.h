// The interface of the Leap Motion plug-in (type 13, name "LeapMotion"): hands, fingers and
// finger bones of the last tracking frame that `update` took. Hand, finger (0 thumb to 4
// pinky) and bone (0 metacarpal to 3 distal) indices address that frame; positions and
// directions are the tracking device's own.
#pragma once

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
struct vec4;
}

#define VYK_LEAP_MOTION_DISTAL_OP(OP, name)                                                     \
    OP(bool, name, (int hand, vyk::vec4 & previous_joint, vyk::vec4 & next_joint),              \
       (hand, previous_joint, next_joint), false)
#define VYK_LEAP_MOTION_DIRECTION_OP(OP, name)                                                  \
    OP(bool, name, (int hand, vyk::vec4 & direction), (hand, direction), false)

#define VYK_LEAP_MOTION_OPS(OP, SLOT)                                                           \
    OP(bool, is_connected, (), (), false)                                                       \
    OP(bool, update, (), (), true)                                                              \
    OP(int, get_num_devices, (), (), 0)                                                         \
    OP(bool, get_device_name, (int device, char* name), (device, name), false)                  \
    OP(int, get_num_hands, (), (), 0)                                                           \
    OP(int, get_num_fingers, (int hand), (hand), 0)                                             \
    OP(bool, get_hand_palm_position, (int hand, float* position), (hand, position), false)      \
    OP(bool, get_hand_palm_normal, (int hand, float* normal), (hand, normal), false)            \
    OP(bool, get_hand_palm_angles, (int hand, float* pitch, float* yaw, float* roll),           \
       (hand, pitch, yaw, roll), false)                                                         \
    OP(bool, get_finger_bone_position,                                                          \
       (int hand, int finger, int bone, vyk::vec4& previous_joint, vyk::vec4& next_joint),      \
       (hand, finger, bone, previous_joint, next_joint), false)                                 \
    VYK_LEAP_MOTION_DISTAL_OP(OP, get_thumb_distal_position)                                    \
    VYK_LEAP_MOTION_DISTAL_OP(OP, get_index_distal_position)                                    \
    VYK_LEAP_MOTION_DISTAL_OP(OP, get_middle_distal_position)                                   \
    VYK_LEAP_MOTION_DISTAL_OP(OP, get_ring_distal_position)                                     \
    VYK_LEAP_MOTION_DISTAL_OP(OP, get_pinky_distal_position)                                    \
    OP(bool, get_finger_bone_direction,                                                         \
       (int hand, int finger, int bone, vyk::vec4& direction), (hand, finger, bone, direction), \
       false)                                                                                   \
    VYK_LEAP_MOTION_DIRECTION_OP(OP, get_thumb_distal_direction)                                \
    VYK_LEAP_MOTION_DIRECTION_OP(OP, get_index_distal_direction)                                \
    /* Kept: the plug-in's name for the middle finger's distal direction. */                    \
    VYK_LEAP_MOTION_DIRECTION_OP(OP, get_thumb_middle_direction)                                \
    VYK_LEAP_MOTION_DIRECTION_OP(OP, get_ring_distal_direction)                                 \
    VYK_LEAP_MOTION_DIRECTION_OP(OP, get_pinky_distal_direction)

class LeapMotionInterface : public vyk::Plugin {
public:
    // Declared again so that the plug-in must set its device up and down itself.
    bool initialize() override = 0;
    bool terminate() override = 0;

    VYK_PLUGIN_INTERFACE_OPS(VYK_LEAP_MOTION_OPS)
};
