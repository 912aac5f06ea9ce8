// The script API's artifact-scanner functions, over the outside "ArtifactScanner" plug-in,
// which checks what a window's renderer drew for rendering artifacts. The scanner has no
// objects of its own: its id is the plug-in's id, which `qoz_as_create` hands out and every
// other function requires, together with a known window. Everything answers 0 without the
// plug-in, and 1 once the plug-in was called.
#pragma once

#include "host/base/export.h"

extern "C" {

// The window is not used.
QOZ_API int qoz_as_create(int window_id, int* scanner_id);
// An unknown render target hands the plug-in none.
QOZ_API int qoz_as_set_render_target(int window_id, int scanner_id, int render_target_id);
// The plug-in's scan result goes through `result` when it is given.
QOZ_API int qoz_as_scan(int window_id, int scanner_id, int flag, unsigned* result);
QOZ_API int qoz_as_scan_threaded(int window_id, int scanner_id, int flag, unsigned* result);
QOZ_API int qoz_as_reset(int window_id, int scanner_id);
QOZ_API int qoz_as_cleanup(int window_id, int scanner_id);
}
