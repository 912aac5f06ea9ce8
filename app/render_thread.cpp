#include "app/render_thread.h"

RenderThreadFrameHook g_render_thread_frame_hook = nullptr;

// Not built yet.
void* RenderThread(void*) { return nullptr; }
bool RenderThread_Init(QOZAPP_Window*) { return false; }
bool RenderThread_Frame(QOZAPP_Window*, bool) { return false; }
bool RenderThread_Quit(QOZAPP_Window*) { return false; }
