// The module's create entry: the manager makes the tweak-bar plug-in through it. The destroy entry,
// the same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/anttweakbar/ant_tweak_bar_impl.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new AntTweakBar_Impl; }
