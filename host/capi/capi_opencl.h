// The script API's compute-layer functions: the compute platforms and devices that the OpenCL
// plug-in found at its start, addressed by index from 0.
//
// Every function answers 0 and writes nothing without the plug-in, and 1 once it reached the
// plug-in, whatever the plug-in answered: an index the plug-in refuses leaves the outputs as
// the caller set them (the device type excepted, which reads 0). Texts go into caller buffers
// of 128 bytes zeroed by the caller: at most 127 characters are copied.
#pragma once

#include "host/base/export.h"

extern "C" {

// Writes 0 first, so that a plug-in without platform data reports none. The count may be null.
QOZ_API int qoz_compute_layer_get_num_platforms(unsigned* count);
// Each text may be null.
QOZ_API int qoz_compute_layer_get_platform_info(unsigned platform, char* vendor, char* name,
                                                char* version);
QOZ_API int qoz_compute_layer_get_num_devices(unsigned platform, unsigned* count);
// Each text may be null.
QOZ_API int qoz_compute_layer_get_device_info(unsigned platform, unsigned device, char* vendor,
                                              char* name, char* device_version,
                                              char* driver_version);
// 1 GPU, 2 CPU, 4 any other kind, 0 for an unknown device. 0 for a null type.
QOZ_API int qoz_compute_layer_get_device_type(unsigned platform, unsigned device, int* type);
// Compute units, their clock in MHz and the product of the two; each may be null.
QOZ_API int qoz_compute_layer_get_device_compute_units_info(unsigned platform, unsigned device,
                                                            unsigned* compute_units,
                                                            unsigned* clock_mhz,
                                                            unsigned* units_times_clock);

}  // extern "C"
