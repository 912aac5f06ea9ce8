# The sources of the Assimp loader's tests, relative to tests/.
set(ASSIMP_TEST_SOURCES
  plugins/assimp/assimp_flags_test.cpp
  plugins/assimp/loader_3d_assimp_test.cpp
  plugins/assimp/assimp_module_test.cpp
)
