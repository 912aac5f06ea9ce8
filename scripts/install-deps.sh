#!/usr/bin/env bash
# Installs every Debian package that building and running the tests needs: what `make run`
# needs (scripts/install-run-deps.sh), then the test tools. `make test` and `.ci/run` call this;
# a second run on a ready machine installs nothing and needs no network.
set -euo pipefail

"$(dirname "$0")/install-run-deps.sh"

PACKAGES=(
  libgtest-dev libgmock-dev
  # The OpenCL tests hold the plug-in's answers against the system's OpenCL called directly;
  # pocl gives them a CPU platform on any machine.
  ocl-icd-opencl-dev ocl-icd-libopencl1 pocl-opencl-icd
  # The live-update page test runs its documented client, a Python one-liner.
  python3
)

"$(dirname "$0")/install-missing-packages.sh" install-deps "${PACKAGES[@]}"
