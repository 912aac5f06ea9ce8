// The script API's GPU-monitor overlay: a window draws the GPU-monitor plug-in's graphs and
// texts of GPU load and temperature, sets their colours and viewport, refreshes the sensor data
// and asks the driver's vertical-sync setting. They run on the window's render thread.
//
// Every function answers 0 without the plug-in; those that take a window id (0: the current
// window) answer 0 without that window too. Font, GPU-program and camera ids are looked up in
// that window; an id that names nothing there reaches the plug-in as null.
#pragma once

#include <cstddef>

#include "host/core/export.h"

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

}  // extern "C"
