// The render thread of one host window: it makes the window's engine window, compiles the
// scene for it, runs its INIT scripts and then renders frame after frame until the window is
// told to stop or the program quits. It reports its progress only through the window's flags.
#pragma once

struct QOZAPP_Window;

// The thread body; the argument is the window record.
void* RenderThread(void* window);
bool RenderThread_Init(QOZAPP_Window* window);
bool RenderThread_Frame(QOZAPP_Window* window, bool swap);
bool RenderThread_Quit(QOZAPP_Window* window);

// Tests only: called on the render thread after each rendered frame, with the window's GL
// context current. Null in the program.
using RenderThreadFrameHook = void (*)(QOZAPP_Window* window);
extern RenderThreadFrameHook g_render_thread_frame_hook;
