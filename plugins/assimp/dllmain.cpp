// The module's create entry: the manager makes the Assimp loader through it; the importer itself
// is in the work library, opened at the first load. The destroy entry, the same in every module,
// is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/assimp/loader_3d_assimp.h"
#include "plugins/common/deferred_model_loader.h"

extern "C" vyk::Plugin* vyk_plugin_create()
{
    return new plugin_common::DeferredModelLoader(Loader3D_Assimp::IDENTITY,
                                                  "plugin_vyk_assimp_work_x64.so",
                                                  VYK_PLUGIN_BUILD_INFO);
}
