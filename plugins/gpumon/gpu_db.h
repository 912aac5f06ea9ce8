// The GPU monitor's built-in database of graphics chips: five read-only tables of fixed records,
// one per group of PCI vendors, and the lookups the PCI walk uses to name a GPU and give its
// unit counts. The tables themselves are generated (gpu_db_tables.cpp, scripts/gen_gpu_db.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyk {

struct GPU;

// One chip or board. The layout belongs to the database's definition (72 bytes, texts as
// pointers into constant data): no field moves or changes size.
struct GpuDbRecord {
    // kGpuDbNoDeviceId: a record no lookup can match.
    uint64_t device_id;
    uint64_t reserved;
    const char* codename;
    // AMD boards that share a device id: an eight-digit subsystem text or a two-character
    // revision text, empty for a device's default record. Elsewhere a short model name or empty.
    const char* variant_key;
    const char* adapter_name;
    uint32_t generation;  // not read
    uint32_t num_unified_shader_processors;
    uint32_t count_unread_a;
    uint32_t count_unread_b;
    uint32_t num_texture_units;
    uint32_t num_rops;
    uint32_t tdp_watts;  // 0 when not given
    uint32_t reserved_tail;
};
static_assert(sizeof(GpuDbRecord) == 72, "database records are 72 bytes");

constexpr uint64_t kGpuDbNoDeviceId = 0xFFFFFFFFFFFFFFFFull;
// A count of all ones is "not given"; copied into an int32 it reads as -1.
constexpr uint32_t kGpuDbNotGiven = 0xFFFFFFFFu;

constexpr uint64_t kPciVendorNvidia = 0x10DE;
constexpr uint64_t kPciVendorAmd = 0x1002;
constexpr uint64_t kPciVendorS3 = 0x5333;
constexpr uint64_t kPciVendorIntel = 0x8086;

// One vendor group's records. `size` counts the all-zero terminator, which lies inside the
// searched range: a device id of 0 finds it.
struct GpuDbTable {
    const GpuDbRecord* records;
    size_t size;
};

// The lookups. They keep no state: the GPU monitor derives from this class to have them as
// members of its own.
class GpuDb {
public:
    // The table of a PCI vendor; any vendor outside the four groups gets the fifth table
    // (records without device ids).
    static GpuDbTable gpu_db_table(uint64_t vendor);

    // The first record of the vendor's table with this device id, the terminator included; -1
    // for a vendor outside 0x10DE, 0x1002, 0x5333, 0x8086 or when nothing matches.
    static int gpu_db_get_index(uint64_t vendor, uint64_t device);

    // "Unknown" for an index outside the table, else the record's text (null for the
    // terminator).
    static const char* gpu_db_get_adapter_name(uint64_t vendor, int index);
    static const char* gpu_db_get_gpu_codename(uint64_t vendor, int index);

    // 0 for an index outside the table, else the record's count (all ones reads as -1).
    static int gpu_db_get_num_unified_shader_processors(uint64_t vendor, int index);
    static int gpu_db_get_num_texture_units(uint64_t vendor, int index);
    static int gpu_db_get_num_rops(uint64_t vendor, int index);
    static int gpu_db_get_tdp(uint64_t vendor, int index);

    // Reads a full PCI device identifier ("PCI\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_C4") and
    // answers a record index of its vendor's table, or -1. Identifier fields of `gpu` (may be
    // null) that are still 0 or empty are filled. AMD boards sharing a device id are told apart
    // by subsystem or revision. A text without "DEV_", or too short for a field it names,
    // answers -1 and writes nothing.
    static int gpu_db_get_index_from_device_id_string(const char* text, GPU* gpu);
};

}  // namespace vyk
