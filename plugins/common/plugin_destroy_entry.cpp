// The destroy entry of every delivered plug-in module, built into each one: the manager
// destroys through it what the module's vyk_plugin_create made, so the object dies in the code
// of the library it came from.
#include "core/foundation/plugin.h"

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
