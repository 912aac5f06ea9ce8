// The lookups of the built-in GPU database: by vendor and device id, the record's texts and
// counts, and by a full PCI device identifier text. The tables are in gpu_db_tables.cpp.
#include "plugins/gpumon/gpu_db.h"

#include <cstring>

#include "host/plugin_api/gpu.h"

namespace vyk {

namespace {

constexpr const char* kGpuDbUnknownText = "Unknown";

// ---- Records ----

// Null for an index outside the vendor's table.
const GpuDbRecord* gpu_db_record_at(uint64_t vendor, int index) {
    const GpuDbTable table = GpuDb::gpu_db_table(vendor);
    if (index < 0 || static_cast<size_t>(index) >= table.size) return nullptr;
    return &table.records[index];
}

bool gpu_db_is_searched_vendor(uint64_t vendor) {
    return vendor == kPciVendorNvidia || vendor == kPciVendorAmd || vendor == kPciVendorS3 ||
           vendor == kPciVendorIntel;
}

template <uint32_t GpuDbRecord::*Count>
int gpu_db_count_of(uint64_t vendor, int index) {
    const GpuDbRecord* record = gpu_db_record_at(vendor, index);
    // All ones ("not given") reads as -1, as it does in the GPU record's int32 fields.
    return record ? static_cast<int32_t>(record->*Count) : 0;
}

// ---- Identifier texts ----

// A hexadecimal digit's value, upper-cased; any other character c gives c - 55, which keeps
// the value of 'A'-'F' for the letters and makes no claim for the rest.
int gpu_db_hex_digit(char c) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return (upper >= '0' && upper <= '9') ? upper - '0' : upper - 55;
}

uint64_t gpu_db_hex_value(const char* digits, size_t count) {
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 16 + gpu_db_hex_digit(digits[i]);
    return static_cast<uint64_t>(value);
}

enum class GpuDbField { kAbsent, kTooShort, kRead };

// Copies the `width` characters after `marker` into `out` (width + 1 bytes, terminated). A text
// that ends before the field is complete gives kTooShort: its field is not read at all.
GpuDbField gpu_db_read_field(const char* text, const char* marker, size_t width, char* out) {
    const char* at = std::strstr(text, marker);
    if (!at) return GpuDbField::kAbsent;
    at += std::strlen(marker);
    if (strnlen(at, width) < width) return GpuDbField::kTooShort;
    std::memcpy(out, at, width);
    out[width] = '\0';
    return GpuDbField::kRead;
}

// The fields of "PCI\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_C4"; the subsystem and revision
// texts stay empty when their markers are absent.
struct GpuDbDeviceIdText {
    char vendor[5] = {};
    char device[5] = {};
    char subsystem[9] = {};
    char revision[3] = {};
};

bool gpu_db_parse_device_id_text(const char* text, GpuDbDeviceIdText* fields) {
    if (gpu_db_read_field(text, "VEN_", 4, fields->vendor) != GpuDbField::kRead) return false;
    if (gpu_db_read_field(text, "DEV_", 4, fields->device) != GpuDbField::kRead) return false;
    if (gpu_db_read_field(text, "SUBSYS_", 8, fields->subsystem) == GpuDbField::kTooShort) {
        return false;
    }
    return gpu_db_read_field(text, "REV_", 2, fields->revision) != GpuDbField::kTooShort;
}

// Fills only what the record does not hold yet: a caller may have read some fields already.
void gpu_db_fill_empty_fields(const GpuDbDeviceIdText& fields, GPU* gpu) {
    const auto fill = [](uint64_t* field, uint64_t value) {
        if (*field == 0) *field = value;
    };
    fill(&gpu->vendor_id, gpu_db_hex_value(fields.vendor, 4));
    fill(&gpu->device_id, gpu_db_hex_value(fields.device, 4));
    if (fields.subsystem[0]) {
        fill(&gpu->subsystem_device_id, gpu_db_hex_value(fields.subsystem, 4));
        fill(&gpu->subsystem_vendor_id, gpu_db_hex_value(fields.subsystem + 4, 4));
    }
    if (fields.revision[0]) {
        fill(&gpu->revision_id, gpu_db_hex_value(fields.revision, 2));
        if (gpu->revision[0] == '\0') std::memcpy(gpu->revision, fields.revision, 3);
    }
}

// ---- AMD boards sharing a device id ----

// How a keyed record of an AMD device names its boards.
enum class GpuDbAmdKey {
    kAny,                          // the first record wins
    kSubsystemThenRevision,        // the subsystem text, failing that the revision
    kRevision,                     // the revision
    kRevisionOrSubsystemByLength,  // a two-character key the revision, longer ones the subsystem
    kSubsystem,                    // the subsystem text
};

struct GpuDbAmdKeyRule {
    uint64_t device;
    GpuDbAmdKey key;
};

constexpr GpuDbAmdKeyRule kGpuDbAmdKeyRules[] = {
    {0x67DF, GpuDbAmdKey::kSubsystemThenRevision},
    {0x67EF, GpuDbAmdKey::kSubsystemThenRevision},
    {0x7300, GpuDbAmdKey::kRevision},
    {0x67B1, GpuDbAmdKey::kRevision},
    {0x687F, GpuDbAmdKey::kRevision},
    {0x67E8, GpuDbAmdKey::kRevision},
    {0x6900, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x6939, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x6811, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x6810, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x67B0, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x6611, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x665F, GpuDbAmdKey::kRevisionOrSubsystemByLength},
    {0x6798, GpuDbAmdKey::kSubsystem},
    {0x679A, GpuDbAmdKey::kSubsystem},
    {0x6818, GpuDbAmdKey::kSubsystem},
    {0x6819, GpuDbAmdKey::kSubsystem},
    {0x665D, GpuDbAmdKey::kSubsystem},
    {0x665C, GpuDbAmdKey::kSubsystem},
    {0x6658, GpuDbAmdKey::kSubsystem},
};

GpuDbAmdKey gpu_db_amd_key_of(uint64_t device) {
    for (const GpuDbAmdKeyRule& rule : kGpuDbAmdKeyRules) {
        if (rule.device == device) return rule.key;
    }
    return GpuDbAmdKey::kAny;
}

// Case-sensitive, over at most the field's width: a key longer than the field still matches.
bool gpu_db_key_names(const char* key, const char* field, size_t width) {
    return std::strncmp(key, field, width) == 0;
}

bool gpu_db_amd_board_matches(GpuDbAmdKey rule, const char* key,
                              const GpuDbDeviceIdText& fields) {
    switch (rule) {
        case GpuDbAmdKey::kAny:
            return true;
        case GpuDbAmdKey::kSubsystemThenRevision:
            return (fields.subsystem[0] && gpu_db_key_names(key, fields.subsystem, 8)) ||
                   (fields.revision[0] && gpu_db_key_names(key, fields.revision, 2));
        case GpuDbAmdKey::kRevision:
            return gpu_db_key_names(key, fields.revision, 2);
        case GpuDbAmdKey::kRevisionOrSubsystemByLength:
            return std::strlen(key) == 2 ? gpu_db_key_names(key, fields.revision, 2)
                                         : gpu_db_key_names(key, fields.subsystem, 8);
        case GpuDbAmdKey::kSubsystem:
            return gpu_db_key_names(key, fields.subsystem, 8);
    }
    return false;
}

int gpu_db_amd_board_index(uint64_t device, const GpuDbDeviceIdText& fields) {
    const GpuDbTable table = GpuDb::gpu_db_table(kPciVendorAmd);
    const GpuDbAmdKey rule = gpu_db_amd_key_of(device);
    for (size_t i = 0; i < table.size; ++i) {
        const GpuDbRecord& record = table.records[i];
        if (record.device_id != device) continue;
        const char* key = record.variant_key;
        // A device's default record takes every board that no keyed record before it took.
        if (!key || key[0] == '\0' || gpu_db_amd_board_matches(rule, key, fields)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// ---- Lookups ----

int GpuDb::gpu_db_get_index(uint64_t vendor, uint64_t device) {
    if (!gpu_db_is_searched_vendor(vendor)) return -1;
    const GpuDbTable table = gpu_db_table(vendor);
    for (size_t i = 0; i < table.size; ++i) {
        if (table.records[i].device_id == device) return static_cast<int>(i);
    }
    return -1;
}

const char* GpuDb::gpu_db_get_adapter_name(uint64_t vendor, int index) {
    const GpuDbRecord* record = gpu_db_record_at(vendor, index);
    return record ? record->adapter_name : kGpuDbUnknownText;
}

const char* GpuDb::gpu_db_get_gpu_codename(uint64_t vendor, int index) {
    const GpuDbRecord* record = gpu_db_record_at(vendor, index);
    return record ? record->codename : kGpuDbUnknownText;
}

int GpuDb::gpu_db_get_num_unified_shader_processors(uint64_t vendor, int index) {
    return gpu_db_count_of<&GpuDbRecord::num_unified_shader_processors>(vendor, index);
}

int GpuDb::gpu_db_get_num_texture_units(uint64_t vendor, int index) {
    return gpu_db_count_of<&GpuDbRecord::num_texture_units>(vendor, index);
}

int GpuDb::gpu_db_get_num_rops(uint64_t vendor, int index) {
    return gpu_db_count_of<&GpuDbRecord::num_rops>(vendor, index);
}

int GpuDb::gpu_db_get_tdp(uint64_t vendor, int index) {
    return gpu_db_count_of<&GpuDbRecord::tdp_watts>(vendor, index);
}

int GpuDb::gpu_db_get_index_from_device_id_string(const char* text, GPU* gpu) {
    if (!text) return -1;
    GpuDbDeviceIdText fields;
    if (!gpu_db_parse_device_id_text(text, &fields)) return -1;
    if (gpu) gpu_db_fill_empty_fields(fields, gpu);

    const uint64_t vendor = gpu_db_hex_value(fields.vendor, 4);
    const uint64_t device = gpu_db_hex_value(fields.device, 4);
    if (vendor == kPciVendorAmd) return gpu_db_amd_board_index(device, fields);
    return gpu_db_get_index(vendor, device);
}

}  // namespace vyk
