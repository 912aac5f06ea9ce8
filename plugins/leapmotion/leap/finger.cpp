/*
 * Looks up a bone by type, answering Bone() when out of range.
 */
#include "plugins/leapmotion/leap/finger.h"

namespace Leap {

Bone Finger::bone(Bone::Type type) const
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < Bone::TYPE_COUNT ? bones_[index] : Bone();
}

}  // namespace Leap
