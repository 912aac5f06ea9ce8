// Message boxes, log lines, the desktop's opener, the home folder, the quit request and the
// menu actions.
#include "app/messages_and_menu.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/structures.h"
#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "host/core/app_engine.h"
#include "platform/platform_message_box.h"

namespace {

// Messages are formatted into this many bytes; longer texts are cut.
const size_t MESSAGE_SIZE = 4096;

const char* const ONLINE_HELP_URL = "https://zorvane.org/help/";
const char* const HOMEPAGE_URL = "https://zorvane.org/";
const char* const SCRIPTING_LIVE_UPDATER = "/nettools/brisvel_lua_python.app";
const char* const GLSL_LIVE_UPDATER = "/nettools/brisvel_glsl.app";

std::string format_message(const char* format, va_list args)
{
    char text[MESSAGE_SIZE] = {};
    if (format)
        vsnprintf(text, sizeof text, format, args);
    return text;
}

// The texts go to the log as they were formatted: a '%' in them is no format.
void log_information(const std::string& text)
{
    if (QOZ)
        QOZ->tracef("%s", text.c_str());
    else
        vyk::LogMgr::get()->tracef("%s", text.c_str());
}

void log_error(const std::string& text)
{
    if (QOZ)
        QOZ->tracef_error("%s", text.c_str());
    else
        vyk::LogMgr::get()->tracef_error("%s", text.c_str());
}

// The box shows on a display; headless nobody could close it, so the text is logged.
void show_box(const std::string& text, bool logged)
{
    if (!platform::show_message_box("Zorvane", text.c_str()) && !logged)
        log_information(text);
}

void launch_live_updater(const char* tool)
{
    OpenUrl((G.app_bundle_folder + tool).c_str());
}

}  // namespace

// ---- Message boxes and log lines ----

void OSX_MsgBox(const char* text)
{
    if (text)
        show_box(text, false);
}

void OSX_MsgBoxf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    show_box(text, false);
}

void QOZAPP_MSG_BOX(QOZAPP_Window* /*window*/, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    log_information(text);
    show_box(text, true);
}

void QOZAPP_MSG_BOX_ERROR(QOZAPP_Window* /*window*/, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    log_error(text);
}

void OSX_Log(const char* text)
{
    if (text)
        log_information(text);
}

void OSX_Logf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    // The system's console log is its journal, not the user's terminal: standard error is kept
    // for what the user has to act on.
    syslog(LOG_USER | LOG_INFO, "%s", text.c_str());
    log_information(text);
}

// ---- The desktop ----

bool OpenUrl(const char* url) { return vyk::utils::open_url(url); }

const char* OSX_GetHomeDirectory()
{
    const char* home = getenv("HOME");
    return home ? home : "";
}

void QOZAPP_PostQuiMessage() { G.quit.store(true, std::memory_order_release); }

// ---- Menu actions ----

void ReloadSceneFile_OSX() { G.reload_scene_request.store(true, std::memory_order_release); }

void LoadSceneFile_OSX() { log_information("Open panel - not available."); }

void DisplayLogFile_OSX() { OpenUrl(G.log_filename.c_str()); }

void DisplayOnlineHelp_OSX() { OpenUrl(ONLINE_HELP_URL); }

void Display_Homepage() { OpenUrl(HOMEPAGE_URL); }

void Launch_Network_Scripting_LiveUpdater() { launch_live_updater(SCRIPTING_LIVE_UPDATER); }

void Launch_Network_GLSL_LiveUpdater() { launch_live_updater(GLSL_LIVE_UPDATER); }
