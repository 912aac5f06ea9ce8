// The wait screen: while a window's render thread compiles the scene and runs its INIT scripts,
// a thread of its own draws a progress bar and a caption into the window's second view.
#pragma once

struct QOZAPP_Window;
struct WaitscreenSurface;

// 0 when the thread started; EBUSY while the window's wait screen still runs, EINVAL for a
// null window, else the thread library's error. Only here is the stop request cleared, so a
// stop that comes before the thread looks at it is never lost.
int Start_Waitscreen_RenderThread(QOZAPP_Window* window);
// Asks the thread to end and joins it once it has released everything it made: 0 then. A
// thread never started is not joined (ESRCH). One still running after
// G.waitscreen_stop_wait_limit_ms is logged and left alone (ETIMEDOUT): detached, with
// G.thread_left_running set, so its window record must outlive the process's clean-up.
int Stop_Waitscreen_RenderThread(QOZAPP_Window* window);
// The thread body; the argument is the window record.
void* Waitscreen_RenderThread(void* window);

// ---- The thread's steps, on the calling thread ----
// Makes the renderer, the second view (shown as the window's content) with its render window
// and the font, for the window's size. False, with nothing left made and the content view
// unchanged, when the render window cannot be initialised.
bool Waitscreen_Open(QOZAPP_Window* window, WaitscreenSurface* surface);
// Draws one frame into the surface's back buffer and leaves it unshown: black, a red bar of
// `percent` (0 to 100) of the width whose lower edge is 10 pixels under the middle, and the
// caption in yellow near the top-left corner. A null caption shows the surface's idle
// caption; an empty one shows no text.
void Waitscreen_DrawFrame(const WaitscreenSurface& surface, float percent, const char* caption);
// Releases what Open made, the second view last.
void Waitscreen_Close(QOZAPP_Window* window, WaitscreenSurface* surface);

// Tests only: called on the wait-screen thread after each frame is drawn and before it is
// shown, with the surface's context current. Null in the program.
using WaitscreenFrameHook = void (*)(QOZAPP_Window* window);
extern WaitscreenFrameHook g_waitscreen_frame_hook;
