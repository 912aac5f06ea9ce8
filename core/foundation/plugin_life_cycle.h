// What the program's own plug-ins share around vyk::Plugin: the identity their constructors
// set and the guarded shape of their life-cycle overrides, each step done once until undone.
// Only plug-in code includes it; plugin.h, which nearly every file includes, stays as it is.
#pragma once

#include "core/foundation/plugin.h"

// The build date and time of the file that names it, as plug-ins keep them in their build info.
#define VYK_PLUGIN_BUILD_INFO "BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]"

namespace vyk {

// What a plug-in calls itself, for a plug-in whose module and implementation are apart: both
// name themselves from the one constant.
struct PluginIdentity {
    PLUGIN_TYPE type;
    const char* name;
    const char* description;
};

// Author "Zorvane" and version 0.1.0, as every plug-in of the program has. build_info is the
// caller's VYK_PLUGIN_BUILD_INFO, so that it dates the caller's code.
inline void set_plugin_identity(Plugin& plugin, PLUGIN_TYPE type, const char* name,
                                const char* description, const char* build_info)
{
    plugin.set_type(type);
    plugin.set_name(name);
    plugin.set_description(description);
    plugin.set_author("Zorvane");
    plugin.set_build_info(build_info);
    plugin.set_version(0, 1, 0);
}

inline void set_plugin_identity(Plugin& plugin, const PluginIdentity& identity,
                                const char* build_info)
{
    set_plugin_identity(plugin, identity.type, identity.name, identity.description, build_info);
}

// For an initialize() override: true at once when initialized already; otherwise sets the
// base's flag, runs set_up and logs "initialization ok.".
template <class SetUp>
bool initialize_plugin_with(Plugin& plugin, SetUp set_up)
{
    if (plugin.is_initialized())
        return true;
    plugin.Plugin::initialize();
    set_up();
    plugin.tracef("initialization ok.");
    return true;
}

inline bool initialize_plugin(Plugin& plugin)
{
    return initialize_plugin_with(plugin, [] {});
}

// For a terminate() override: runs tear_down only while initialized, then clears the base's
// flag; true either way.
template <class TearDown>
bool terminate_plugin_with(Plugin& plugin, TearDown tear_down)
{
    if (!plugin.is_initialized())
        return true;
    tear_down();
    return plugin.Plugin::terminate();
}

inline bool terminate_plugin(Plugin& plugin)
{
    return terminate_plugin_with(plugin, [] {});
}

// For a start() override of a plug-in that initializes itself when started first: true at once
// when started already, false when it cannot initialize; otherwise logs the start and answers
// what `begin` answers. begin sets the started flag, or leaves it clear when it fails.
template <class Begin>
bool start_plugin_with(Plugin& plugin, Begin begin)
{
    if (plugin.is_started())
        return true;
    if (!plugin.is_initialized() && !plugin.initialize())
        return false;
    plugin.tracef_debug("plugin %s (id=%d) - start()", plugin.get_name(), plugin.get_id());
    return begin();
}

// Its stop() counterpart: while started, logs the stop, runs `end` and clears the flag; true
// either way.
template <class End>
bool stop_plugin_with(Plugin& plugin, End end)
{
    if (!plugin.is_started())
        return true;
    plugin.tracef_debug("plugin %s (id=%d) - stop()", plugin.get_name(), plugin.get_id());
    end();
    return plugin.Plugin::stop();
}

}  // namespace vyk
