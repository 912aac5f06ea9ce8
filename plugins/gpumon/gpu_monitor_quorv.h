// The GPU monitor plug-in ("GpuMonitor", type 12): at initialisation it describes the CPU,
// memory and operating system and lists the machine's GPUs; on request it keeps a snapshot of
// the OpenGL driver. It also carries the readers of an outside monitoring tool's shared record
// (`RTM`) and the vendor driver controls, none of which has a source here: they answer failure.
// The overlay panel (graphs, bars and texts of the monitorable GPUs) is drawn by
// GpuMonitorGraphs.
//
// Everything runs on the caller's thread except the optional update thread, which only reads
// the GPU list; the list must not be rebuilt while it runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/plugin_api/gpu_monitor.h"
#include "plugins/gpumon/gpu_enumeration.h"
#include "plugins/gpumon/gpu_monitor_graphs.h"
#include "plugins/gpumon/gpu_monitor_opengl_info.h"
#include "plugins/gpumon/gpu_monitor_roots.h"

class GpuMonitorQUORV : public vyk::GpuMonitor {
public:
    static constexpr size_t TEXT_SIZE = 128;
    static constexpr uint64_t UPDATE_INTERVAL_MS = 1000;

    GpuMonitorQUORV();
    ~GpuMonitorQUORV() override;

    // Once per initialised period: system information, the GPU walk, the board names, then
    // the findings in the log.
    bool initialize() override;
    // Stops the update thread, frees the extension table and the GPU records.
    bool terminate() override;
    bool start() override;
    bool stop() override;

    // ---- Sensor updates: no sensor is read here ----
    bool update_dynamic_data() override;
    bool update_dynamic_data_rt(uint32_t signature) override;
    // False without a GPU; true at once while the thread runs. Can start again after a stop.
    bool start_update_thread() override;
    bool stop_update_thread() override;

    // ---- Overlay: drawn by the panel object ----
    bool graph2d_init(vyk::Renderer* renderer) override;
    bool graph2d_cleanup(vyk::Renderer* renderer) override;
    void set_viewport(int x, int y, int width, int height) override;
    vyk::Viewport get_viewport() override;
    bool draw_gpu_info_simplified(vyk::Renderer* renderer, vyk::RenderWindow* render_window,
                                  vyk::Font* font, int x, int y, int line_step) override;
    bool draw_gpu_data_v1(vyk::Renderer* renderer, int x, int y, int width, int height,
                          bool draw_bars) override;
    bool draw_gpu_data_v2(vyk::Renderer* renderer, int x, int y, int width, int height,
                          vyk::RenderWindow* render_window, vyk::Font* font) override;
    bool draw_gpu_data_v3(vyk::Renderer* renderer, int x, int y, int width, int height,
                          vyk::Font* font, vyk::GpuProgram* program, vyk::Camera* camera,
                          float text_scale, int text_x, int text_y, int line_step) override;
    bool draw_gpu_data_v4(vyk::Renderer* renderer, int x, int y, int width, int height,
                          vyk::FreeTypeGLPluginInterface* text_plugin, vyk::Font* font,
                          vyk::GpuProgram* program, vyk::Camera* camera, float text_scale,
                          int text_x, int text_y, int line_step) override;
    bool draw_gpu_data_v5(vyk::Renderer* renderer, int x, int y, int width, int height,
                          vyk::Font* font, vyk::GpuProgram* program, vyk::Camera* camera,
                          float text_scale, int text_x, int text_y, int line_step,
                          bool show_usage) override;
    void draw_set_bkg_quad_color(float r, float g, float b, float a) override;
    void draw_set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b,
                                        float a) override;
    void set_gpu_data_color(size_t gpu, float r, float g, float b, float a) override;
    void set_cpu_data_color(size_t curve, float r, float g, float b, float a) override;

    // ---- GPU records ----
    size_t get_num_gpus() override;
    vyk::GPU* get_gpu(size_t index) override;

    // ---- Vendor driver controls: none here; false, nothing written ----
    bool gpu_power_set_power_target(size_t gpu, float percent) override;
    bool geforce_logo_is_illumination_supported(size_t gpu) override;
    bool geforce_logo_set_illumination(size_t gpu, float level) override;
    bool geforce_logo_get_illumination(size_t gpu, float* level) override;
    bool driver_settings_get_vsync_status(int* status) override;
    bool driver_settings_set_vsync_status(int status) override;

    // ---- System ----
    const char* get_cpu_name() override;
    uint64_t get_cpu_speed_mhz() override;
    uint64_t get_cpu_mem_kb() override;
    uint64_t get_physical_cpu_mem_mb() override;
    // Always 0: free memory is not measured.
    uint64_t get_available_cpu_mem_kb() override;
    const char* get_os_name() override;

    // ---- OpenGL information ----
    const char* opengl_get_vendor() override;
    const char* opengl_get_renderer() override;
    const char* opengl_get_version() override;
    int opengl_get_version_major() override;
    int opengl_get_version_minor() override;
    size_t opengl_get_num_extensions() override;
    const char* opengl_get_extension(size_t index) override;
    bool opengl_init(vyk::Renderer* renderer, vyk::RenderWindow* render_window) override;
    bool opengl_get_capability_4i(const char* name, int* x, int* y, int* z, int* w) override;

    // ---- The outside tool's shared record ----
    bool rt_init(uint32_t signature) override;
    bool rt_cleanup() override;
    bool rt_connect(uint32_t signature) override;
    bool rt_disconnect() override;
    bool rt_read_gpu_data(uint32_t signature) override;
    bool rt_init_gpus_list() override;
    bool rt_get_num_gpus(size_t* count) override;
    bool rt_get_gpu_name(size_t index, char* name) override;
    bool rt_get_gpu_core_temperature(size_t index, float* value) override;
    bool rt_get_gpu_mem_temperature(size_t index, float* value) override;
    bool rt_get_gpu_vrm_temperature(size_t index, float* value) override;
    bool rt_get_gpu_core_usage(size_t index, float* value) override;
    bool rt_get_gpu_mem_usage(size_t index, float* value) override;
    bool rt_get_gpu_core_clock(size_t index, float* value) override;
    bool rt_get_gpu_mem_clock(size_t index, float* value) override;
    bool rt_get_gpu_power(size_t index, float* value) override;
    bool rt_get_policy_limit_power(size_t index, int* value) override;
    bool rt_get_policy_limit_temperature(size_t index, int* value) override;
    bool rt_get_policy_limit_voltage(size_t index, int* value) override;
    bool rt_get_policy_limit_overvoltage(size_t index, int* value) override;
    bool rt_get_all_policy_limits(size_t index, int* power, int* temperature, int* voltage,
                                  int* overvoltage) override;
    bool rt_get_cpu_temperature_and_usage(size_t index, float* temperature,
                                          float* usage) override;

    // ---- Outside the interface ----
    GpuEnumeration& gpus() { return gpus_; }
    GpuMonitorGraphs& graphs() { return graphs_; }
    size_t get_num_monitorable_gpus() const { return num_monitorable_gpus_; }
    uint32_t get_rt_signature() const { return rt_signature_; }
    // Where the machine is read; tests point these at trees they write before `initialize`.
    GpuMonitorRoots roots;

private:
    bool init_system_info();
    bool init_cpu_name();
    bool init_cpu_mem_size();
    bool init_os_name();
    void log_gpus();
    void update_thread_loop();

    bool running_ = false;
    GpuEnumeration gpus_;

    // The update thread sleeps on `update_wake_` so that a stop request ends its wait at once.
    std::mutex update_lock_;
    std::condition_variable update_wake_;
    bool update_stop_ = false;
    bool update_enabled_ = true;
    uint64_t update_interval_ms_ = UPDATE_INTERVAL_MS;
    std::thread update_thread_;

    char cpu_name_[TEXT_SIZE] = {};
    char os_name_[TEXT_SIZE] = {};
    uint64_t cpu_speed_mhz_ = 0;
    uint64_t cpu_mem_kb_ = 0;
    uint64_t physical_cpu_mem_mb_ = 0;

    size_t num_monitorable_gpus_ = 0;
    uint32_t rt_signature_ = 0;
    GpuMonitorOpenGLInfo opengl_;
    GpuMonitorGraphs graphs_{*this};
};
