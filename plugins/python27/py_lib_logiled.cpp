#include "plugins/python27/py_lib_logiled.h"

#include "host/capi/capi_logiled.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

// Each row hands its arguments on in order and gives back the export's 1 or 0.
PyMethodDef PyLibQozlogitechLedSdk::ROWS[] = {
    {"set_target", py_fn_result<qoz_logitech_led_sdk_set_target>, METH_VARARGS, ""},
    {"set_lighting", py_fn_result<qoz_logitech_led_sdk_set_lighting>, METH_VARARGS, ""},
    {"set_key_lighting", py_fn_result<qoz_logitech_led_sdk_set_key_lighting>, METH_VARARGS, ""},
    {"set_pulse_lighting", py_fn_result<qoz_logitech_led_sdk_set_pulse_lighting>, METH_VARARGS,
     ""},
    {"set_flash_lighting", py_fn_result<qoz_logitech_led_sdk_set_flash_lighting>, METH_VARARGS,
     ""},
    {"stop_effects", py_fn_result<qoz_logitech_led_sdk_stop_effects>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
