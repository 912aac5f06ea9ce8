// The 3D core's script hosts and the plug-ins' run: what start, stop and the window registry
// need of them.
#include <cstring>

#include "core/foundation/kernel.h"
#include "core/foundation/plugin_mgr.h"
#include "host/core/core_3d.h"
#include "host/core/kmod_lua.h"
#include "host/core/utils.h"
#include "host/core/window_3d.h"

namespace qoz {

KmodScript* Core3D::create_lua_scripting_core_plugin(const char* prefix)
{
    Kmod_Lua* module = new Kmod_Lua;
    module->share_scripts_states(false);
    module->set_lib_prefix(prefix);
    vyk::PluginMgr::get()->insert_plugin(module);
    module->initialize();
    if (module->start())
        Utils::tracef_debug("Lua core scripting plugin (%s::%d) loaded and initialized.",
                            module->get_name(), module->get_id());
    else
        Utils::tracef_warning("Lua scripting plugin (%s::%d) initialization failed.",
                              module->get_name(), module->get_id());
    return module;
}

int Core3D::release_scripting_plugin(KmodScript* module)
{
    if (!module)
        return -1;
    module->stop();
    module->terminate();
    return vyk::PluginMgr::get()->unload_plugin(module);
}

bool Core3D::start_plugins()
{
    vyk::PluginMgr* plugins = vyk::PluginMgr::get();
    for (size_t i = 0; i < plugins->get_num_plugins(); ++i) {
        vyk::Plugin* plugin = plugins->get_plugin_by_index(i);
        if (plugin && plugin != plugin_slots[1])
            plugin->start();
    }
    return true;
}

bool Core3D::stop_plugins() { return vyk::Kernel::get()->stop_all_plugins(); }

bool Core3D::init_window3d_scripting_plugins(Window3D* window)
{
    if (!window)
        return false;
    window->set_lua_module(lua_module);
    window->set_python_module(python_module);
    return true;
}

bool Core3D::cleanup_window3d_scripting_plugins(Window3D* window)
{
    if (!window)
        return false;
    window->set_lua_module(nullptr);
    window->set_python_module(nullptr);
    return true;
}

void Core3D::set_scripting_lib_prefix(const char* prefix)
{
    if (!prefix)
        return;
    memset(scripting_lib_prefix, 0, sizeof scripting_lib_prefix);
    strncpy(scripting_lib_prefix, prefix, sizeof scripting_lib_prefix - 1);
}

}  // namespace qoz
