# The sources of the GPU monitor plug-in's tests, relative to tests/.
set(GPUMON_TEST_SOURCES
  plugins/gpumon/gpu_db_test.cpp
)
