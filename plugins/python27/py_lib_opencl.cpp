#include "plugins/python27/py_lib_opencl.h"

#include "host/capi/capi_opencl.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::In;
using binding::OutAs;
using binding::TextOut;

namespace {

// Platforms and devices are named by ints that the exports take as unsigned.
using ComputeIndex = In<int>;
// Each text has a cleared buffer of its own; the exports copy at most 127 characters.
using InfoText = TextOut<128>;
// Counts and units reach scripts as ints.
using UnsignedAsInt = OutAs<unsigned, int>;

}  // namespace

// The texts come in the exports' order: vendor, name, version for a platform; vendor, name,
// device version, driver version for a device.
PyMethodDef PyLibQozOpenCL::ROWS[] = {
    {"get_num_platforms", py_fn<qoz_compute_layer_get_num_platforms, UnsignedAsInt>, METH_VARARGS,
     ""},
    {"get_platform_info",
     py_fn<qoz_compute_layer_get_platform_info, ComputeIndex, InfoText, InfoText, InfoText>,
     METH_VARARGS, ""},
    {"get_num_devices", py_fn<qoz_compute_layer_get_num_devices, ComputeIndex, UnsignedAsInt>,
     METH_VARARGS, ""},
    {"get_device_info",
     py_fn<qoz_compute_layer_get_device_info, ComputeIndex, ComputeIndex, InfoText, InfoText,
           InfoText, InfoText>,
     METH_VARARGS, ""},
    {"get_device_type", py_fn<qoz_compute_layer_get_device_type, ComputeIndex, ComputeIndex>,
     METH_VARARGS, ""},
    {"get_device_compute_units_info",
     py_fn<qoz_compute_layer_get_device_compute_units_info, ComputeIndex, ComputeIndex,
           UnsignedAsInt, UnsignedAsInt, UnsignedAsInt>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
