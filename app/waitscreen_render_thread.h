// The wait screen: while a window's render thread compiles the scene and runs its INIT scripts,
// a thread of its own draws a progress bar and a caption into the window's second view.
#pragma once

struct QOZAPP_Window;

// 0 when the thread started.
int Start_Waitscreen_RenderThread(QOZAPP_Window* window);
// Returns once the thread has released everything it made; 0 when the join succeeded.
int Stop_Waitscreen_RenderThread(QOZAPP_Window* window);
// The thread body; the argument is the window record.
void* Waitscreen_RenderThread(void* window);
