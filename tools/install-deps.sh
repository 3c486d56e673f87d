#!/usr/bin/env bash
# Installs the Debian packages the engine needs to build, test and run.
# Idempotent: packages already present are skipped; apt is only asked for the rest.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2
  libstb-dev
  zlib1g-dev libminizip-dev
  libfftw3-dev libnoise-dev
  libbox2d-dev
  xvfb xauth xdotool x11-apps
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
