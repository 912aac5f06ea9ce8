# The sources of the tweak-bar plug-in's tests, relative to tests/.
set(ANTTWEAKBAR_TEST_SOURCES
  plugins/anttweakbar/tw_definition_test.cpp
  plugins/anttweakbar/ant_tweak_bar_impl_test.cpp
  plugins/anttweakbar/ant_tweak_bar_module_test.cpp
)
# The bars drawn with their GLSL 1.20 program on a context capped at GL 2.1; elsewhere the
# compatibility profile is newer.
zorvane_plugin_gl21_test(tweak_bar "Profiles/TweakBarGL.*/compatibility21:TweakBarLegacyGL.*"
  SKIP_FAILS)
