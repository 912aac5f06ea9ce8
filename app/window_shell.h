// The window shell of the program, over the platform layer: the platform window and views of
// every host window, the worker window, titles, positions and the mouse.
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
