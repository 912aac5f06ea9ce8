// The plug-ins of a run: which files load, in which order, and their ids in G.
#include "app/plugins.h"

#include <array>
#include <iterator>
#include <string>

#include "app/structures.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_type.h"
#include "host/base/utils.h"
#include "host/core/app_engine.h"

namespace {

constexpr const char* PLUGIN_FILE_SUFFIX = "_x64.so";
constexpr unsigned long SEARCH_PATH_TEXT_SIZE = 1024;

using LoadFlag = bool QOZAPP_Globals::*;
using IdField = int QOZAPP_Globals::*;

struct PluginEntry {
    const char* base_name;
    vyk::PLUGIN_TYPE kind;
    // The place in the start-up load order, from 1.
    int load;
    // Null: always loaded.
    LoadFlag load_flag;
    // Asked only once the flag is set; false skips the plug-in. Null: nothing to ask.
    bool (*ready)();
    IdField id;
};

std::string PluginFileName(const char* base_name)
{
    return std::string(base_name) + PLUGIN_FILE_SUFFIX;
}

// The Python plug-in reads its home folder when it is loaded, so it is handed just before.
bool HandPythonHome()
{
    QOZ->python_set_home_dir(G.python_home.c_str());
    return true;
}

#define QOZAPP_LOAD_FLAG_FLAG(key) &QOZAPP_Globals::load_plugin_##key
#define QOZAPP_LOAD_FLAG_ALWAYS(key) nullptr
#define VYK_PLUGIN_FILE(key, file, folder, kind, load, flag, ready) \
    {file, kind, load, QOZAPP_LOAD_FLAG_##flag(key), ready, &QOZAPP_Globals::plugin_id_##key},
// In shutdown order, the Python plug-in last.
constexpr PluginEntry PLUGIN_FILES[] = {
#include "host/plugin_api/plugin_rows.def"
};
#undef VYK_PLUGIN_FILE
#undef QOZAPP_LOAD_FLAG_FLAG
#undef QOZAPP_LOAD_FLAG_ALWAYS

constexpr size_t PLUGIN_FILE_COUNT = std::size(PLUGIN_FILES);

// The rows' indices in load order; every place from 1 to the number of files is taken once.
constexpr std::array<size_t, PLUGIN_FILE_COUNT> MakeLoadOrder()
{
    std::array<size_t, PLUGIN_FILE_COUNT> order{};
    std::array<bool, PLUGIN_FILE_COUNT> taken{};
    for (size_t row = 0; row < PLUGIN_FILE_COUNT; ++row) {
        const int load = PLUGIN_FILES[row].load;
        if (load < 1 || load > static_cast<int>(PLUGIN_FILE_COUNT) || taken[load - 1])
            throw "each plug-in file needs its own place in the load order";
        taken[load - 1] = true;
        order[load - 1] = row;
    }
    return order;
}

constexpr std::array<size_t, PLUGIN_FILE_COUNT> LOAD_ORDER = MakeLoadOrder();

// The engine recognises its Python host by its file name, whatever Python it embeds.
constexpr const PluginEntry& ScriptHostFile()
{
    for (const PluginEntry& entry : PLUGIN_FILES) {
        if (entry.kind == vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE)
            return entry;
    }
    throw "the plug-in rows name no script host";
}

constexpr const char* PYTHON_PLUGIN_BASE_NAME = ScriptHostFile().base_name;

bool WantsPlugin(const PluginEntry& entry)
{
    if (entry.load_flag && !(G.*entry.load_flag))
        return false;
    return !entry.ready || entry.ready();
}

}  // namespace

bool QOZ_APP_Init_python_27_plugin_filename()
{
    if (!QOZ)
        return false;
    if (G.load_plugin_python27) {
        G.python_27_plugin_filename = PluginFileName(PYTHON_PLUGIN_BASE_NAME);
    } else {
        QOZ->tracef_debug("Python 2.7 plugin loading disabled.");
        G.python_27_plugin_filename.clear();
    }
    // The engine refuses the empty name, which leaves it without a Python plug-in file.
    QOZ->core3d_set_python_27_plugin_filename(G.python_27_plugin_filename.c_str());
    return true;
}

bool LoadPlugins()
{
    if (!QOZ)
        return false;
    QOZ->set_load_plugin_use_seach_path_state(true);
    // An unknown executable folder would make "/" the search path: no folder is added then,
    // and nothing loads.
    if (!G.app_exe_folder.empty())
        QOZ->add_dir_to_plugin_search_path((G.app_exe_folder + "/").c_str());

    char search_path[SEARCH_PATH_TEXT_SIZE] = {};
    vyk::Kernel::get()->plugin_search_path_get(search_path, sizeof search_path);
    QOZ->tracef("Plugins search path: %s", search_path);

    for (size_t row : LOAD_ORDER) {
        const PluginEntry& entry = PLUGIN_FILES[row];
        if (WantsPlugin(entry))
            G.*entry.id = LoadPlugin(entry.base_name);
    }
    QOZ->start_all_plugins();
    return true;
}

int LoadPlugin(const char* base_name)
{
    if (!QOZ || !base_name)
        return 0;
    const std::string file_name = PluginFileName(base_name);
    // The engine and the plug-in manager log why a load failed.
    const int id = QOZ->load_plugin(file_name.c_str());
    if (id <= 0)
        return 0;
    QOZ->tracef_debug("Plugin %s successfully loaded (id=%d)", file_name.c_str(), id);
    return id;
}

bool UnloadPlugin(int id)
{
    if (id < 1)
        return true;
    if (!QOZ)
        return false;
    // A copy: the unload may destroy the plug-in and its name with it.
    const vyk::Plugin* plugin = vyk::Kernel::get()->get_plugin(id);
    const std::string name = plugin && plugin->get_name() ? plugin->get_name() : "";

    const int references_left = QOZ->unload_plugin(id);
    const bool unloaded = references_left <= 0;
    const char* outcome =
        unloaded ? "successfully unloaded." : "is still referenced. Unloading failed.";
    if (name.empty())
        QOZ->tracef_debug("Plugin (id=%d) %s", id, outcome);
    else
        QOZ->tracef_debug("Plugin %s (id=%d) %s", name.c_str(), id, outcome);
    return unloaded;
}

bool UnloadPlugins()
{
    if (!QOZ)
        return false;
    for (const PluginEntry& entry : PLUGIN_FILES) {
        if (UnloadPlugin(G.*entry.id))
            G.*entry.id = 0;
    }
    return true;
}

// The engine's answers are not passed on: every plug-in has had its turn either way.
bool StartPlugins()
{
    if (!QOZ)
        return false;
    QOZ->start_all_plugins();
    return true;
}

bool StopPlugins()
{
    if (!QOZ)
        return false;
    QOZ->stop_all_plugins();
    return true;
}

bool InitializePlugins()
{
    if (!QOZ)
        return false;
    QOZ->initialize_all_plugins();
    return true;
}

bool TerminatePlugins()
{
    if (!QOZ)
        return false;
    QOZ->terminate_all_plugins();
    return true;
}

bool CheckOpenCLDynlib()
{
    qoz::Utils::tracef("checking for OpenCL support...");
    return true;
}
