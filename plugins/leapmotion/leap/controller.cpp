/*
 * Answers queries from the stored device list, frame source and set of gesture types; no frame is
 * kept between calls.
 */
#include "plugins/leapmotion/leap/controller.h"

#include <utility>

namespace Leap {

bool Controller::isConnected() const { return !devices_.empty(); }

Frame Controller::frame(int history) const
{
    // Calling an empty std::function throws std::bad_function_call, so a missing source must
    // return here.
    if (history != 0 || !frame_source_)
        return Frame();
    return frame_source_();
}

void Controller::enableGesture(Gesture::Type type, bool enable)
{
    // The set holds a type once, so one disable undoes repeated enables.
    if (enable)
        enabled_gestures_.insert(type);
    else
        enabled_gestures_.erase(type);
}

bool Controller::isGestureEnabled(Gesture::Type type) const
{
    return enabled_gestures_.count(type) != 0;
}

void Controller::set_devices(DeviceList devices) { devices_ = std::move(devices); }

void Controller::set_frame_source(FrameSource source) { frame_source_ = std::move(source); }

}  // namespace Leap
