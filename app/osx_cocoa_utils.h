// The window shell of the program, over the platform layer: the platform window and views of
// every host window, the worker window, titles, positions, the mouse, and the small services
// with which the program talks to the user and to the desktop (message boxes, log lines,
// opening files and URLs, the home folder, the quit request, the menu actions).
//
// Every window operation takes the host window record and answers false (doing nothing) for a
// null record. Windows are made and destroyed on the video thread: calls from other threads
// are posted there and wait for it (the main loop and every main-thread wait serve the posts).
#pragma once

#include "app/window_structure.h"

// ---- Windows ----
// Makes the window (hidden, without content) and its delegate. `x`, `y` of -1 centre it on the
// main screen; otherwise they place the content area's top-left corner from the screen's.
// A fullscreen window is borderless over the whole desktop. `has_shared_name` and `reserved`
// are accepted and not used.
bool QOZAPP_CreateWindow_OSX(QOZAPP_Window* window, int width, int height, int x, int y,
                             bool fullscreen, bool has_shared_name, bool reserved,
                             bool resizable, float alpha);
// A hidden 16 x 16 window that only lends its view to a GL context; never shown.
bool QOZAPP_CreateWorkerWindow_OSX(QOZAPP_Window* window);
bool QOZAPP_DestroyWindow_OSX(QOZAPP_Window* window);
// Showing the view as the window's content: true when both are there.
bool QOZAPP_Window_Init_ContentView_OSX(QOZAPP_Window* window);
bool QOZAPP_SetWindowContentView_OSX(QOZAPP_Window* window);
// The second view, for the wait screen: a borderless window of that size over the first.
bool QOZAPP_CreateView2_OSX(QOZAPP_Window* window, int width, int height);
bool QOZAPP_SetWindowContentView2_OSX(QOZAPP_Window* window);
bool QOZAPP_DestroyView2_OSX(QOZAPP_Window* window);
// Hides the window: it has no content left to show.
bool QOZAPP_Window_SetContentView_NULL_OSX(QOZAPP_Window* window);
// Nothing to do: a context keeps its view. True for a record.
bool QOZAPP_Window_ContextDrawable_OSX(QOZAPP_Window* window);
bool QOZAPP_ShowWindow_OSX(QOZAPP_Window* window, bool show);
void QOZAPP_ShowWindow(QOZAPP_Window* window, bool show);
// Nothing to do: frames are presented by the context's swap. True for a record.
bool QOZAPP_Window_Display_OSX(QOZAPP_Window* window);
bool QOZAPP_Window_Flush_OSX(QOZAPP_Window* window);
// From the view's top-left corner; either pointer may be null.
bool QOZAPP_Window_GetMousePos_OSX(QOZAPP_Window* window, int* x, int* y);
// The content area's top-left corner on the screen; false without a platform window.
bool QOZAPP_GetWindowPos_OSX(QOZAPP_Window* window, int* x, int* y);
// -1, -1 when the window has no platform window.
void QOZAPP_GetWindowPos(QOZAPP_Window* window, int* x, int* y);
void OSX_SetWindowTitle_v2(QOZAPP_Window* window, const char* text);
void OSX_SetWindowTittle(platform::GLView* window, const char* text);
// Threads other than the main one need no pool here: a non-null token, released as nothing.
void* QOZAPP_AutoreleasePool_Init_OSX();
void QOZAPP_AutoreleasePool_Release_OSX(void* pool);
// Hands a view's new size to the window of the main demo that shows it; false when none does.
bool QOZAPP_UpdateWindowSize_OSX(platform::GLView* view, int width, int height);
// Logs the start of a user's resize of a window of the main demo; false when none has it.
bool QOZAPP_WindowResizeStart_OSX(platform::GLView* window);

// ---- Frame publishing ----
// One server per window, made on the first frame that has a source to publish and named after
// the window; everything runs on the window's render thread with its context current.
bool OSX_SyphonServer_Start(QOZAPP_Window* window);
// After every frame: copies the window's source render target into the server's frame.
bool OSX_SyphonServer_PublishFrame_gl3(QOZAPP_Window* window);
// Publishes the source texture itself, without a copy.
bool OSX_SyphonServer_PublishFrame(QOZAPP_Window* window);
// True when there was a server.
bool OSX_SyphonServer_Stop(QOZAPP_Window* window);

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
// To the standard error stream (the system console) and to the log.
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
