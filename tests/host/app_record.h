// The application record the host keeps, one a process, put back as the host program sets it at
// load: the scripts' app tests change it and every test leaves it so.
#pragma once

#include "host/capi/app_data.h"

namespace app_record {

inline void restore_load_values()
{
    qoz_app_set_run_mode(0);
    qoz_app_set_benchmark_duration(60000);
    qoz_app_set_mem_test_size(1024);
    qoz_app_set_benchmark_params(600, 800, "Off");
    qoz_app_set_descriptor("");
    qoz_app_set_benchmark_preset(nullptr);
    qoz_app_set_tessellation_levels(0.0f, 0.0f);
    qoz_app_set_benchmark_score(0, 0, 0, 0);
    qoz_app_set_benchmark_completed_state(false);
    qoz_app_set_stop_demo_state(false);
    qoz_app_set_benchmark_display_score_state(true);
    qoz_app_set_data_dynlib_filename("", false);
    qoz_app_set_artifact_counters(0, 0, 0);
    qoz_app_set_artifact_scanner_state(0);
    qoz_app_set_gpu_monitoring_app_codename("");
    qoz_app_clear_data_list();
}

}  // namespace app_record
