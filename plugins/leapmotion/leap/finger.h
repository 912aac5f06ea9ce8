// A tracked finger: its four bones by type.
#pragma once

#include <array>

#include "plugins/leapmotion/leap/bone.h"

namespace Leap {

class Finger {
public:
    using Bones = std::array<Bone, Bone::TYPE_COUNT>;

    Finger() = default;
    explicit Finger(const Bones& bones) : bones_(bones) {}

    // A type outside the four gives a bone at the origin.
    Bone bone(Bone::Type type) const;

private:
    Bones bones_;
};

}  // namespace Leap
