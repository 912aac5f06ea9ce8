// The script API's shared variables: named values that the scripts of every window, language
// and thread create, set and read by name, kept by the 3D core until a script kills them or
// the core stops. The store is process-wide: every function takes a window id and does not use
// it. A lookup takes the first variable of the name in creation order.
//
// Every function answers 0 without a core; all but the creators and killall also for a null
// name or when no variable has it, and every refusal leaves the outputs untouched. An array
// the variable lacks, or an index at or past its count, is no failure: a set changes nothing,
// a get writes 0, 0.0 or an empty text.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation and removal ----
// A variable with the name, the scalar values at 0 and no array; the id is written when the
// out-pointer is given. 0 for a null name.
QOZ_API int qoz_utils_shared_variable_create(int window_id, int* id, const char* name);
// The same with an array of `count` elements of the type: "integer", "float" or "string"
// (zeros or empty texts). Another type name makes no array and still answers 1. 0, nothing
// made, for a null name, a null or empty type, a count of 0 or an array that cannot be
// allocated.
QOZ_API int qoz_utils_shared_variable_create_v2(int window_id, int* id, const char* name,
                                                const char* type, unsigned long count);
// Removes and frees the first variable of the name.
QOZ_API int qoz_utils_shared_variable_kill(int window_id, const char* name);
// Frees every variable; 1, also for an empty store.
QOZ_API int qoz_utils_shared_variable_killall(int window_id);
QOZ_API int qoz_utils_shared_variable_is_exist(int window_id, const char* name);

// ---- Scalar values, each read or written whole under the store's lock ----
QOZ_API int qoz_utils_shared_variable_set_value_4f(int window_id, const char* name, float x,
                                                   float y, float z, float w);
// 0 also for a null output; writes four floats.
QOZ_API int qoz_utils_shared_variable_get_value_4f(int window_id, const char* name,
                                                   float* values);
QOZ_API int qoz_utils_shared_variable_set_value_4i(int window_id, const char* name, int x, int y,
                                                   int z, int w);
QOZ_API int qoz_utils_shared_variable_get_value_4i(int window_id, const char* name, int* values);
// 0 also for a null text.
QOZ_API int qoz_utils_shared_variable_set_value_str(int window_id, const char* name,
                                                    const char* value);
// 0 also for a null output. The text written is the calling thread's own copy, taken under
// the lock: another thread's set or kill never frees it. It stays valid until this thread's
// next text get (of either form), so the caller copies it at once.
QOZ_API int qoz_utils_shared_variable_get_value_str(int window_id, const char* name,
                                                    char** value);

// ---- Array elements ----
QOZ_API int qoz_utils_shared_variable_set_array_value_1f(int window_id, const char* name,
                                                         unsigned long index, float value);
// 0 also for a null output.
QOZ_API int qoz_utils_shared_variable_get_array_value_1f(int window_id, const char* name,
                                                         unsigned long index, float* value);
QOZ_API int qoz_utils_shared_variable_set_array_value_1i(int window_id, const char* name,
                                                         unsigned long index, int value);
QOZ_API int qoz_utils_shared_variable_get_array_value_1i(int window_id, const char* name,
                                                         unsigned long index, int* value);
// 0 also for a null text.
QOZ_API int qoz_utils_shared_variable_set_array_value_str(int window_id, const char* name,
                                                          unsigned long index,
                                                          const char* value);
// 0 also for a null output; the text written is a per-thread copy, as for the scalar text.
QOZ_API int qoz_utils_shared_variable_get_array_value_str(int window_id, const char* name,
                                                          unsigned long index, char** value);

}  // extern "C"
