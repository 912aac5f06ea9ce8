// A stand-in for the system's OpenCL library: the four entry points the plug-in uses, answering
// for platforms and devices a test describes through `fake_opencl_describe`, which the test
// finds in the same loaded library the plug-in opens. Device values not described here, and the
// query a device names as failing, answer CL_INVALID_VALUE and write nothing.
#pragma once

#include <CL/cl.h>

#include <cstddef>

struct FakeOpenCLDevice {
    cl_device_type type;
    const char* name;
    const char* extensions;
    cl_uint compute_units;
    cl_uint clock_mhz;
    // 0: every described query answers.
    cl_device_info failing_query;
};

struct FakeOpenCLPlatform {
    const char* name;
    const char* extensions;
    const FakeOpenCLDevice* devices;
    size_t num_devices;
};

// The texts every fake platform and device reports besides its own name and extensions.
#define FAKE_OPENCL_VENDOR "Fake Vendor"
#define FAKE_OPENCL_VERSION "OpenCL 1.2 fake"
#define FAKE_OPENCL_DRIVER_VERSION "0.0.1"

// The descriptions are used in place, not copied: they must outlive the plug-in's enumeration.
extern "C" void fake_opencl_describe(const FakeOpenCLPlatform* platforms, size_t count);
using FakeOpenCLDescribe = decltype(&fake_opencl_describe);
