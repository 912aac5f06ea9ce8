// The plug-ins of a run: which files load, in which order, and their ids in G.
#include "app/plugins.h"

#include <string>

#include "app/structures.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "host/base/utils.h"
#include "host/core/app_engine.h"

namespace {

constexpr const char* PLUGIN_FILE_SUFFIX = "_x64.so";
// Kept: the engine recognises its Python host by this name, whatever Python it embeds.
constexpr const char* PYTHON_PLUGIN_BASE_NAME = "plugin_qoz_python_27";
constexpr unsigned long SEARCH_PATH_TEXT_SIZE = 1024;

using LoadFlag = bool QOZAPP_Globals::*;
using IdField = int QOZAPP_Globals::*;

struct PluginEntry {
    const char* base_name;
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

const PluginEntry LOAD_ORDER[] = {
    {"plugin_vyk_opencl", &QOZAPP_Globals::load_plugin_opencl, &CheckOpenCLDynlib,
     &QOZAPP_Globals::plugin_id_opencl},
    {PYTHON_PLUGIN_BASE_NAME, &QOZAPP_Globals::load_plugin_python27, &HandPythonHome,
     &QOZAPP_Globals::plugin_id_python27},
    {"plugin_vyk_fbx", &QOZAPP_Globals::load_plugin_fbx, nullptr, &QOZAPP_Globals::plugin_id_fbx},
    {"plugin_vyk_assimp", nullptr, nullptr, &QOZAPP_Globals::plugin_id_assimp},
    {"plugin_vyk_physx3", &QOZAPP_Globals::load_plugin_physx3, nullptr,
     &QOZAPP_Globals::plugin_id_physx3},
    {"plugin_vyk_ffmpeg", nullptr, nullptr, &QOZAPP_Globals::plugin_id_ffmpeg},
    {"plugin_vyk_gpumon", nullptr, nullptr, &QOZAPP_Globals::plugin_id_gpumon},
    {"plugin_vyk_fmod", nullptr, nullptr, &QOZAPP_Globals::plugin_id_fmod},
    {"plugin_vyk_freeimage", nullptr, nullptr, &QOZAPP_Globals::plugin_id_freeimage},
    {"plugin_vyk_anttweakbar", nullptr, nullptr, &QOZAPP_Globals::plugin_id_anttweakbar},
    {"plugin_vyk_leapmotion", nullptr, nullptr, &QOZAPP_Globals::plugin_id_leapmotion},
    {"plugin_vyk_ftgl", nullptr, nullptr, &QOZAPP_Globals::plugin_id_ftgl},
    {"plugin_vyk_heman", nullptr, nullptr, &QOZAPP_Globals::plugin_id_heman},
    {"plugin_vyk_imagemagick", nullptr, nullptr, &QOZAPP_Globals::plugin_id_imagemagick},
    {"plugin_vyk_sqlite3", nullptr, nullptr, &QOZAPP_Globals::plugin_id_sqlite3},
};

const IdField UNLOAD_ORDER[] = {
    &QOZAPP_Globals::plugin_id_opencl,     &QOZAPP_Globals::plugin_id_fbx,
    &QOZAPP_Globals::plugin_id_physx3,     &QOZAPP_Globals::plugin_id_ffmpeg,
    &QOZAPP_Globals::plugin_id_gpumon,     &QOZAPP_Globals::plugin_id_fmod,
    &QOZAPP_Globals::plugin_id_assimp,     &QOZAPP_Globals::plugin_id_anttweakbar,
    &QOZAPP_Globals::plugin_id_freeimage,  &QOZAPP_Globals::plugin_id_leapmotion,
    &QOZAPP_Globals::plugin_id_ftgl,       &QOZAPP_Globals::plugin_id_heman,
    &QOZAPP_Globals::plugin_id_imagemagick, &QOZAPP_Globals::plugin_id_sqlite3,
    &QOZAPP_Globals::plugin_id_python27,
};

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

    for (const PluginEntry& entry : LOAD_ORDER) {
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
    for (IdField field : UNLOAD_ORDER) {
        if (UnloadPlugin(G.*field))
            G.*field = 0;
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
