// The script API's windows and input. Every function finds its window through the shared
// lookup and forwards to it. The queue, key and mouse state that other threads reach (another
// window's scripts post signals, the host's event loop writes keys and mouse) are guarded by
// the window itself: the signal queue by its lock, keys and mouse as atomic values.
#include "host/capi/capi_window.h"

#include <atomic>
#include <cstdint>

#include "core/base/key_code.h"
#include "host/capi/capi_lookup.h"
#include "host/core/input_mouse_button.h"
#include "host/scene/window_3d.h"

namespace {

using qoz::Window3D;

// The current window when the id is 0, as the lookup decides.
constexpr int CURRENT_WINDOW = 0;

// The window of that id handed to `work`, whose answer is the function's; 0 without it.
template <class Work>
int on_window(int window_id, Work work)
{
    Window3D* window = qoz::capi::window(window_id);
    return window ? work(*window) : 0;
}

template <class T>
void put_out(T* out, T value)
{
    if (out)
        *out = value;
}

// Scripts pass key codes as plain ints; a negative one becomes a code without a key.
vyk::KeyCode key_code_of(int key_code)
{
    return static_cast<vyk::KeyCode>(static_cast<uint32_t>(key_code));
}

int is_key_down(int window_id, int key_code, int* down)
{
    return on_window(window_id, [&](Window3D& window) {
        put_out(down, window.keyboard_is_key_down(key_code_of(key_code)) ? 1 : 0);
        return 1;
    });
}

int clear_key_buffer(int window_id)
{
    return on_window(window_id, [](Window3D& window) {
        return window.keyboard_clear_key_buffer() ? 1 : 0;
    });
}

// The mouse buttons whose state the host keeps.
struct MouseButton {
    int button;
    std::atomic<bool> Window3D::*down;
};

const MouseButton MOUSE_BUTTONS[] = {
    {qoz::INPUT_MOUSE_BUTTON_LEFT, &Window3D::mouse_left_button},
    {qoz::INPUT_MOUSE_BUTTON_RIGHT, &Window3D::mouse_right_button},
};

}  // namespace

extern "C" {

// ---- Windows ----

QOZ_API int QOZ_C_Window_SetBgColor(int window_id, float r, float g, float b, float a)
{
    return on_window(window_id, [&](Window3D& window) {
        window.set_bgcolor(r, g, b, a);
        return 1;
    });
}

QOZ_API int QOZ_C_Window_GetSize(int window_id, int* width, int* height)
{
    return on_window(window_id, [&](Window3D& window) {
        put_out(width, window.get_width());
        put_out(height, window.get_height());
        return 1;
    });
}

QOZ_API int qoz_window_update_size(int window_id, int width, int height)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.update_size(width, height) ? 1 : 0;
    });
}

QOZ_API int qoz_window_get_screen_size(int window_id, int* width, int* height)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.get_screen_size(width, height) ? 1 : 0;
    });
}

QOZ_API int qoz_window_set_position(int window_id, int x, int y)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.set_position(x, y) ? 1 : 0;
    });
}

QOZ_API int qoz_window_get_position(int window_id, int* x, int* y)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.get_position(x, y) ? 1 : 0;
    });
}

QOZ_API int qoz_window_set_alpha(int window_id, float)
{
    // Windows are opaque on this platform.
    return on_window(window_id, [](Window3D&) { return 0; });
}

// ---- Signals ----

QOZ_API int qoz_window3d_post_signal(int window_id, int signal)
{
    return on_window(window_id, [&](Window3D& window) {
        // Kept: posting 0 answers 1 like any post, though the window never queues it.
        window.post_signal(signal);
        return 1;
    });
}

QOZ_API int qoz_window3d_peek_signal(int window_id, int* signal)
{
    if (!signal)
        return 0;
    return on_window(window_id, [&](Window3D& window) {
        *signal = window.peek_signal();
        return 1;
    });
}

QOZ_API int qoz_window3d_get_signal(int window_id, int* signal)
{
    // Checked first: a signal taken with nowhere to write it would be lost.
    if (!signal)
        return 0;
    return on_window(window_id, [&](Window3D& window) {
        *signal = window.get_signal();
        return 1;
    });
}

// ---- Stopwatch ----

QOZ_API int qoz_window3d_timer_reset(int window_id)
{
    return on_window(window_id, [](Window3D& window) {
        window.timer_reset();
        return 1;
    });
}

QOZ_API int qoz_window3d_timer_get_milliseconds(int window_id, float* ms)
{
    if (!ms)
        return 0;
    return on_window(window_id, [&](Window3D& window) {
        *ms = window.timer_get_milliseconds();
        return 1;
    });
}

QOZ_API int qoz_window3d_timer_get_seconds(int window_id, float* s)
{
    if (!s)
        return 0;
    return on_window(window_id, [&](Window3D& window) {
        *s = window.timer_get_milliseconds() * 0.001f;
        return 1;
    });
}

// ---- Keyboard of a window ----

QOZ_API int qoz_window3d_keyboard_update_buffer(int window_id)
{
    return on_window(window_id, [](Window3D&) { return 0; });
}

QOZ_API int qoz_window3d_keyboard_clear_buffer(int window_id)
{
    return clear_key_buffer(window_id);
}

QOZ_API int qoz_window3d_keyboard_is_key_down(int window_id, int key_code, int* down)
{
    return is_key_down(window_id, key_code, down);
}

QOZ_API int qoz_window3d_keyboard_is_key_down_raw(int window_id, int virtual_key, int* down)
{
    return on_window(window_id, [&](Window3D& window) {
        // A negative key turns into an index far beyond the 256 states: never down.
        const auto key = static_cast<unsigned int>(virtual_key);
        put_out(down, window.keyboard_is_key_down_raw(key) ? 1 : 0);
        return 1;
    });
}

QOZ_API int qoz_window3d_keyboard_set_key_state(int window_id, int key_code, char state)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.keyboard_set_key_state(key_code_of(key_code), state) ? 1 : 0;
    });
}

QOZ_API int qoz_window3d_keyboard_set_virtual_key_state(int window_id, int virtual_key,
                                                        char state)
{
    return on_window(window_id, [&](Window3D& window) {
        return window.keyboard_set_virtual_key_state(virtual_key, state) ? 1 : 0;
    });
}

QOZ_API int qoz_window3d_keyboard_convert_vk_to_kc(int window_id, int virtual_key)
{
    return on_window(window_id, [&](Window3D& window) {
        return static_cast<int>(
            window.keyboard_convert_vk_to_kc(static_cast<unsigned int>(virtual_key)));
    });
}

QOZ_API int qoz_window3d_keyboard_convert_kc_to_vk(int window_id, int key_code)
{
    return on_window(window_id, [&](Window3D& window) {
        return static_cast<int>(
            window.keyboard_convert_kc_to_vk(static_cast<unsigned int>(key_code)));
    });
}

// ---- Input of the current window ----

QOZ_API int QOZ_C_Input_GetMousePos(int* x, int* y)
{
    return on_window(CURRENT_WINDOW, [&](Window3D& window) {
        put_out(x, static_cast<int>(window.mouse_x));
        put_out(y, static_cast<int>(window.mouse_y));
        return 1;
    });
}

QOZ_API int QOZ_C_Input_GetMouseWheelDelta(int* delta)
{
    return on_window(CURRENT_WINDOW, [&](Window3D& window) {
        put_out(delta, static_cast<int>(window.mouse_wheel_delta));
        return 1;
    });
}

QOZ_API int QOZ_C_Input_ResetMouseWheelDelta()
{
    return on_window(CURRENT_WINDOW, [](Window3D& window) {
        window.mouse_wheel_delta = 0;
        return 1;
    });
}

QOZ_API int QOZ_C_Input_GetMouseButtonState(int button, int* state)
{
    if (!state)
        return 0;
    return on_window(CURRENT_WINDOW, [&](Window3D& window) {
        for (const MouseButton& known : MOUSE_BUTTONS)
            if (known.button == button)
                *state = (window.*known.down) ? 1 : 0;
        return 1;
    });
}

QOZ_API int QOZ_C_Input_MouseShowCursor(int) { return 1; }

QOZ_API int qoz_input_keyboard_is_key_down(int key_code, int* down)
{
    return is_key_down(CURRENT_WINDOW, key_code, down);
}

QOZ_API int qoz_input_keyboard_clear_key_buffer() { return clear_key_buffer(CURRENT_WINDOW); }

}  // extern "C"
