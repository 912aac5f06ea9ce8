/*
 * Answers OpenCL queries from the platforms and devices a test describes. The constructor sets the
 * hooks, which find their record through platform_at and device_at; device_at goes through
 * platform_at, so both the range checks and has_data apply to every query. The records are read at
 * each call, so a test can change them after construction.
 */
#include "tests/support/recording_opencl.h"

#include <cstring>

namespace vyk {

namespace {

// The plug-in's bounded copy: at most 127 characters, into a caller buffer of 128 that the
// caller zeroed.
void copy_text(char* out, const std::string& text)
{
    // strncpy fills the rest of the 127 bytes with zeros but leaves byte 127 alone. A text of 200
    // characters is cut to 127 and ends only because the caller zeroed that last byte.
    if (out)
        strncpy(out, text.c_str(), 127);
}

}  // namespace

RecordingOpenCL::RecordingOpenCL()
{
    answer_platforms();
    answer_devices();
}

RecordingOpenCL::~RecordingOpenCL() = default;

const RecordingOpenCLPlatform* RecordingOpenCL::platform_at(unsigned platform) const
{
    // With has_data false no platform is found, even if some are described, so the lookups behind
    // the hooks all fail.
    return has_data && platform < platforms.size() ? &platforms[platform] : nullptr;
}

const RecordingOpenCLDevice* RecordingOpenCL::device_at(unsigned platform, unsigned device) const
{
    const RecordingOpenCLPlatform* found = platform_at(platform);
    return found && device < found->devices.size() ? &found->devices[device] : nullptr;
}

void RecordingOpenCL::answer_platforms()
{
    on_get_num_platforms = [this](unsigned* count) {
        // An empty platform list is still a success with count 0; only has_data false or a null
        // count is refused.
        if (!has_data || !count)
            return false;
        *count = static_cast<unsigned>(platforms.size());
        return true;
    };
    on_get_platform_info = [this](unsigned platform, char* vendor, char* name, char* version) {
        const RecordingOpenCLPlatform* found = platform_at(platform);
        if (!found)
            return false;
        // Each text output may be null on its own; copy_text skips it.
        copy_text(vendor, found->vendor);
        copy_text(name, found->name);
        copy_text(version, found->version);
        return true;
    };
    on_get_num_devices = [this](unsigned platform, unsigned* count) {
        const RecordingOpenCLPlatform* found = platform_at(platform);
        if (!found || !count)
            return false;
        *count = static_cast<unsigned>(found->devices.size());
        return true;
    };
}

void RecordingOpenCL::answer_devices()
{
    on_get_device_info = [this](unsigned platform, unsigned device, char* vendor, char* name,
                                char* version, char* driver_version) {
        const RecordingOpenCLDevice* found = device_at(platform, device);
        if (!found)
            return false;
        copy_text(vendor, found->vendor);
        copy_text(name, found->name);
        copy_text(version, found->version);
        copy_text(driver_version, found->driver_version);
        return true;
    };
    on_get_device_type = [this](unsigned platform, unsigned device, int* type) {
        const RecordingOpenCLDevice* found = device_at(platform, device);
        // The single output is required here, while the compute-units query below accepts null for
        // any of its three.
        if (!found || !type)
            return false;
        *type = found->type;
        return true;
    };
    on_get_device_compute_units_info = [this](unsigned platform, unsigned device,
                                              unsigned* compute_units, unsigned* clock_mhz,
                                              unsigned* units_times_clock) {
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
    };
}

}  // namespace vyk
