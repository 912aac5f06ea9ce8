#include "plugins/python27/py_lib_quorv.h"

#include <cstddef>
#include <iterator>

#include "host/capi/capi_gpumon.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::OutAs;
using binding::SignedCount;
using binding::TextOut;

namespace {

// Scripts name a GPU by an int, which the exports take widened with its sign: -1 names no GPU.
using Gpu = SignedCount;
// The exports copy at most 127 characters into a cleared buffer of 128 bytes.
using GpuText = TextOut<128>;
// Identifiers and counts the record holds in 64 bits reach scripts as ints.
using SizeAsInt = OutAs<size_t, int>;

// The four limiting policies, 0 power to 3 overvoltage, each into its own state; the names go
// into one buffer nobody reads.
void all_limiting_policies(size_t gpu, int* power, int* temperature, int* voltage,
                           int* overvoltage)
{
    char name[128] = {};
    int* states[] = {power, temperature, voltage, overvoltage};
    for (size_t policy = 0; policy < std::size(states); ++policy)
        qoz_quorv_get_limiting_policy(gpu, policy, states[policy], name);
}

}  // namespace

PyMethodDef PyLibQozQuorv::ROWS[] = {
    {"update", py_fn<qoz_quorv_update>, METH_VARARGS, ""},
    {"get_num_gpus", py_fn<qoz_quorv_get_num_gpus, SizeAsInt>, METH_VARARGS, ""},
    {"get_gpu_fullname", py_fn<qoz_quorv_get_gpu_fullname, Gpu, GpuText>, METH_VARARGS, ""},
    {"get_gpu_codename", py_fn<qoz_quorv_get_gpu_codename, Gpu, GpuText>, METH_VARARGS, ""},
    {"get_gpu_driver", py_fn<qoz_quorv_get_gpu_driver, Gpu, GpuText>, METH_VARARGS, ""},
    {"get_pci_identifiers",
     py_fn<qoz_quorv_get_pci_identifiers, Gpu, SizeAsInt, SizeAsInt, SizeAsInt, SizeAsInt>,
     METH_VARARGS, ""},
    {"get_gpu_cores", py_fn<qoz_quorv_get_gpu_cores, Gpu, SizeAsInt>, METH_VARARGS, ""},
    {"get_gpu_voltage", py_fn<qoz_quorv_get_gpu_voltage, Gpu>, METH_VARARGS, ""},
    {"get_clocks", py_fn<qoz_quorv_get_clocks, Gpu>, METH_VARARGS, ""},
    {"get_usages", py_fn<qoz_quorv_get_usages, Gpu>, METH_VARARGS, ""},
    {"get_fan_speed", py_fn<qoz_quorv_get_fan_speed, Gpu>, METH_VARARGS, ""},
    {"get_temperatures", py_fn<qoz_quorv_get_temperatures, Gpu>, METH_VARARGS, ""},
    {"gpu_power_get_current_value", py_fn<qoz_quorv_gpu_power_get_current_value, Gpu>,
     METH_VARARGS, ""},
    // The pairs in the record's order: minimum, maximum, default, each percent then value.
    {"gpu_power_get_min_max_default_values",
     py_fn<qoz_quorv_gpu_power_get_min_max_default_values, Gpu>, METH_VARARGS, ""},
    {"gpu_power_get_power_limit", py_fn<qoz_quorv_gpu_power_get_power_limit, Gpu>, METH_VARARGS,
     ""},
    {"gpu_power_set_power_limit", py_fn<qoz_quorv_gpu_power_set_power_limit, Gpu>, METH_VARARGS,
     ""},
    {"geforce_logo_is_illumination_supported",
     py_fn_result<qoz_quorv_geforce_logo_is_illumination_supported, Gpu>, METH_VARARGS, ""},
    {"geforce_logo_set_illumination", py_fn<qoz_quorv_geforce_logo_set_illumination, Gpu>,
     METH_VARARGS, ""},
    {"geforce_logo_get_illumination", py_fn<qoz_quorv_geforce_logo_get_illumination, Gpu>,
     METH_VARARGS, ""},
    {"get_all_limiting_policies", py_fn<all_limiting_policies, Gpu>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
