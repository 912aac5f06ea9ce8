// A GPU-monitor plug-in for tests: every operation is recorded with what it was handed, and
// answers what the test set. Built into test plug-in libraries, so a test loads it as the host
// loads the real one and reads the record back through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_api/gpu_monitor.h"

namespace vyk {

// One call: the operation's name, the objects it was given (null where it takes none or got
// null) and its numbers in argument order (integers, signatures and floats alike).
struct GpuMonitorCall {
    std::string operation;
    const void* renderer = nullptr;
    const void* render_window = nullptr;
    const void* text_plugin = nullptr;
    const void* font = nullptr;
    const void* program = nullptr;
    const void* camera = nullptr;
    std::vector<double> numbers;
};

class RecordingGpuMonitor : public GpuMonitor {
public:
    RecordingGpuMonitor();
    ~RecordingGpuMonitor() override;

    // ---- What was called ----
    std::vector<GpuMonitorCall> calls;
    std::vector<GpuMonitorCall> calls_of(const std::string& operation) const;
    size_t count(const std::string& operation) const;

    // ---- What it answers ----
    // Every bool operation; the out-values of the readers are written only when it is true.
    bool answer = true;
    // What driver_settings_get_vsync_status writes.
    int vsync_status = 0;
    // get_num_gpus and get_gpu answer from here.
    std::vector<GPU> gpus;
    // Two GPUs; the second (a GeForce RTX 4090) has every field the script libraries read set
    // to a value of its own, so a row that reads the wrong field shows.
    void set_two_gpus_with_distinct_readings();
    // The system readings; a text set to null is handed out as null.
    const char* cpu_name = "";
    const char* os_name = "";
    uint64_t cpu_speed_mhz = 0;
    uint64_t physical_cpu_mem_mb = 0;
    uint64_t available_cpu_mem_kb = 0;

    bool update_dynamic_data() override;
    bool update_dynamic_data_rt(uint32_t signature) override;
    bool start_update_thread() override;
    bool stop_update_thread() override;

    bool graph2d_init(Renderer* renderer) override;
    bool graph2d_cleanup(Renderer* renderer) override;
    void set_viewport(int x, int y, int width, int height) override;
    Viewport get_viewport() override;
    bool draw_gpu_info_simplified(Renderer* renderer, RenderWindow* render_window, Font* font,
                                  int x, int y, int line_step) override;
    bool draw_gpu_data_v1(Renderer* renderer, int x, int y, int width, int height,
                          bool draw_bars) override;
    bool draw_gpu_data_v2(Renderer* renderer, int x, int y, int width, int height,
                          RenderWindow* render_window, Font* font) override;
    bool draw_gpu_data_v3(Renderer* renderer, int x, int y, int width, int height, Font* font,
                          GpuProgram* program, Camera* camera, float text_scale, int text_x,
                          int text_y, int line_step) override;
    bool draw_gpu_data_v4(Renderer* renderer, int x, int y, int width, int height,
                          FreeTypeGLPluginInterface* text_plugin, Font* font,
                          GpuProgram* program, Camera* camera, float text_scale, int text_x,
                          int text_y, int line_step) override;
    bool draw_gpu_data_v5(Renderer* renderer, int x, int y, int width, int height, Font* font,
                          GpuProgram* program, Camera* camera, float text_scale, int text_x,
                          int text_y, int line_step, bool show_usage) override;
    void draw_set_bkg_quad_color(float r, float g, float b, float a) override;
    void draw_set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b,
                                        float a) override;
    void set_gpu_data_color(size_t gpu, float r, float g, float b, float a) override;
    void set_cpu_data_color(size_t curve, float r, float g, float b, float a) override;

    size_t get_num_gpus() override;
    GPU* get_gpu(size_t index) override;

    bool gpu_power_set_power_target(size_t gpu, float percent) override;
    bool geforce_logo_is_illumination_supported(size_t gpu) override;
    bool geforce_logo_set_illumination(size_t gpu, float level) override;
    bool geforce_logo_get_illumination(size_t gpu, float* level) override;
    bool driver_settings_get_vsync_status(int* status) override;
    bool driver_settings_set_vsync_status(int status) override;

    const char* get_cpu_name() override;
    uint64_t get_cpu_speed_mhz() override;
    uint64_t get_cpu_mem_kb() override;
    uint64_t get_physical_cpu_mem_mb() override;
    uint64_t get_available_cpu_mem_kb() override;
    const char* get_os_name() override;

    const char* opengl_get_vendor() override;
    const char* opengl_get_renderer() override;
    const char* opengl_get_version() override;
    int opengl_get_version_major() override;
    int opengl_get_version_minor() override;
    size_t opengl_get_num_extensions() override;
    const char* opengl_get_extension(size_t index) override;
    bool opengl_init(Renderer* renderer, RenderWindow* render_window) override;
    bool opengl_get_capability_4i(const char* name, int* x, int* y, int* z, int* w) override;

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

private:
    // Records the call and hands it back for the objects to be filled in.
    GpuMonitorCall& record(const char* operation, std::vector<double> numbers = {});
    bool record_answer(const char* operation, std::vector<double> numbers = {});
    // A float reader: records, then writes 0 through a non-null output when it answers true.
    bool read_float(const char* operation, size_t index, float* value);
    bool read_int(const char* operation, size_t index, int* value);

    Viewport viewport_;
};

}  // namespace vyk
