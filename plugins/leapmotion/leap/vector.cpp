/*
 * Takes angles with atan2, which keeps the quadrant and accepts zero components.
 */
#include "plugins/leapmotion/leap/vector.h"

#include <cmath>

namespace Leap {

float Vector::pitch() const { return std::atan2(y, -z); }

float Vector::yaw() const { return std::atan2(x, -z); }

float Vector::roll() const { return std::atan2(x, -y); }

}  // namespace Leap
