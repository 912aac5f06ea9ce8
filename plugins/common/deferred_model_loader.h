// A model loader as the host loads it when its importer lives in a work library (the Assimp and
// FBX loaders, both over Assimp): the library is opened at the first load, so a run that loads no
// model through it never maps the importer. The folders the kernel sets before each load go to
// the implementation with the load.
#pragma once

#include "core/plugin_api/loader_3d.h"
#include "plugins/common/deferred_plugin.h"

namespace vyk {
struct PluginIdentity;
}

namespace plugin_common {

class DeferredModelLoader : public DeferredPlugin<vyk::Loader3D> {
public:
    DeferredModelLoader(const vyk::PluginIdentity& identity, const char* work_file,
                        const char* build_info);

    bool load_from_file(vyk::Model* model, const char* filename) override;
    bool load_from_file_v2(vyk::Model* model, const char* filename, const char* options) override;
    bool load_scene_from_file(vyk::Scene* scene, const char* filename, const char* options) override;

private:
    // The implementation with this loader's folders; null when it cannot be made.
    vyk::Loader3D* loader_with_folders();
};

}  // namespace plugin_common
