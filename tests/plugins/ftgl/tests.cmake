# The sources of the text plug-in's tests, relative to tests/.
set(FTGL_TEST_SOURCES
  plugins/ftgl/utf8_test.cpp
  plugins/ftgl/texture_atlas_test.cpp
  plugins/ftgl/texture_font_test.cpp
  plugins/ftgl/texture_atlas_gl_test.cpp
  plugins/ftgl/font_gpu_program_test.cpp
)
# Its GL header is <GL/gl.h>, which <GL/glew.h> refuses to follow in one batch.
set_source_files_properties(plugins/ftgl/texture_atlas_gl_test.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
