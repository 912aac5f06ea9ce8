// What the system's OpenCL answers directly, read here without the plug-in so that tests can
// hold the plug-in's snapshot against it: pocl gives every test machine a CPU platform.
#pragma once

#include <CL/cl.h>

#include <string>
#include <vector>

namespace pocl_driver {

inline std::vector<cl_platform_id> platforms()
{
    cl_uint count = 0;
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0)
        return {};
    std::vector<cl_platform_id> ids(count);
    clGetPlatformIDs(count, ids.data(), nullptr);
    return ids;
}

inline std::vector<cl_device_id> devices(cl_platform_id platform)
{
    cl_uint count = 0;
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &count) != CL_SUCCESS)
        return {};
    std::vector<cl_device_id> ids(count);
    clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, count, ids.data(), nullptr);
    return ids;
}

// The text as the plug-in keeps it: its first 127 characters.
inline std::string kept(std::string text) { return text.substr(0, 127); }

inline std::string platform_text(cl_platform_id platform, cl_platform_info what)
{
    size_t size = 0;
    clGetPlatformInfo(platform, what, 0, nullptr, &size);
    std::string text(size, '\0');
    clGetPlatformInfo(platform, what, size, text.data(), nullptr);
    return kept(text.c_str());
}

inline std::string device_text(cl_device_id device, cl_device_info what)
{
    size_t size = 0;
    clGetDeviceInfo(device, what, 0, nullptr, &size);
    std::string text(size, '\0');
    clGetDeviceInfo(device, what, size, text.data(), nullptr);
    return text.c_str();
}

template <class Value>
Value device_value(cl_device_id device, cl_device_info what)
{
    Value value{};
    clGetDeviceInfo(device, what, sizeof value, &value, nullptr);
    return value;
}

}  // namespace pocl_driver
