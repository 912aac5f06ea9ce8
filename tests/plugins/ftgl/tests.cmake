# The sources of the text plug-in's tests, relative to tests/.
set(FTGL_TEST_SOURCES
  plugins/ftgl/utf8_test.cpp
  plugins/ftgl/texture_atlas_test.cpp
  plugins/ftgl/texture_font_test.cpp
  plugins/ftgl/texture_atlas_gl_test.cpp
  plugins/ftgl/font_gpu_program_test.cpp
  plugins/ftgl/vertex_buffer_test.cpp
  plugins/ftgl/vertex_buffer_gl_test.cpp
  plugins/ftgl/freetype_gl_plugin_test.cpp
  plugins/ftgl/freetype_gl_module_test.cpp
)
# Its GL header is <GL/gl.h>, which <GL/glew.h> refuses to follow in one batch.
set_source_files_properties(plugins/ftgl/texture_atlas_gl_test.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
# GLEW's header must come before any other GL header, which a file before these in a shared
# translation unit may have included.
set_source_files_properties(plugins/ftgl/vertex_buffer_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(plugins/ftgl/vertex_buffer_gl_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The vertex buffer's draws without a vertex array object, on a context Mesa caps at GL 2.1
# (Mesa's shader cache does not key on the version override).
set(FTGL_GL21_ENVIRONMENT SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=2.1
  MESA_GLSL_VERSION_OVERRIDE=120 MESA_SHADER_CACHE_DISABLE=true)
if(ZORVANE_SANITIZE MATCHES "address")
  list(APPEND FTGL_GL21_ENVIRONMENT ASAN_OPTIONS=detect_leaks=0 PYTHONMALLOC=malloc)
endif()
add_test(NAME test_plugins.vertex_buffer.gl21
  COMMAND env ${FTGL_GL21_ENVIRONMENT} $<TARGET_FILE:test_plugins>
          --gtest_filter=Contexts/VertexBufferDrawTest.*/legacy)
# The text plug-in drawn with its GLSL 1.20 program on the same capped context; elsewhere that
# test skips, here a skip fails.
add_test(NAME test_plugins.ftgl_plugin.gl21
  COMMAND env ${FTGL_GL21_ENVIRONMENT} $<TARGET_FILE:test_plugins>
          --gtest_filter=FtglLegacyGL.*)
set_tests_properties(test_plugins.ftgl_plugin.gl21 PROPERTIES
  FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
