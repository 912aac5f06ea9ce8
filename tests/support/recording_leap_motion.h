// A recording fake of the Leap Motion plug-in: its operation table turned into recorded calls
// with hooks (tests/support/plugin_call_log.h). Without hooks it answers as a plug-in with no
// device does: no devices, no hands, every query refused.
#pragma once

#include "plugins/leapmotion/leap_motion_interface.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

class RecordingLeapMotion : public LeapMotionInterface, public PluginCallLog {
public:
    bool initialize() override { return Plugin::initialize(); }
    bool terminate() override { return Plugin::terminate(); }

    VYK_RECORDING_PLUGIN_OPS(VYK_LEAP_MOTION_OPS)
};

}  // namespace vyk
