// The script API's windows and input: background colour and size of a 3D window, its
// stopwatch, its signal queue, its keyboard state and the mouse state of the current window.
//
// Window ids follow the lookup's rule (0 = the current window); without the window a function
// answers 0 and writes nothing. Out-pointers marked "may be null" are skipped when null; a null
// out-pointer that is not marked so refuses the call. Key codes are the engine's (`vyk::KeyCode`),
// virtual keys the keyboard state's indices 0 to 255.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Windows ----

// The colour the window is cleared with when it renders a blank frame.
QOZ_API int QOZ_C_Window_SetBgColor(int window_id, float r, float g, float b, float a);
// The render window's size, 0 by 0 without one; width and height may be null.
QOZ_API int QOZ_C_Window_GetSize(int window_id, int* width, int* height);
// Resizes the render window and lets the renderer reset its view of it; 0 without a render
// window.
QOZ_API int qoz_window_update_size(int window_id, int width, int height);
// Not available on this platform: always 0, the outputs untouched.
QOZ_API int qoz_window_get_screen_size(int window_id, int* width, int* height);
QOZ_API int qoz_window_set_position(int window_id, int x, int y);
QOZ_API int qoz_window_get_position(int window_id, int* x, int* y);
QOZ_API int qoz_window_set_alpha(int window_id, float alpha);

// ---- Signals: first in, first out, shared with scripts of any window and the host ----

// 1 whenever the window exists; the value 0 is accepted but never queued.
QOZ_API int qoz_window3d_post_signal(int window_id, int signal);
// The oldest signal, 0 for an empty queue; peek keeps it, get removes it.
QOZ_API int qoz_window3d_peek_signal(int window_id, int* signal);
QOZ_API int qoz_window3d_get_signal(int window_id, int* signal);

// ---- Stopwatch ----

QOZ_API int qoz_window3d_timer_reset(int window_id);
QOZ_API int qoz_window3d_timer_get_milliseconds(int window_id, float* ms);
QOZ_API int qoz_window3d_timer_get_seconds(int window_id, float* s);

// ---- Keyboard of a window ----

// The host's event loop keeps the states itself: there is nothing to update, always 0.
QOZ_API int qoz_window3d_keyboard_update_buffer(int window_id);
QOZ_API int qoz_window3d_keyboard_clear_buffer(int window_id);
// A key counts as down only when its state byte is exactly 1; down may be null.
QOZ_API int qoz_window3d_keyboard_is_key_down(int window_id, int key_code, int* down);
QOZ_API int qoz_window3d_keyboard_is_key_down_raw(int window_id, int virtual_key, int* down);
// 0 for a key code the keyboard has no virtual key for: nothing is stored then.
QOZ_API int qoz_window3d_keyboard_set_key_state(int window_id, int key_code, char state);
// The virtual key is taken modulo 256.
QOZ_API int qoz_window3d_keyboard_set_virtual_key_state(int window_id, int virtual_key,
                                                        char state);
// The conversions answer the converted code itself, 0 when there is none or no window.
QOZ_API int qoz_window3d_keyboard_convert_vk_to_kc(int window_id, int virtual_key);
QOZ_API int qoz_window3d_keyboard_convert_kc_to_vk(int window_id, int key_code);

// ---- Input of the current window ----

// The last position the host reported; x and y may be null.
QOZ_API int QOZ_C_Input_GetMousePos(int* x, int* y);
// The delta of the last wheel event, 0 before one or after a reset; delta may be null.
QOZ_API int QOZ_C_Input_GetMouseWheelDelta(int* delta);
QOZ_API int QOZ_C_Input_ResetMouseWheelDelta();
// Button 1 is the left, 2 the right button; any other button writes nothing and answers 1.
QOZ_API int QOZ_C_Input_GetMouseButtonState(int button, int* state);
// The cursor is the platform's to show: 1, nothing done, no window needed.
QOZ_API int QOZ_C_Input_MouseShowCursor(int show);
QOZ_API int qoz_input_keyboard_is_key_down(int key_code, int* down);
QOZ_API int qoz_input_keyboard_clear_key_buffer();

}  // extern "C"
