// The script API's GPU-monitor overlay: a window draws the GPU-monitor plug-in's graphs and
// texts of GPU load and temperature, sets their colours and viewport, refreshes the sensor data
// and asks the driver's vertical-sync setting. They run on the window's render thread.
//
// Every function answers 0 without the plug-in; those that take a window id (0: the current
// window) answer 0 without that window too. Font, GPU-program and camera ids are looked up in
// that window; an id that names nothing there reaches the plug-in as null.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// Mode 1 or 2 first hands the plug-in's reader of an outside monitoring tool that tool's
// shared-memory signature, any other positive mode 0; mode 0 or below skips the reader. Then
// builds the overlay for the window's renderer and answers whether it exists.
QOZ_API int qoz_gpu_monitor_init(int window_id, int mode);
// Disconnects the reader and releases the overlay; the release's answer.
QOZ_API int qoz_gpu_monitor_cleanup(int window_id);
// 0 for a null count.
QOZ_API int qoz_gpu_monitor_get_num_gpus(size_t* count);
QOZ_API int qoz_gpu_monitor_update_dynamic_data();
QOZ_API int qoz_gpu_monitor_set_viewport(int window_id, int x, int y, int width, int height);

// ---- Drawing: the plug-in's answers ----
// The font is required here.
QOZ_API int qoz_gpu_monitor_draw_gpu_info_simplified(int window_id, int font_id, int x, int y,
                                                     int line_step);
QOZ_API int qoz_gpu_monitor_draw_gpu_data_v1(int window_id, int x, int y, int width, int height);
QOZ_API int qoz_gpu_monitor_draw_gpu_data_v2(int window_id, int x, int y, int width, int height,
                                             int font_id);
QOZ_API int qoz_gpu_monitor_draw_gpu_data_v3(int window_id, int x, int y, int width, int height,
                                             int font_id, int gpu_program_id, int camera_id,
                                             float text_scale, int text_x, int text_y,
                                             int line_step);
// The texts go through the text plug-in: 0 without it.
QOZ_API int qoz_gpu_monitor_draw_gpu_data_v4(int window_id, int x, int y, int width, int height,
                                             int font_id, int gpu_program_id, int camera_id,
                                             float text_scale, int text_x, int text_y,
                                             int line_step);

// ---- Colours ----
// Sets the colour of that GPU's curve and texts, yet answers 0 (kept: scripts have always got
// 0 from it).
QOZ_API int qoz_gpu_monitor_set_gpu_data_color(int window_id, size_t gpu_index, float r,
                                               float g, float b, float a);
QOZ_API int qoz_gpu_monitor_set_bkg_quad_color(int window_id, float r, float g, float b,
                                               float a);
QOZ_API int qoz_gpu_monitor_set_bkg_quad_vertex_color(int window_id, size_t vertex, float r,
                                                      float g, float b, float a);

// ---- Driver settings: the plug-in's answers; the window id is not used ----
QOZ_API int qoz_gpu_monitor_driver_settings_get_vsync_status(int window_id, int* status);
QOZ_API int qoz_gpu_monitor_driver_settings_set_vsync_status(int window_id, int status);

// ---- Readings of the GPU records and the system: the `qoz_quorv_` functions ----
// They read the GPU-monitor plug-in's records (the kernel's copy of its slot) and answer 0
// without it. A GPU index selects the record the plug-in hands out: 0 for one it has not.
// Texts go into buffers of 128 bytes: at most 127 characters, terminated. The readers of
// several values write each where a pointer is given.

// Refreshes the sensor readings of every GPU; 1.
QOZ_API int qoz_quorv_update();
// 0 for a null count.
QOZ_API int qoz_quorv_get_num_gpus(size_t* count);
// 0 for a null buffer.
QOZ_API int qoz_quorv_get_gpu_fullname(size_t gpu, char* name);
QOZ_API int qoz_quorv_get_gpu_codename(size_t gpu, char* codename);
// The two driver version texts joined by a blank when both are there, else the driver's
// description when that is; else the buffer is left alone. 0 for a null buffer.
QOZ_API int qoz_quorv_get_gpu_driver(size_t gpu, char* driver);
QOZ_API int qoz_quorv_get_pci_identifiers(size_t gpu, size_t* vendor, size_t* device,
                                          size_t* subsystem_vendor, size_t* subsystem_device);
// The count widened with its sign. 0 for a null count.
QOZ_API int qoz_quorv_get_gpu_cores(size_t gpu, size_t* cores);
// Core and memory clock in MHz.
QOZ_API int qoz_quorv_get_clocks(size_t gpu, float* core, float* memory);
// Core usage, memory usage and the two further usage values.
QOZ_API int qoz_quorv_get_usages(size_t gpu, float* core, float* memory, float* fifth,
                                 float* sixth);
QOZ_API int qoz_quorv_get_fan_speed(size_t gpu, float* percent, float* rpm);
// The current core, memory, third-sensor and voltage-regulator temperatures.
QOZ_API int qoz_quorv_get_temperatures(size_t gpu, float* core, float* memory, float* third,
                                       float* vrm);
// Power pairs: percent first, then the value.
QOZ_API int qoz_quorv_gpu_power_get_current_value(size_t gpu, float* percent, float* value);
QOZ_API int qoz_quorv_gpu_power_get_min_max_default_values(size_t gpu, float* min_percent,
                                                           float* min_value,
                                                           float* max_percent,
                                                           float* max_value,
                                                           float* default_percent,
                                                           float* default_value);
QOZ_API int qoz_quorv_gpu_power_get_power_limit(size_t gpu, float* percent, float* value);
QOZ_API int qoz_quorv_get_gpu_voltage(size_t gpu, float* voltage);
// Policy 0 power, 1 temperature, 2 voltage, 3 overvoltage: its value and its name; any other
// policy answers 0 and writes nothing.
QOZ_API int qoz_quorv_get_limiting_policy(size_t gpu, size_t policy, int* value, char* name);

// ---- Controls: the plug-in's answers ----
QOZ_API int qoz_quorv_gpu_power_set_power_limit(size_t gpu, float percent);
QOZ_API int qoz_quorv_geforce_logo_is_illumination_supported(size_t gpu);
QOZ_API int qoz_quorv_geforce_logo_set_illumination(size_t gpu, float level);
QOZ_API int qoz_quorv_geforce_logo_get_illumination(size_t gpu, float* level);

// ---- The system ----
// 1 also when there is no buffer or no name to copy.
QOZ_API int qoz_quorv_get_cpu_name(char* name);
// These answer 0 for a null out-pointer.
QOZ_API int qoz_quorv_get_cpu_speed_mhz(size_t* mhz);
QOZ_API int qoz_quorv_get_cpu_mem_size_mb(unsigned long long* mb);
QOZ_API int qoz_quorv_get_cpu_mem_available_size_mb(unsigned long long* mb);
QOZ_API int qoz_quorv_get_os_name(char* name);

}  // extern "C"
