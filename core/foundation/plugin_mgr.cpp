#include "core/foundation/plugin_mgr.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/thread_lock.h"
#include "core/foundation/plugin.h"

namespace vyk {

namespace {

// Paths are compared over the length that a plug-in's full file name keeps.
constexpr size_t PATH_COMPARE_LENGTH = 1023;
constexpr size_t NAME_COPY_SIZE = 128;

typedef Plugin* (*CreateEntry)();

}  // namespace

// The list is changed by the main thread and by render threads (each window inserts and
// unloads its own renderer), so every access to it holds the lock. Plug-in code (create,
// stop, terminate, destroy) and dlopen/dlclose run outside it: a plug-in may call back
// into the manager.
struct PluginMgr::Data {
    std::vector<Plugin*> plugins;
    std::string current_plugin_dir;
    ThreadLock lock;

    // Plug-ins made in the process have no path: no file name, not even an empty one,
    // stands for them.
    Plugin* find_by_path(const char* path) const
    {
        for (Plugin* plugin : plugins) {
            const char* filename = plugin->get_full_filename();
            if (filename[0] && strncmp(path, filename, PATH_COMPARE_LENGTH) == 0)
                return plugin;
        }
        return nullptr;
    }

    std::vector<Plugin*>::iterator find_by_id(int id)
    {
        return std::find_if(plugins.begin(), plugins.end(),
                            [id](Plugin* plugin) { return plugin->get_id() == id; });
    }
};

PluginMgr* PluginMgr::get()
{
    // Never destroyed: plug-ins may still be unloaded while the process ends.
    static PluginMgr* instance = new PluginMgr;
    return instance;
}

PluginMgr::PluginMgr() : d(new Data) {}

// Frees the manager's own data only; the listed plug-ins are unloaded by their owners.
PluginMgr::~PluginMgr() { delete d; }

// ---- Loading ----

int PluginMgr::load_plugin(const char* path, bool force)
{
    if (!path)
        return -1;
    if (!force) {
        ThreadLockGuard guard(d->lock);
        if (Plugin* loaded = d->find_by_path(path))
            return loaded->get_id();
    }

    LogMgr* log = LogMgr::get();
    log->tracef_debug("[Plugin manager] dlopen(%s)", path);
    void* handle = dlopen(path, RTLD_LAZY);
    if (!handle) {
        log->tracef_warning("[Plugin manager] unable to load plugin: %s", path);
        if (const char* error = dlerror())
            log->tracef_error("[Plugin manager] dlerror: %s", error);
        return -1;
    }

    dlerror();
    CreateEntry create = reinterpret_cast<CreateEntry>(dlsym(handle, "vyk_plugin_create"));
    if (!create) {
        log->tracef_error("[Plugin manager] plugin creation failed for plugin: %s", path);
        if (const char* error = dlerror())
            log->tracef_error("[Plugin manager] dlsym error: %s", error);
        else
            log->tracef_debug(
                "[Plugin manager] dlsym error on VYK_create_plugin symbol for plugin: %s", path);
        dlclose(handle);
        return -1;
    }

    log->tracef_debug(
        "[Plugin manager] dlsym ok, VYK_create_plugin symbol found for plugin: %s", path);
    Plugin* plugin = create();
    if (!plugin) {
        dlclose(handle);
        return -1;
    }

    plugin->set_dynlib_handle(handle);
    // Set before listing, so that no other thread sees a listed plug-in without its path.
    plugin->set_full_filename(path);
    char name[NAME_COPY_SIZE] = {};
    snprintf(name, sizeof name, "%s", plugin->get_name());
    const int id = plugin->get_id();
    int earlier_id = -1;
    {
        ThreadLockGuard guard(d->lock);
        // Another thread may have loaded the same path while this one was opening it.
        Plugin* earlier = force ? nullptr : d->find_by_path(path);
        if (earlier) {
            earlier_id = earlier->get_id();
        } else {
            plugin->add_ref();
            d->plugins.push_back(plugin);
        }
    }
    if (earlier_id != -1) {
        plugin->release();
        return earlier_id;
    }
    log->tracef_debug("[Plugin manager] plugin (%s::%d) loaded ok. Plugin filename: %s", name,
                      id, path);
    return id;
}

bool PluginMgr::insert_plugin(Plugin* plugin)
{
    if (!plugin)
        return false;
    ThreadLockGuard guard(d->lock);
    plugin->add_ref();
    d->plugins.push_back(plugin);
    return true;
}

int PluginMgr::remove_plugin(Plugin* plugin)
{
    if (!plugin)
        return -1;
    ThreadLockGuard guard(d->lock);
    auto listed = d->find_by_id(plugin->get_id());
    if (listed == d->plugins.end())
        return 0;
    (*listed)->dec_ref();
    d->plugins.erase(listed);
    return 1;
}

// ---- Unloading ----

// Takes the plug-in off the list; its list reference then passes to the caller.
bool PluginMgr::take_listed(Plugin* plugin)
{
    ThreadLockGuard guard(d->lock);
    auto listed = d->find_by_id(plugin->get_id());
    if (listed == d->plugins.end())
        return false;
    d->plugins.erase(listed);
    return true;
}

Plugin* PluginMgr::take_listed(int id)
{
    ThreadLockGuard guard(d->lock);
    auto listed = d->find_by_id(id);
    if (listed == d->plugins.end())
        return nullptr;
    Plugin* plugin = *listed;
    d->plugins.erase(listed);
    return plugin;
}

// Stops, terminates and drops one reference of a plug-in whose reference the caller holds.
// That reference keeps it alive while its own code runs, even if another holder releases
// it meanwhile.
int PluginMgr::finish_unload(Plugin* plugin)
{
    char name[NAME_COPY_SIZE] = {};
    snprintf(name, sizeof name, "%s", plugin->get_name());
    const int id = plugin->get_id();
    plugin->stop();
    plugin->terminate();
    const int count = plugin->release();
    if (count < 1)
        LogMgr::get()->tracef_debug("[Plugin manager] plugin %s (%d) unloaded.", name, id);
    else
        LogMgr::get()->tracef_debug(
            "[Plugin manager] plugin %s (%d) not unloaded: still referenced (%d).", name, id,
            count);
    return count;
}

int PluginMgr::unload_plugin(Plugin* plugin)
{
    if (!plugin)
        return -1;
    // A plug-in that is not listed has no list reference to give back: it is stopped and
    // terminated under a reference of the moment, and goes only when nobody else holds it.
    if (!take_listed(plugin))
        plugin->add_ref();
    return finish_unload(plugin);
}

int PluginMgr::unload_plugin(int id)
{
    Plugin* plugin = take_listed(id);
    if (!plugin)
        return -1;
    return finish_unload(plugin);
}

int PluginMgr::unload_plugins_by_type(PLUGIN_TYPE type)
{
    std::vector<Plugin*> taken;
    {
        ThreadLockGuard guard(d->lock);
        auto rest = std::stable_partition(
            d->plugins.begin(), d->plugins.end(),
            [type](Plugin* plugin) { return plugin->get_type() != type; });
        taken.assign(rest, d->plugins.end());
        d->plugins.erase(rest, d->plugins.end());
    }
    for (Plugin* plugin : taken)
        finish_unload(plugin);
    return static_cast<int>(taken.size());
}

int PluginMgr::unload_all_plugins()
{
    std::vector<Plugin*> taken;
    {
        ThreadLockGuard guard(d->lock);
        taken.swap(d->plugins);
    }
    for (Plugin* plugin : taken)
        finish_unload(plugin);
    return static_cast<int>(taken.size());
}

// ---- Lookups ----

size_t PluginMgr::get_num_plugins()
{
    ThreadLockGuard guard(d->lock);
    return d->plugins.size();
}

Plugin* PluginMgr::get_plugin_by_index(size_t i)
{
    ThreadLockGuard guard(d->lock);
    return i < d->plugins.size() ? d->plugins[i] : nullptr;
}

Plugin* PluginMgr::get_plugin(int id)
{
    ThreadLockGuard guard(d->lock);
    auto listed = d->find_by_id(id);
    return listed == d->plugins.end() ? nullptr : *listed;
}

size_t PluginMgr::get_num_plugins_by_type(PLUGIN_TYPE type)
{
    ThreadLockGuard guard(d->lock);
    return static_cast<size_t>(
        std::count_if(d->plugins.begin(), d->plugins.end(),
                      [type](Plugin* plugin) { return plugin->get_type() == type; }));
}

Plugin* PluginMgr::get_plugin_by_type(PLUGIN_TYPE type, size_t n)
{
    ThreadLockGuard guard(d->lock);
    for (Plugin* plugin : d->plugins)
        if (plugin->get_type() == type && n-- == 0)
            return plugin;
    return nullptr;
}

std::vector<Plugin*> PluginMgr::hold_all_plugins()
{
    ThreadLockGuard guard(d->lock);
    for (Plugin* plugin : d->plugins)
        plugin->add_ref();
    return d->plugins;
}

void PluginMgr::set_current_plugin_dir(const char* dir)
{
    ThreadLockGuard guard(d->lock);
    d->current_plugin_dir = dir ? dir : "";
}

const char* PluginMgr::get_current_plugin_dir()
{
    ThreadLockGuard guard(d->lock);
    return d->current_plugin_dir.c_str();
}

}  // namespace vyk
