#!/usr/bin/env bash
# Installs the Debian packages that building and running the program, its two libraries and its
# plug-ins need: what `make run` builds. `make test` installs these and the test tools
# (scripts/install-deps.sh).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config ccache
  libsdl2-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libminizip-dev
  libstb-dev libtinyexr-dev
  # The TrueType fonts built into the host library.
  fonts-dejavu-core fonts-roboto-unhinted
  # The icon face of the vector-graphics widgets and demo (examples/vector_graphics.xml).
  fonts-font-awesome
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
  # The OpenCL information plug-in takes only the API's headers: it opens the system's OpenCL
  # at run time, when there is one.
  opencl-c-headers
  # The PCI id list: the device names of the GPU monitor's walk.
  pci.ids
)

"$(dirname "$0")/install-missing-packages.sh" install-run-deps "${PACKAGES[@]}"
