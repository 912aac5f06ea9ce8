// The shared-memory record of an outside hardware-monitoring tool, as the monitor's `rt_`
// readers expect to find it. The module exports one instance, `RTM`, by that C name, so that a
// loader finds it with dlsym; nothing in this system maps a tool's view into it, so its view
// stays null and the readers report failure. libqoz keeps a record of its own under the same
// name for its script readers: these types live in a namespace so that the two never meet in
// one program, and the module binds its readers to its own instance.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpumon {

// One GPU of the tool's record, 192 bytes; the readers take only the fields named here, at
// the tool's offsets.
struct qozRTMonitoringGpu {
    char name[128];
    int32_t policy_limit_temperature;  // 128
    float core_temperature;            // 132
    float memory_temperature;          // 136
    float vrm_temperature;             // 140
    float power;                       // 144
    int32_t policy_limit_power;        // 148
    float core_usage;                  // 152
    float memory_usage;                // 156
    uint8_t unread_160[12];
    float core_clock;    // 172
    float memory_clock;  // 176
    uint8_t unread_180[4];
    int32_t policy_limit_voltage;      // 184
    int32_t policy_limit_overvoltage;  // 188
};
static_assert(sizeof(qozRTMonitoringGpu) == 192, "the tool's GPU entry is 192 bytes");
static_assert(offsetof(qozRTMonitoringGpu, core_clock) == 172, "the tool's clock offset");
static_assert(offsetof(qozRTMonitoringGpu, policy_limit_overvoltage) == 188,
              "the tool's last policy offset");

struct qozRTMonitoring {
    // The tool's signature for the record that the "MA" readers understand.
    static constexpr uint32_t SIGNATURE_MA = 0x4D41484D;
    static constexpr uint32_t SIGNATURE_EP = 0x4550484D;

    uint64_t word = 0;
    void* mapped_view = nullptr;
    uint32_t signature = SIGNATURE_MA;
    // Owned by the record.
    qozRTMonitoringGpu* gpus = nullptr;
    uint64_t num_gpus = 0;
    float cpu_temperature = 0.0f;
    float cpu_usage = 0.0f;

    ~qozRTMonitoring() { free_gpus(); }

    void free_gpus()
    {
        delete[] gpus;
        gpus = nullptr;
        num_gpus = 0;
    }
};

}  // namespace gpumon

// The record the readers read: in the module, its exported `RTM` (qoz_rt_monitoring_export.cpp,
// a source of the module alone); a test program gives one of its own.
__attribute__((visibility("hidden"))) gpumon::qozRTMonitoring& gpumon_rt_record();
