// Where the GPU monitor reads the machine: the system's own folders and files by default;
// tests point each one at a tree they write.
#pragma once

#include <string>

struct GpuMonitorRoots {
    // One folder per PCI device, named by its address; walked in name order.
    std::string pci_devices = "/sys/bus/pci/devices";
    // card* folders whose `device` link names the PCI device they drive.
    std::string drm = "/sys/class/drm";
    // Device names by vendor and device id.
    std::string pci_ids = "/usr/share/misc/pci.ids";
    std::string cpuinfo = "/proc/cpuinfo";
    std::string meminfo = "/proc/meminfo";
    std::string os_release = "/etc/os-release";
};
