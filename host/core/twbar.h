// The tweak-bar functions through which the host program and the script libraries reach the
// on-screen tweak bars of the loaded tweak-bar plug-in. Without that plug-in each gives a fixed
// answer: false, 0 bars, -1 for the input functions and bar ids, nothing for the rest; a
// caller that tests an input result for non-zero checks qoz_twbar_get_num_bars first.
#pragma once

#include <cstdint>

#include "host/base/export.h"

extern "C" {

// ---- Life of the bars ----
QOZ_API bool qoz_twbar_init(bool core_profile);
QOZ_API bool qoz_twbar_is_initialized();
QOZ_API void qoz_twbar_terminate();
QOZ_API void qoz_twbar_resize(int width, int height);
QOZ_API void qoz_twbar_draw();

// ---- Input: non-zero when a bar took the event ----
QOZ_API int qoz_twbar_mouse_move(int x, int y);
// button: 1 right, 2 middle, any other left; state: 0 pressed, any other released.
QOZ_API int qoz_twbar_mouse_button(int button, int state);
QOZ_API int qoz_twbar_key_pressed(int key, int modifiers);

// ---- Bars and their variables ----
QOZ_API bool qoz_twbar_define(const char* definition);
QOZ_API bool qoz_twbar_create(const char* bar_name, const char* definition, int* out_bar_id);
QOZ_API bool qoz_twbar_kill(int bar_id);
QOZ_API bool qoz_twbar_add_separator(int bar_id);
QOZ_API bool qoz_twbar_add_caption(int bar_id, const char* caption);
QOZ_API bool qoz_twbar_add_var_float(int bar_id, const char* name, float value,
                                     const char* definition);
QOZ_API bool qoz_twbar_add_var_integer(int bar_id, const char* name, int value,
                                       const char* definition);
QOZ_API bool qoz_twbar_add_var_boolean(int bar_id, const char* name, bool value,
                                       const char* definition);
QOZ_API bool qoz_twbar_add_var_rgba(int bar_id, const char* name, float r, float g, float b,
                                    float a, const char* definition);
QOZ_API bool qoz_twbar_add_var_rgb(int bar_id, const char* name, float r, float g, float b,
                                   const char* definition);
QOZ_API bool qoz_twbar_add_var_dir3f(int bar_id, const char* name, float x, float y, float z,
                                     const char* definition);
QOZ_API bool qoz_twbar_add_var_quat4f(int bar_id, const char* name, float x, float y, float z,
                                      float w, const char* definition);

// ---- Reading the bars back ----
QOZ_API uint64_t qoz_twbar_get_num_bars();
QOZ_API int qoz_twbar_get_bar_id(uint64_t bar_index);
QOZ_API bool qoz_twbar_get_num_vars(int bar_id, uint64_t* out_count);
QOZ_API bool qoz_twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type);
QOZ_API bool qoz_twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name);
QOZ_API bool qoz_twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value);
QOZ_API bool qoz_twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value);
QOZ_API bool qoz_twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value);
QOZ_API bool qoz_twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw);
QOZ_API bool qoz_twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz);

}  // extern "C"
