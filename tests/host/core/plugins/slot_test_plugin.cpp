// A plug-in library for the plug-in slot tests. One source builds every variant: each library
// is given the type and the name it reports, and optionally the interface it implements.
#include "core/foundation/plugin.h"
#include "plugins/gpumon/gpu_monitor.h"
#include "plugins/leapmotion/leap_motion_interface.h"

namespace {

#if defined(SLOT_PLUGIN_GPU_MONITOR)
using Base = vyk::GpuMonitor;
#elif defined(SLOT_PLUGIN_LEAP_MOTION)
using Base = LeapMotionInterface;
#else
using Base = vyk::Plugin;
#endif

class SlotTestPlugin : public Base {
public:
    SlotTestPlugin()
    {
        set_type(static_cast<vyk::PLUGIN_TYPE>(SLOT_PLUGIN_TYPE));
        set_name(SLOT_PLUGIN_NAME);
        set_description("plug-in of the slot tests");
    }
};

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create() { return new SlotTestPlugin; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    delete plugin;
    return 1;
}
