// A tracked hand: its palm, the direction from the palm towards the fingers, and its fingers
// in the order thumb, index, middle, ring, pinky (fewer when some are not seen).
#pragma once

#include <utility>
#include <vector>

#include "plugins/leapmotion/leap/finger.h"
#include "plugins/leapmotion/leap/vector.h"

namespace Leap {

using FingerList = std::vector<Finger>;

class Hand {
public:
    Hand() = default;
    Hand(const Vector& palm_position, const Vector& palm_normal, const Vector& direction,
         FingerList fingers)
        : palm_position_(palm_position),
          palm_normal_(palm_normal),
          direction_(direction),
          fingers_(std::move(fingers))
    {
    }

    const Vector& palmPosition() const { return palm_position_; }
    // Points out of the palm's inner side.
    const Vector& palmNormal() const { return palm_normal_; }
    const Vector& direction() const { return direction_; }
    const FingerList& fingers() const { return fingers_; }

private:
    Vector palm_position_;
    Vector palm_normal_;
    Vector direction_;
    FingerList fingers_;
};

}  // namespace Leap
