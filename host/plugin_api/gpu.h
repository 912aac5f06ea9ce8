// The record of one graphics adapter, made and filled by the GPU-monitor plug-in and read by
// the host. Both sides compile this one declaration, so the fields keep their order and sizes,
// the ones nobody reads included: the plug-in and the host must agree on every offset.
#pragma once

#include <cstdint>

#include "core/base/vec4.h"

namespace vyk {

// Lowest and highest are seeded so that the first reading replaces both.
struct GpuTemperature {
    float current = 0.0f;
    float lowest = 1000.0f;
    float highest = -1000.0f;
};

struct GPU {
    // ---- PCI identifiers ----
    uint64_t vendor_id = 0;
    uint64_t device_id = 0;
    uint64_t subsystem_vendor_id = 0;
    uint64_t subsystem_device_id = 0;
    uint64_t revision_id = 0;
    char revision[16] = {};

    // ---- Names ----
    char name[128] = {};
    char codename[128] = {};
    char bios_version[128] = {};

    // -1 until the bus is known.
    int32_t bus_number = -1;
    int32_t bus_reserved[2] = {-1, -1};

    // ---- From the GPU database; 0 where it gives no value ----
    int32_t num_cores = 0;
    int32_t num_texture_units = 0;
    int32_t num_rops = 0;
    int32_t tdp_watts = 0;
    uint64_t memory_size_mb = 0;
    uint32_t memory_reserved = 0;
    uint32_t memory_bus_width = 0;
    char memory_texts[3][64] = {};  // the second is the memory type
    uint64_t memory_word = 1000;
    char unread_texts[4][128] = {};

    // ---- Driver ----
    char driver_name[128] = {};
    char driver_version_part1[128] = {};
    // The third is the driver version's second part; the fifth a second BIOS text, used when
    // the first is empty.
    char driver_texts[5][64] = {};
    char driver_unread[128] = {};
    // Used when the first memory size is 0.
    uint64_t memory_size_mb_second = 0;
    uint64_t memory_size_reserved = 0;

    // ---- Sensors ----
    GpuTemperature core_temperature;
    GpuTemperature memory_temperature;
    GpuTemperature third_temperature;
    GpuTemperature vrm_temperature;
    bool core_temperature_valid = false;
    bool usage_valid = false;
    bool sensor_flag = false;

    float core_usage = 0.0f;
    float core_usage_peak = 0.0f;
    float memory_usage = 0.0f;
    float memory_usage_peak = 0.0f;
    float usages_more[2] = {};

    // ---- Power ----
    float power_percent = 0.0f;
    float power_percent_peak = 0.0f;
    float power_value = 0.0f;
    float power_target_min_percent = 0.0f;
    float power_target_min_value = 0.0f;
    float power_target_max_percent = 0.0f;
    float power_target_max_value = 0.0f;
    float power_target_default_percent = 0.0f;
    float power_target_default_value = 0.0f;
    float power_target_percent = 0.0f;
    float power_target_value = 0.0f;

    // ---- Limiting policies ----
    int32_t policy_power = 0;
    int32_t policy_temperature = 0;
    int32_t policy_voltage = 0;
    int32_t policy_overvoltage = 0;

    // ---- Fan, clocks (MHz) and voltage ----
    float clock_unread = 0.0f;
    float fan_speed_percent = 0.0f;
    float fan_speed_rpm = 0.0f;
    float core_clock = 0.0f;
    float core_base_clock = 0.0f;
    float core_boost_clock = 0.0f;
    float memory_clock = 0.0f;
    float voltage = 0.0f;
    float clocks_unread[2] = {};
    float second_base_clock = 0.0f;
    float second_memory_clock = 0.0f;
    float second_voltage = 0.0f;

    // The colour of this GPU's texts and graph curve.
    vec4 data_color{0.0f, 1.0f, 0.0f, 1.0f};

    // ---- Fields that nothing reads ----
    uint32_t tail_word = 0;
    bool tail_flag = false;
    uint32_t tail_words[2] = {};
    char tail_text64[64] = {};
    char tail_text32[32] = {};
    bool tail_flag_set = true;
    uint32_t tail_words_more[2] = {};
    float tail_floats[4] = {};
    float tail_low = -1000.0f;
    bool tail_flag_last = false;

    // Only monitorable GPUs are drawn.
    bool monitorable = false;
};

}  // namespace vyk
