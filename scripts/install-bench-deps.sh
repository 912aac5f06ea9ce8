#!/usr/bin/env bash
# Installs the Debian packages that only `make bench` needs: LÖVE, the outside reference that
# the start-up figures are held against. `make test` never calls this.
# Checks with dpkg first, so a second run on a ready machine needs no network.
set -euo pipefail

PACKAGES=(
  love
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

echo "install-bench-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
