// The OpenCL information plug-in: it enumerates the machine's OpenCL platforms and devices once,
// through four entry points it finds in the system's OpenCL library, and keeps their
// descriptions; every query answers from that snapshot and fails before `start` or after `stop`.
// It computes nothing.
//
// The enumeration waits for the first query after `start`: it loads the platforms' drivers
// (pocl brings a compiler and keeps tens of megabytes resident), which a run that never asks
// should not pay for.
#pragma once

#include <CL/cl.h>

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/plugin_api/opencl_plugin.h"

namespace vyk {

class OpenCLPluginImpl : public OpenCLPlugin {
public:
    // Texts of the records, the end included: 127 characters are kept.
    static constexpr size_t TEXT_SIZE = 128;
    // The ICD loader, which hands the calls on to every installed platform.
    static constexpr const char* DEFAULT_LIBRARY = "libOpenCL.so.1";

    OpenCLPluginImpl();
    ~OpenCLPluginImpl() override;

    // Finds the entry points; false, with "initialization failed.", when one is missing.
    bool initialize() override;
    bool terminate() override;
    // Opens the plug-in to queries (initializing it first when needed); the first query
    // enumerates the platforms and devices, once until `stop`.
    bool start() override;
    bool stop() override;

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

    // The library the entry points come from; tests name another before `initialize`.
    void set_library_name(const std::string& name) { library_name_ = name; }
    const std::string& get_library_name() const { return library_name_; }

    // A platform's extension names as enumerated; null for an index that addresses nothing.
    // No operation of the interface hands them out: diagnostics and tests read them here.
    const std::vector<std::string>* get_platform_extensions(unsigned platform);

private:
    struct EntryPoints {
        bool loaded = false;
        void* library = nullptr;
        decltype(&::clGetPlatformIDs) get_platform_ids = nullptr;
        decltype(&::clGetPlatformInfo) get_platform_info = nullptr;
        decltype(&::clGetDeviceIDs) get_device_ids = nullptr;
        decltype(&::clGetDeviceInfo) get_device_info = nullptr;
    };

    // A value whose own query failed stays 0; a text, empty.
    struct Device {
        char name[TEXT_SIZE] = {};
        cl_device_type type = 0;
        char vendor[TEXT_SIZE] = {};
        char version[TEXT_SIZE] = {};
        char driver_version[TEXT_SIZE] = {};
        char profile[TEXT_SIZE] = {};
        cl_uint vendor_id = 0;
        cl_uint max_compute_units = 0;
        cl_uint max_clock_frequency_mhz = 0;
        cl_uint compute_units_times_clock = 0;
        cl_uint max_work_item_dimensions = 0;
        size_t max_work_item_sizes[3] = {};
        size_t max_work_group_size = 0;
        cl_uint address_bits = 0;
        cl_ulong max_mem_alloc_size = 0;
        cl_ulong global_mem_size = 0;
        size_t max_parameter_size = 0;
        cl_uint global_mem_cacheline_size = 0;
        cl_ulong global_mem_cache_size = 0;
        cl_bool error_correction_support = CL_FALSE;
        char local_mem_type[TEXT_SIZE] = {};
        cl_ulong local_mem_size = 0;
        cl_ulong max_constant_buffer_size = 0;
        cl_command_queue_properties queue_properties = 0;
        cl_bool image_support = CL_FALSE;
        cl_uint max_read_image_args = 0;
        cl_uint max_write_image_args = 0;
        size_t image2d_max_width = 0;
        size_t image2d_max_height = 0;
        size_t image3d_max_width = 0;
        size_t image3d_max_height = 0;
        size_t image3d_max_depth = 0;
        cl_uint max_samplers = 0;
        std::vector<std::string> extensions;
    };

    struct Platform {
        char name[TEXT_SIZE] = {};
        char version[TEXT_SIZE] = {};
        char profile[TEXT_SIZE] = {};
        char vendor[TEXT_SIZE] = {};
        std::vector<std::string> extensions;
        cl_platform_id id = nullptr;
        std::vector<Device> devices;
    };

    bool load_entry_points();
    void clear_entry_points();
    // The platforms, enumerated by the first caller after `start`; empty before `start`, after
    // `stop` and when the enumeration found none.
    const std::vector<Platform>& snapshot();
    bool enumerate();
    void read_platform(size_t index, Platform& platform);
    void read_devices(size_t index, Platform& platform);
    void read_device(cl_device_id id, size_t index, Device& device);
    void read_device_limits(cl_device_id id, Device& device);
    // The platform's text, empty when the query fails.
    void read_platform_text(cl_platform_id id, cl_platform_info what, char* to);
    void read_device_text(cl_device_id id, cl_device_info what, char* to);
    // Stays as it was when the query fails.
    template <class Value>
    void read_device_value(cl_device_id id, cl_device_info what, Value& to);
    // The full list text, whatever its length; empty when it cannot be read.
    std::string read_platform_extensions(cl_platform_id id);
    std::string read_device_extensions(cl_device_id id);

    // Null when the indices address nothing in the snapshot.
    const Platform* platform_at(unsigned platform);
    const Device* device_at(unsigned platform, unsigned device);

    std::string library_name_ = DEFAULT_LIBRARY;
    EntryPoints entry_points_;
    // Written once per start under the lock, by the first query; read without it afterwards.
    std::mutex enumeration_lock_;
    std::atomic<bool> enumerated_{false};
    std::vector<Platform> platforms_;
};

}  // namespace vyk
