// An OpenCL plug-in for tests: it answers from platforms and devices the test describes, as
// the real plug-in answers from what it found at start, and records every call. Built into
// test plug-in libraries, so a test loads it as the host loads the real one and reaches it
// through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "core/plugin_api/opencl_plugin.h"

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

    bool get_num_platforms(unsigned* count) override;
    bool get_platform_info(unsigned platform, char* vendor, char* name, char* version) override;
    bool get_num_devices(unsigned platform, unsigned* count) override;
    bool get_device_info(unsigned platform, unsigned device, char* vendor, char* name,
                         char* version, char* driver_version) override;
    bool get_device_type(unsigned platform, unsigned device, int* type) override;
    bool get_device_compute_units_info(unsigned platform, unsigned device,
                                       unsigned* compute_units, unsigned* clock_mhz,
                                       unsigned* units_times_clock) override;
    size_t get_device_num_extensions(unsigned platform, unsigned device) override;
    const char* get_device_extension(unsigned platform, unsigned device, size_t index) override;
    uint64_t get_device_global_mem_size(unsigned platform, unsigned device) override;
    uint64_t get_device_local_mem_size(unsigned platform, unsigned device) override;
    bool get_device_image2d_max_size(unsigned platform, unsigned device, size_t* width,
                                     size_t* height) override;
    bool get_device_image3d_max_size(unsigned platform, unsigned device, size_t* width,
                                     size_t* height, size_t* depth) override;
    unsigned get_device_max_samplers(unsigned platform, unsigned device) override;

private:
    // Null for an index out of range.
    const RecordingOpenCLPlatform* platform_at(unsigned platform) const;
    const RecordingOpenCLDevice* device_at(unsigned platform, unsigned device) const;
};

}  // namespace vyk
