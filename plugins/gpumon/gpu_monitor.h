// The interface of the GPU-monitor plug-in (type 12, name "GpuMonitor"). The host fills its
// GPU-monitor slot with it and calls only the four base operations; the monitor's own
// operations join this declaration with the plug-in.
#pragma once

#include "core/foundation/plugin.h"

namespace vyk {

class GpuMonitor : public Plugin {};

}  // namespace vyk
