// The module's create entry: the manager makes the GPU monitor through it. The destroy entry, the
// same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/gpumon/gpu_monitor_quorv.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new GpuMonitorQUORV; }
