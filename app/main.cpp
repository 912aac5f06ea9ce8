// The host program's start-up and its whole run.
#include "app/main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/app_delegate.h"
#include "app/config_file.h"
#include "app/messages_and_menu.h"
#include "app/parse_command_line.h"
#include "app/plugins.h"
#include "app/run_report.h"
#include "app/shutdown.h"
#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "app/utils.h"
#include "app/version.h"
#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/base/replace_file.h"
#include "core/base/utils.h"
#include "core/engine/kernel.h"
#include "host/core/app_engine.h"

// ---- Start-up ----

namespace {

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
    QOZ->tracef("%s v%d.%d.%d.%d (%s@%s)", G.app_name.c_str(), QOZAPP_VERSION_MAJOR,
                QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH, QOZAPP_VERSION_BUILD, __DATE__,
                __TIME__);
    QOZ->tracef("%s", "Cross-platform tool for real-time 3D programming and demo coding");
    QOZ->tracef("%s", "Made by the Zorvane developers");
    QOZ->tracef("Homepage: %s", HOMEPAGE);
    QOZ->tracef("%s is starting up...", QOZAPP_APP_NAME);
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
    QOZ->tracef("%s executable path: %s", QOZAPP_APP_NAME, exe_path.c_str());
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

// The logs, the settings and the score file live in the application folder: one that
// ZORVANE_APP_DIR names before it exists is made.
void MakeAppFolder()
{
    std::string reason;
    if (!MakeFolderWithParents(G.app_bundle_folder, &reason))
        ReportAppFolderNotMade(G.app_bundle_folder, reason);
}

// Only a regular file is a last run's log: a pipe, a device or a link that holds the name is
// not the program's to remove.
void RemoveLastRunsLog(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        std::remove(path.c_str());
}

// A run replaces the last run's logs, even when its trace level lets no line through or it ends
// before a scene sets up: an old file would read as this run's. With traces off there is no log
// of this run at all.
void ReplaceLastRunsLog()
{
    if (!G.enable_traces) {
        RemoveLastRunsLog(G.log_filename);
        RemoveLastRunsLog(G.scene_init_log_filename);
        return;
    }
    if (vyk::Log* log = vyk::LogMgr::get()->get_default_log())
        log->open(G.log_filename.c_str(), false);
    // Empty until a scene's set-up writes it.
    vyk::utils::replace_file_content("Scene initialisation log",
                                     G.scene_init_log_filename.c_str(), "", 0);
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
    QOZ->setVersion(QOZAPP_VERSION_MAJOR, QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH,
                    QOZAPP_VERSION_BUILD);
    QOZ->set_app_name(QOZAPP_APP_NAME);
    QOZ->set_xml_root_node_name(SCENE_ROOT_NAME);
    QOZ->set_scripting_module_lib_prefix(SCRIPT_LIB_PREFIX);

    QOZAPP_ConfigFile config;
    QOZ_APP_Init_App_Paths_OSX();
    MakeAppFolder();
    G.conf_filename = InBundleFolder("conf.xml");
    G.init0_filename = InBundleFolder("init0.xml");

    // Each reader overwrites what the earlier ones set; a missing file changes nothing.
    config.conf_load_xml(G.conf_filename.c_str());
    config.init_load_xml(G.init0_filename.c_str());
    ParseCommandLine(arguments.c_str());

    QOZ_APP_Init_Log_Filenames();
    QOZ->init_traces(G.log_filename.c_str(), G.trace_level, G.enable_traces);
    ReplaceLastRunsLog();
    QOZ->send_traces_to_terminal(G.console_output);
    QOZ->traces_set_header_type(1);
    QOZ->set_command_line(command_line.c_str());

    G.app_name = QOZAPP_APP_NAME;
    LogBanner();
    QOZ_APP_Log_App_Paths_OSX();
    ReportSettingsErrors(config.held_errors());
    ReportUnquotedSceneOption(arguments.c_str());

    StartVersionCheckThread();

    if (!QOZ->init()) {
        QOZ->tracef_error("%s cannot start: the engine did not initialise.", QOZAPP_APP_NAME);
        G.fail_run("the engine did not start");
        StopApp();
        ReportFailedRun();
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
    if (G.thread_left_running)
        G.fail_run("a thread did not end in time");
    if (!G.run_failed)
        return 0;
    ReportFailedRun();
    return 1;
}
