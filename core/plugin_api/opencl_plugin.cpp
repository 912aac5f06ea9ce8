#include "core/plugin_api/opencl_plugin.h"

namespace vyk {

// Out of line so that the class's type information lives once, in libvyk, for the plug-in
// library and its callers alike.
OpenCLPlugin::OpenCLPlugin() = default;
OpenCLPlugin::~OpenCLPlugin() = default;

}  // namespace vyk
