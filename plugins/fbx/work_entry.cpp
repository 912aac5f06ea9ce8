// The work library's create entry: the FBX loader's module makes its implementation through it
// at the first load. The destroy entry, the same in every module, is
// plugins/common/plugin_destroy_entry.cpp.
#include "plugins/fbx/loader_3d_fbx.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new vyk::Loader3D_FBX; }
