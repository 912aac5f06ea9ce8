/*
 * Sets the hooks that let the GPU-monitor fake answer from its public fields. The constructor
 * first makes every bool operation answer `answer`, then the three area methods put more specific
 * hooks over some of them, so that order matters. Hooks read the fields at each call, which lets a
 * test change an answer at any time. They hold `this` or references to its members, so they stay
 * tied to this one object.
 */
#include "tests/support/recording_gpu_monitor.h"

#include <cstring>
#include <functional>

namespace vyk {

namespace {

// Makes `hook` answer `flag` and, when it is true, write a zero through every output that is
// not null.
template <class First, class... Output>
void zero_outputs(std::function<bool(First, Output*...)>& hook, const bool& flag)
{
    // The flag is held by reference and must outlive the hook. When it is false the outputs keep
    // what the caller had in them.
    hook = [&flag](First, Output*... outputs) {
        if (flag)
            ((outputs ? void(*outputs = Output()) : void()), ...);
        return flag;
    };
}

}  // namespace

RecordingGpuMonitor::RecordingGpuMonitor()
{
// Each row of the table becomes one call. Operations that don't answer bool pick the empty
// overload, so their hooks stay unset until an area method sets them.
#define VYK_PLUGIN_OP(result, name, params, args, table_answer)                                 \
    answer_bools_with(on_##name, answer);
#include "host/plugin_api/gpu_monitor_ops.def"
    answer_overlay();
    answer_records_and_system();
    answer_readers();
}

RecordingGpuMonitor::~RecordingGpuMonitor() = default;

// Returns copies in call order, so the result stays valid while further calls are recorded.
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
    // Only the second entry is filled in. Resizing may move the records, so pointers handed out by
    // get_gpu before this call must not be used after it.
    gpus.resize(2);
    GPU& gpu = gpus[1];
    gpu.vendor_id = 0x10DE;
    gpu.device_id = 0x2684;
    gpu.subsystem_vendor_id = 0x1043;
    gpu.subsystem_device_id = 0x889D;
    // strcpy checks no size: a longer text must still fit the record's array with its ending zero.
    // This one takes 17 bytes.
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
    // 1.0625 is 17/16, which a float holds exactly, so a test may compare it for equality.
    gpu.voltage = 1.0625f;
    gpu.power_percent = 85;
    gpu.power_value = 380;
    // The limits agree with the default of 450: 10 percent is 45, 90 percent is 405, and 600 is
    // about 133 percent.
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

void RecordingGpuMonitor::answer_overlay()
{
    on_set_viewport = [this](int x, int y, int width, int height) {
        viewport_.set(x, y, width, height);
    };
    on_get_viewport = [this] { return viewport_; };
    on_set_gpu_data_color = [this](size_t gpu, float r, float g, float b, float a) {
        // An index past the end changes nothing, though the call has already been recorded.
        if (gpu < gpus.size())
            gpus[gpu].data_color.set(r, g, b, a);
    };
}

void RecordingGpuMonitor::answer_records_and_system()
{
    on_get_num_gpus = [this] { return gpus.size(); };
    // Points into `gpus`, so adding or removing entries can invalidate it.
    on_get_gpu = [this](size_t index) { return index < gpus.size() ? &gpus[index] : nullptr; };
    on_driver_settings_get_vsync_status = [this](int* status) {
        // A null status is skipped and doesn't turn the answer into false.
        if (answer && status)
            *status = vsync_status;
        return answer;
    };
    on_get_cpu_name = [this] { return cpu_name; };
    on_get_cpu_speed_mhz = [this] { return cpu_speed_mhz; };
    on_get_physical_cpu_mem_mb = [this] { return physical_cpu_mem_mb; };
    on_get_available_cpu_mem_kb = [this] { return available_cpu_mem_kb; };
    on_get_os_name = [this] { return os_name; };
}

// The readers answer `answer` and write 0 through every output that is not null when it is
// true; the capability reader always does.
void RecordingGpuMonitor::answer_readers()
{
    // Static because the hook keeps a reference to it after this method has returned.
    static const bool always = true;
    zero_outputs(on_opengl_get_capability_4i, always);
    // The braced list needs one common hook type, so readers with another signature go in a
    // separate loop or call.
    for (auto* reader : {&on_geforce_logo_get_illumination, &on_rt_get_gpu_core_temperature,
                         &on_rt_get_gpu_mem_temperature, &on_rt_get_gpu_vrm_temperature,
                         &on_rt_get_gpu_core_usage, &on_rt_get_gpu_mem_usage,
                         &on_rt_get_gpu_core_clock, &on_rt_get_gpu_mem_clock,
                         &on_rt_get_gpu_power})
        zero_outputs(*reader, answer);
    for (auto* reader : {&on_rt_get_policy_limit_power, &on_rt_get_policy_limit_temperature,
                         &on_rt_get_policy_limit_voltage, &on_rt_get_policy_limit_overvoltage})
        zero_outputs(*reader, answer);
    zero_outputs(on_rt_get_all_policy_limits, answer);
    zero_outputs(on_rt_get_cpu_temperature_and_usage, answer);
    // These two refuse a null output.
    on_rt_get_num_gpus = [this](size_t* count) {
        if (!answer || !count)
            return false;
        *count = 0;
        return true;
    };
    on_rt_get_gpu_name = [this](size_t, char* name) {
        if (!answer || !name)
            return false;
        // The index is ignored, and one zero byte is enough for an empty name.
        name[0] = '\0';
        return true;
    };
}

}  // namespace vyk
