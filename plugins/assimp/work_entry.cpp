// The work library's create entry: the Assimp loader's module makes its implementation through
// it at the first load. The destroy entry, the same in every module, is
// plugins/common/plugin_destroy_entry.cpp.
#include "plugins/assimp/loader_3d_assimp.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new Loader3D_Assimp; }
