#!/usr/bin/env bash
# Installs the Debian packages that only `make bench` needs: LÖVE, the outside reference that
# the start-up figures are held against. `make test` never calls this.
set -euo pipefail

PACKAGES=(
  love
)

"$(dirname "$0")/install-missing-packages.sh" install-bench-deps "${PACKAGES[@]}"
