# The sources of the script modules and of their registration, in registration order.
set(PYTHON27_LIB_SOURCES
  py_lib_registry.cpp
)
