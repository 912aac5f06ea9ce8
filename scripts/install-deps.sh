#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libminizip-dev zip
  libstb-dev libtinyexr-dev fonts-dejavu-core fonts-roboto-unhinted
  # JPEG and PNG from outside files.
  libjpeg62-turbo-dev libpng-dev
  libtinyxml2-dev
  # OBJ and MTL parsing for the second OBJ loader.
  libtinyobjloader-dev
  # 3DS models (lib3ds 1.3).
  lib3ds-dev
  # The immediate-mode GUI (Dear ImGui 1.86, a static library).
  libimgui-dev
  # The embedded Python of the Python script plug-in (Python 3.11 and its standard library).
  libpython3.11-dev
  # The text plug-in: FreeType rasterises the glyphs, GLEW gives it the GL entry points.
  libfreetype-dev libglew-dev
  # The video plug-in: FFmpeg's demultiplexing, decoding and scaling (the other four libraries
  # are linked for the versions it logs).
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libswresample-dev libavdevice-dev libavfilter-dev libpostproc-dev
  # The model loaders: Assimp imports the files (FBX included).
  libassimp-dev
  liblua5.3-dev lua-filesystem-dev lua-socket-dev lua-sql-sqlite3-dev
  # The OpenCL information plug-in: the ICD loader it opens at run time and the API's headers;
  # pocl gives the tests a CPU platform on any machine.
  ocl-icd-opencl-dev ocl-icd-libopencl1 opencl-c-headers pocl-opencl-icd
  # Profiles of the benchmarks' hot paths (valgrind --tool=callgrind).
  valgrind
  clang-14 libclang-rt-14-dev
  # The PCI id list: device names of the GPU walk and the source of the built-in GPU database.
  pci.ids
)

"$(dirname "$0")/install-missing-packages.sh" install-deps "${PACKAGES[@]}"
