// The module's create entry: the manager makes the FBX loader through it; the importer itself is
// in the work library, opened at the first load. The destroy entry, the same in every module, is
// plugins/common/plugin_destroy_entry.cpp.
#include "plugins/common/deferred_model_loader.h"
#include "plugins/fbx/loader_3d_fbx.h"

extern "C" vyk::Plugin* vyk_plugin_create()
{
    return new plugin_common::DeferredModelLoader(vyk::Loader3D_FBX::IDENTITY,
                                                  "plugin_vyk_fbx_work_x64.so",
                                                  VYK_PLUGIN_BUILD_INFO);
}
