// The application data record that the host program and the scripts of a scene share: run
// mode, benchmark settings and results, the stop request, a few names and counters, and a
// list of named values. Reached through the plain-named qoz_app_ functions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/export.h"

// One named value: a float (kind 1) or a text (kind 2).
struct qozAppData {
    static constexpr int32_t KIND_FLOAT = 1;
    static constexpr int32_t KIND_TEXT = 2;

    std::string name;
    int32_t kind = KIND_FLOAT;
    float value = 0.0f;
    std::string text;
};

struct qozAppParams {
    bool benchmark_completed = false;
    uint32_t run_mode = 0;
    uint32_t benchmark_duration = 60000;
    uint32_t mem_test_size = 1024;
    uint32_t benchmark_param_1 = 600;
    uint32_t benchmark_param_2 = 800;
    // Fixed fields keep one character less than their size, so they stay terminated.
    char benchmark_text[32] = "Off";
    char descriptor[256] = {};
    char benchmark_preset[256] = {};
    float tessellation_level_1 = 0.0f;
    float tessellation_level_2 = 0.0f;
    bool display_score = true;
    uint32_t score[4] = {0, 0, 0, 0};
    bool artifact_scanner_state = false;
    uint32_t artifact_counters[3] = {0, 0, 0};
    bool stop_demo = false;
    std::string data_dynlib_filename;
    bool data_dynlib_filename_absolute_path = false;
    std::string gpu_monitoring_app_codename;
    // Several entries may share a name: sets append, lookups take the first.
    std::vector<std::unique_ptr<qozAppData>> data_list;
};

extern QOZ_API qozAppParams g_app_params;

extern "C" {

// ---- Run mode and benchmark settings ----
QOZ_API bool qoz_app_get_run_mode(uint32_t* mode);
QOZ_API bool qoz_app_set_run_mode(uint32_t mode);
QOZ_API bool qoz_app_get_benchmark_duration(uint32_t* duration);
QOZ_API bool qoz_app_set_benchmark_duration(uint32_t duration);
QOZ_API bool qoz_app_get_mem_test_size(uint32_t* size);
QOZ_API bool qoz_app_set_mem_test_size(uint32_t size);
// The text buffer receives at most 31 characters: a zero-filled one of 32 bytes ends
// terminated.
QOZ_API bool qoz_app_get_benchmark_params(uint32_t* param1, uint32_t* param2, char* text);
QOZ_API bool qoz_app_set_benchmark_params(uint32_t param1, uint32_t param2, const char* text);
// At most 255 characters, into a buffer of at least 256 zero-filled bytes.
QOZ_API bool qoz_app_get_descriptor(char* text);
QOZ_API bool qoz_app_set_descriptor(const char* text);
// A null preset clears it.
QOZ_API bool qoz_app_set_benchmark_preset(const char* preset);
QOZ_API bool qoz_app_get_benchmark_preset_str(char* preset);
// 1 to 4 for the first of "1280x720", "1920x1080", "2560x1440", "3840x2160" found in the
// preset; 0 when none is.
QOZ_API bool qoz_app_get_benchmark_preset_int(int32_t* preset);
QOZ_API bool qoz_app_set_tessellation_levels(float level1, float level2);
QOZ_API bool qoz_app_get_tessellation_levels(float* level1, float* level2);

// ---- Benchmark result, stop request and score display ----
// Also marks the benchmark completed.
QOZ_API bool qoz_app_set_benchmark_score(uint32_t points, uint32_t fps_avg, uint32_t fps_min,
                                         uint32_t fps_max);
QOZ_API bool qoz_app_get_benchmark_score(uint32_t* points, uint32_t* fps_avg,
                                         uint32_t* fps_min, uint32_t* fps_max);
QOZ_API bool qoz_app_set_benchmark_completed_state(bool state);
QOZ_API bool qoz_app_is_benchmark_completed();
QOZ_API bool qoz_app_set_stop_demo_state(bool state);
QOZ_API bool qoz_app_get_stop_demo_state();
QOZ_API bool qoz_app_set_benchmark_display_score_state(bool state);
QOZ_API bool qoz_app_get_benchmark_display_score_state();

// ---- Data library, artifact scanner and GPU-monitoring code name ----
QOZ_API bool qoz_app_set_data_dynlib_filename(const char* filename, bool absolute_path);
// Owned by the record, valid until the next set; empty before the first.
QOZ_API const char* qoz_app_get_data_dynlib_filename();
QOZ_API bool qoz_app_is_data_dynlib_filename_absolute_path();
QOZ_API bool qoz_app_set_artifact_counters(uint32_t current, uint32_t counter2,
                                           uint32_t counter3);
QOZ_API bool qoz_app_set_current_artifact_counter(uint32_t current);
QOZ_API bool qoz_app_get_artifact_counters(uint32_t* current, uint32_t* counter2,
                                           uint32_t* counter3);
// Answers the new state.
QOZ_API bool qoz_app_set_artifact_scanner_state(int state);
QOZ_API bool qoz_app_get_artifact_scanner_state();
QOZ_API bool qoz_app_set_gpu_monitoring_app_codename(const char* codename);
// At most 127 characters, into a buffer of at least 128 zero-filled bytes.
QOZ_API bool qoz_app_get_gpu_monitoring_app_codename(char* codename);

// ---- Named values ----
QOZ_API bool qoz_app_set_data_float(const char* name, float value);
// False for a null text.
QOZ_API bool qoz_app_set_data_str(const char* name, const char* text);
QOZ_API bool qoz_app_is_data_available(const char* name);
// A text entry gives 0.
QOZ_API bool qoz_app_get_data_float(const char* name, float* value);
// Copies at most max_length bytes and zero-fills the rest of them: a text of max_length or
// more fills the buffer without a terminating zero byte.
QOZ_API bool qoz_app_get_data_str(const char* name, char* text, size_t max_length);
// Duplicates included.
QOZ_API bool qoz_app_get_data_list_size(uint64_t* size);
QOZ_API bool qoz_app_clear_data_list();

}  // extern "C"
