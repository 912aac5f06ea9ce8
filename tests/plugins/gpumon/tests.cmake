# The sources of the GPU monitor plug-in's tests, relative to tests/.
set(GPUMON_TEST_SOURCES
  plugins/gpumon/gpu_db_test.cpp
  plugins/gpumon/gpu_monitor_quorv_test.cpp
  plugins/gpumon/gpu_enumeration_test.cpp
  plugins/gpumon/gpu_monitor_opengl_info_test.cpp
  plugins/gpumon/gpu_monitor_graphs_test.cpp
  plugins/gpumon/gpumon_module_test.cpp
  plugins/gpumon/gpumon_script_api_test.cpp
  plugins/gpumon/rt_record_for_tests.cpp
)
