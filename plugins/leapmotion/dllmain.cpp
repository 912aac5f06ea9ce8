// The module's create entry: the manager makes the Leap Motion plug-in through it. The destroy
// entry, the same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/leapmotion/leap_motion_plugin.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new LeapMotionPlugin; }
