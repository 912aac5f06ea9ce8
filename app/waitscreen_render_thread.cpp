#include "app/waitscreen_render_thread.h"

// Not built yet: no wait screen starts.
int Start_Waitscreen_RenderThread(QOZAPP_Window*) { return -1; }
int Stop_Waitscreen_RenderThread(QOZAPP_Window*) { return -1; }
void* Waitscreen_RenderThread(void*) { return nullptr; }
