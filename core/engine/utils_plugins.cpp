// The utilities through which the host and the program name plug-ins by base name, without
// folder or suffix.
#include <string>

#include "core/engine/kernel.h"
#include "core/engine/utils_plugins.h"
#include "core/foundation/plugin.h"

namespace vyk {

namespace utils {

namespace {

const char* const PLUGIN_FILE_SUFFIX = "_x64";
const char* const PLUGIN_FILE_EXTENSION = ".so";

}  // namespace

Plugin* load_plugin(const char* name)
{
    if (!name)
        return nullptr;
    const std::string filename = std::string(name) + PLUGIN_FILE_SUFFIX + PLUGIN_FILE_EXTENSION;
    return Kernel::get()->load_plugin(filename.c_str(), true, true);
}

int32_t unload_plugin(void* plugin)
{
    return Kernel::get()->unload_plugin(static_cast<Plugin*>(plugin));
}

bool check_d3d12_support()
{
    Plugin* plugin = load_plugin("plugin_vyk_d3d12");
    if (!plugin)
        return false;
    unload_plugin(plugin);
    return true;
}

}  // namespace utils

}  // namespace vyk
