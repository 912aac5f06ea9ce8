#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need.
# Checks with dpkg first, so a second run on a ready machine needs no network.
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
  liblua5.3-dev lua-filesystem-dev lua-socket-dev lua-sql-sqlite3-dev
  # Profiles of the benchmarks' hot paths (valgrind --tool=callgrind).
  valgrind
  clang-14 libclang-rt-14-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg -s "$pkg" >/dev/null 2>&1; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
