// The module's create entry: the manager makes the host through it; the interpreter is in the
// work library, opened with the first Python script. The destroy entry, the same in
// every module, is plugins/common/plugin_destroy_entry.cpp.
#include <cstdio>

#include "plugins/python27/deferred_python_host.h"

namespace {

__attribute__((constructor)) void library_loaded() { printf("[%s] initializer()\n", "dllmain"); }
__attribute__((destructor)) void library_unloaded() { printf("[%s] finalizer()\n", "dllmain"); }

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create() { return new qoz::DeferredPythonHost; }
