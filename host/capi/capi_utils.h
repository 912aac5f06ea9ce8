// The script API's host utilities: paths, platform and version, time and sleeping, the core's
// signal and message queues, running a script by name, the next scene, the stop request,
// dropped files, the three global arrays every script shares, colour and vector helpers, the
// system services this platform offers or answers for, and the network-message queue, through
// which the live-update server hands texts from outside tools to the scripts. Texts handed out
// by pointer stay their owner's: the caller copies them at once.
#pragma once

#include <string>

#include "host/base/export.h"

extern "C" {

// ---- Paths, platform and version ----
// Each 0 only for a null out-pointer (and the scene directory also without a core).
QOZ_API int qoz_utils_get_host_app_dir(const char** dir);
QOZ_API int qoz_utils_get_scripting_libs_dir(const char** dir);
QOZ_API int qoz_utils_get_command_line(const char** text);
QOZ_API int QOZ_C_Utils_GetScenegraphDirectory(const char** dir);
// 3, Linux (1 is Windows, 2 macOS).
QOZ_API int qoz_utils_get_platform();
QOZ_API int qoz_utils_get_platform_name(const char** name);
QOZ_API int qoz_utils_is_rpi();
QOZ_API int qoz_utils_is_tinker_board();
QOZ_API int qoz_utils_is_sbc();
// 1 in a 64-bit build, which every build on this platform is.
QOZ_API int qoz_utils_is_64bit();
// Fills each output given; names as 127 characters zero-padded into 128-byte buffers. 1.
QOZ_API int qoz_utils_get_os_info(char* name, char* codename, int* major, int* minor,
                                  int* build);
// 1, each null pointer skipped.
QOZ_API int qoz_utils_get_version(int* major, int* minor, int* patch, int* build);
// At most 127 characters, zero-padded; 0 for a null buffer or when no name was set.
QOZ_API int qoz_utils_get_hw_platform(char* buffer);
// The size in bytes of one engine vertex.
QOZ_API int qoz_utils_get_vertex_size();
// Writes nothing; 1 for a buffer.
QOZ_API int qoz_utils_get_date_str(char* buffer);

// ---- Time, in seconds; 0 for a null out-pointer or without a core (window) ----
QOZ_API int qoz_utils_get_uptime(float* seconds);
QOZ_API int QOZ_C_Utils_GetElapsedTime(float* seconds);
QOZ_API int qoz_utils_get_time_step(float* seconds);
// Suspends the calling thread for that many milliseconds; the system takes the duration as a
// 32-bit count of microseconds, so a longer one is cut to its low 32 bits. 1.
QOZ_API int qoz_utils_thread_sleep(unsigned long milliseconds);

// ---- Window objects, the core's signals and messages ----
// Write null when the window or its object is missing; 0 only for a null out-pointer.
QOZ_API int QOZ_C_Utils_GetRendererPtr(int window_id, void** renderer);
QOZ_API int QOZ_C_Utils_GetRenderWindowPtr(int window_id, void** render_window);
// 0 for the signal 0, which means "none".
QOZ_API int QOZ_C_Utils_Core3DPostSignal(int signal);
// Writes the oldest signal, taken off the queue, or 0 when none waits; 1.
QOZ_API int QOZ_C_Utils_Core3DGetSignal(int* signal);
// The name kept to 127 characters; a null name is an empty one.
QOZ_API int QOZ_C_Utils_Core3DPostMessage(const char* name, float value);
// Takes the oldest message, its name into a 128-byte buffer and its value, each output only
// when given; 0 when none waits.
QOZ_API int QOZ_C_Utils_Core3DGetMessage(char* name, float* value);

// ---- Scripts, the next scene and dropped files ----
QOZ_API int QOZ_C_Utils_Core3DExecuteScript(const char* name, int window_id, bool threaded);
// Runs the scene's first script of that name once, inline or on a thread of its own (with a
// worker window sharing the window's context when asked). `extra` has no effect.
QOZ_API int qoz_utils_execute_script(const char* name, int window_id, bool threaded,
                                     bool create_worker_window, unsigned int extra);
// The host loads this scene when it next looks; a null or empty name asks for none.
QOZ_API int qoz_utils_set_new_scene_filename(const char* filename);
// Sets the stop request that the main program reads after each frame to end the running
// demo. 1.
QOZ_API int qoz_utils_stop_demo();
QOZ_API int qoz_utils_drop_files_get_num_files(unsigned long* count);
// At most 1023 characters of the path into a 1024-byte buffer, zero-filled after it.
QOZ_API int qoz_utils_drop_files_get_file_by_index(unsigned long index, char* buffer);

// ---- Global arrays, shared by every window, script and thread until the process ends ----
// An allocation with a count (and string size) of 0 keeps the array there is; else it
// replaces it by zeroed elements (texts of string size + 1 characters). 1, or 0 (logged, the
// old array kept) past the arrays' limits: 2^24 ints or floats, 64 MiB of texts.
QOZ_API int qoz_utils_global_array_int_alloc(unsigned long count);
QOZ_API int qoz_utils_global_array_float_alloc(unsigned long count);
QOZ_API int qoz_utils_global_array_char_alloc(unsigned long count, unsigned long string_size);
// 0 when the array is missing or the index is at or past its count; a getter with a null
// out-pointer answers 1 and writes nothing.
QOZ_API int qoz_utils_global_array_int_set(unsigned long index, int value);
QOZ_API int qoz_utils_global_array_int_get(unsigned long index, int* value);
QOZ_API int qoz_utils_global_array_float_set(unsigned long index, float value);
QOZ_API int qoz_utils_global_array_float_get(unsigned long index, float* value);
// Keeps at most string size - 1 characters; 0 also for a null text.
QOZ_API int qoz_utils_global_array_char_set(unsigned long index, const char* text);
// Copies string size - 1 characters, zero-padded, with no terminator when the element fills
// them: the caller passes a zeroed buffer of at least string size characters.
QOZ_API int qoz_utils_global_array_char_get(unsigned long index, char* buffer);

// ---- Colours and vectors ----
// "#rrggbb", "rrggbb", "#rgb" or "rgb" into red, green and blue in 0..1; 0, the output
// untouched, for another length.
QOZ_API int qoz_utils_hex_color_to_rgb(const char* text, float* rgb);
// The unit vector (in and out may be one array); 0, the output untouched, for a zero vector.
QOZ_API int qoz_utils_math_normalize_vec3(const float* in, float* out);
// The distance from a to b, or the length of the one vector given.
QOZ_API int qoz_utils_math_length_vec3(const float* a, const float* b, float* length);

// ---- The log ----
// Each writes the text as one line of the log, nothing for null.
// An information line, also kept among the traces a hosting program captures.
QOZ_API void qoz_utils_trace(const char* text);
// As qoz_utils_trace, but left out of the captured traces.
QOZ_API void qoz_utils_trace_v2(const char* text);
// A warning line.
QOZ_API void qoz_utils_trace_warning(const char* text);

// ---- System services ----
// Hands an http, https or file URL to the desktop's opener as one argument, never through a
// shell; 1 once handed over, 0 for any other text.
QOZ_API int qoz_utils_open_url(const char* url);
// Runs nothing: 0.
QOZ_API int qoz_utils_sys_exec(const char* command, const char* parameters,
                               const char* working_dir);
// Shown on a display; headless the text is logged instead. 1 for a text, 0 for null.
QOZ_API int qoz_utils_messagebox_info(const char* text);
QOZ_API int qoz_utils_messagebox_warning(const char* text);
QOZ_API int qoz_utils_messagebox_error(const char* text);
// No question is asked: the answer is left alone.
QOZ_API int qoz_utils_messagebox_question(const char* text, int* answer);
// File dialogs are not available here: logged, 0, the buffer untouched.
QOZ_API int qoz_utils_nfd_open_dialog(const char* filters, const char* default_path,
                                      char* path);
QOZ_API int qoz_utils_nfd_save_dialog(const char* filters, const char* default_path,
                                      char* path);
QOZ_API int qoz_utils_nfd_pick_folder(const char* default_path, char* path);
// No CPU usage readings on this platform.
QOZ_API int qoz_utils_cpu_usage_init();
QOZ_API void qoz_utils_cpu_usage_cleanup();
QOZ_API void qoz_utils_cpu_usage_update();
QOZ_API int qoz_utils_cpu_usage_get_core_count();
QOZ_API int qoz_utils_cpu_usage_get_physical_core_count();
QOZ_API float qoz_utils_cpu_usage_get_core_usage(unsigned long core_index);
QOZ_API int qoz_utils_set_thread_affinity_mask(unsigned int mask);

// ---- Network messages ----
// Texts are taken first in, first out (pop) or by position (0: the oldest); a take removes
// the text. It is copied as exactly `size` characters: zero-filled when shorter, cut with no
// terminator when it has `size` characters or more; `len` receives the copied length. A caller
// knows a cut text by a length equal to the size. Two takers never get the same text.

// Appends a copy of the text's first 255 bytes, all that a script reads of it, to the core's
// queue; 0 for a null text, without a core, or when the queue already holds its 1,024 texts
// (logged).
QOZ_API int qoz_utils_network_messages_push(const char* text);
// 0 when the queue is empty, after writing 0 to `len` when given; 0, nothing taken, for a
// null buffer.
QOZ_API int qoz_utils_network_messages_pop(char* buffer, unsigned long size, unsigned long* len);
// 1 also for a null pointer, which is left alone.
QOZ_API int qoz_utils_network_messages_get_num_(unsigned long* count);
// 0, `len` untouched, at or past the end, or for a null buffer.
QOZ_API int qoz_utils_network_messages_get_by_index(unsigned long index, char* buffer,
                                                    unsigned long size, unsigned long* len);
QOZ_API int qoz_utils_network_messages_clear();

}  // extern "C"

namespace qoz {
namespace capi {

// Runs a script by name as qoz_utils_execute_script does. An inline run refused because the
// calling thread already runs as many scripts inside one another as it may answers 0 with the
// reason in `refusal`, which the calling script raises as its error; a null `refusal` has the
// reason logged instead.
QOZ_API int execute_script(const char* name, int window_id, bool threaded,
                           bool create_worker_window, std::string* refusal);

}  // namespace capi
}  // namespace qoz
