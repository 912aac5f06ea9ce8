// Interface of the OpenCL information plug-in. Platforms and devices are addressed by index
// (the device index within its platform); text outputs are caller buffers that receive at
// most 127 characters. Indexes out of range answer false, 0 or null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/plugin.h"

namespace vyk {

class OpenCLPlugin : public Plugin {
public:
    OpenCLPlugin();
    ~OpenCLPlugin() override;

    virtual bool get_num_platforms(unsigned* count) = 0;
    virtual bool get_platform_info(unsigned platform, char* vendor, char* name, char* version) = 0;
    virtual bool get_num_devices(unsigned platform, unsigned* count) = 0;
    virtual bool get_device_info(unsigned platform, unsigned device, char* vendor, char* name,
                                 char* version, char* driver_version) = 0;
    // 1 GPU, 2 CPU, 4 any other device.
    virtual bool get_device_type(unsigned platform, unsigned device, int* type) = 0;
    virtual bool get_device_compute_units_info(unsigned platform, unsigned device,
                                               unsigned* compute_units, unsigned* clock_mhz,
                                               unsigned* units_times_clock) = 0;
    virtual size_t get_device_num_extensions(unsigned platform, unsigned device) = 0;
    virtual const char* get_device_extension(unsigned platform, unsigned device,
                                             size_t index) = 0;
    // Bytes.
    virtual uint64_t get_device_global_mem_size(unsigned platform, unsigned device) = 0;
    virtual uint64_t get_device_local_mem_size(unsigned platform, unsigned device) = 0;
    virtual bool get_device_image2d_max_size(unsigned platform, unsigned device, size_t* width,
                                             size_t* height) = 0;
    virtual bool get_device_image3d_max_size(unsigned platform, unsigned device, size_t* width,
                                             size_t* height, size_t* depth) = 0;
    virtual unsigned get_device_max_samplers(unsigned platform, unsigned device) = 0;
};

}  // namespace vyk
