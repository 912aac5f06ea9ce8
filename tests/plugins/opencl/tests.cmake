# The sources of the OpenCL plug-in's tests, relative to tests/.
set(OPENCL_TEST_SOURCES
  plugins/opencl/opencl_plugin_impl_test.cpp
  plugins/opencl/opencl_pocl_test.cpp
  plugins/opencl/opencl_module_test.cpp
)

# The stand-in OpenCL library the plug-in's tests open in place of the system's.
add_library(fake_opencl SHARED plugins/opencl/fake_opencl.cpp)
target_include_directories(fake_opencl PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(fake_opencl PRIVATE CL_TARGET_OPENCL_VERSION=300)
set_target_properties(fake_opencl PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/plugins/opencl)
