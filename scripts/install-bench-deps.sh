#!/usr/bin/env bash
# Installs the Debian packages that only `make bench` and its profiles need: LÖVE, the outside
# reference that the start-up figures are held against, and valgrind, whose callgrind counts
# the hot paths' instructions (bench/README.md). `make test` never calls this.
set -euo pipefail

PACKAGES=(
  love
  valgrind
)

"$(dirname "$0")/install-missing-packages.sh" install-bench-deps "${PACKAGES[@]}"
