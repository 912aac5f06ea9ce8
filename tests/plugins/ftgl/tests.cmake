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
# The vertex buffer's draws without a vertex array object, on a context capped at GL 2.1.
zorvane_plugin_gl21_test(vertex_buffer "Contexts/VertexBufferDrawTest.*/legacy")
# The text plug-in drawn with its GLSL 1.20 program on the same capped context; elsewhere that
# test skips, here a skip fails.
zorvane_plugin_gl21_test(ftgl_plugin "FtglLegacyGL.*" SKIP_FAILS)
