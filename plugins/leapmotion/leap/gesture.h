// The gesture kinds a controller can be asked to recognise.
#pragma once

namespace Leap {

class Gesture {
public:
    enum Type { TYPE_SWIPE = 1, TYPE_CIRCLE = 4, TYPE_SCREEN_TAP = 5, TYPE_KEY_TAP = 6 };
};

}  // namespace Leap
