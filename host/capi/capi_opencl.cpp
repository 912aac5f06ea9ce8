// The compute layer reaches the OpenCL plug-in in the core's slot through its interface; the
// plug-in's own answers are not passed on (see capi_opencl.h).
#include "host/capi/capi_opencl.h"

#include "core/plugin_api/opencl_plugin.h"
#include "host/capi/capi_lookup.h"

namespace {

namespace capi = qoz::capi;

// 1 once the plug-in is there, whatever `call` made of it.
template <class Call>
int with_opencl(Call call)
{
    return capi::with_plugin(capi::opencl_plugin(), 0, [&call](vyk::OpenCLPlugin& plugin) {
        call(plugin);
        return 1;
    });
}

}  // namespace

QOZ_API int qoz_compute_layer_get_num_platforms(unsigned* count)
{
    return with_opencl([count](vyk::OpenCLPlugin& plugin) {
        if (count)
            *count = 0;
        plugin.get_num_platforms(count);
    });
}

QOZ_API int qoz_compute_layer_get_platform_info(unsigned platform, char* vendor, char* name,
                                                char* version)
{
    return with_opencl([=](vyk::OpenCLPlugin& plugin) {
        plugin.get_platform_info(platform, vendor, name, version);
    });
}

QOZ_API int qoz_compute_layer_get_num_devices(unsigned platform, unsigned* count)
{
    return with_opencl(
        [=](vyk::OpenCLPlugin& plugin) { plugin.get_num_devices(platform, count); });
}

QOZ_API int qoz_compute_layer_get_device_info(unsigned platform, unsigned device, char* vendor,
                                              char* name, char* device_version,
                                              char* driver_version)
{
    return with_opencl([=](vyk::OpenCLPlugin& plugin) {
        plugin.get_device_info(platform, device, vendor, name, device_version, driver_version);
    });
}

QOZ_API int qoz_compute_layer_get_device_type(unsigned platform, unsigned device, int* type)
{
    if (!type)
        return 0;
    return with_opencl([=](vyk::OpenCLPlugin& plugin) {
        // The plug-in writes nothing for a device it does not know: scripts read 0 then.
        *type = 0;
        plugin.get_device_type(platform, device, type);
    });
}

QOZ_API int qoz_compute_layer_get_device_compute_units_info(unsigned platform, unsigned device,
                                                            unsigned* compute_units,
                                                            unsigned* clock_mhz,
                                                            unsigned* units_times_clock)
{
    return with_opencl([=](vyk::OpenCLPlugin& plugin) {
        plugin.get_device_compute_units_info(platform, device, compute_units, clock_mhz,
                                             units_times_clock);
    });
}
