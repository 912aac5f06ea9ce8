#include "tests/support/recording_gpu_monitor.h"

#include <cstring>
#include <utility>

namespace vyk {

RecordingGpuMonitor::RecordingGpuMonitor() = default;
RecordingGpuMonitor::~RecordingGpuMonitor() = default;

std::vector<GpuMonitorCall> RecordingGpuMonitor::calls_of(const std::string& operation) const
{
    std::vector<GpuMonitorCall> found;
    for (const GpuMonitorCall& call : calls)
        if (call.operation == operation)
            found.push_back(call);
    return found;
}

void RecordingGpuMonitor::set_two_gpus_with_distinct_readings()
{
    gpus.resize(2);
    GPU& gpu = gpus[1];
    gpu.vendor_id = 0x10DE;
    gpu.device_id = 0x2684;
    gpu.subsystem_vendor_id = 0x1043;
    gpu.subsystem_device_id = 0x889D;
    strcpy(gpu.name, "GeForce RTX 4090");
    strcpy(gpu.codename, "AD102");
    gpu.num_cores = 16384;
    strcpy(gpu.driver_version_part1, "550");
    strcpy(gpu.driver_texts[2], "54.14");
    gpu.core_clock = 2520;
    gpu.memory_clock = 1313;
    gpu.fan_speed_percent = 35;
    gpu.fan_speed_rpm = 1200;
    gpu.core_temperature.current = 61;
    gpu.memory_temperature.current = 72;
    gpu.third_temperature.current = 65;
    gpu.vrm_temperature.current = 58;
    gpu.core_usage = 97;
    gpu.memory_usage = 40;
    gpu.usages_more[0] = 12;
    gpu.usages_more[1] = 3;
    gpu.voltage = 1.0625f;
    gpu.power_percent = 85;
    gpu.power_value = 380;
    gpu.power_target_min_percent = 10;
    gpu.power_target_min_value = 45;
    gpu.power_target_max_percent = 133;
    gpu.power_target_max_value = 600;
    gpu.power_target_default_percent = 100;
    gpu.power_target_default_value = 450;
    gpu.power_target_percent = 90;
    gpu.power_target_value = 405;
    gpu.policy_power = 1;
    gpu.policy_temperature = 2;
    gpu.policy_voltage = 3;
    gpu.policy_overvoltage = 4;
}

size_t RecordingGpuMonitor::count(const std::string& operation) const
{
    return calls_of(operation).size();
}

GpuMonitorCall& RecordingGpuMonitor::record(const char* operation, std::vector<double> numbers)
{
    GpuMonitorCall call;
    call.operation = operation;
    call.numbers = std::move(numbers);
    calls.push_back(std::move(call));
    return calls.back();
}

bool RecordingGpuMonitor::record_answer(const char* operation, std::vector<double> numbers)
{
    record(operation, std::move(numbers));
    return answer;
}

bool RecordingGpuMonitor::read_float(const char* operation, size_t index, float* value)
{
    if (!record_answer(operation, {double(index)}))
        return false;
    if (value)
        *value = 0.0f;
    return true;
}

bool RecordingGpuMonitor::read_int(const char* operation, size_t index, int* value)
{
    if (!record_answer(operation, {double(index)}))
        return false;
    if (value)
        *value = 0;
    return true;
}

// ---- Sensor updates ----

bool RecordingGpuMonitor::update_dynamic_data() { return record_answer("update_dynamic_data"); }

bool RecordingGpuMonitor::update_dynamic_data_rt(uint32_t signature)
{
    return record_answer("update_dynamic_data_rt", {double(signature)});
}

bool RecordingGpuMonitor::start_update_thread() { return record_answer("start_update_thread"); }
bool RecordingGpuMonitor::stop_update_thread() { return record_answer("stop_update_thread"); }

// ---- Overlay ----

bool RecordingGpuMonitor::graph2d_init(Renderer* renderer)
{
    record("graph2d_init").renderer = renderer;
    return answer;
}

bool RecordingGpuMonitor::graph2d_cleanup(Renderer* renderer)
{
    record("graph2d_cleanup").renderer = renderer;
    return answer;
}

void RecordingGpuMonitor::set_viewport(int x, int y, int width, int height)
{
    record("set_viewport", {double(x), double(y), double(width), double(height)});
    viewport_.set(x, y, width, height);
}

Viewport RecordingGpuMonitor::get_viewport()
{
    record("get_viewport");
    return viewport_;
}

bool RecordingGpuMonitor::draw_gpu_info_simplified(Renderer* renderer,
                                                   RenderWindow* render_window, Font* font,
                                                   int x, int y, int line_step)
{
    GpuMonitorCall& call =
        record("draw_gpu_info_simplified", {double(x), double(y), double(line_step)});
    call.renderer = renderer;
    call.render_window = render_window;
    call.font = font;
    return answer;
}

bool RecordingGpuMonitor::draw_gpu_data_v1(Renderer* renderer, int x, int y, int width,
                                           int height, bool draw_bars)
{
    record("draw_gpu_data_v1",
           {double(x), double(y), double(width), double(height), double(draw_bars)})
        .renderer = renderer;
    return answer;
}

bool RecordingGpuMonitor::draw_gpu_data_v2(Renderer* renderer, int x, int y, int width,
                                           int height, RenderWindow* render_window, Font* font)
{
    GpuMonitorCall& call =
        record("draw_gpu_data_v2", {double(x), double(y), double(width), double(height)});
    call.renderer = renderer;
    call.render_window = render_window;
    call.font = font;
    return answer;
}

bool RecordingGpuMonitor::draw_gpu_data_v3(Renderer* renderer, int x, int y, int width,
                                           int height, Font* font, GpuProgram* program,
                                           Camera* camera, float text_scale, int text_x,
                                           int text_y, int line_step)
{
    GpuMonitorCall& call =
        record("draw_gpu_data_v3", {double(x), double(y), double(width), double(height),
                                    double(text_scale), double(text_x), double(text_y),
                                    double(line_step)});
    call.renderer = renderer;
    call.font = font;
    call.program = program;
    call.camera = camera;
    return answer;
}

bool RecordingGpuMonitor::draw_gpu_data_v4(Renderer* renderer, int x, int y, int width,
                                           int height, FreeTypeGLPluginInterface* text_plugin,
                                           Font* font, GpuProgram* program, Camera* camera,
                                           float text_scale, int text_x, int text_y,
                                           int line_step)
{
    GpuMonitorCall& call =
        record("draw_gpu_data_v4", {double(x), double(y), double(width), double(height),
                                    double(text_scale), double(text_x), double(text_y),
                                    double(line_step)});
    call.renderer = renderer;
    call.text_plugin = text_plugin;
    call.font = font;
    call.program = program;
    call.camera = camera;
    return answer;
}

bool RecordingGpuMonitor::draw_gpu_data_v5(Renderer* renderer, int x, int y, int width,
                                           int height, Font* font, GpuProgram* program,
                                           Camera* camera, float text_scale, int text_x,
                                           int text_y, int line_step, bool show_usage)
{
    GpuMonitorCall& call =
        record("draw_gpu_data_v5", {double(x), double(y), double(width), double(height),
                                    double(text_scale), double(text_x), double(text_y),
                                    double(line_step), double(show_usage)});
    call.renderer = renderer;
    call.font = font;
    call.program = program;
    call.camera = camera;
    return answer;
}

void RecordingGpuMonitor::draw_set_bkg_quad_color(float r, float g, float b, float a)
{
    record("draw_set_bkg_quad_color", {r, g, b, a});
}

void RecordingGpuMonitor::draw_set_bkg_quad_vertex_color(size_t vertex, float r, float g,
                                                         float b, float a)
{
    record("draw_set_bkg_quad_vertex_color", {double(vertex), r, g, b, a});
}

void RecordingGpuMonitor::set_gpu_data_color(size_t gpu, float r, float g, float b, float a)
{
    record("set_gpu_data_color", {double(gpu), r, g, b, a});
    if (gpu < gpus.size())
        gpus[gpu].data_color.set(r, g, b, a);
}

void RecordingGpuMonitor::set_cpu_data_color(size_t curve, float r, float g, float b, float a)
{
    record("set_cpu_data_color", {double(curve), r, g, b, a});
}

// ---- GPU records ----

size_t RecordingGpuMonitor::get_num_gpus()
{
    record("get_num_gpus");
    return gpus.size();
}

GPU* RecordingGpuMonitor::get_gpu(size_t index)
{
    record("get_gpu", {double(index)});
    return index < gpus.size() ? &gpus[index] : nullptr;
}

// ---- Vendor driver controls ----

bool RecordingGpuMonitor::gpu_power_set_power_target(size_t gpu, float percent)
{
    return record_answer("gpu_power_set_power_target", {double(gpu), percent});
}

bool RecordingGpuMonitor::geforce_logo_is_illumination_supported(size_t gpu)
{
    return record_answer("geforce_logo_is_illumination_supported", {double(gpu)});
}

bool RecordingGpuMonitor::geforce_logo_set_illumination(size_t gpu, float level)
{
    return record_answer("geforce_logo_set_illumination", {double(gpu), level});
}

bool RecordingGpuMonitor::geforce_logo_get_illumination(size_t gpu, float* level)
{
    return read_float("geforce_logo_get_illumination", gpu, level);
}

bool RecordingGpuMonitor::driver_settings_get_vsync_status(int* status)
{
    if (!record_answer("driver_settings_get_vsync_status"))
        return false;
    if (status)
        *status = vsync_status;
    return true;
}

bool RecordingGpuMonitor::driver_settings_set_vsync_status(int status)
{
    return record_answer("driver_settings_set_vsync_status", {double(status)});
}

// ---- System ----

const char* RecordingGpuMonitor::get_cpu_name()
{
    record("get_cpu_name");
    return cpu_name;
}

uint64_t RecordingGpuMonitor::get_cpu_speed_mhz()
{
    record("get_cpu_speed_mhz");
    return cpu_speed_mhz;
}

uint64_t RecordingGpuMonitor::get_cpu_mem_kb()
{
    record("get_cpu_mem_kb");
    return 0;
}

uint64_t RecordingGpuMonitor::get_physical_cpu_mem_mb()
{
    record("get_physical_cpu_mem_mb");
    return physical_cpu_mem_mb;
}

uint64_t RecordingGpuMonitor::get_available_cpu_mem_kb()
{
    record("get_available_cpu_mem_kb");
    return available_cpu_mem_kb;
}

const char* RecordingGpuMonitor::get_os_name()
{
    record("get_os_name");
    return os_name;
}

// ---- OpenGL information ----

const char* RecordingGpuMonitor::opengl_get_vendor()
{
    record("opengl_get_vendor");
    return "";
}

const char* RecordingGpuMonitor::opengl_get_renderer()
{
    record("opengl_get_renderer");
    return "";
}

const char* RecordingGpuMonitor::opengl_get_version()
{
    record("opengl_get_version");
    return "";
}

int RecordingGpuMonitor::opengl_get_version_major()
{
    record("opengl_get_version_major");
    return 0;
}

int RecordingGpuMonitor::opengl_get_version_minor()
{
    record("opengl_get_version_minor");
    return 0;
}

size_t RecordingGpuMonitor::opengl_get_num_extensions()
{
    record("opengl_get_num_extensions");
    return 0;
}

const char* RecordingGpuMonitor::opengl_get_extension(size_t index)
{
    record("opengl_get_extension", {double(index)});
    return nullptr;
}

bool RecordingGpuMonitor::opengl_init(Renderer* renderer, RenderWindow* render_window)
{
    GpuMonitorCall& call = record("opengl_init");
    call.renderer = renderer;
    call.render_window = render_window;
    return answer;
}

bool RecordingGpuMonitor::opengl_get_capability_4i(const char* name, int* x, int* y, int* z,
                                                   int* w)
{
    record("opengl_get_capability_4i");
    (void)name;
    for (int* out : {x, y, z, w})
        if (out)
            *out = 0;
    return true;
}

// ---- Shared-memory record ----

bool RecordingGpuMonitor::rt_init(uint32_t signature)
{
    return record_answer("rt_init", {double(signature)});
}

bool RecordingGpuMonitor::rt_cleanup() { return record_answer("rt_cleanup"); }

bool RecordingGpuMonitor::rt_connect(uint32_t signature)
{
    return record_answer("rt_connect", {double(signature)});
}

bool RecordingGpuMonitor::rt_disconnect() { return record_answer("rt_disconnect"); }

bool RecordingGpuMonitor::rt_read_gpu_data(uint32_t signature)
{
    return record_answer("rt_read_gpu_data", {double(signature)});
}

bool RecordingGpuMonitor::rt_init_gpus_list() { return record_answer("rt_init_gpus_list"); }

bool RecordingGpuMonitor::rt_get_num_gpus(size_t* count)
{
    if (!record_answer("rt_get_num_gpus") || !count)
        return false;
    *count = 0;
    return true;
}

bool RecordingGpuMonitor::rt_get_gpu_name(size_t index, char* name)
{
    if (!record_answer("rt_get_gpu_name", {double(index)}) || !name)
        return false;
    name[0] = '\0';
    return true;
}

bool RecordingGpuMonitor::rt_get_gpu_core_temperature(size_t index, float* value)
{
    return read_float("rt_get_gpu_core_temperature", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_mem_temperature(size_t index, float* value)
{
    return read_float("rt_get_gpu_mem_temperature", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_vrm_temperature(size_t index, float* value)
{
    return read_float("rt_get_gpu_vrm_temperature", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_core_usage(size_t index, float* value)
{
    return read_float("rt_get_gpu_core_usage", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_mem_usage(size_t index, float* value)
{
    return read_float("rt_get_gpu_mem_usage", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_core_clock(size_t index, float* value)
{
    return read_float("rt_get_gpu_core_clock", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_mem_clock(size_t index, float* value)
{
    return read_float("rt_get_gpu_mem_clock", index, value);
}

bool RecordingGpuMonitor::rt_get_gpu_power(size_t index, float* value)
{
    return read_float("rt_get_gpu_power", index, value);
}

bool RecordingGpuMonitor::rt_get_policy_limit_power(size_t index, int* value)
{
    return read_int("rt_get_policy_limit_power", index, value);
}

bool RecordingGpuMonitor::rt_get_policy_limit_temperature(size_t index, int* value)
{
    return read_int("rt_get_policy_limit_temperature", index, value);
}

bool RecordingGpuMonitor::rt_get_policy_limit_voltage(size_t index, int* value)
{
    return read_int("rt_get_policy_limit_voltage", index, value);
}

bool RecordingGpuMonitor::rt_get_policy_limit_overvoltage(size_t index, int* value)
{
    return read_int("rt_get_policy_limit_overvoltage", index, value);
}

bool RecordingGpuMonitor::rt_get_all_policy_limits(size_t index, int* power, int* temperature,
                                                   int* voltage, int* overvoltage)
{
    if (!record_answer("rt_get_all_policy_limits", {double(index)}))
        return false;
    for (int* out : {power, temperature, voltage, overvoltage})
        if (out)
            *out = 0;
    return true;
}

bool RecordingGpuMonitor::rt_get_cpu_temperature_and_usage(size_t index, float* temperature,
                                                           float* usage)
{
    if (!record_answer("rt_get_cpu_temperature_and_usage", {double(index)}))
        return false;
    for (float* out : {temperature, usage})
        if (out)
            *out = 0.0f;
    return true;
}

}  // namespace vyk
