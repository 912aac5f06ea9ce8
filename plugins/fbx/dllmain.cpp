// The module's create entry: the manager makes the FBX loader through it. The destroy entry, the
// same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/fbx/loader_3d_fbx.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new vyk::Loader3D_FBX; }
