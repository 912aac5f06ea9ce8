// The module's exported monitoring record. Only the module compiles this file: a test program
// that linked it would define a second `RTM` beside libqoz's.
#include "plugins/gpumon/qoz_rt_monitoring.h"

// The braces make this the definition: `extern "C"` on its own only declares.
extern "C" {
__attribute__((visibility("default"))) gpumon::qozRTMonitoring RTM;
}

// A hidden alias binds the readers to this library's record even where the process already
// has an `RTM` (libqoz's), which would otherwise take the exported name's references.
extern gpumon::qozRTMonitoring gpumon_rtm_own __attribute__((alias("RTM"), visibility("hidden")));

gpumon::qozRTMonitoring& gpumon_rt_record() { return gpumon_rtm_own; }
