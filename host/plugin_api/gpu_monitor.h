// The interface of the GPU-monitor plug-in (type 12, name "GpuMonitor"). The host fills its
// GPU-monitor slot with it and reaches the plug-in only through these operations. Their order
// is the plug-in's virtual table: a plug-in built against another order calls the wrong code,
// so operations are only ever appended.
//
// Counts and indexes are 64-bit; "bool" answers true for success. Texts answered are the
// plug-in's own and never null unless said so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/viewport.h"
#include "core/foundation/plugin.h"
#include "host/plugin_api/gpu.h"

namespace vyk {

class Camera;
class Font;
class FreeTypeGLPluginInterface;
class GpuProgram;
class RenderWindow;
class Renderer;

class GpuMonitor : public Plugin {
public:
    // ---- Sensor updates ----
    // False without a GPU record.
    virtual bool update_dynamic_data() = 0;
    virtual bool update_dynamic_data_rt(uint32_t signature) = 0;
    virtual bool start_update_thread() = 0;
    virtual bool stop_update_thread() = 0;

    // ---- Overlay ----
    virtual bool graph2d_init(Renderer* renderer) = 0;
    virtual bool graph2d_cleanup(Renderer* renderer) = 0;
    virtual void set_viewport(int x, int y, int width, int height) = 0;
    virtual Viewport get_viewport() = 0;
    virtual bool draw_gpu_info_simplified(Renderer* renderer, RenderWindow* render_window,
                                          Font* font, int x, int y, int line_step) = 0;
    virtual bool draw_gpu_data_v1(Renderer* renderer, int x, int y, int width, int height,
                                  bool draw_bars) = 0;
    virtual bool draw_gpu_data_v2(Renderer* renderer, int x, int y, int width, int height,
                                  RenderWindow* render_window, Font* font) = 0;
    virtual bool draw_gpu_data_v3(Renderer* renderer, int x, int y, int width, int height,
                                  Font* font, GpuProgram* program, Camera* camera,
                                  float text_scale, int text_x, int text_y, int line_step) = 0;
    virtual bool draw_gpu_data_v4(Renderer* renderer, int x, int y, int width, int height,
                                  FreeTypeGLPluginInterface* text_plugin, Font* font,
                                  GpuProgram* program, Camera* camera, float text_scale,
                                  int text_x, int text_y, int line_step) = 0;
    virtual bool draw_gpu_data_v5(Renderer* renderer, int x, int y, int width, int height,
                                  Font* font, GpuProgram* program, Camera* camera,
                                  float text_scale, int text_x, int text_y, int line_step,
                                  bool show_usage) = 0;
    virtual void draw_set_bkg_quad_color(float r, float g, float b, float a) = 0;
    virtual void draw_set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b,
                                                float a) = 0;
    virtual void set_gpu_data_color(size_t gpu, float r, float g, float b, float a) = 0;
    virtual void set_cpu_data_color(size_t curve, float r, float g, float b, float a) = 0;

    // ---- GPU records ----
    virtual size_t get_num_gpus() = 0;
    // Null for an index not below the count.
    virtual GPU* get_gpu(size_t index) = 0;

    // ---- Vendor driver controls ----
    virtual bool gpu_power_set_power_target(size_t gpu, float percent) = 0;
    virtual bool geforce_logo_is_illumination_supported(size_t gpu) = 0;
    virtual bool geforce_logo_set_illumination(size_t gpu, float level) = 0;
    virtual bool geforce_logo_get_illumination(size_t gpu, float* level) = 0;
    virtual bool driver_settings_get_vsync_status(int* status) = 0;
    virtual bool driver_settings_set_vsync_status(int status) = 0;

    // ---- System ----
    virtual const char* get_cpu_name() = 0;
    virtual uint64_t get_cpu_speed_mhz() = 0;
    virtual uint64_t get_cpu_mem_kb() = 0;
    virtual uint64_t get_physical_cpu_mem_mb() = 0;
    virtual uint64_t get_available_cpu_mem_kb() = 0;
    virtual const char* get_os_name() = 0;

    // ---- OpenGL information, captured by opengl_init ----
    virtual const char* opengl_get_vendor() = 0;
    virtual const char* opengl_get_renderer() = 0;
    virtual const char* opengl_get_version() = 0;
    virtual int opengl_get_version_major() = 0;
    virtual int opengl_get_version_minor() = 0;
    virtual size_t opengl_get_num_extensions() = 0;
    // Null for an index not below the count.
    virtual const char* opengl_get_extension(size_t index) = 0;
    virtual bool opengl_init(Renderer* renderer, RenderWindow* render_window) = 0;
    // Each output may be null.
    virtual bool opengl_get_capability_4i(const char* name, int* x, int* y, int* z,
                                          int* w) = 0;

    // ---- Shared-memory record of an outside monitoring tool ----
    virtual bool rt_init(uint32_t signature) = 0;
    virtual bool rt_cleanup() = 0;
    virtual bool rt_connect(uint32_t signature) = 0;
    virtual bool rt_disconnect() = 0;
    virtual bool rt_read_gpu_data(uint32_t signature) = 0;
    virtual bool rt_init_gpus_list() = 0;
    virtual bool rt_get_num_gpus(size_t* count) = 0;
    virtual bool rt_get_gpu_name(size_t index, char* name) = 0;
    virtual bool rt_get_gpu_core_temperature(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_mem_temperature(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_vrm_temperature(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_core_usage(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_mem_usage(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_core_clock(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_mem_clock(size_t index, float* value) = 0;
    virtual bool rt_get_gpu_power(size_t index, float* value) = 0;
    virtual bool rt_get_policy_limit_power(size_t index, int* value) = 0;
    virtual bool rt_get_policy_limit_temperature(size_t index, int* value) = 0;
    virtual bool rt_get_policy_limit_voltage(size_t index, int* value) = 0;
    virtual bool rt_get_policy_limit_overvoltage(size_t index, int* value) = 0;
    virtual bool rt_get_all_policy_limits(size_t index, int* power, int* temperature,
                                          int* voltage, int* overvoltage) = 0;
    // The index is not read: the record holds one CPU.
    virtual bool rt_get_cpu_temperature_and_usage(size_t index, float* temperature,
                                                  float* usage) = 0;
};

}  // namespace vyk
