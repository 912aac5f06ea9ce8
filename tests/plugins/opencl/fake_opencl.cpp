// The stand-in OpenCL library (fake_opencl.h). Ids are the records' addresses.
#include "tests/plugins/opencl/fake_opencl.h"

#include <cstring>

namespace {

// CL_PLATFORM_NOT_FOUND_KHR, what the ICD loader answers when it finds no platform.
constexpr cl_int PLATFORM_NOT_FOUND = -1001;

// Set by fake_opencl_describe and read by the entry points below. The records belong to the test;
// the null and zero here make the library start out with no platform.
const FakeOpenCLPlatform* described = nullptr;
size_t described_count = 0;

// Writes a value as OpenCL does: its size when asked, the value when the buffer holds it.
cl_int answer(const void* value, size_t size, size_t out_size, void* out, size_t* size_ret)
{
    // The size is reported before the buffer is looked at, so a caller may pass a null buffer to
    // learn the size first, and one whose buffer is too small learns it as well.
    if (size_ret)
        *size_ret = size;
    if (out) {
        // A short buffer is refused as a whole; no cut-off value is written.
        if (out_size < size)
            return CL_INVALID_VALUE;
        std::memcpy(out, value, size);
    }
    return CL_SUCCESS;
}

cl_int answer_text(const char* text, size_t out_size, void* out, size_t* size_ret)
{
    // The terminating zero is part of the value, as OpenCL counts it: "dev" needs 4 bytes.
    return answer(text, std::strlen(text) + 1, out_size, out, size_ret);
}

const FakeOpenCLPlatform* find_platform(cl_platform_id id)
{
    // Compares addresses and never reads through the id, so a null id, or one that matches no
    // current record, ends as null and the callers answer CL_INVALID_PLATFORM.
    for (size_t p = 0; p < described_count; ++p) {
        if (reinterpret_cast<cl_platform_id>(const_cast<FakeOpenCLPlatform*>(&described[p])) == id)
            return &described[p];
    }
    return nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fake_opencl_describe(
    const FakeOpenCLPlatform* platforms, size_t count)
{
    // Replaces the earlier description completely. Ids handed out before stand for the old
    // records; null with a count of 0 returns to having no platform.
    described = platforms;
    described_count = count;
}

__attribute__((visibility("default"))) cl_int clGetPlatformIDs(cl_uint num_entries,
                                                               cl_platform_id* platforms,
                                                               cl_uint* num_platforms)
{
    // The count is written before the error return, so a caller gets 0 together with the error
    // code.
    if (num_platforms)
        *num_platforms = static_cast<cl_uint>(described_count);
    if (described_count == 0)
        return PLATFORM_NOT_FOUND;
    // Fills at most num_entries places and skips a null array. The count above stays the full
    // number, which allows the usual two calls: one to count, one to fetch.
    for (size_t p = 0; platforms && p < described_count && p < num_entries; ++p)
        platforms[p] = reinterpret_cast<cl_platform_id>(const_cast<FakeOpenCLPlatform*>(&described[p]));
    return CL_SUCCESS;
}

__attribute__((visibility("default"))) cl_int clGetPlatformInfo(cl_platform_id id,
                                                                cl_platform_info what,
                                                                size_t size, void* value,
                                                                size_t* size_ret)
{
    const FakeOpenCLPlatform* platform = find_platform(id);
    if (!platform)
        return CL_INVALID_PLATFORM;
    switch (what) {
    case CL_PLATFORM_NAME: return answer_text(platform->name, size, value, size_ret);
    case CL_PLATFORM_VENDOR: return answer_text(FAKE_OPENCL_VENDOR, size, value, size_ret);
    case CL_PLATFORM_VERSION: return answer_text(FAKE_OPENCL_VERSION, size, value, size_ret);
    case CL_PLATFORM_PROFILE: return answer_text("FULL_PROFILE", size, value, size_ret);
    case CL_PLATFORM_EXTENSIONS: return answer_text(platform->extensions, size, value, size_ret);
    // Returns without touching the value or its size, so the caller's variables keep what they
    // held.
    default: return CL_INVALID_VALUE;
    }
}

// The device type parameter has no name because it is not used: every device of the platform is
// returned whatever type was asked for.
__attribute__((visibility("default"))) cl_int clGetDeviceIDs(cl_platform_id id, cl_device_type,
                                                             cl_uint num_entries,
                                                             cl_device_id* devices,
                                                             cl_uint* num_devices)
{
    const FakeOpenCLPlatform* platform = find_platform(id);
    if (!platform)
        return CL_INVALID_PLATFORM;
    if (num_devices)
        *num_devices = static_cast<cl_uint>(platform->num_devices);
    // As with platforms, the count of 0 has already been written when this error is returned.
    if (platform->num_devices == 0)
        return CL_DEVICE_NOT_FOUND;
    for (size_t d = 0; devices && d < platform->num_devices && d < num_entries; ++d)
        devices[d] = reinterpret_cast<cl_device_id>(
            const_cast<FakeOpenCLDevice*>(&platform->devices[d]));
    return CL_SUCCESS;
}

__attribute__((visibility("default"))) cl_int clGetDeviceInfo(cl_device_id id,
                                                              cl_device_info what, size_t size,
                                                              void* value, size_t* size_ret)
{
    // Unlike a platform id, a device id is not searched for but read through directly. Beyond
    // null, the caller must pass an id from clGetDeviceIDs whose record still exists.
    const auto* device = reinterpret_cast<const FakeOpenCLDevice*>(id);
    if (!device)
        return CL_INVALID_DEVICE;
    // Checked ahead of the switch, so a failing query writes neither value nor size. The test
    // against 0 keeps 0 free to mean that no query fails.
    if (device->failing_query != 0 && what == device->failing_query)
        return CL_INVALID_VALUE;
    switch (what) {
    case CL_DEVICE_NAME: return answer_text(device->name, size, value, size_ret);
    case CL_DEVICE_VENDOR: return answer_text(FAKE_OPENCL_VENDOR, size, value, size_ret);
    case CL_DEVICE_VERSION: return answer_text(FAKE_OPENCL_VERSION, size, value, size_ret);
    case CL_DRIVER_VERSION: return answer_text(FAKE_OPENCL_DRIVER_VERSION, size, value, size_ret);
    case CL_DEVICE_EXTENSIONS: return answer_text(device->extensions, size, value, size_ret);
    case CL_DEVICE_TYPE:
        // The size is that of the field itself: cl_device_type is a 64-bit mask, while the two
        // counts below are 32-bit, so a caller's buffer has to match.
        return answer(&device->type, sizeof device->type, size, value, size_ret);
    case CL_DEVICE_MAX_COMPUTE_UNITS:
        return answer(&device->compute_units, sizeof device->compute_units, size, value, size_ret);
    case CL_DEVICE_MAX_CLOCK_FREQUENCY:
        return answer(&device->clock_mhz, sizeof device->clock_mhz, size, value, size_ret);
    default: return CL_INVALID_VALUE;
    }
}

}  // extern "C"
