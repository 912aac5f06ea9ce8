// The connection to the tracking service. No device is reachable on this system: the device
// list is empty and frames are empty, unless a test hands the controller a device list or a
// frame source of its own.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "plugins/leapmotion/leap/device.h"
#include "plugins/leapmotion/leap/frame.h"
#include "plugins/leapmotion/leap/gesture.h"

namespace Leap {

using DeviceList = std::vector<Device>;

class Controller {
public:
    using FrameSource = std::function<Frame()>;

    bool isConnected() const;
    const DeviceList& devices() const { return devices_; }
    // The newest frame for history 0; no older frames are kept, so any other history is an
    // empty frame.
    Frame frame(int history = 0) const;
    void enableGesture(Gesture::Type type, bool enable = true);
    bool isGestureEnabled(Gesture::Type type) const;

    // ---- For tests ----
    void set_devices(DeviceList devices);
    // Called by each `frame(0)` for the newest frame; an empty source gives empty frames.
    void set_frame_source(FrameSource source);

private:
    DeviceList devices_;
    FrameSource frame_source_;
    std::set<Gesture::Type> enabled_gestures_;
};

}  // namespace Leap
