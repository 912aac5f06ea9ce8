// The work library's create entry: the Python plug-in's module (deferred_python_host.h) makes the
// interpreter's host through it when a scene first has Python to compile or run. The destroy
// entry, the same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/python27/kmod_python27.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new qoz::Kmod_Python27; }
