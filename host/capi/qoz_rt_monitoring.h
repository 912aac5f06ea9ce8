// The record laid out for the shared data of outside GPU monitoring tools, one instance in
// libqoz. Nothing on this platform connects to such a tool, so the record stays empty and the
// readings report no GPU; a reader for a platform that has one fills it in this layout.
#pragma once

#include <cstdint>

#include "host/base/export.h"

// One GPU as the tool reports it.
struct qozRTMonitoringGpu {
    char name[128];
    float policy_limit_temperature;
    float core_temperature;
    float memory_temperature;
    float vrm_temperature;
    float power;
    float policy_limit_power;
    float core_usage;
    float memory_usage;
    float unread[3];
    float core_clock;
    float memory_clock;
    float unread_more;
    float policy_limit_voltage;
    float policy_limit_overvoltage;
};

struct qozRTMonitoring {
    qozRTMonitoring() = default;
    ~qozRTMonitoring() { delete[] gpus; }
    qozRTMonitoring(const qozRTMonitoring&) = delete;
    qozRTMonitoring& operator=(const qozRTMonitoring&) = delete;

    uint64_t connection[2] = {};
    char signature[4] = {'M', 'H', 'A', 'M'};
    // Owned: deleted as an array with the record.
    qozRTMonitoringGpu* gpus = nullptr;
    uint64_t num_gpus = 0;
    float cpu_temperature = 0.0f;
    float cpu_usage = 0.0f;
};

extern QOZ_API qozRTMonitoring RTM;
