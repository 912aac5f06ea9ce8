// An OpenCL plug-in for tests: it answers from platforms and devices the test describes, as
// the real plug-in answers from what it found at start, and records every call. Built into
// test plug-in libraries, so a test loads it as the host loads the real one and reaches it
// through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "core/plugin_api/opencl_plugin.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

struct RecordingOpenCLDevice {
    std::string vendor;
    std::string name;
    std::string version;
    std::string driver_version;
    // 1 GPU, 2 CPU, 4 any other.
    int type = 1;
    unsigned compute_units = 0;
    unsigned clock_mhz = 0;
};

struct RecordingOpenCLPlatform {
    std::string vendor;
    std::string name;
    std::string version;
    std::vector<RecordingOpenCLDevice> devices;
};

class RecordingOpenCL : public OpenCLPlugin {
public:
    RecordingOpenCL();
    ~RecordingOpenCL() override;

    // ---- What it answers from ----
    // False: the plug-in found no platform data at start.
    bool has_data = true;
    std::vector<RecordingOpenCLPlatform> platforms;

    // ---- What was called: the operation names, in order ----
    std::vector<std::string> calls;

    // Every operation of opencl_ops.def, recorded and then answered by its hook `on_<name>`.
    // The constructor sets hooks that answer from the platforms above; the others answer
    // false, 0 or null. A test may replace one.
#define VYK_PLUGIN_OP VYK_RECORDING_PLUGIN_OP
#include "core/plugin_api/opencl_ops.def"

private:
    // Records the operation's name alone.
    class Recorder {
    public:
        Recorder(std::vector<std::string>* calls, const char* name) : calls_(calls), name_(name) {}
        template <class... A>
        void operator()(const A&...)
        {
            calls_->push_back(name_);
        }

    private:
        std::vector<std::string>* calls_;
        const char* name_;
    };
    Recorder record(const char* name) { return Recorder(&calls, name); }
    void answer_platforms();
    void answer_devices();

    // Null for an index out of range.
    const RecordingOpenCLPlatform* platform_at(unsigned platform) const;
    const RecordingOpenCLDevice* device_at(unsigned platform, unsigned device) const;
};

}  // namespace vyk
