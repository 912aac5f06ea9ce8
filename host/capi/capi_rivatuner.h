// The script API's readings of outside GPU monitoring tools, through the monitoring record
// `RTM` (qoz_rt_monitoring.h). Nothing connects to such a tool on this platform: connecting
// and reading fail, and the getters find no GPU.
//
// A tool is chosen by its shared-memory signature: 0x4D41484D or 0x4550484D; any other
// signature answers 0. GPU indices are checked against the record's count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/export.h"

extern "C" {

// ---- Connection: 0 on this platform ----
QOZ_API int qoz_rt_connect(uint64_t signature);
QOZ_API int qoz_rt_connect_ma();
QOZ_API int qoz_rt_connect_ep();
QOZ_API int qoz_rt_disconnect();
QOZ_API int qoz_rt_read_gpu_data(uint64_t signature);
QOZ_API int qoz_rt_read_gpu_data_ma();
QOZ_API int qoz_rt_read_gpu_data_ep();

// ---- Readings ----
// 0 for a null count.
QOZ_API int qoz_rt_get_num_gpus(size_t* count);
// At most 127 characters, terminated, into a buffer of 128 bytes; 0 for a null buffer or a GPU
// the record does not have.
QOZ_API int qoz_rt_get_gpu_name(size_t gpu, char* name);
// 0 for a null out-pointer; otherwise the value reads 0 first, so a GPU the record does not
// have answers 0 with 0 written.
QOZ_API int qoz_rt_get_gpu_core_temperature(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_mem_temperature(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_vrm_temperature(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_core_usage(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_mem_usage(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_core_clock(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_mem_clock(size_t gpu, float* value);
QOZ_API int qoz_rt_get_gpu_power(size_t gpu, float* value);
// The policy limits truncated toward zero, as the float readings.
QOZ_API int qoz_rt_get_policy_limit_power(size_t gpu, int* value);
QOZ_API int qoz_rt_get_policy_limit_temperature(size_t gpu, int* value);
QOZ_API int qoz_rt_get_policy_limit_voltage(size_t gpu, int* value);
QOZ_API int qoz_rt_get_policy_limit_overvoltage(size_t gpu, int* value);
// Each limit where a pointer is given; 0 and nothing written for a GPU the record does not
// have.
QOZ_API int qoz_rt_get_all_policy_limits(size_t gpu, int* power, int* temperature,
                                         int* voltage, int* overvoltage);
// The record's CPU readings, each where a pointer is given; the index is not used. 1.
QOZ_API int qoz_rt_get_cpu_temperature_and_usage(size_t gpu, float* temperature,
                                                 float* usage);

}  // extern "C"
