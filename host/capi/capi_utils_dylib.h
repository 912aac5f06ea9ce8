// The script API's user libraries: a scene's own native code (host/capi/qoz_dylib.h lists its
// entry points), loaded by file name, driven through its entry points and unloaded by id. The
// code runs in the program as the program's own, with nothing between it and the process.
//
// Libraries are listed once for the whole process, whatever window loaded them; one that is
// never unloaded stays loaded until the process ends. Calls may come from several render
// threads at once: unloading a library that another thread is calling into takes it out of the
// list at once, and it is closed when the last call into it returns.
#pragma once

#include "host/base/export.h"

extern "C" {

// Hands the file name to the loader as it stands (the loader's own search for a name without a
// slash). Logs the load, then "found" or "NOT found" for each of the six entry points; a
// library with none of them still loads. 0, logging the loader's error text, when the loader
// refuses it; 0 without a message for a null name or a missing core or window. The id goes out
// when the pointer is given.
QOZ_API int qoz_utils_dylib_load(int window_id, const char* filename, int* dylib_id);
// 0 for an id that names no loaded library, or a missing core or window.
QOZ_API int qoz_utils_dylib_unload(int window_id, int dylib_id);

// Each call below answers 0 for an id that names no loaded library, else 1 with the entry
// point's own answer written through `result` when given: 0 when the library lacks the entry
// point.

// Gives the start entry point the window's OpenGL context; 0 also without the core or window.
QOZ_API int qoz_utils_dylib_start(int window_id, int dylib_id, int value1, int value2,
                                  const char* message, int* result);
// The window id of these is not used: any one will do.
QOZ_API int qoz_utils_dylib_stop(int window_id, int dylib_id, const char* message, int* result);
QOZ_API int qoz_utils_dylib_frame(int window_id, int dylib_id, float time, const char* message,
                                  int* result);
QOZ_API int qoz_utils_dylib_resize(int window_id, int dylib_id, int width, int height,
                                   const char* message, int* result);
QOZ_API int qoz_utils_dylib_set_message(int window_id, int dylib_id, const char* message,
                                        int* result);
// The library's text, or null for an unknown id or a library without the entry point.
QOZ_API const char* qoz_utils_dylib_get_message(int window_id, int dylib_id);

}  // extern "C"
