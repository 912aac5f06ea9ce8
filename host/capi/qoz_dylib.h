// The entry points of a user library: native code of a scene's own that a script loads by file
// name, starts with the window's OpenGL context, drives every frame and unloads again. Every
// entry point is optional; a library exports the ones it needs as plain C symbols under these
// names. The reserved pointers are always null. Texts are the script's (null when it gave none)
// and valid during the call only. Plain C, so that a library may be written in C.
#ifndef QOZ_DYLIB_H
#define QOZ_DYLIB_H

#ifdef __cplusplus
extern "C" {
#endif

// `gl_context` points to a variable that holds the window's OpenGL context (the renderer's
// answer for the window's render window) during the call; the context is current on the
// calling thread. The two values come from the script unchanged.
typedef int (*qoz_dylib_start_fn)(void** gl_context, int value1, int value2,
                                  const char* message, void* reserved);
typedef int (*qoz_dylib_stop_fn)(const char* message, void* reserved);
// Called on the render thread of the script's window, with its context current.
typedef int (*qoz_dylib_frame_fn)(const char* message, void* reserved, float time);
typedef int (*qoz_dylib_resize_fn)(int width, int height, const char* message, void* reserved);
typedef int (*qoz_dylib_set_message_fn)(const char* message);
// The text stays the library's; the caller copies it at once.
typedef const char* (*qoz_dylib_get_message_fn)(void);

// Exported whatever visibility the library is compiled with: the host finds them by name.
#define QOZ_DYLIB_ENTRY __attribute__((visibility("default")))

QOZ_DYLIB_ENTRY int qoz_dylib_start(void** gl_context, int value1, int value2,
                                    const char* message, void* reserved);
QOZ_DYLIB_ENTRY int qoz_dylib_stop(const char* message, void* reserved);
QOZ_DYLIB_ENTRY int qoz_dylib_frame(const char* message, void* reserved, float time);
QOZ_DYLIB_ENTRY int qoz_dylib_resize(int width, int height, const char* message,
                                     void* reserved);
QOZ_DYLIB_ENTRY int qoz_dylib_set_message(const char* message);
QOZ_DYLIB_ENTRY const char* qoz_dylib_get_message(void);

#ifdef __cplusplus
}
#endif

#endif
