#include "plugins/python27/py_lib_input.h"

#include "host/capi/capi_window.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;

// The module's documentation lives online: its rows carry no text of their own.
PyMethodDef PyLibQozInput::ROWS[] = {
    {"keyboard_is_key_down", py_fn<qoz_window3d_keyboard_is_key_down, CurrentWindow>,
     METH_VARARGS, ""},
    {"keyboard_update_buffer", py_fn<qoz_window3d_keyboard_update_buffer, CurrentWindow>,
     METH_VARARGS, ""},
    {"mouse_get_button_state", py_fn<QOZ_C_Input_GetMouseButtonState>, METH_VARARGS, ""},
    // One function under two names.
    {"mouse_getpos", py_fn<QOZ_C_Input_GetMousePos>, METH_VARARGS, ""},
    {"mouse_get_position", py_fn<QOZ_C_Input_GetMousePos>, METH_VARARGS, ""},
    {"mouse_get_wheel_delta", py_fn<QOZ_C_Input_GetMouseWheelDelta>, METH_VARARGS, ""},
    {"mouse_reset_wheel_delta", py_fn<QOZ_C_Input_ResetMouseWheelDelta>, METH_VARARGS, ""},
    {"mouse_show_cursor", py_fn<QOZ_C_Input_MouseShowCursor>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
