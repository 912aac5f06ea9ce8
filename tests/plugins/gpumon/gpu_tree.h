// A machine written into a temporary folder for the GPU monitor to read: PCI device folders
// with their id files and driver links, DRM cards pointing at them, a PCI name list and the
// /proc and os-release files. Removed with everything in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "plugins/gpumon/gpu_monitor_roots.h"

namespace gputree {

// A PCI name list with the vendors and devices the tests use.
const char* const PCI_IDS =
    "# test list\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t67df  Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\n"
    "\t68f9  Cedar [Radeon HD 5000/6000/7350/8350 Series]\n"
    "\t\t1028 2126  Radeon HD 6350\n"
    "10de  NVIDIA Corporation\n"
    "\t10f0  GP104 High Definition Audio Controller\n"
    "\t1b80  GP104 [GeForce GTX 1080]\n"
    "\tfff0  Made Up Board\n"
    "1af4  Red Hat, Inc.\n"
    "\t1050  Virtio 1.0 GPU\n"
    "8086  Intel Corporation\n"
    "\t0001  Unknown\n"
    "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
    "C 03  Display controller\n";

struct Device {
    const char* address;  // the folder's name, walked in name order
    const char* vendor;   // file contents; null leaves the file out
    const char* device;
    const char* device_class;
    const char* sub_vendor = nullptr;
    const char* sub_device = nullptr;
    const char* driver = nullptr;  // the driver link's name
    unsigned long long vram_bytes = 0;  // a DRM card reports it when not 0
};

class GpuTree {
public:
    GpuTree()
    {
        char pattern[] = "/tmp/zorvane_gpumon_XXXXXX";
        if (mkdtemp(pattern))
            dir_ = pattern;
        EXPECT_FALSE(dir_.empty());
        std::filesystem::create_directories(dir_ + "/pci");
        std::filesystem::create_directories(dir_ + "/drm");
        std::filesystem::create_directories(dir_ + "/drivers");
        roots_.pci_devices = dir_ + "/pci";
        roots_.drm = dir_ + "/drm";
        roots_.pci_ids = dir_ + "/pci.ids";
        roots_.cpuinfo = dir_ + "/cpuinfo";
        roots_.meminfo = dir_ + "/meminfo";
        roots_.os_release = dir_ + "/os-release";
        write("pci.ids", PCI_IDS);
    }
    ~GpuTree()
    {
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }

    const GpuMonitorRoots& roots() const { return roots_; }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    }

    void add(const Device& device)
    {
        const std::string folder = "pci/" + std::string(device.address);
        std::filesystem::create_directories(dir_ + "/" + folder);
        const char* files[][2] = {{"vendor", device.vendor},
                                  {"device", device.device},
                                  {"class", device.device_class},
                                  {"subsystem_vendor", device.sub_vendor},
                                  {"subsystem_device", device.sub_device}};
        for (auto& file : files) {
            if (file[1] != nullptr)
                write(folder + "/" + file[0], std::string(file[1]) + "\n");
        }
        if (device.driver != nullptr) {
            const std::string driver = dir_ + "/drivers/" + device.driver;
            std::filesystem::create_directories(driver);
            std::filesystem::create_directory_symlink(driver, dir_ + "/" + folder + "/driver");
        }
        if (device.vram_bytes != 0) {
            write(folder + "/mem_info_vram_total", std::to_string(device.vram_bytes) + "\n");
            const std::string card = dir_ + "/drm/card" + std::to_string(cards_++);
            std::filesystem::create_directories(card);
            std::filesystem::create_directory_symlink(dir_ + "/" + folder, card + "/device");
        }
    }

private:
    std::string dir_;
    GpuMonitorRoots roots_;
    int cards_ = 0;
};

}  // namespace gputree
