#!/usr/bin/env bash
# install-missing-packages.sh <name> <package>...: installs those of the Debian packages that
# are not installed yet, naming itself <name> in its one line of output. Checks with dpkg
# first, so a second run on a ready machine needs no network.
set -euo pipefail

name=$1
shift
missing=()
for pkg in "$@"; do
  if ! dpkg -s "$pkg" >/dev/null 2>&1; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "$name: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
