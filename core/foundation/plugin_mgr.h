// The process-wide list of plug-ins: loads them from libraries, holds one reference to each
// listed plug-in, finds them and unloads them.
#pragma once

#include <cstddef>
#include <vector>

#include "core/foundation/plugin_type.h"

namespace vyk {

class Plugin;

class PluginMgr {
public:
    static PluginMgr* get();
    ~PluginMgr();
    PluginMgr(const PluginMgr&) = delete;
    PluginMgr& operator=(const PluginMgr&) = delete;

    // The plug-in's id, or -1. Without force, a library already loaded from the same path
    // answers its plug-in's id.
    int load_plugin(const char* path, bool force);
    bool insert_plugin(Plugin* plugin);
    int remove_plugin(Plugin* plugin);
    // References left, or -1. The plug-in leaves the list and loses the list's reference
    // only; one that someone else still references stays alive.
    int unload_plugin(Plugin* plugin);
    int unload_plugin(int id);
    int unload_plugins_by_type(PLUGIN_TYPE type);
    int unload_all_plugins();

    size_t get_num_plugins();
    // Null for an index at or beyond the count.
    Plugin* get_plugin_by_index(size_t i);
    Plugin* get_plugin(int id);
    size_t get_num_plugins_by_type(PLUGIN_TYPE type);
    Plugin* get_plugin_by_type(PLUGIN_TYPE type, size_t n);
    // The listed plug-ins in list order, each with a reference taken for the caller, who gives
    // every one back with release(). Lets plug-in code run over the whole list while other
    // threads load and unload plug-ins.
    std::vector<Plugin*> hold_all_plugins();

    void set_current_plugin_dir(const char* dir);
    const char* get_current_plugin_dir();

private:
    PluginMgr();
    struct Data;
    Data* d;

    bool take_listed(Plugin* plugin);
    Plugin* take_listed(int id);
    int finish_unload(Plugin* plugin);
};

}  // namespace vyk
