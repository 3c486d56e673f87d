#!/usr/bin/env bash
# Installs the Debian packages the engine needs.
#
#   bash tools/install-deps.sh         what building and running the engine, the
#                                      demo, the samples and the tools needs
#   bash tools/install-deps.sh --dev   that and what the tests, benchmarks, fuzzers,
#                                      formatting and the Debian package need
#
# Idempotent: packages already present are skipped; apt is only asked for the rest.
set -euo pipefail

# Building and running.
runtime_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2
  libstb-dev
  zlib1g-dev libminizip-dev
)

# Developing: tests (GoogleTest, a virtual X server and real X input),
# benchmarks and their yardsticks (Box2D's broad phase for the test bed's),
# fuzzing (clang and libFuzzer), formatting,
# and the Debian package (dpkg-shlibdeps and file).
dev_packages=(
  git python3 clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libfftw3-dev libnoise-dev
  libirrlicht-dev libbox2d-dev
  xvfb xauth xdotool x11-apps mesa-utils
  clang libclang-rt-14-dev
  dpkg-dev file
)

packages=("${runtime_packages[@]}")
case "${1:-}" in
  "") ;;
  --dev) packages+=("${dev_packages[@]}") ;;
  *) echo "usage: bash tools/install-deps.sh [--dev]" >&2; exit 2 ;;
esac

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
