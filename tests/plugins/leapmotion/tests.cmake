# The sources of the Leap Motion plug-in's tests, relative to tests/.
set(LEAPMOTION_TEST_SOURCES
  plugins/leapmotion/leap_motion_plugin_test.cpp
  plugins/leapmotion/leap_motion_module_test.cpp
)
