# The sources of the text plug-in's tests, relative to tests/.
set(FTGL_TEST_SOURCES
  plugins/ftgl/utf8_test.cpp
)
