// A GPU-monitor plug-in for tests: every operation is recorded with what it was handed, and
// answers what the test set. Built into test plug-in libraries, so a test loads it as the host
// loads the real one and reads the record back through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_api/gpu_monitor.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

// One call: the operation's name, the objects it was given (null where it takes none or got
// null) and its numbers in argument order (integers, signatures and floats alike); texts and
// outputs are not kept.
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

inline void note_argument(GpuMonitorCall& call, Renderer* renderer) { call.renderer = renderer; }
inline void note_argument(GpuMonitorCall& call, RenderWindow* window)
{
    call.render_window = window;
}
inline void note_argument(GpuMonitorCall& call, FreeTypeGLPluginInterface* text_plugin)
{
    call.text_plugin = text_plugin;
}
inline void note_argument(GpuMonitorCall& call, Font* font) { call.font = font; }
inline void note_argument(GpuMonitorCall& call, GpuProgram* program) { call.program = program; }
inline void note_argument(GpuMonitorCall& call, Camera* camera) { call.camera = camera; }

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

    // Every operation of gpu_monitor_ops.def, recorded and then answered by its hook
    // `on_<name>`. The constructor sets hooks that answer from the values above; a test may
    // replace one.
#define VYK_PLUGIN_OP VYK_RECORDING_PLUGIN_OP
#include "host/plugin_api/gpu_monitor_ops.def"

private:
    CallRecorder<GpuMonitorCall> record(const char* operation)
    {
        return CallRecorder<GpuMonitorCall>(&calls, operation);
    }
    // The hooks by area.
    void answer_overlay();
    void answer_records_and_system();
    void answer_readers();

    Viewport viewport_;
};

}  // namespace vyk
