// The host program's start-up, plug-in loading and shutdown.
#include "app/main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/app_delegate.h"
#include "app/config_file.h"
#include "app/demo_utils.h"
#include "app/messages_and_menu.h"
#include "app/parse_command_line.h"
#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "app/utils.h"
#include "core/foundation/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/utils.h"
#include "host/core/app_engine.h"
#include "host/core/utils.h"

// ---- Plug-in loading ----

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

// ---- Start-up and shutdown ----

namespace {

constexpr int VERSION_MAJOR = 0;
constexpr int VERSION_MINOR = 22;
constexpr int VERSION_PATCH = 1;
constexpr int VERSION_BUILD = 0;
constexpr const char* APP_NAME = "Zorvane";
constexpr const char* SCENE_ROOT_NAME = "quill_scope";
constexpr const char* SCRIPT_LIB_PREFIX = "kq_";
constexpr const char* HOMEPAGE = "https://zorvane.org";
constexpr int GLINFO_WINDOW_WIDTH = 512;
constexpr int GLINFO_WINDOW_HEIGHT = 256;

// The running executable's own path. The engine's application path follows ZORVANE_APP_DIR,
// which moves the settings and logs but not the plug-ins beside the executable.
std::string ExecutablePath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    return std::string(path, static_cast<size_t>(length));
}

// The folder part of a path: "" for a bare name, "/" for a file in the root.
std::string ParentFolder(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithoutTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string InBundleFolder(const char* name)
{
    return G.app_bundle_folder + "/" + name;
}

void MakeAbsolute(std::string& path)
{
    if (!path.empty() && path[0] != '/')
        path = InBundleFolder(path.c_str());
}

void LogBanner()
{
    QOZ->tracef("%s v%d.%d.%d.%d (%s@%s)", G.app_name.c_str(), VERSION_MAJOR, VERSION_MINOR,
                VERSION_PATCH, VERSION_BUILD, __DATE__, __TIME__);
    QOZ->tracef("%s", "Cross-platform tool for real-time 3D programming and demo coding");
    QOZ->tracef("%s", "Made by the Zorvane developers");
    QOZ->tracef("Homepage: %s", HOMEPAGE);
    QOZ->tracef("%s is starting up...", APP_NAME);
}

const char* NonEmptyOr(const char* text, const char* fallback)
{
    if (text && text[0])
        return text;
    return fallback ? fallback : "";
}

void LogAndSetPlatform()
{
    const char* platform = vyk::utils::get_platform_name();
    const std::string exe_path = ExecutablePath();
    // The macOS texts are empty on Linux: the kernel's release stands in for them.
    const char* release = NonEmptyOr(vyk::utils::get_osx_kern_osrelease(),
                                     vyk::utils::get_linux_release());
    QOZ->tracef("%s executable path: %s", APP_NAME, exe_path.c_str());
    OSX_Logf("%s kern.osrelease: %s", platform ? platform : "", release);
    vyk::Kernel::get()->get_osx_version(&G.osx_version_major, &G.osx_version_minor,
                                        &G.osx_version_patch);
    const char* codename = vyk::utils::get_osx_codename();
    char description[128] = {};
    if (codename && codename[0])
        std::snprintf(description, sizeof description, "%s %s %d.%d", platform ? platform : "",
                      codename, G.osx_version_major, G.osx_version_minor);
    else
        std::snprintf(description, sizeof description, "%s %s", platform ? platform : "",
                      release);
    G.hw_platform = "PC";
    QOZ->set_hw_platform(G.hw_platform.c_str());
    G.platform_name = description;
    QOZ->set_platform_name(G.platform_name.c_str());
    QOZ->tracef("SW platform type: %s", description);
}

void SetEngineDirectories()
{
    const std::string app_directory = G.app_exe_folder + "/";
    const std::string libs_directory = G.app_bundle_folder + "/libs/";
    QOZ->set_app_directory(app_directory.c_str());
    QOZ->set_scripting_libs_directory(libs_directory.c_str());
    QOZ->tracef("App directory: %s", app_directory.c_str());
    QOZ->tracef("Scripting libs directory: %s", libs_directory.c_str());
}

// SIGINT and SIGTERM end the program as a quit does, whenever they come: the event pump sees
// the flag at its next turn, and a run that has not reached the pump yet skips it. The flag is
// a lock-free atomic, which a signal handler may store to.
extern "C" void RequestQuitOnSignal(int)
{
    G.quit.store(true);
}

void InstallQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = RequestQuitOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The application's run: its delegate pumps events until the program must end.
void RunApplication()
{
    AppDelegate delegate;
    delegate.application_did_finish_launching();
}

}  // namespace

bool QOZ_APP_Init_App_Paths_OSX()
{
    G.app_exe_folder = ParentFolder(ExecutablePath());
    const char* app_dir = std::getenv("ZORVANE_APP_DIR");
    G.app_bundle_folder =
        app_dir && *app_dir ? WithoutTrailingSlashes(app_dir) : G.app_exe_folder;
    if (QOZ)
        QOZ->set_app_directory(G.app_bundle_folder.c_str());
    return true;
}

bool QOZ_APP_Log_App_Paths_OSX()
{
    if (!QOZ)
        return false;
    QOZ->tracef("App bundle folder: %s", G.app_bundle_folder.c_str());
    QOZ->tracef("App exe folder: %s", G.app_exe_folder.c_str());
    return true;
}

void QOZ_APP_Init_Log_Filenames()
{
    G.log_filename = InBundleFolder(("_zorvane_log" + G.logfile_suffix + ".txt").c_str());
    G.scene_init_log_filename =
        InBundleFolder(("_scene_init_log" + G.logfile_suffix + ".txt").c_str());
}

void QOZ_APP_Make_Scene_Paths_Absolute()
{
    MakeAbsolute(G.demofile);
    MakeAbsolute(G.default_scene);
    MakeAbsolute(G.error_scene);
}

void QOZ_APP_Apply_GLInfo_Mode()
{
    if (!G.glinfo)
        return;
    G.window_width = GLINFO_WINDOW_WIDTH;
    G.window_height = GLINFO_WINDOW_HEIGHT;
    G.fullscreen = false;
}

bool StopApp()
{
    if (QOZ) {
        QOZ->tracef("Stopping %s...", APP_NAME);
        QOZ->log_messages_free();
    }
    JoinVersionCheckThread();
    QOZAPP_Stop_And_Kill_Demo(G.main_demo);
    G.main_demo = nullptr;
    StopTcpServerThread(G.tcp_server_stop_wait_limit_ms);
    // A thread left running may still use the plug-ins and the engine: both stay.
    if (G.thread_left_running) {
        if (QOZ)
            QOZ->tracef("Exit from %s.", APP_NAME);
    } else {
        StopPlugins();
        UnloadPlugins();
        if (QOZ) {
            QOZ->cleanup();
            QOZ->tracef("Exit from %s.", APP_NAME);
            QOZ->cleanup_traces();
            delete QOZ;
            QOZ = nullptr;
        }
    }
    QOZAPP_ConfigFile config;
    return config.conf_save_xml(G.conf_filename.c_str());
}

int zorvane_main(int argc, char** argv)
{
    // The options are looked for in the arguments only; the engine and the log get the whole
    // line, program path included.
    const std::string arguments = JoinArguments(argc, argv);
    const std::string command_line =
        std::string(argc > 0 && argv && argv[0] ? argv[0] : "") + " " + arguments;

    InstallQuitSignals();
    ParseTraceParams(arguments.c_str());

    QOZ = new qoz::AppEngine();
    QOZ->setVersion(VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH, VERSION_BUILD);
    QOZ->set_app_name(APP_NAME);
    QOZ->set_xml_root_node_name(SCENE_ROOT_NAME);
    QOZ->set_scripting_module_lib_prefix(SCRIPT_LIB_PREFIX);

    QOZAPP_ConfigFile config;
    QOZ_APP_Init_App_Paths_OSX();
    G.conf_filename = InBundleFolder("conf.xml");
    G.init0_filename = InBundleFolder("init0.xml");

    // Each reader overwrites what the earlier ones set; a missing file changes nothing.
    config.conf_load_xml(G.conf_filename.c_str());
    config.init_load_xml(G.init0_filename.c_str());
    ParseCommandLine(arguments.c_str());

    QOZ_APP_Init_Log_Filenames();
    QOZ->init_traces(G.log_filename.c_str(), G.trace_level, G.enable_traces);
    QOZ->send_traces_to_terminal(G.console_output);
    QOZ->traces_set_header_type(1);
    QOZ->set_command_line(command_line.c_str());

    G.app_name = APP_NAME;
    LogBanner();
    QOZ_APP_Log_App_Paths_OSX();

    StartVersionCheckThread();

    if (!QOZ->init()) {
        QOZ->tracef_error("%s cannot start: the engine did not initialise.", APP_NAME);
        StopApp();
        return 1;
    }

    QOZ->log_messages_init(G.scene_init_log_filename.c_str(), G.enable_traces);
    QOZ_APP_Make_Scene_Paths_Absolute();
    LogAndSetPlatform();
    QOZ->tracef("Command line: %s", command_line.c_str());

    if (DisplayHelp(arguments.c_str())) {
        StopApp();
        return 0;
    }

    if (!G.python_home.empty())
        QOZ->tracef("Python home directory: %s", G.python_home.c_str());
    QOZ_APP_Init_python_27_plugin_filename();
    LoadPlugins();
    QOZ->load_core_image_plugins();
    StartPlugins();

    SetEngineDirectories();
    QOZ->set_forced_buffer_object_usage(G.vbo_usage, G.ibo_usage);
    QOZ_APP_Apply_GLInfo_Mode();
    QOZ->tracef("Command line: %s", command_line.c_str());
    if (G.start_tcpip_server)
        StartTcpServerThread();
    QOZ->set_lua_scripts_share_state(false);

    RunApplication();

    // The application's own shutdown has run unless the run ended early.
    if (QOZ && !G.thread_left_running)
        StopApp();
    return G.run_failed || G.thread_left_running ? 1 : 0;
}
