# The sources of the Python plug-in's tests, relative to tests/.
set(PYTHON27_TEST_SOURCES
  plugins/python27/kmod_python27_test.cpp
  plugins/python27/kmod_python27_threads_test.cpp
  plugins/python27/py_bind_test.cpp
  plugins/python27/py_lib_registry_test.cpp
  plugins/python27/py_lib_app_test.cpp
  plugins/python27/py_lib_window_test.cpp
  plugins/python27/py_lib_font_test.cpp
  plugins/python27/py_lib_utils_test.cpp
)
