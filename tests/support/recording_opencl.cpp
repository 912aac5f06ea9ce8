#include "tests/support/recording_opencl.h"

#include <cstring>

namespace vyk {

namespace {

// The plug-in's bounded copy: at most 127 characters, into a caller buffer of 128 that the
// caller zeroed.
void copy_text(char* out, const std::string& text)
{
    if (out)
        strncpy(out, text.c_str(), 127);
}

}  // namespace

RecordingOpenCL::RecordingOpenCL() = default;
RecordingOpenCL::~RecordingOpenCL() = default;

const RecordingOpenCLPlatform* RecordingOpenCL::platform_at(unsigned platform) const
{
    return has_data && platform < platforms.size() ? &platforms[platform] : nullptr;
}

const RecordingOpenCLDevice* RecordingOpenCL::device_at(unsigned platform, unsigned device) const
{
    const RecordingOpenCLPlatform* found = platform_at(platform);
    return found && device < found->devices.size() ? &found->devices[device] : nullptr;
}

bool RecordingOpenCL::get_num_platforms(unsigned* count)
{
    calls.push_back("get_num_platforms");
    if (!has_data || !count)
        return false;
    *count = static_cast<unsigned>(platforms.size());
    return true;
}

bool RecordingOpenCL::get_platform_info(unsigned platform, char* vendor, char* name,
                                        char* version)
{
    calls.push_back("get_platform_info");
    const RecordingOpenCLPlatform* found = platform_at(platform);
    if (!found)
        return false;
    copy_text(vendor, found->vendor);
    copy_text(name, found->name);
    copy_text(version, found->version);
    return true;
}

bool RecordingOpenCL::get_num_devices(unsigned platform, unsigned* count)
{
    calls.push_back("get_num_devices");
    const RecordingOpenCLPlatform* found = platform_at(platform);
    if (!found || !count)
        return false;
    *count = static_cast<unsigned>(found->devices.size());
    return true;
}

bool RecordingOpenCL::get_device_info(unsigned platform, unsigned device, char* vendor,
                                      char* name, char* version, char* driver_version)
{
    calls.push_back("get_device_info");
    const RecordingOpenCLDevice* found = device_at(platform, device);
    if (!found)
        return false;
    copy_text(vendor, found->vendor);
    copy_text(name, found->name);
    copy_text(version, found->version);
    copy_text(driver_version, found->driver_version);
    return true;
}

bool RecordingOpenCL::get_device_type(unsigned platform, unsigned device, int* type)
{
    calls.push_back("get_device_type");
    const RecordingOpenCLDevice* found = device_at(platform, device);
    if (!found || !type)
        return false;
    *type = found->type;
    return true;
}

bool RecordingOpenCL::get_device_compute_units_info(unsigned platform, unsigned device,
                                                    unsigned* compute_units, unsigned* clock_mhz,
                                                    unsigned* units_times_clock)
{
    calls.push_back("get_device_compute_units_info");
    const RecordingOpenCLDevice* found = device_at(platform, device);
    if (!found)
        return false;
    if (compute_units)
        *compute_units = found->compute_units;
    if (clock_mhz)
        *clock_mhz = found->clock_mhz;
    if (units_times_clock)
        *units_times_clock = found->compute_units * found->clock_mhz;
    return true;
}

size_t RecordingOpenCL::get_device_num_extensions(unsigned, unsigned)
{
    calls.push_back("get_device_num_extensions");
    return 0;
}

const char* RecordingOpenCL::get_device_extension(unsigned, unsigned, size_t)
{
    calls.push_back("get_device_extension");
    return nullptr;
}

uint64_t RecordingOpenCL::get_device_global_mem_size(unsigned, unsigned)
{
    calls.push_back("get_device_global_mem_size");
    return 0;
}

uint64_t RecordingOpenCL::get_device_local_mem_size(unsigned, unsigned)
{
    calls.push_back("get_device_local_mem_size");
    return 0;
}

bool RecordingOpenCL::get_device_image2d_max_size(unsigned, unsigned, size_t*, size_t*)
{
    calls.push_back("get_device_image2d_max_size");
    return false;
}

bool RecordingOpenCL::get_device_image3d_max_size(unsigned, unsigned, size_t*, size_t*, size_t*)
{
    calls.push_back("get_device_image3d_max_size");
    return false;
}

unsigned RecordingOpenCL::get_device_max_samplers(unsigned, unsigned)
{
    calls.push_back("get_device_max_samplers");
    return 0;
}

}  // namespace vyk
