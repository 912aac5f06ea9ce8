# The sources of the FBX loader's tests, relative to tests/.
set(FBX_TEST_SOURCES
  plugins/fbx/loader_3d_fbx_test.cpp
  plugins/fbx/fbx_files.cpp
)
