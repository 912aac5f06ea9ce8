# The sources of the tweak-bar plug-in's tests, relative to tests/.
set(ANTTWEAKBAR_TEST_SOURCES
  plugins/anttweakbar/tw_definition_test.cpp
  plugins/anttweakbar/ant_tweak_bar_impl_test.cpp
  plugins/anttweakbar/ant_tweak_bar_module_test.cpp
)
