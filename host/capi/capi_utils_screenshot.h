// The script API's screenshots and wait-screen progress bar. A screenshot saves what a window's
// colour buffer holds at the call, through the texture manager's image codecs, on the window's
// render thread with its context current. The progress bar is the percent and caption that the
// main program's wait screen shows while a window loads its scene and runs its INIT scripts.
// Window id 0 is the current window. Nothing here logs.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Screenshots: 1 when a codec wrote the file, else 0 (also without the window) ----
// The whole buffer, not flipped, as JPEG of quality 80. A relative name (absolute_path false)
// is put straight after the scene directory, which ends in "/". 0 for a null name.
QOZ_API int qoz_do_screenshot(int window_id, const char* filename, bool absolute_path);
// The whole buffer into the file as named; 0 for a null or empty name.
QOZ_API int qoz_do_screenshot_v2(int window_id, const char* filename, bool flip);
// The rectangle of the window in GL pixels (origin bottom left).
QOZ_API int qoz_do_screenshot_v3(int window_id, const char* filename, int x, int y, int width,
                                 int height, bool flip);
// The format and options go to the codecs as they are; the codec here writes JPEG whatever
// the format names.
QOZ_API int qoz_do_screenshot_v4(int window_id, const char* filename, int x, int y, int width,
                                 int height, bool flip, const char* format, const char* options);

// ---- Progress bar: the percent is kept within 0..100, NaN as 0 ----
// The current window's percent plus the increment; a caption, when given, replaces the old
// one, cut to 255 characters. Without a window nothing happens. The demo-library plug-in
// takes these two as its progress callbacks, which is why they take no window.
QOZ_API void qoz_utils_progress_bar_inc(float increment, const char* caption);
QOZ_API void qoz_utils_progress_bar_set_params(float percent, const char* caption);
// 0 without the window.
QOZ_API int qoz_utils_set_progress_bar_percent(int window_id, float percent);
// 0 for a null caption or without the window.
QOZ_API int qoz_utils_set_progress_bar_caption(int window_id, const char* caption);

}  // extern "C"
