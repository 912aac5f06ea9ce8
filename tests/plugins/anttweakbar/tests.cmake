# The sources of the tweak-bar plug-in's tests, relative to tests/.
set(ANTTWEAKBAR_TEST_SOURCES
  plugins/anttweakbar/tw_definition_test.cpp
  plugins/anttweakbar/ant_tweak_bar_impl_test.cpp
  plugins/anttweakbar/ant_tweak_bar_module_test.cpp
)
# The bars drawn with their GLSL 1.20 program on a context Mesa caps at GL 2.1 (Mesa's shader
# cache does not key on the version override); elsewhere the compatibility profile is newer.
set(ANTTWEAKBAR_GL21_ENVIRONMENT SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=2.1
  MESA_GLSL_VERSION_OVERRIDE=120 MESA_SHADER_CACHE_DISABLE=true)
if(ZORVANE_SANITIZE MATCHES "address")
  list(APPEND ANTTWEAKBAR_GL21_ENVIRONMENT ASAN_OPTIONS=detect_leaks=0 PYTHONMALLOC=malloc)
endif()
add_test(NAME test_plugins.tweak_bar.gl21
  COMMAND env ${ANTTWEAKBAR_GL21_ENVIRONMENT} $<TARGET_FILE:test_plugins>
          --gtest_filter=Profiles/TweakBarGL.*/compatibility21:TweakBarLegacyGL.*)
set_tests_properties(test_plugins.tweak_bar.gl21 PROPERTIES
  FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
