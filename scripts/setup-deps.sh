#!/usr/bin/env bash
# Installs every Debian package Stagorin needs to build, run and test.
# Packages already present are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache git
  # libraries the desk links against
  libsdl2-dev libsdl2-net-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libcurl4-openssl-dev zlib1g-dev
  libboost-filesystem-dev libboost-system-dev libboost-regex-dev libboost-date-time-dev
  libtinyxml-dev libportmidi-dev portaudio19-dev libopencv-dev libkissfft-dev libminizip-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool x11-utils imagemagick sox libxml2-utils giflib-tools tshark wireshark-common
  iproute2 util-linux coreutils
  # the fuzz targets: clang with libFuzzer
  clang libclang-rt-14-dev
  # resources: free fonts shipped with the program
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-deps: all packages present"
  exit 0
fi

echo "setup-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
