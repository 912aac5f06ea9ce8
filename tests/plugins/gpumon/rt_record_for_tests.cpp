// The monitoring record the GPU monitor's readers read in the test program, which links the
// plug-in's code without its module-only sources (the module exports its own as `RTM`).
#include "plugins/gpumon/qoz_rt_monitoring.h"

gpumon::qozRTMonitoring& gpumon_rt_record()
{
    static gpumon::qozRTMonitoring record;
    return record;
}
