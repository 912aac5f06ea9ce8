// A delivered plug-in module opened as the plug-in manager opens it, with its two entry points
// (null where the module has none); closed when the test is done with it.
#pragma once

#include <dlfcn.h>

#include "core/foundation/plugin.h"

class PluginModuleEntries {
public:
    using Create = vyk::Plugin* (*)();
    using Destroy = int (*)(vyk::Plugin*);

    explicit PluginModuleEntries(const char* path) : library(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!library)
            return;
        create = reinterpret_cast<Create>(dlsym(library, "vyk_plugin_create"));
        destroy = reinterpret_cast<Destroy>(dlsym(library, "vyk_plugin_destroy"));
    }
    ~PluginModuleEntries()
    {
        if (library)
            dlclose(library);
    }
    PluginModuleEntries(const PluginModuleEntries&) = delete;
    PluginModuleEntries& operator=(const PluginModuleEntries&) = delete;

    void* const library;
    Create create = nullptr;
    Destroy destroy = nullptr;
};
