// The built-in GPU database: the tables' layout, sizes and terminators, the rows whose values
// are fixed, the lookups by vendor and device id and their getters, and the lookup by a full
// PCI device identifier, which tells AMD boards sharing a device id apart and fills only the
// empty fields of a GPU record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_api/gpu.h"
#include "plugins/gpumon/gpu_db.h"

namespace gpu_db_test {

using vyk::GpuDb;
using vyk::GpuDbRecord;

constexpr uint64_t NVIDIA = vyk::kPciVendorNvidia;
constexpr uint64_t AMD = vyk::kPciVendorAmd;
constexpr uint64_t S3 = vyk::kPciVendorS3;
constexpr uint64_t INTEL = vyk::kPciVendorIntel;
constexpr uint64_t SIS = 0x1039;

std::string text_or_null(const char* text) {
    return text ? text : "(null)";
}

// The record's variant key, which tells apart the records of one device.
std::string key_at(uint64_t vendor, int index) {
    if (index < 0) return "(none)";
    return text_or_null(GpuDb::gpu_db_table(vendor).records[index].variant_key);
}

// ---- Tables ----

// The record layout belongs to the database's definition: no field may move.
static_assert(offsetof(GpuDbRecord, device_id) == 0, "");
static_assert(offsetof(GpuDbRecord, reserved) == 8, "");
static_assert(offsetof(GpuDbRecord, codename) == 16, "");
static_assert(offsetof(GpuDbRecord, variant_key) == 24, "");
static_assert(offsetof(GpuDbRecord, adapter_name) == 32, "");
static_assert(offsetof(GpuDbRecord, generation) == 40, "");
static_assert(offsetof(GpuDbRecord, num_unified_shader_processors) == 44, "");
static_assert(offsetof(GpuDbRecord, num_texture_units) == 56, "");
static_assert(offsetof(GpuDbRecord, num_rops) == 60, "");
static_assert(offsetof(GpuDbRecord, tdp_watts) == 64, "");
static_assert(offsetof(GpuDbRecord, reserved_tail) == 68, "");

struct TableCase {
    uint64_t vendor;
    size_t records;  // before the terminator
    bool device_ids;
};

const TableCase kTables[] = {
    {NVIDIA, 594, true},
    {AMD, 566, true},
    {S3, 22, true},
    {INTEL, 77, true},
    {SIS, 32, false},  // the fifth table serves every other vendor
};

TEST(GpuDbTables, HoldTheirRecordsThenOneAllZeroTerminator) {
    size_t total = 0;
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.vendor);
        const vyk::GpuDbTable table = GpuDb::gpu_db_table(c.vendor);
        ASSERT_EQ(table.size, c.records + 1);
        total += c.records;

        const GpuDbRecord& terminator = table.records[c.records];
        const GpuDbRecord zero{};
        EXPECT_EQ(std::memcmp(&terminator, &zero, sizeof zero), 0);

        for (size_t i = 0; i < c.records; ++i) {
            const GpuDbRecord& r = table.records[i];
            SCOPED_TRACE(i);
            ASSERT_NE(r.adapter_name, nullptr);
            ASSERT_NE(r.codename, nullptr);
            ASSERT_NE(r.variant_key, nullptr);
            EXPECT_NE(r.adapter_name[0], '\0');
            EXPECT_EQ(r.reserved, 0u);
            EXPECT_EQ(r.reserved_tail, 0u);
            if (c.device_ids) {
                EXPECT_NE(r.device_id, 0u);
                EXPECT_NE(r.device_id, vyk::kGpuDbNoDeviceId);
            } else {
                EXPECT_EQ(r.device_id, vyk::kGpuDbNoDeviceId);
            }
        }
    }
    EXPECT_EQ(total, 1291u);
}

TEST(GpuDbTables, OtherVendorsShareTheFifthTable) {
    EXPECT_EQ(GpuDb::gpu_db_table(0x121A).records, GpuDb::gpu_db_table(SIS).records);
    EXPECT_EQ(GpuDb::gpu_db_table(0).records, GpuDb::gpu_db_table(SIS).records);
    EXPECT_NE(GpuDb::gpu_db_table(NVIDIA).records, GpuDb::gpu_db_table(AMD).records);
}

struct FixedRow {
    uint64_t vendor;
    uint64_t device;
    const char* codename;
    const char* key;
    const char* name;
    uint32_t shaders, tmus, rops, tdp;
};

const FixedRow kFixedRows[] = {
    {NVIDIA, 0x0090, "G70", "7800 GTX", "NVIDIA GeForce 7800 GTX", 0, 24, 16, 81},
    {NVIDIA, 0x1B80, "GP104", "GTX 1080", "NVIDIA GeForce GTX 1080", 2560, 160, 64, 180},
    {NVIDIA, 0x1D81, " GV100-400", "TITAN V", "NVIDIA TITAN V", 5120, 320, 128, 250},
    {AMD, 0x67DF, "Polaris 10", "840E103C", "AMD Radeon RX 580", 2304, 144, 32, 185},
    {AMD, 0x67DF, "Polaris 10", "C4", "AMD Radeon RX 480", 2304, 144, 32, 150},
    {AMD, 0x6798, "Tahiti(GCN1.0)", "", "AMD Radeon HD 7970", 2048, 128, 32, 250},
    {INTEL, 0x0162, "IvyBridge(GT2)", "", "Intel HD Graphics 4000 (D)", 16, 2,
     vyk::kGpuDbNotGiven, 77},
    {S3, 0x9042, "Chrome 440/430", "Chrome 440/430", "S3 Graphics Chrome 430/440 Series", 64, 16,
     4, 0},
};

TEST(GpuDbTables, HoldTheFixedRows) {
    for (const FixedRow& row : kFixedRows) {
        SCOPED_TRACE(row.name);
        const vyk::GpuDbTable table = GpuDb::gpu_db_table(row.vendor);
        const GpuDbRecord* found = nullptr;
        for (size_t i = 0; i + 1 < table.size && !found; ++i) {
            const GpuDbRecord& r = table.records[i];
            if (r.device_id == row.device && std::strcmp(r.variant_key, row.key) == 0) found = &r;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->codename, row.codename);
        EXPECT_STREQ(found->adapter_name, row.name);
        EXPECT_EQ(found->num_unified_shader_processors, row.shaders);
        EXPECT_EQ(found->num_texture_units, row.tmus);
        EXPECT_EQ(found->num_rops, row.rops);
        EXPECT_EQ(found->tdp_watts, row.tdp);
    }
}

// ---- Lookup by vendor and device id, and the getters ----

TEST(GpuDbLookup, FindsTheFirstRecordOfAVendorsDevice) {
    const int gtx1080 = GpuDb::gpu_db_get_index(NVIDIA, 0x1B80);
    ASSERT_GE(gtx1080, 0);
    EXPECT_STREQ(GpuDb::gpu_db_get_adapter_name(NVIDIA, gtx1080), "NVIDIA GeForce GTX 1080");
    EXPECT_STREQ(GpuDb::gpu_db_get_gpu_codename(NVIDIA, gtx1080), "GP104");
    EXPECT_EQ(GpuDb::gpu_db_get_num_unified_shader_processors(NVIDIA, gtx1080), 2560);
    EXPECT_EQ(GpuDb::gpu_db_get_num_texture_units(NVIDIA, gtx1080), 160);
    EXPECT_EQ(GpuDb::gpu_db_get_num_rops(NVIDIA, gtx1080), 64);
    EXPECT_EQ(GpuDb::gpu_db_get_tdp(NVIDIA, gtx1080), 180);

    // Every board of the chip gets its first record, whatever board it is.
    const int polaris = GpuDb::gpu_db_get_index(AMD, 0x67DF);
    ASSERT_GE(polaris, 0);
    EXPECT_EQ(key_at(AMD, polaris), "840E103C");
    EXPECT_STREQ(GpuDb::gpu_db_get_adapter_name(AMD, polaris), "AMD Radeon RX 580");

    // A count the database does not give reads as -1.
    const int hd4000 = GpuDb::gpu_db_get_index(INTEL, 0x0162);
    ASSERT_GE(hd4000, 0);
    EXPECT_EQ(GpuDb::gpu_db_get_num_rops(INTEL, hd4000), -1);
    EXPECT_EQ(GpuDb::gpu_db_get_tdp(INTEL, hd4000), 77);
}

TEST(GpuDbLookup, FindsNothingForOtherVendorsOrUnlistedDevices) {
    const struct {
        uint64_t vendor;
        uint64_t device;
    } cases[] = {
        {SIS, 0x1B80}, {SIS, 0x6330}, {SIS, 0}, {SIS, vyk::kGpuDbNoDeviceId},
        {NVIDIA, 0xFFFE}, {AMD, 0x1B80}, {NVIDIA, vyk::kGpuDbNoDeviceId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        SCOPED_TRACE(c.device);
        EXPECT_EQ(GpuDb::gpu_db_get_index(c.vendor, c.device), -1);
    }
}

TEST(GpuDbLookup, DeviceIdZeroFindsTheTerminator) {
    for (const uint64_t vendor : {NVIDIA, AMD, S3, INTEL}) {
        SCOPED_TRACE(vendor);
        const int index = GpuDb::gpu_db_get_index(vendor, 0);
        EXPECT_EQ(static_cast<size_t>(index), GpuDb::gpu_db_table(vendor).size - 1);
        // Null names: the walk keeps its own texts.
        EXPECT_EQ(GpuDb::gpu_db_get_adapter_name(vendor, index), nullptr);
        EXPECT_EQ(GpuDb::gpu_db_get_gpu_codename(vendor, index), nullptr);
        EXPECT_EQ(GpuDb::gpu_db_get_num_unified_shader_processors(vendor, index), 0);
        EXPECT_EQ(GpuDb::gpu_db_get_num_texture_units(vendor, index), 0);
        EXPECT_EQ(GpuDb::gpu_db_get_num_rops(vendor, index), 0);
        EXPECT_EQ(GpuDb::gpu_db_get_tdp(vendor, index), 0);
    }
}

TEST(GpuDbLookup, GettersAnswerUnknownAndZeroOutsideTheTable) {
    const int past_end = static_cast<int>(GpuDb::gpu_db_table(NVIDIA).size);
    for (const uint64_t vendor : {NVIDIA, SIS}) {
        for (const int index : {-1, -2, past_end + 1000}) {
            SCOPED_TRACE(index);
            EXPECT_STREQ(GpuDb::gpu_db_get_adapter_name(vendor, index), "Unknown");
            EXPECT_STREQ(GpuDb::gpu_db_get_gpu_codename(vendor, index), "Unknown");
            EXPECT_EQ(GpuDb::gpu_db_get_num_unified_shader_processors(vendor, index), 0);
            EXPECT_EQ(GpuDb::gpu_db_get_num_texture_units(vendor, index), 0);
            EXPECT_EQ(GpuDb::gpu_db_get_num_rops(vendor, index), 0);
            EXPECT_EQ(GpuDb::gpu_db_get_tdp(vendor, index), 0);
        }
    }
    // Other vendors read the fifth table, which no index lookup reaches.
    EXPECT_STREQ(GpuDb::gpu_db_get_adapter_name(SIS, 0),
                 GpuDb::gpu_db_table(SIS).records[0].adapter_name);
}

// ---- Lookup by device identifier text ----

// The identifier in a buffer of its own exact size, so that a read past its end is caught.
std::vector<char> exact_text(const std::string& text) {
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

struct IdentifierCase {
    const char* text;
    uint64_t vendor;         // the table the answer indexes
    const char* key;         // the found record's key, or null for -1
    const char* name;        // the found record's adapter name, when it matters
};

const IdentifierCase kIdentifiers[] = {
    // A listed subsystem: its board, even with a revision an earlier key does not name.
    {"PCI\\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_E7", AMD, "10061028", "AMD Radeon RX 470"},
    // An unlisted subsystem: the revision names the board.
    {"PCI\\VEN_1002&DEV_67DF&SUBSYS_12345678&REV_C4", AMD, "C4", "AMD Radeon RX 480"},
    // Neither names one, and every record of the chip carries a key.
    {"PCI\\VEN_1002&DEV_67DF&SUBSYS_12345678&REV_FF", AMD, nullptr, nullptr},
    // Without a subsystem only the revision can name the board.
    {"PCI\\VEN_1002&DEV_67DF&REV_C4", AMD, "C4", "AMD Radeon RX 480"},
    {"PCI\\VEN_1002&DEV_67DF", AMD, nullptr, nullptr},
    // Boards told apart by subsystem only: an unlisted one gets the chip's default record.
    {"PCI\\VEN_1002&DEV_6798&SUBSYS_30011002&REV_00", AMD, "30011002", "AMD Radeon R9 280X"},
    {"PCI\\VEN_1002&DEV_6798&SUBSYS_12345678&REV_00", AMD, "", "AMD Radeon HD 7970"},
    // A chip with no keyed records: its first record.
    {"PCI\\VEN_1002&DEV_68F9&SUBSYS_21261002&REV_00", AMD, "", nullptr},
    // Other vendors: by device id, lower-case digits read like upper-case ones.
    {"PCI\\VEN_10DE&DEV_1B80&SUBSYS_119E10DE&REV_A1", NVIDIA, "GTX 1080",
     "NVIDIA GeForce GTX 1080"},
    {"PCI\\VEN_10de&DEV_1b80", NVIDIA, "GTX 1080", "NVIDIA GeForce GTX 1080"},
    {"PCI\\VEN_8086&DEV_0162&SUBSYS_00000000&REV_09", INTEL, "", "Intel HD Graphics 4000 (D)"},
    {"PCI\\VEN_1039&DEV_6330&SUBSYS_00000000&REV_00", SIS, nullptr, nullptr},
    {"PCI\\VEN_10DE&DEV_FFFE", NVIDIA, nullptr, nullptr},
};

TEST(GpuDbIdentifierLookup, FindsTheBoardOfAnIdentifier) {
    for (const IdentifierCase& c : kIdentifiers) {
        SCOPED_TRACE(c.text);
        const std::vector<char> text = exact_text(c.text);
        const int index = GpuDb::gpu_db_get_index_from_device_id_string(text.data(), nullptr);
        if (!c.key) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        EXPECT_EQ(key_at(c.vendor, index), c.key);
        if (c.name) {
            EXPECT_STREQ(GpuDb::gpu_db_get_adapter_name(c.vendor, index), c.name);
        }
    }
}

TEST(GpuDbIdentifierLookup, FillsOnlyTheEmptyFieldsOfTheRecord) {
    vyk::GPU empty;
    const char* text = "PCI\\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_E7";
    EXPECT_GE(GpuDb::gpu_db_get_index_from_device_id_string(text, &empty), 0);
    EXPECT_EQ(empty.vendor_id, 0x1002u);
    EXPECT_EQ(empty.device_id, 0x67DFu);
    EXPECT_EQ(empty.subsystem_device_id, 0x1006u);
    EXPECT_EQ(empty.subsystem_vendor_id, 0x1028u);
    EXPECT_EQ(empty.revision_id, 0xE7u);
    EXPECT_STREQ(empty.revision, "E7");

    vyk::GPU known;
    known.vendor_id = 0x10DE;
    known.subsystem_vendor_id = 0x1458;
    known.revision_id = 0xA1;
    std::strcpy(known.revision, "A1");
    GpuDb::gpu_db_get_index_from_device_id_string(text, &known);
    EXPECT_EQ(known.vendor_id, 0x10DEu);
    EXPECT_EQ(known.device_id, 0x67DFu);
    EXPECT_EQ(known.subsystem_device_id, 0x1006u);
    EXPECT_EQ(known.subsystem_vendor_id, 0x1458u);
    EXPECT_EQ(known.revision_id, 0xA1u);
    EXPECT_STREQ(known.revision, "A1");
}

TEST(GpuDbIdentifierLookup, RefusesAMalformedIdentifierAndWritesNothing) {
    const char* const texts[] = {
        "PCI\\VEN_1002&SUBSYS_10061028&REV_E7",  // no device
        "PCI\\DEV_67DF&SUBSYS_10061028&REV_E7",  // no vendor
        "",
        // A field cut short by the end of the text.
        "PCI\\VEN_10",
        "PCI\\VEN_1002&DEV_67",
        "PCI\\VEN_1002&DEV_67DF&SUBSYS_1006",
        "PCI\\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_E",
        "PCI\\VEN_1002&DEV_67DF&SUBSYS_10061028&REV_",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const std::vector<char> text = exact_text(t);
        vyk::GPU gpu;
        EXPECT_EQ(GpuDb::gpu_db_get_index_from_device_id_string(text.data(), &gpu), -1);
        EXPECT_EQ(gpu.vendor_id, 0u);
        EXPECT_EQ(gpu.device_id, 0u);
        EXPECT_EQ(gpu.subsystem_device_id, 0u);
        EXPECT_EQ(gpu.subsystem_vendor_id, 0u);
        EXPECT_EQ(gpu.revision_id, 0u);
        EXPECT_STREQ(gpu.revision, "");
    }
    vyk::GPU gpu;
    EXPECT_EQ(GpuDb::gpu_db_get_index_from_device_id_string(nullptr, &gpu), -1);
    EXPECT_EQ(gpu.vendor_id, 0u);
}

}  // namespace gpu_db_test
