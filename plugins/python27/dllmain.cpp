// The plug-in library's entry points: the manager creates the host through the first and
// destroys it through the second, so the object lives and dies in this library's code.
#include <cstdio>

#include "plugins/python27/kmod_python27.h"

namespace {

__attribute__((constructor)) void library_loaded() { printf("[%s] initializer()\n", "dllmain"); }
__attribute__((destructor)) void library_unloaded() { printf("[%s] finalizer()\n", "dllmain"); }

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create() { return new qoz::Kmod_Python27; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
