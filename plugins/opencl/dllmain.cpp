// The plug-in library's entry points: the manager creates the OpenCL plug-in through the first
// and destroys it through the second, so the object lives and dies in this library's code.
#include "plugins/opencl/opencl_plugin_impl.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new vyk::OpenCLPluginImpl; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
