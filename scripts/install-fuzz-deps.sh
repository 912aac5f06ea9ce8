#!/usr/bin/env bash
# Installs the Debian packages that only `make fuzz` needs on top of the test packages: clang
# and its libFuzzer and sanitizer runtimes. `make test` never calls this.
set -euo pipefail

PACKAGES=(
  clang-14 libclang-rt-14-dev
)

"$(dirname "$0")/install-missing-packages.sh" install-fuzz-deps "${PACKAGES[@]}"
