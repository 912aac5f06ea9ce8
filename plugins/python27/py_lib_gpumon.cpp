#include "plugins/python27/py_lib_gpumon.h"

#include <cstddef>

#include "host/capi/capi_gpumon.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::OutAs;
using binding::OutFrom;

namespace {

// GPU and vertex indices come as unsigned ints and reach the exports widened.
using GpumonIndex = In<unsigned int>;
// The simplified info's lines all start at the same height, and the second graph style names
// no font, so it draws without its texts.
using NoLineStep = Fixed<0>;
using NoFont = Fixed<0>;

}  // namespace

PyMethodDef PyLibQozGpumon::ROWS[] = {
    {"init", py_fn_result<qoz_gpu_monitor_init, CurrentWindow>, METH_VARARGS, ""},
    {"cleanup", on_window<qoz_gpu_monitor_cleanup>, METH_VARARGS, ""},
    {"get_num_gpus", py_fn<qoz_gpu_monitor_get_num_gpus, OutAs<size_t, unsigned int>>,
     METH_VARARGS, ""},
    {"update_dynamic_data", py_fn<qoz_gpu_monitor_update_dynamic_data>, METH_VARARGS, ""},
    {"set_viewport", on_window<qoz_gpu_monitor_set_viewport>, METH_VARARGS, ""},
    {"set_gpu_data_color", on_window<qoz_gpu_monitor_set_gpu_data_color, GpumonIndex>, METH_VARARGS,
     ""},
    {"draw_gpu_info_simplified",
     on_window<qoz_gpu_monitor_draw_gpu_info_simplified, Int, Int, Int, NoLineStep>,
     METH_VARARGS, ""},
    {"draw_gpu_data_v1", on_window<qoz_gpu_monitor_draw_gpu_data_v1>, METH_VARARGS, ""},
    {"draw_gpu_data_v2", on_window<qoz_gpu_monitor_draw_gpu_data_v2, Int, Int, Int, Int, NoFont>,
     METH_VARARGS, ""},
    {"set_bkg_quad_color", on_window<qoz_gpu_monitor_set_bkg_quad_color>, METH_VARARGS, ""},
    {"set_bkg_quad_vertex_color", on_window<qoz_gpu_monitor_set_bkg_quad_vertex_color, GpumonIndex>,
     METH_VARARGS, ""},
    // The C answer, then the status, which stays -1 when none was read.
    {"driver_settings_get_vsync_status",
     py_fn_result<qoz_gpu_monitor_driver_settings_get_vsync_status, CurrentWindow,
                  OutFrom<int, -1>>,
     METH_VARARGS, ""},
    {"driver_settings_set_vsync_status",
     py_fn_result<qoz_gpu_monitor_driver_settings_set_vsync_status, CurrentWindow>, METH_VARARGS,
     ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
