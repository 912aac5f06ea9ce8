// One bone of a tracked finger: its two joints and the direction from the first to the second.
#pragma once

#include "plugins/leapmotion/leap/vector.h"

namespace Leap {

class Bone {
public:
    // From the wrist outwards.
    enum Type { TYPE_METACARPAL = 0, TYPE_PROXIMAL = 1, TYPE_INTERMEDIATE = 2, TYPE_DISTAL = 3 };
    static constexpr int TYPE_COUNT = 4;

    Bone() = default;
    Bone(const Vector& prev_joint, const Vector& next_joint, const Vector& direction)
        : prev_joint_(prev_joint), next_joint_(next_joint), direction_(direction)
    {
    }

    // The joint towards the wrist.
    const Vector& prevJoint() const { return prev_joint_; }
    // The joint towards the tip.
    const Vector& nextJoint() const { return next_joint_; }
    const Vector& direction() const { return direction_; }

private:
    Vector prev_joint_;
    Vector next_joint_;
    Vector direction_;
};

}  // namespace Leap
