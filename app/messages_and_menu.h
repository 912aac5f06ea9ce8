// The small services with which the program talks to the user and to the desktop (message
// boxes, log lines, opening files and URLs, the home folder, the quit request) and the actions
// of the menu.
#pragma once

struct QOZAPP_Window;

// ---- Message boxes, log lines and the desktop ----
// Headless the text is only logged; on a display the box blocks until it is closed.
void OSX_MsgBox(const char* text);
void OSX_MsgBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logged at the information level, then shown as OSX_MsgBox shows it; `window` is not used.
void QOZAPP_MSG_BOX(QOZAPP_Window* window, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Logged at the error level only; `window` is not used.
void QOZAPP_MSG_BOX_ERROR(QOZAPP_Window* window, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void OSX_Log(const char* text);
// To the system's log (syslog, which the journal keeps) and to the log; never to the terminal.
void OSX_Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Hands the URL or absolute path, as one argument and through no shell, to the desktop's
// opener; false for a null or empty text and for texts the opener must not see.
bool OpenUrl(const char* url);
// $HOME; empty when it is not set.
const char* OSX_GetHomeDirectory();
void QOZAPP_PostQuiMessage();

// ---- Menu actions ----
// There is no menu bar: these are called by whoever offers the actions. None loads a scene
// itself: each posts a request that the main loop serves, or starts another program.
void ReloadSceneFile_OSX();
// The open panel is not available: logged, nothing posted.
void LoadSceneFile_OSX();
void DisplayLogFile_OSX();
void DisplayOnlineHelp_OSX();
void Display_Homepage();
void Launch_Network_Scripting_LiveUpdater();
void Launch_Network_GLSL_LiveUpdater();
