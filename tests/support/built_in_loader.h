// The kernel's own model loader of a name, among whatever loaders a test listed beside it.
#pragma once

#include <string>

#include "core/foundation/plugin_mgr.h"
#include "core/plugin_api/loader_3d.h"

namespace vyk {

// Null when the kernel has none of that name; a listed loader of the same name is not one.
inline Loader3D* built_in_loader(const char* name)
{
    PluginMgr* plugins = PluginMgr::get();
    for (size_t i = 0; i < plugins->get_num_plugins_by_type(PLUGIN_TYPE_LOADER_3D); ++i) {
        Plugin* plugin = plugins->get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, i);
        if (plugin->get_core_plugin_state() && std::string(plugin->get_name()) == name)
            return static_cast<Loader3D*>(plugin);
    }
    return nullptr;
}

}  // namespace vyk
