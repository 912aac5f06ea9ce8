#include "plugins/python27/py_lib_window.h"

#include "host/capi/capi_window.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozWindow::ROWS[] = {
    {"getsize", py_fn<QOZ_C_Window_GetSize>, METH_VARARGS,
     "(win3d_id) - Returns the size of a 3d window."},
    {"set_alpha", py_fn<qoz_window_set_alpha>, METH_VARARGS, "(win3d_id, alpha)"},
    {"set_position", py_fn<qoz_window_set_position>, METH_VARARGS, "(win3d_id, x, y)"},
    {"get_position", py_fn<qoz_window_get_position>, METH_VARARGS, "(win3d_id)"},
    {"get_screen_size", py_fn<qoz_window_get_screen_size>, METH_VARARGS, "(win3d_id)"},
    {"timer_reset", py_fn<qoz_window3d_timer_reset>, METH_VARARGS, "(win3d_id)"},
    {"timer_get_milliseconds", py_fn<qoz_window3d_timer_get_milliseconds>, METH_VARARGS,
     "(win3d_id)"},
    {"timer_get_seconds", py_fn<qoz_window3d_timer_get_seconds>, METH_VARARGS, "(win3d_id)"},
    {"keyboard_update_buffer", py_fn<qoz_window3d_keyboard_update_buffer>, METH_VARARGS,
     "(win3d_id)"},
    {"keyboard_clear_buffer", py_fn<qoz_window3d_keyboard_clear_buffer>, METH_VARARGS,
     "(win3d_id)"},
    {"keyboard_is_key_down", py_fn<qoz_window3d_keyboard_is_key_down>, METH_VARARGS,
     "(win3d_id, key)"},
    {"keyboard_is_key_down_raw", py_fn<qoz_window3d_keyboard_is_key_down_raw>, METH_VARARGS,
     "(win3d_id, key)"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
