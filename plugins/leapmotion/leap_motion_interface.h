// The interface of the Leap Motion plug-in (type 13, name "LeapMotion"). The host fills its
// Leap Motion slot with it and calls only the four base operations; the device operations
// join this declaration with the plug-in.
#pragma once

#include "core/foundation/plugin.h"

class LeapMotionInterface : public vyk::Plugin {};
