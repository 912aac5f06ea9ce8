// The GPU walk over PCI trees the tests write: which devices become GPU records and what each
// record holds, the list's limit of eight, bad id files, and when `initialize` walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/gpumon/gpu_enumeration.h"
#include "plugins/gpumon/gpu_monitor_quorv.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/gpumon/gpu_tree.h"

namespace gpu_enumeration_test {

using gputree::Device;
using gputree::GpuTree;

// Describes fake PCI devices as plain values, writes them into a `GpuTree` and checks what
// `GpuEnumeration` or `GpuMonitorQUORV` makes of them. The small builder functions fill a
// `Device`, and a table pairs lists of devices with the records expected from them; one
// parameterised test runs each row through `explore_pci_devices` and compares field by field. The
// separate tests cover the full list, an unreadable folder, the log lines, the board corrections
// and the identifier readers. Where log lines are counted, a `LogCapture` has to exist before the
// call under test. The last test drives the monitor through initialize and terminate, since its
// list lasts from one to the other.
const char* const DISPLAY = "0x030000";

// One expected record, filled by position in the table, so the order of the members matters. Ids
// that a device does not set are expected as 0, and an empty `{}` for the counts means four zeros.
struct ExpectedGpu {
    std::string name;
    uint64_t vendor, device, sub_vendor, sub_device;
    std::string codename;
    // Shaders, texture units, raster units, power: from the database.
    int counts[4];
    // Whole mebibytes: a card of 3ull << 30 bytes is expected as 3072, and one given 0 bytes as 0.
    uint64_t memory_mb;
    std::string driver;
};

// The expected GPUs stand in the order the walk must return them, which can differ from the order
// of `devices`. An empty list means that no device of the row may become a record.
struct WalkCase {
    const char* what;
    std::vector<Device> devices;
    std::vector<ExpectedGpu> gpus;
};

// Makes a display controller with no subsystem ids, driver or memory set; the two functions below
// add those. A row that needs another class code writes out its `Device` instead.
Device gpu(const char* address, const char* vendor, const char* device)
{
    return Device{address, vendor, device, DISPLAY};
}

// Takes the device by value and returns the changed copy, so calls can be nested around `gpu`
// inside a table row.
Device with_subsystem(Device device, const char* sub_vendor, const char* sub_device)
{
    device.sub_vendor = sub_vendor;
    device.sub_device = sub_device;
    return device;
}

Device with_driver(Device device, const char* driver, unsigned long long vram_bytes)
{
    device.driver = driver;
    device.vram_bytes = vram_bytes;
    return device;
}

// In the malformed row five devices each break one file: a three-digit vendor, a device id without
// 0x, trailing text after the id, an empty subsystem vendor and a class code cut to 0x03. Only the
// sixth, well-formed device may remain, which shows that the walk goes on after each bad one. The
// order row adds folder 0b before 0a and expects 0a first, so sorting by name decides, not the
// order of creation.
const WalkCase WALK_CASES[] = {
    {"an Intel display device named Unknown is no GPU",
     {gpu("0000:00:02.0", "0x8086", "0x0001")},
     {}},
    {"a GPU vendor's device that is not a display controller is ignored",
     {Device{"0000:01:00.1", "0x10de", "0x10f0", "0x040300"}},
     {}},
    {"a display device of another vendor is no GPU",
     {gpu("0000:00:01.0", "0x1af4", "0x1050")},
     {}},
    {"a display device missing from the name list is no GPU",
     {gpu("0000:00:02.0", "0x8086", "0x0002")},
     {}},
    {"a GPU outside the database keeps its PCI name, no codename and no counts",
     {with_subsystem(gpu("0000:01:00.0", "0x10de", "0xfff0"), "0x1462", "0x3301")},
     {{"Made Up Board", 0x10DE, 0xFFF0, 0x1462, 0x3301, "", {}, 0, ""}}},
    {"a GPU in the database takes its name, codename and counts from it",
     {gpu("0000:01:00.0", "0x10de", "0x1b80")},
     {{"NVIDIA GeForce GTX 1080", 0x10DE, 0x1B80, 0, 0, "GP104", {2560, 160, 64, 180}, 0, ""}}},
    {"the AMD board 0x68F9 with subsystem 0x2126 is named for what it is, whatever the database says",
     {with_subsystem(gpu("0000:03:00.0", "0x1002", "0x68f9"), "0x1028", "0x2126"),
      with_subsystem(gpu("0000:04:00.0", "0x1002", "0x68f9"), "0x1028", "0x2127")},
     {{"AMD Radeon HD 6350", 0x1002, 0x68F9, 0x1028, 0x2126, "Cedar", {}, 0, ""},
      {"AMD Radeon HD 5000/6000/7350/8350 Series", 0x1002, 0x68F9, 0x1028, 0x2127, "Cedar", {}, 0,
       ""}}},
    {"memory comes from the device's DRM card, the driver from its link",
     {with_driver(gpu("0000:03:00.0", "0x10de", "0xfff0"), "nouveau", 3ull << 30),
      with_driver(gpu("0000:04:00.0", "0x10de", "0xfff0"), "nvidia", 0)},
     {{"Made Up Board", 0x10DE, 0xFFF0, 0, 0, "", {}, 3072, "nouveau"},
      {"Made Up Board", 0x10DE, 0xFFF0, 0, 0, "", {}, 0, "nvidia"}}},
    {"malformed id files skip their device, not the walk",
     {gpu("0000:01:00.0", "0x10d", "0xfff0"), gpu("0000:02:00.0", "0x10de", "fff0"),
      gpu("0000:03:00.0", "0x10de", "0xfff0 1"),
      with_subsystem(gpu("0000:04:00.0", "0x10de", "0xfff0"), "", "0x0001"),
      Device{"0000:05:00.0", "0x10de", "0xfff0", "0x03"}, gpu("0000:06:00.0", "0x10de", "0xfff0")},
     {{"Made Up Board", 0x10DE, 0xFFF0, 0, 0, "", {}, 0, ""}}},
    {"GPUs keep the walk's order, the device folders' name order",
     {gpu("0000:0b:00.0", "0x1002", "0x67df"), gpu("0000:0a:00.0", "0x10de", "0xfff0")},
     {{"Made Up Board", 0x10DE, 0xFFF0, 0, 0, "", {}, 0, ""},
      {"AMD Radeon RX 580", 0x1002, 0x67DF, 0, 0, "Polaris 10", {2304, 144, 32, 185}, 0, ""}}},
};

class GpuWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(GpuWalk, KeepsOneRecordPerGpuWithItsData)
{
    const WalkCase& walk = GetParam();
    GpuTree tree;
    for (const Device& device : walk.devices)
        tree.add(device);
    GpuEnumeration gpus("GpuMonitor");
    ASSERT_TRUE(gpus.explore_pci_devices(tree.roots()));
    // Fatal on a mismatch, because the loop dereferences `get_gpu(i)`, which is null past the end
    // of the list.
    ASSERT_EQ(gpus.get_num_gpus(), walk.gpus.size());
    for (size_t i = 0; i < walk.gpus.size(); ++i) {
        SCOPED_TRACE(i);
        const ExpectedGpu& expected = walk.gpus[i];
        const vyk::GPU* found = gpus.get_gpu(i);
        // The record's name is a character array; comparing it with a `std::string` compares the
        // text and not the addresses.
        EXPECT_EQ(found->name, expected.name);
        EXPECT_EQ(found->vendor_id, expected.vendor);
        EXPECT_EQ(found->device_id, expected.device);
        EXPECT_EQ(found->subsystem_vendor_id, expected.sub_vendor);
        EXPECT_EQ(found->subsystem_device_id, expected.sub_device);
        EXPECT_EQ(found->codename, expected.codename);
        // The indices follow the order given at `counts`: for the GTX 1080 row, 2560 cores, 160
        // texture units, 64 raster units and 180 watts.
        EXPECT_EQ(found->num_cores, expected.counts[0]);
        EXPECT_EQ(found->num_texture_units, expected.counts[1]);
        EXPECT_EQ(found->num_rops, expected.counts[2]);
        EXPECT_EQ(found->tdp_watts, expected.counts[3]);
        EXPECT_EQ(found->memory_size_mb, expected.memory_mb);
        EXPECT_EQ(found->driver_name, expected.driver);
    }
    // The index equal to the count is the first one past the end. In rows that expect no GPU this
    // is index 0.
    EXPECT_EQ(gpus.get_gpu(walk.gpus.size()), nullptr);
}

// GoogleTest allows only letters, digits and underscores in these names, so the row's index is
// used and not its sentence. Inserting a row renumbers the cases after it.
INSTANTIATE_TEST_SUITE_P(Trees, GpuWalk, ::testing::ValuesIn(WALK_CASES),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(GpuWalkLimits, NineGpusKeepTheFirstEight)
{
    GpuTree tree;
    const std::vector<std::string> addresses = {"0000:01:00.0", "0000:02:00.0", "0000:03:00.0",
                                                "0000:04:00.0", "0000:05:00.0", "0000:06:00.0",
                                                "0000:07:00.0", "0000:08:00.0", "0000:09:00.0"};
    // With nine addresses, i = 8 makes 8 + 1 < 9 false, so only the last device gets vendor
    // 0x1002. The vendor check below would then fail if it had displaced one of the first eight.
    for (size_t i = 0; i < addresses.size(); ++i) {
        // The last one differs, so that a ninth record in the list would show.
        tree.add(i + 1 < addresses.size() ? gpu(addresses[i].c_str(), "0x10de", "0xfff0")
                                          : gpu(addresses[i].c_str(), "0x1002", "0x67df"));
    }
    GpuEnumeration gpus("GpuMonitor");
    ASSERT_TRUE(gpus.explore_pci_devices(tree.roots()));
    ASSERT_EQ(gpus.get_num_gpus(), GpuEnumeration::MAX_GPUS);
    for (size_t i = 0; i < GpuEnumeration::MAX_GPUS; ++i)
        EXPECT_EQ(gpus.get_gpu(i)->vendor_id, 0x10DEu) << i;
    // A full list refuses more and keeps nothing of it.
    EXPECT_EQ(gpus.create_gpu(), nullptr);
    vyk::GPU extra;
    EXPECT_FALSE(gpus.add_gpu(&extra));
    EXPECT_FALSE(gpus.add_gpu(nullptr));
    EXPECT_EQ(gpus.get_num_gpus(), GpuEnumeration::MAX_GPUS);
    // Emptying the list resets the count too, so index 0, valid a moment ago, now gives null.
    EXPECT_TRUE(gpus.cleanup_gpus_list());
    EXPECT_EQ(gpus.get_num_gpus(), 0u);
    EXPECT_EQ(gpus.get_gpu(0), nullptr);
}

TEST(GpuWalkLimits, AnUnreadablePciFolderIsAnErrorAndNoGpu)
{
    // Created before the walk, so that the error line is captured.
    LogCapture log;
    GpuMonitorRoots roots;
    roots.pci_devices = "/nonexistent/pci";
    GpuEnumeration gpus("GpuMonitor");
    EXPECT_FALSE(gpus.explore_pci_devices(roots));
    EXPECT_EQ(gpus.get_num_gpus(), 0u);
    EXPECT_EQ(log.count("GpuMonitor - io reg explorer init error!"), 1u);
}

TEST(GpuWalkLimits, TheWalkNamesEachDeviceItReads)
{
    GpuTree tree;
    tree.add(with_driver(with_subsystem(gpu("0000:01:00.0", "0x10de", "0xfff0"), "0x1462",
                                        "0x3301"),
                         "nouveau", 1ull << 30));
    LogCapture log;
    GpuEnumeration gpus("GpuMonitor");
    ASSERT_TRUE(gpus.explore_pci_devices(tree.roots()));
    // Ids written in lower case in the tree are logged in upper case, and 1ull << 30 bytes become
    // 1024 MB. Each line must come exactly once for the single device.
    for (const char* line :
         {"GpuMonitor - Scanning OSX registry...", "GpuMonitor - device 0",
          "GpuMonitor - vendor-id: 0x10DE (NVIDIA)", "GpuMonitor - model: Made Up Board (GPU: YES)",
          "GpuMonitor - device-id: 0xFFF0", "GpuMonitor - subvendor-id: 0x1462 (unknown)",
          "GpuMonitor - subdevice-id: 0x3301", "GpuMonitor - VRAM,totalMB: 1024",
          "GpuMonitor - graphics driver: nouveau"})
        EXPECT_EQ(log.count(line), 1u) << line;
}

// ---- Board names and identifiers ----

TEST(GpuBoardNames, TheCorrectedBoardsAndOnlyThose)
{
    struct Board {
        uint64_t vendor, device, sub_vendor, sub_device;
        const char* name;
    };
    // The last two rows each differ from a corrected board in one subsystem id and must stay as
    // they were: 0x1458 in place of 0x1462 for the second board, 0x2127 in place of 0x2126 for the
    // first.
    const Board boards[] = {
        {0x1002, 0x68F9, 0x1043, 0x2126, "AMD Radeon HD 6350"},
        {0x10DE, 0x11C0, 0x1462, 0x2880, "MSI GTX 660 Hawk"},
        {0x10DE, 0x1199, 0x1458, 0xD001, "GIGABYTE BRIX GTX 760"},
        {0x10DE, 0x11C0, 0x1458, 0x2880, "kept"},
        {0x1002, 0x68F9, 0x1043, 0x2127, "kept"},
    };
    for (const Board& board : boards) {
        vyk::GPU record;
        // A marker that shows whether the name was replaced. The call answers true in both cases,
        // so only the name tells a corrected board from an untouched one.
        strcpy(record.name, "kept");
        record.vendor_id = board.vendor;
        record.device_id = board.device;
        record.subsystem_vendor_id = board.sub_vendor;
        record.subsystem_device_id = board.sub_device;
        EXPECT_TRUE(GpuEnumeration::update_gpu_info(&record));
        EXPECT_STREQ(record.name, board.name);
    }
    EXPECT_FALSE(GpuEnumeration::update_gpu_info(nullptr));
}

// Runs the four readers over one identifier string, first whole and then cut short, and checks
// both outputs and the refusals.
TEST(GpuIdentifiers, FourCharactersAtTheirPlaceOrNothingForAShortText)
{
    // Counting from 0, the vendor starts at character 8, the device at 17, the subsystem device at
    // 29 and the subsystem vendor at 33. The eight digits after SUBSYS_ hold the device first and
    // the vendor second.
    const char* const full = "PCI\\VEN_10DE&DEV_1B80&SUBSYS_3301a462&REV_A1";
    using Reader = bool (*)(const char*, char*, uint64_t*);
    struct Row {
        Reader reader;
        const char* chars;
        uint64_t value;
    };
    const Row rows[] = {
        {&GpuEnumeration::getVendorID_From_FullDeviceIDString, "10DE", 0x10DE},
        {&GpuEnumeration::getDeviceID_From_FullDeviceIDString, "1B80", 0x1B80},
        {&GpuEnumeration::getSubDeviceID_From_FullDeviceIDString, "3301", 0x3301},
        {&GpuEnumeration::getSubVendorID_From_FullDeviceIDString, "a462", 0xA462},
    };
    for (const Row& row : rows) {
        // Room for four characters and the terminator. The dots and the 7 are markers that a
        // successful read must overwrite and a refused one must leave alone.
        char chars[5] = "....";
        uint64_t value = 7;
        EXPECT_TRUE(row.reader(full, chars, &value));
        EXPECT_STREQ(chars, row.chars);
        EXPECT_EQ(value, row.value);
        // Both outputs are optional: with null for each, the reader still answers true.
        EXPECT_TRUE(row.reader(full, nullptr, nullptr));
        // Cut inside the field: nothing is read past the text's end, nothing written.
        char cut[64] = {};
        // Keeps three of the field's four characters: for the vendor 8 + 3 = 11 characters, ending
        // in "10D". The zeroed buffer supplies the terminator, which `strncpy` does not add when
        // it stops at its limit.
        strncpy(cut, full, static_cast<size_t>(strstr(full, row.chars) - full) + 3);
        strcpy(chars, "....");
        value = 7;
        EXPECT_FALSE(row.reader(cut, chars, &value)) << cut;
        EXPECT_FALSE(row.reader(nullptr, chars, &value));
        EXPECT_STREQ(chars, "....");
        EXPECT_EQ(value, 7u);
    }
    // The most significant digit comes first and either letter case is accepted; 'C', '4' gives 12
    // * 16 + 4 = 0xC4.
    EXPECT_EQ(GpuEnumeration::str_to_hex('1', 'b', '8', '0'), 0x1B80u);
    EXPECT_EQ(GpuEnumeration::str_to_hex2('C', '4'), 0xC4u);
}

// ---- When the monitor walks ----

TEST(GpuMonitorWalks, OncePerInitialisedPeriod)
{
    GpuTree tree;
    tree.add(gpu("0000:01:00.0", "0x10de", "0xfff0"));
    GpuMonitorQUORV monitor;
    // Must be set before `initialize`, which walks these roots.
    monitor.roots = tree.roots();
    ASSERT_TRUE(monitor.initialize());
    ASSERT_EQ(monitor.get_num_gpus(), 1u);
    // Added while the monitor is already initialised, so the next `initialize` must still report
    // one GPU. The device only shows up after `terminate` and a new start.
    tree.add(gpu("0000:02:00.0", "0x1002", "0x68f9"));
    // Starts after the first walk, so the count of 0 scans below speaks for the second
    // `initialize` alone. It stays open and also collects the lines of the third.
    LogCapture log;
    ASSERT_TRUE(monitor.initialize());
    EXPECT_EQ(monitor.get_num_gpus(), 1u);
    EXPECT_EQ(log.count("GpuMonitor - Scanning OSX registry..."), 0u);

    // Ends the period: the list is emptied, and the next `initialize` walks the tree again and
    // finds both devices.
    ASSERT_TRUE(monitor.terminate());
    EXPECT_EQ(monitor.get_num_gpus(), 0u);
    ASSERT_TRUE(monitor.initialize());
    ASSERT_EQ(monitor.get_num_gpus(), 2u);
    EXPECT_EQ(log.count("[GpuMonitor] Num GPUs found: 2"), 1u);
    EXPECT_EQ(log.count("[GpuMonitor] GPU0 - Made Up Board"), 1u);
    EXPECT_EQ(log.count("[GpuMonitor] GPU0 - PCI codes: 0x10DE-0xFFF0"), 1u);
    EXPECT_EQ(log.count("[GpuMonitor] GPU1 - PCI codes: 0x1002-0x68F9"), 1u);
    EXPECT_TRUE(monitor.terminate());
}

}  // namespace gpu_enumeration_test
