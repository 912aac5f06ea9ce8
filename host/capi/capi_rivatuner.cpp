// The monitoring-tool readings over the record `RTM`. The record is defined here, in libqoz, so
// that every host and plug-in sees the one instance.
#include "host/capi/capi_rivatuner.h"

#include <cmath>
#include <limits>

#include "host/capi/capi_text_out.h"
#include "host/capi/qoz_rt_monitoring.h"

// Answers script queries for GPU and CPU readings out of one shared record, RTM. Most GPU getters
// pass a pointer to a float member to read(), which finds the GPU through entry() and converts the
// value to the out-pointer's type. The name and the combined policy limits use entry() directly,
// while the CPU readings come straight from the record. A getter answers 1 when it delivered and 0
// when it could not.
qozRTMonitoring RTM;

namespace {

constexpr uint64_t SIGNATURE_MA = 0x4D41484D;
constexpr uint64_t SIGNATURE_EP = 0x4550484D;

using Field = float qozRTMonitoringGpu::*;

// The record's entry of that GPU; null for one it does not have.
const qozRTMonitoringGpu* entry(size_t gpu)
{
    // The pointer is tested first, so a count without an array still gives null. With num_gpus 2,
    // indexes 0 and 1 pass and 2 gives null.
    return RTM.gpus && gpu < RTM.num_gpus ? &RTM.gpus[gpu] : nullptr;
}

int dispatch(uint64_t signature, int (*ma)(), int (*ep)())
{
    // Runs just the function paired with the signature and hands back its result; an unknown
    // signature calls neither.
    switch (signature) {
    case SIGNATURE_MA:
        return ma();
    case SIGNATURE_EP:
        return ep();
    default:
        return 0;
    }
}

// Truncated toward zero; the tool's data is not trusted to hold a value an int can take.
int truncated(float value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the largest value that passes is
    // 2147483520, which fits an int. Infinity also ends here.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    // In range by now: 71.9 gives 71 and -0.9 gives 0.
    return static_cast<int>(value);
}

// The unnamed pointer only selects the overload by the caller's out type and is not read. Float
// readings pass unchanged, int readings are truncated and clamped.
float as_value(float value, float*) { return value; }
int as_value(float value, int*) { return truncated(value); }

// The value reads 0 before the index is checked: scripts read 0 for a GPU that is not there.
template <class T>
int read(size_t gpu, T* value, Field field)
{
    if (!value)
        return 0;
    *value = 0;
    const qozRTMonitoringGpu* found = entry(gpu);
    if (!found)
        return 0;
    *value = as_value(found->*field, value);
    return 1;
}

template <class T>
void put_reading(T* out, float value)
{
    // A null out-pointer skips that one value, so callers can ask for a subset.
    if (out)
        *out = as_value(value, out);
}

}  // namespace

// ---- Connection ----

QOZ_API int qoz_rt_connect(uint64_t signature)
{
    return dispatch(signature, qoz_rt_connect_ma, qoz_rt_connect_ep);
}

QOZ_API int qoz_rt_connect_ma() { return 0; }
QOZ_API int qoz_rt_connect_ep() { return 0; }
QOZ_API int qoz_rt_disconnect() { return 0; }

QOZ_API int qoz_rt_read_gpu_data(uint64_t signature)
{
    return dispatch(signature, qoz_rt_read_gpu_data_ma, qoz_rt_read_gpu_data_ep);
}

QOZ_API int qoz_rt_read_gpu_data_ma() { return 0; }
QOZ_API int qoz_rt_read_gpu_data_ep() { return 0; }

// ---- Readings ----

QOZ_API int qoz_rt_get_num_gpus(size_t* count)
{
    if (!count)
        return 0;
    *count = RTM.num_gpus;
    return 1;
}

QOZ_API int qoz_rt_get_gpu_name(size_t gpu, char* name)
{
    // On failure the caller's buffer stays untouched, unlike the numeric getters, which write 0
    // for an absent GPU.
    const qozRTMonitoringGpu* found = entry(gpu);
    if (!name || !found)
        return 0;
    // The tool's text need not end within its field.
    char text[sizeof found->name + 1] = {};
    // The copy stops at the first zero or at the field's end. The extra zeroed byte keeps the text
    // terminated even when the name fills its field.
    for (size_t i = 0; i < sizeof found->name && found->name[i]; ++i)
        text[i] = found->name[i];
    qoz::capi::copy_text_out(name, text);
    return 1;
}

QOZ_API int qoz_rt_get_gpu_core_temperature(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::core_temperature);
}

QOZ_API int qoz_rt_get_gpu_mem_temperature(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::memory_temperature);
}

QOZ_API int qoz_rt_get_gpu_vrm_temperature(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::vrm_temperature);
}

QOZ_API int qoz_rt_get_gpu_core_usage(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::core_usage);
}

QOZ_API int qoz_rt_get_gpu_mem_usage(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::memory_usage);
}

QOZ_API int qoz_rt_get_gpu_core_clock(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::core_clock);
}

QOZ_API int qoz_rt_get_gpu_mem_clock(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::memory_clock);
}

QOZ_API int qoz_rt_get_gpu_power(size_t gpu, float* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::power);
}

QOZ_API int qoz_rt_get_policy_limit_power(size_t gpu, int* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::policy_limit_power);
}

QOZ_API int qoz_rt_get_policy_limit_temperature(size_t gpu, int* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::policy_limit_temperature);
}

QOZ_API int qoz_rt_get_policy_limit_voltage(size_t gpu, int* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::policy_limit_voltage);
}

QOZ_API int qoz_rt_get_policy_limit_overvoltage(size_t gpu, int* value)
{
    return read(gpu, value, &qozRTMonitoringGpu::policy_limit_overvoltage);
}

QOZ_API int qoz_rt_get_all_policy_limits(size_t gpu, int* power, int* temperature,
                                         int* voltage, int* overvoltage)
{
    const qozRTMonitoringGpu* found = entry(gpu);
    // For an absent GPU none of the four outputs is written, so callers must check the result
    // before using them.
    if (!found)
        return 0;
    put_reading(power, found->policy_limit_power);
    put_reading(temperature, found->policy_limit_temperature);
    put_reading(voltage, found->policy_limit_voltage);
    put_reading(overvoltage, found->policy_limit_overvoltage);
    return 1;
}

// The index is ignored: every value gives the same CPU readings, and the answer is 1 even when
// both pointers are null.
QOZ_API int qoz_rt_get_cpu_temperature_and_usage(size_t, float* temperature, float* usage)
{
    put_reading(temperature, RTM.cpu_temperature);
    put_reading(usage, RTM.cpu_usage);
    return 1;
}
