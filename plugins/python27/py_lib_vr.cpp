#include "plugins/python27/py_lib_vr.h"

#include "host/capi/capi_vr.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

namespace {

using binding::CurrentWindow;
using binding::In;

// Controller indices: "I", unsigned 32 bits, widened to the export's sizes.
using Controller = In<unsigned int>;

// Each bound once, so that the second names are the same function.
constexpr PyCFunction compose = py_fn_result<qoz_openvr_compose, CurrentWindow>;
constexpr PyCFunction update_controller_transform =
    py_fn_result<qoz_openvr_update_controller_transform, CurrentWindow, Controller>;

}  // namespace

// Rows that act give back the export's 1 or 0.
PyMethodDef PyLibQozOpenVR::ROWS[] = {
    {"is_initialized", py_fn_result<qoz_openvr_is_initialized>, METH_VARARGS, ""},
    {"get_recommended_render_target_size",
     py_fn<qoz_openvr_get_recommended_render_target_size, CurrentWindow>, METH_VARARGS, ""},
    {"compose", compose, METH_VARARGS, ""},
    {"submit", compose, METH_VARARGS, ""},
    {"get_controller_button_state", py_fn<qoz_openvr_get_controller_button_state, Controller>,
     METH_VARARGS, ""},
    {"update_controllers_state", py_fn<qoz_openvr_update_controllers_state>, METH_VARARGS, ""},
    {"get_num_controllers", py_fn<qoz_openvr_get_num_controllers>, METH_VARARGS, ""},
    {"draw_controllers", py_fn_result<qoz_openvr_draw_controllers, CurrentWindow>, METH_VARARGS,
     ""},
    {"update_controller_transform", update_controller_transform, METH_VARARGS, ""},
    {"apply_controller_transform", update_controller_transform, METH_VARARGS, ""},
    {"update_cameras", py_fn_result<qoz_openvr_update_cameras, CurrentWindow>, METH_VARARGS, ""},
    {"update_cameras_v2", py_fn_result<qoz_openvr_update_cameras_v2, CurrentWindow>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
