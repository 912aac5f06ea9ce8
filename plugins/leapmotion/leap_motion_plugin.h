// The Leap Motion plug-in: the hands, fingers and finger bones of the tracking frame the last
// `update` took from its controller. All queries of one script frame read that one frame.
//
// The queries run on the caller's (render) thread without a lock, as `update` does: one thread
// both replaces and reads the frame. Indices that address nothing, negative ones included, are
// refused with false (or a count of 0) and nothing written.
#pragma once

#include "host/plugin_api/leap_motion_interface.h"
#include "plugins/leapmotion/leap/controller.h"
#include "plugins/leapmotion/leap/frame.h"

class LeapMotionPlugin : public LeapMotionInterface {
public:
    // Device descriptions are copied into the caller's buffer of this size, the end included.
    static constexpr int DEVICE_NAME_SIZE = 128;

    LeapMotionPlugin();
    ~LeapMotionPlugin() override;

    // Switches gesture recognition on and lists the devices in the log; succeeds without any.
    bool initialize() override;
    bool terminate() override;

    bool is_connected() override;
    bool update() override;
    int get_num_devices() override;
    bool get_device_name(int device, char* name) override;
    int get_num_hands() override;
    int get_num_fingers(int hand) override;
    bool get_hand_palm_position(int hand, float* position) override;
    bool get_hand_palm_normal(int hand, float* normal) override;
    // In degrees; only the angles with a pointer are written.
    bool get_hand_palm_angles(int hand, float* pitch, float* yaw, float* roll) override;
    // x, y, z of the joints; their w is left as it was.
    bool get_finger_bone_position(int hand, int finger, int bone, vyk::vec4& previous_joint,
                                  vyk::vec4& next_joint) override;
    bool get_thumb_distal_position(int hand, vyk::vec4& previous_joint,
                                   vyk::vec4& next_joint) override;
    bool get_index_distal_position(int hand, vyk::vec4& previous_joint,
                                   vyk::vec4& next_joint) override;
    bool get_middle_distal_position(int hand, vyk::vec4& previous_joint,
                                    vyk::vec4& next_joint) override;
    bool get_ring_distal_position(int hand, vyk::vec4& previous_joint,
                                  vyk::vec4& next_joint) override;
    bool get_pinky_distal_position(int hand, vyk::vec4& previous_joint,
                                   vyk::vec4& next_joint) override;
    // x, y, z of the direction; its w is left as it was.
    bool get_finger_bone_direction(int hand, int finger, int bone,
                                   vyk::vec4& direction) override;
    bool get_thumb_distal_direction(int hand, vyk::vec4& direction) override;
    bool get_index_distal_direction(int hand, vyk::vec4& direction) override;
    // The middle finger's, whatever the name says.
    bool get_thumb_middle_direction(int hand, vyk::vec4& direction) override;
    bool get_ring_distal_direction(int hand, vyk::vec4& direction) override;
    bool get_pinky_distal_direction(int hand, vyk::vec4& direction) override;

    // The controller frames come from; tests give it a frame source or devices.
    Leap::Controller& controller() { return controller_; }

private:
    // Null when the index addresses nothing in the current frame.
    const Leap::Hand* hand_at(int hand) const;
    // False when hand, finger or bone addresses nothing.
    bool find_bone(int hand, int finger, int bone, Leap::Bone& found) const;

    Leap::Controller controller_;
    Leap::Frame frame_;
};
