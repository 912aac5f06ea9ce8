#include "plugins/gpumon/gpu_enumeration.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "plugins/gpumon/gpu_db.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace gpu_enumeration {

const uint64_t VENDOR_APPLE = 0x106B;
const uint64_t VENDOR_AMD = 0x1002;
const uint64_t VENDOR_NVIDIA = 0x10DE;
const uint64_t VENDOR_INTEL = 0x8086;

// PCI base class of display controllers (the class file's top byte).
const unsigned DISPLAY_CLASS = 0x03;

// Model texts starting with this are not names of a GPU.
const char* const UNKNOWN_MODEL = "Unknown";
const size_t UNKNOWN_COMPARED = 31;

// Where the four identifier characters start in a full device identifier.
const size_t VENDOR_AT = 8;
const size_t DEVICE_AT = 17;
const size_t SUB_DEVICE_AT = 29;
const size_t SUB_VENDOR_AT = 33;

struct BoardName {
    uint64_t vendor, device;
    uint64_t sub_vendor;  // ANY_SUB_VENDOR: any
    uint64_t sub_device;
    const char* name;
};

const uint64_t ANY_SUB_VENDOR = ~0ull;

// Boards whose database name is not what the maker sold them as.
const BoardName BOARD_NAMES[] = {
    {0x1002, 0x68F9, ANY_SUB_VENDOR, 0x2126, "AMD Radeon HD 6350"},
    {0x10DE, 0x11C0, 0x1462, 0x2880, "MSI GTX 660 Hawk"},
    {0x10DE, 0x1199, 0x1458, 0xD001, "GIGABYTE BRIX GTX 760"},
};

// The device's files the walk reads: ids as "0x" and hex digits, the class as six.
struct PciProperties {
    int count = 0;  // entries of the device's folder
    bool has_vendor = false, has_device = false, has_sub_vendor = false,
         has_sub_device = false, has_class = false;
    uint64_t vendor = 0, device = 0, sub_vendor = 0, sub_device = 0, device_class = 0;
};

template <size_t N>
void keep_text(char (&to)[N], const char* from, size_t kept = N - 1)
{
    memset(to, 0, N);
    strncpy(to, from, std::min(kept, N - 1));
}

bool read_file(const std::string& path, std::string& text)
{
    return vyk::utils::read_regular_file(path.c_str(), &text);
}

// Entry names of a folder in name order, "." and ".." left out; false when unreadable.
bool list_folder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

// "0x" and exactly `digits` hex digits, then only white space.
bool parse_hex_id(const std::string& text, size_t digits, uint64_t& value)
{
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos || end + 1 != 2 + digits || text.compare(0, 2, "0x") != 0)
        return false;
    uint64_t parsed = 0;
    for (size_t i = 2; i < 2 + digits; ++i) {
        if (!isxdigit(static_cast<unsigned char>(text[i])))
            return false;
        parsed = parsed * 16 + static_cast<uint64_t>(GpuEnumeration::to_hex(text[i]));
    }
    value = parsed;
    return true;
}

// An absent file leaves its key out; a present one that does not read as an id fails the
// whole set, so that the device is skipped rather than half described.
bool read_id_file(const std::string& folder, const char* file, size_t digits, bool& present,
                  uint64_t& value)
{
    std::string text;
    present = read_file(folder + "/" + file, text);
    return !present || parse_hex_id(text, digits, value);
}

bool read_pci_properties(const std::string& folder, PciProperties& properties)
{
    std::vector<std::string> entries;
    if (!list_folder(folder, entries))
        return false;
    properties.count = static_cast<int>(entries.size());
    return read_id_file(folder, "vendor", 4, properties.has_vendor, properties.vendor) &&
           read_id_file(folder, "device", 4, properties.has_device, properties.device) &&
           read_id_file(folder, "subsystem_vendor", 4, properties.has_sub_vendor,
                        properties.sub_vendor) &&
           read_id_file(folder, "subsystem_device", 4, properties.has_sub_device,
                        properties.sub_device) &&
           read_id_file(folder, "class", 6, properties.has_class, properties.device_class);
}

// A line of the name list that opens with four hex digits and two blanks: its id and name.
bool parse_pci_ids_entry(const std::string& line, size_t at, unsigned& id, std::string& name)
{
    if (line.size() < at + 6 || line.compare(at + 4, 2, "  ") != 0)
        return false;
    unsigned parsed = 0;
    for (size_t i = at; i < at + 4; ++i) {
        if (!isxdigit(static_cast<unsigned char>(line[i])))
            return false;
        parsed = parsed * 16 + static_cast<unsigned>(GpuEnumeration::to_hex(line[i]));
    }
    id = parsed;
    name = line.substr(at + 6);
    return true;
}

// The device's name in the PCI name list, empty when not listed. Vendors sit at the line's
// start, their devices below them after one tab (two tabs are subsystems).
std::string pci_ids_device_name(const std::string& names, uint64_t vendor, uint64_t device)
{
    std::istringstream lines(names);
    std::string line;
    bool in_vendor = false;
    unsigned id = 0;
    std::string name;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '\t') {
            if (in_vendor)
                break;
            in_vendor = parse_pci_ids_entry(line, 0, id, name) && id == vendor;
        } else if (in_vendor && line.size() > 1 && line[1] != '\t' &&
                   parse_pci_ids_entry(line, 1, id, name) && id == device) {
            return name;
        }
    }
    return std::string();
}

std::string canonical_path(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The video memory that the driver of this device reports through its DRM card, in MB; false
// when no card of the device reports one.
bool read_vram_mb(const std::string& drm, const std::string& device_folder, uint64_t& mb)
{
    std::vector<std::string> cards;
    const std::string device = canonical_path(device_folder);
    if (device.empty() || !list_folder(drm, cards))
        return false;
    for (const std::string& card : cards) {
        const std::string card_device = drm + "/" + card + "/device";
        if (card.compare(0, 4, "card") != 0 || canonical_path(card_device) != device)
            continue;
        std::string text;
        if (!read_file(card_device + "/mem_info_vram_total", text))
            continue;
        char* end = nullptr;
        const unsigned long long bytes = strtoull(text.c_str(), &end, 10);
        if (end == text.c_str())
            continue;
        mb = bytes >> 20;
        return true;
    }
    return false;
}

// The name of the driver bound to the device: its `driver` link's last component.
bool read_driver_name(const std::string& device_folder, std::string& name)
{
    char target[PATH_MAX];
    const ssize_t length = readlink((device_folder + "/driver").c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const char* slash = strrchr(target, '/');
    name = slash ? slash + 1 : target;
    return !name.empty();
}

// Name, codename and unit counts of the GPU's database record, when it has one; a record's null
// texts (the terminator's) leave the walk's own.
void apply_gpu_database(vyk::GPU& gpu)
{
    using vyk::GpuDb;
    const int index = GpuDb::gpu_db_get_index(gpu.vendor_id, gpu.device_id);
    if (index < 0)
        return;
    if (const char* name = GpuDb::gpu_db_get_adapter_name(gpu.vendor_id, index))
        keep_text(gpu.name, name);
    if (const char* codename = GpuDb::gpu_db_get_gpu_codename(gpu.vendor_id, index))
        keep_text(gpu.codename, codename);
    gpu.num_cores = GpuDb::gpu_db_get_num_unified_shader_processors(gpu.vendor_id, index);
    gpu.num_texture_units = GpuDb::gpu_db_get_num_texture_units(gpu.vendor_id, index);
    gpu.num_rops = GpuDb::gpu_db_get_num_rops(gpu.vendor_id, index);
    gpu.tdp_watts = GpuDb::gpu_db_get_tdp(gpu.vendor_id, index);
}

unsigned u(uint64_t value) { return static_cast<unsigned>(value); }

// Four identifier characters at `at`; false, nothing written, for null or a short text.
bool read_identifier(const char* text, size_t at, char* chars, uint64_t* value)
{
    if (text == nullptr || strnlen(text, at + 4) < at + 4)
        return false;
    const char* digits = text + at;
    if (chars != nullptr)
        memcpy(chars, digits, 4);
    if (value != nullptr)
        *value = GpuEnumeration::str_to_hex(digits[0], digits[1], digits[2], digits[3]);
    return true;
}

}  // namespace gpu_enumeration

namespace gen = gpu_enumeration;

GpuEnumeration::GpuEnumeration(const char* owner) { gen::keep_text(owner_, owner ? owner : ""); }

GpuEnumeration::~GpuEnumeration() { cleanup_gpus_list(); }

// ---- The list ----

vyk::GPU* GpuEnumeration::create_gpu()
{
    vyk::GPU* gpu = new vyk::GPU;
    if (!add_gpu(gpu)) {
        delete gpu;
        return nullptr;
    }
    return gpu;
}

bool GpuEnumeration::add_gpu(vyk::GPU* gpu)
{
    if (gpu == nullptr || num_gpus_ >= MAX_GPUS)
        return false;
    gpus_[num_gpus_++] = gpu;
    return true;
}

bool GpuEnumeration::cleanup_gpus_list()
{
    for (vyk::GPU*& gpu : gpus_) {
        delete gpu;
        gpu = nullptr;
    }
    num_gpus_ = 0;
    return true;
}

vyk::GPU* GpuEnumeration::get_gpu(size_t index) const
{
    return index < num_gpus_ ? gpus_[index] : nullptr;
}

// ---- The walk ----

bool GpuEnumeration::explore_pci_devices(const GpuMonitorRoots& roots)
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    std::vector<std::string> devices;
    if (!gen::list_folder(roots.pci_devices, devices)) {
        log->tracef_error("%s - io reg explorer init error!", owner_);
        return false;
    }
    // Kept: these texts are what the monitor has always printed.
    printf("\n\nScanning OSX registry...");
    log->tracef_debug("%s - Scanning OSX registry...", owner_);
    for (size_t i = 0; i < devices.size(); ++i)
        explore_device(roots, roots.pci_devices + "/" + devices[i], static_cast<int>(i));
    return true;
}

void GpuEnumeration::explore_device(const GpuMonitorRoots& roots, const std::string& device_folder,
                                    int number)
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    log->tracef_debug("%s - device %d", owner_, number);
    gen::PciProperties pci;
    if (!gen::read_pci_properties(device_folder, pci))
        return;
    log->tracef_debug("%s - properties count %d", owner_, pci.count);

    if (pci.has_vendor)
        log->tracef_debug("%s - vendor-id: 0x%04X (%s)", owner_, gen::u(pci.vendor),
                          vendor_name(pci.vendor));
    vyk::GPU* gpu = nullptr;
    // A ninth GPU is not kept, and nothing of it is read further.
    if (!read_model(roots, pci.has_class, pci.device_class, pci.vendor, pci.device, gpu))
        return;
    if (pci.has_device) {
        log->tracef_debug("%s - device-id: 0x%04X", owner_, gen::u(pci.device));
        if (gpu)
            gpu->device_id = pci.device;
    }
    if (pci.has_sub_vendor) {
        log->tracef_debug("%s - subvendor-id: 0x%04X (%s)", owner_, gen::u(pci.sub_vendor),
                          vendor_name(pci.sub_vendor));
        if (gpu)
            gpu->subsystem_vendor_id = pci.sub_vendor;
    }
    if (pci.has_sub_device) {
        log->tracef_debug("%s - subdevice-id: 0x%04X", owner_, gen::u(pci.sub_device));
        if (gpu)
            gpu->subsystem_device_id = pci.sub_device;
    }
    read_memory_and_driver(roots, device_folder, gpu);
    if (gpu) {
        gen::apply_gpu_database(*gpu);
        update_gpu_info(gpu);
    }
}

bool GpuEnumeration::read_model(const GpuMonitorRoots& roots, bool has_class,
                                uint64_t device_class, uint64_t vendor, uint64_t device,
                                vyk::GPU*& gpu)
{
    // Display controllers are the devices that carry a model name.
    if (!has_class || (device_class >> 16) != gen::DISPLAY_CLASS)
        return true;
    // Empty when the list cannot be read: the device then has no name.
    std::string pci_names;
    gen::read_file(roots.pci_ids, pci_names);
    const std::string model = gen::pci_ids_device_name(pci_names, vendor, device);
    const bool is_gpu = is_gpu_vendor(vendor) && !model.empty() &&
                        strncmp(model.c_str(), gen::UNKNOWN_MODEL, gen::UNKNOWN_COMPARED) != 0;
    vyk::LogMgr::get()->tracef_debug("%s - model: %s (GPU: %s)", owner_, model.c_str(),
                                     is_gpu ? "YES" : "NO");
    if (!is_gpu)
        return true;
    gpu = create_gpu();
    if (gpu == nullptr)
        return false;
    gen::keep_text(gpu->name, model.c_str());
    gpu->vendor_id = vendor;
    return true;
}

void GpuEnumeration::read_memory_and_driver(const GpuMonitorRoots& roots,
                                            const std::string& device_folder, vyk::GPU* gpu)
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    uint64_t vram_mb = 0;
    if (gen::read_vram_mb(roots.drm, device_folder, vram_mb)) {
        printf("\n\tVRAM,totalMB: %dMB", static_cast<int>(vram_mb));
        log->tracef_debug("%s - VRAM,totalMB: %d", owner_, static_cast<int>(vram_mb));
        if (gpu && gpu->memory_size_mb == 0)
            gpu->memory_size_mb = vram_mb;
    }
    std::string driver;
    if (gen::read_driver_name(device_folder, driver)) {
        log->tracef_debug("%s - graphics driver: %s", owner_, driver.c_str());
        if (gpu)
            gen::keep_text(gpu->driver_name, driver.c_str(), 63);
    }
}

bool GpuEnumeration::update_gpu_fullname()
{
    for (size_t i = 0; i < num_gpus_; ++i)
        update_gpu_info(gpus_[i]);
    return true;
}

bool GpuEnumeration::update_gpu_info(vyk::GPU* gpu)
{
    if (gpu == nullptr)
        return false;
    for (const gen::BoardName& board : gen::BOARD_NAMES) {
        if (gpu->vendor_id == board.vendor && gpu->device_id == board.device &&
            (board.sub_vendor == gen::ANY_SUB_VENDOR ||
             gpu->subsystem_vendor_id == board.sub_vendor) &&
            gpu->subsystem_device_id == board.sub_device)
            gen::keep_text(gpu->name, board.name);
    }
    return true;
}

// ---- Vendors ----

const char* GpuEnumeration::vendor_name(uint64_t vendor)
{
    switch (vendor) {
    case gen::VENDOR_APPLE:
        return "Apple Inc.";
    case gen::VENDOR_AMD:
        return "AMD";
    case gen::VENDOR_NVIDIA:
        return "NVIDIA";
    case gen::VENDOR_INTEL:
        return "Intel";
    default:
        return "unknown";
    }
}

bool GpuEnumeration::is_gpu_vendor(uint64_t vendor)
{
    return vendor == gen::VENDOR_AMD || vendor == gen::VENDOR_NVIDIA || vendor == gen::VENDOR_INTEL;
}

// ---- Full device identifiers ----

bool GpuEnumeration::getVendorID_From_FullDeviceIDString(const char* text, char* chars,
                                                         uint64_t* value)
{
    return gen::read_identifier(text, gen::VENDOR_AT, chars, value);
}

bool GpuEnumeration::getDeviceID_From_FullDeviceIDString(const char* text, char* chars,
                                                         uint64_t* value)
{
    return gen::read_identifier(text, gen::DEVICE_AT, chars, value);
}

bool GpuEnumeration::getSubDeviceID_From_FullDeviceIDString(const char* text, char* chars,
                                                            uint64_t* value)
{
    return gen::read_identifier(text, gen::SUB_DEVICE_AT, chars, value);
}

bool GpuEnumeration::getSubVendorID_From_FullDeviceIDString(const char* text, char* chars,
                                                            uint64_t* value)
{
    return gen::read_identifier(text, gen::SUB_VENDOR_AT, chars, value);
}

int GpuEnumeration::to_hex(char c)
{
    const int upper = toupper(static_cast<unsigned char>(c));
    return upper >= '0' && upper <= '9' ? upper - '0' : upper - 55;
}

uint64_t GpuEnumeration::str_to_hex(char a, char b, char c, char d)
{
    return static_cast<uint64_t>(to_hex(a) * 4096 + to_hex(b) * 256 + to_hex(c) * 16 + to_hex(d));
}

uint64_t GpuEnumeration::str_to_hex2(char a, char b)
{
    return static_cast<uint64_t>(to_hex(a) * 16 + to_hex(b));
}
