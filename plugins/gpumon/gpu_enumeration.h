// The GPU monitor's list of graphics adapters and the PCI walk that fills it: one `vyk::GPU`
// per display-class PCI device of a GPU vendor (NVIDIA, AMD, Intel), named from the system's
// PCI name list, completed from the built-in GPU database and corrected for a few boards.
// At most eight records, in walk order, owned by the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/plugin_api/gpu.h"
#include "plugins/gpumon/gpu_monitor_roots.h"

class GpuEnumeration {
public:
    static constexpr size_t MAX_GPUS = 8;

    // `owner` prefixes the walk's log lines: the plug-in's name.
    explicit GpuEnumeration(const char* owner);
    ~GpuEnumeration();
    GpuEnumeration(const GpuEnumeration&) = delete;
    GpuEnumeration& operator=(const GpuEnumeration&) = delete;

    // ---- The list ----
    // A record in its initial state, appended; null when the list is full (nothing kept).
    vyk::GPU* create_gpu();
    // False for null or a full list; the record is then not kept.
    bool add_gpu(vyk::GPU* gpu);
    bool cleanup_gpus_list();
    size_t get_num_gpus() const { return num_gpus_; }
    // Null for an index not below the count.
    vyk::GPU* get_gpu(size_t index) const;

    // ---- The walk ----
    // False, with an error logged, when the PCI device folder cannot be listed.
    bool explore_pci_devices(const GpuMonitorRoots& roots);
    // Board-name corrections on every record.
    bool update_gpu_fullname();
    static bool update_gpu_info(vyk::GPU* gpu);

    // ---- Vendors ----
    static const char* vendor_name(uint64_t vendor);
    static bool is_gpu_vendor(uint64_t vendor);

    // ---- Full device identifiers, "PCI\VEN_vvvv&DEV_dddd&SUBSYS_ssssvvvv&REV_rr" ----
    // Four characters at a fixed place: copied to `chars` (no terminator) and read as hex into
    // `value`, each when given. False, nothing written, for null or a text too short.
    static bool getVendorID_From_FullDeviceIDString(const char* text, char* chars,
                                                    uint64_t* value);
    static bool getDeviceID_From_FullDeviceIDString(const char* text, char* chars,
                                                    uint64_t* value);
    static bool getSubDeviceID_From_FullDeviceIDString(const char* text, char* chars,
                                                       uint64_t* value);
    static bool getSubVendorID_From_FullDeviceIDString(const char* text, char* chars,
                                                       uint64_t* value);
    // '0'-'9' give 0-9; any other character, upper-cased, c - 55 ('A'-'F' give 10-15).
    static int to_hex(char c);
    static uint64_t str_to_hex(char a, char b, char c, char d);
    static uint64_t str_to_hex2(char a, char b);

private:
    void explore_device(const GpuMonitorRoots& roots, const std::string& device_folder,
                        int number);
    // A record for a display device of a GPU vendor named in the PCI name list; false only
    // when the list is full. The list (over a megabyte) is read for display devices only.
    bool read_model(const GpuMonitorRoots& roots, bool has_class, uint64_t device_class,
                    uint64_t vendor, uint64_t device, vyk::GPU*& gpu);
    // The keys read after the ids; `gpu` is null for a device that is no GPU (logged only).
    void read_memory_and_driver(const GpuMonitorRoots& roots, const std::string& device_folder,
                                vyk::GPU* gpu);

    char owner_[128];
    vyk::GPU* gpus_[MAX_GPUS] = {};
    size_t num_gpus_ = 0;
};
