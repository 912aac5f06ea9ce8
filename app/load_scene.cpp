#include "app/load_scene.h"

#include <cstdio>
#include <string>

#include "app/demo.h"
#include "app/demo_utils.h"
#include "app/messages_and_menu.h"
#include "app/run_report.h"
#include "app/structures.h"
#include "host/core/app_engine.h"
#include "host/scene/scene_file_checks.h"

namespace {

constexpr const char* PRODUCT_NAME = "Zorvane";

// The program's answer after a step failed: the failure reaches the exit status, and `what`
// the report at the end of the run.
bool Failed(const char* what)
{
    G.fail_run(what);
    return false;
}

// "Scene file requires Zorvane version " and the parts that the file gives, the major one
// given; an absent part shows as x from there on.
std::string RequiredVersionLine(int major, int minor, int patch, int build)
{
    std::string line = std::string("Scene file requires ") + PRODUCT_NAME + " version ";
    line += std::to_string(major);
    const struct {
        int value;
        const char* absent;
    } rest[] = {{minor, ".x.x.x"}, {patch, ".x.x"}, {build, ".x"}};
    for (const auto& part : rest) {
        if (part.value == -1)
            return line + part.absent;
        line += "." + std::to_string(part.value);
    }
    return line;
}

}  // namespace

// ---- Version check ----

bool IsVersionSupported(int major, int minor, int patch, int build)
{
    const int required[] = {major, minor, patch, build};
    const int program[] = {QOZAPP_VERSION_MAJOR, QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH,
                           QOZAPP_VERSION_BUILD};
    return qoz::SceneFileChecks::is_required_version_supported(required, program);
}

bool isRequiredVersionSupported()
{
    if (!QOZ)
        return true;
    return IsVersionSupported(QOZ->getRequiredVersionMajor(), QOZ->getRequiredVersionMinor(),
                              QOZ->getRequiredVersionPatch(), QOZ->getRequiredVersionBuild());
}

bool CheckSceneFileVersion(const char* file)
{
    if (!file)
        return false;
    if (!QOZ || !QOZ->readXmlSceneVersionRequired(file))
        return true;
    const int major = QOZ->getRequiredVersionMajor();
    const int minor = QOZ->getRequiredVersionMinor();
    const int patch = QOZ->getRequiredVersionPatch();
    const int build = QOZ->getRequiredVersionBuild();
    if (!IsVersionSupported(major, minor, patch, build)) {
        char text[256] = {};
        std::snprintf(text, sizeof text,
                      "Scene file requires %s version %d.%d.%d.%d.\n\rCurrent %s version is "
                      "%d.%d.%d.%d.\n\rLoading scene file stopped.",
                      PRODUCT_NAME, major, minor, patch, build, PRODUCT_NAME,
                      QOZAPP_VERSION_MAJOR, QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH,
                      QOZAPP_VERSION_BUILD);
        QOZAPP_MSG_BOX(nullptr, "%s", text);
        // The box's text goes to the log as information; the refusal is an error of the run.
        QOZ->tracef_error("%s: %s is not loaded, this is version %d.%d.%d.%d.",
                          RequiredVersionLine(major, minor, patch, build).c_str(), file,
                          QOZAPP_VERSION_MAJOR, QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH,
                          QOZAPP_VERSION_BUILD);
        return Failed("the scene file asks for a newer version of the program");
    }
    QOZ->tracef("Current %s version is %d.%d.%d.%d.", PRODUCT_NAME, QOZAPP_VERSION_MAJOR,
                QOZAPP_VERSION_MINOR, QOZAPP_VERSION_PATCH, QOZAPP_VERSION_BUILD);
    // A scene without a required major version asks none: the check ignores the other parts.
    if (major >= 0)
        QOZ->tracef("%s", RequiredVersionLine(major, minor, patch, build).c_str());
    return true;
}

// ---- Replacing the main demo ----

namespace {

// False when a thread of the old demo (a render thread or a script thread) had to be left
// running: a new demo beside it would share the engine with a thread that nobody controls any
// more.
bool StopAndKillMainDemo()
{
    if (QOZAPP_Demo* demo = G.main_demo.load())
        QOZAPP_Stop_And_Kill_Demo(demo);
    G.main_demo = nullptr;
    if (G.thread_left_running) {
        if (QOZ)
            QOZ->tracef_error(
                "No scene is started while a thread of the last scene is left running.");
        return Failed("a thread of the previous scene was left running");
    }
    return true;
}

}  // namespace

bool LoadSceneFile(const char* file)
{
    if (!file)
        return false;
    if (!StopAndKillMainDemo())
        return false;
    return QOZAPP_Start_Main_Demo(file);
}

bool LoadErrorScene()
{
    if (QOZ)
        QOZ->tracef("Loading error scene...");
    if (!StopAndKillMainDemo())
        return false;
    return QOZAPP_Start_Error_Demo();
}

bool LoadErrorSceneInPlaceOf(const char* file)
{
    ReportErrorSceneShown(file);
    return LoadErrorScene();
}

bool QOZAPP_Start_Main_Demo(const char* file)
{
    if (!QOZAPP_Main_Demo_Init())
        return false;
    if (!QOZAPP_Main_Demo_Load_XML(file))
        QOZAPP_Main_Demo_Load_Error_XML();
    if (QOZAPP_Main_Demo_Run())
        return true;
    QOZAPP_Stop_And_Kill_Demo(G.main_demo);
    G.main_demo = nullptr;
    return false;
}

bool QOZAPP_Start_Error_Demo()
{
    if (!QOZAPP_Main_Demo_Init())
        return false;
    QOZAPP_Main_Demo_Load_Error_XML();
    return QOZAPP_Main_Demo_Run();
}

bool QOZAPP_Start_Main_Demo_from_memory(const char* text, size_t length)
{
    if (!QOZAPP_Main_Demo_Init())
        return false;
    if (!QOZAPP_Main_Demo_Load_XML_from_memory(text, length))
        QOZAPP_Main_Demo_Load_Error_XML();
    return QOZAPP_Main_Demo_Run();
}

bool QOZAPP_Start_Main_Demo_BIN(const char* file)
{
    if (!QOZAPP_Main_Demo_Init())
        return false;
    if (!QOZAPP_Main_Demo_Import_BIN(file))
        QOZAPP_Main_Demo_Load_Error_XML();
    return QOZAPP_Main_Demo_Run();
}

bool Start_Demo_OSX_v2(const char* file)
{
    return QOZAPP_Start_Main_Demo(file && file[0] ? file : nullptr);
}

// ---- The steps ----

bool QOZAPP_Main_Demo_Init()
{
    G.main_demo = QOZAPP_Create_Demo();
    QOZAPP_Demo* demo = G.main_demo;
    if (!demo || !demo->initialize()) {
        if (QOZ)
            QOZ->tracef_error("Unable to initialize the demo.");
        return Failed("the demo could not be set up");
    }
    if (!demo->start()) {
        if (QOZ)
            QOZ->tracef_error("Unable to start the demo.");
        return Failed("the demo could not be started");
    }
    return true;
}

bool QOZAPP_Main_Demo_Load_XML(const char* file)
{
    QOZAPP_Demo* demo = G.main_demo;
    if (!demo)
        return Failed("there is no demo to load the scene into");
    G.current_demofile.clear();
    const bool named = file && file[0];
    if (!demo->load_xml_scene(named ? file : nullptr)) {
        if (QOZ)
            QOZ->tracef_error("Unable to load the XML demo file.");
        // The error scene that follows is no success, and keeps this file as it is written here.
        WriteSceneInitLog();
        ReportErrorSceneShown(named ? file : nullptr);
        return Failed("the scene file could not be loaded");
    }
    if (file)
        G.current_demofile = file;
    return true;
}

bool QOZAPP_Main_Demo_Load_XML_from_memory(const char* text, size_t length)
{
    QOZAPP_Demo* demo = G.main_demo;
    if (!demo)
        return Failed("there is no demo to load the scene into");
    if (!demo->load_xml_scene_from_memory(text, length)) {
        if (QOZ)
            QOZ->tracef_error("Unable to load the XML demo from memory.");
        WriteSceneInitLog();
        return Failed("the scene text could not be loaded");
    }
    return true;
}

bool QOZAPP_Main_Demo_Load_Error_XML()
{
    QOZAPP_Demo* demo = G.main_demo;
    if (!demo || !demo->load_error_xml_scene())
        return Failed("the error scene could not be loaded");
    return true;
}

bool QOZAPP_Main_Demo_Import_BIN(const char* /*file*/)
{
    return Failed("binary scene files are not read");
}

bool QOZAPP_Main_Demo_Run()
{
    QOZAPP_Demo* demo = G.main_demo;
    if (!demo || !demo->run())
        return Failed("the scene's windows could not be brought up");
    return true;
}

bool LoadSceneFile_BIN(const char* /*file*/) { return false; }

bool ExportSceneFile_BIN(const char* /*file*/) { return false; }
