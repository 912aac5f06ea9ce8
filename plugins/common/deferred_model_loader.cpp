/*
 * Forwards each load to the implementation in the work library, which the first load creates,
 * after handing it the current folders.
 */
#include "plugins/common/deferred_model_loader.h"

#include "core/foundation/plugin_life_cycle.h"

namespace plugin_common {

DeferredModelLoader::DeferredModelLoader(const vyk::PluginIdentity& identity, const char* work_file,
                                         const char* build_info)
    : DeferredPlugin(work_file)
{
    // Set at construction, so the plug-in can be identified while the work library is still
    // unopened.
    vyk::set_plugin_identity(*this, identity, build_info);
}

vyk::Loader3D* DeferredModelLoader::loader_with_folders()
{
    vyk::Loader3D* loader = work();
    if (loader) {
        // Repeated at every load, since work() returns an existing implementation as it is, with
        // the folders of the previous load.
        loader->set_model_dir(get_model_dir());
        loader->set_resource_dir(get_resource_dir());
    }
    return loader;
}

bool DeferredModelLoader::load_from_file(vyk::Model* model, const char* filename)
{
    vyk::Loader3D* loader = loader_with_folders();
    // Without an implementation the load answers false; work() has already logged why.
    return loader && loader->load_from_file(model, filename);
}

bool DeferredModelLoader::load_from_file_v2(vyk::Model* model, const char* filename,
                                            const char* options)
{
    vyk::Loader3D* loader = loader_with_folders();
    return loader && loader->load_from_file_v2(model, filename, options);
}

bool DeferredModelLoader::load_scene_from_file(vyk::Scene* scene, const char* filename,
                                               const char* options)
{
    vyk::Loader3D* loader = loader_with_folders();
    return loader && loader->load_scene_from_file(scene, filename, options);
}

}  // namespace plugin_common
