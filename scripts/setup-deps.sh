#!/usr/bin/env bash
# Installs the Debian packages Stagorin needs.
#   setup-deps.sh          what the desk needs to build and run
#   setup-deps.sh --tests  that, and the tools the tests, fuzz targets and
#                          benchmarks use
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
  # resources: free fonts shipped with the program
  fonts-dejavu-core
)

test_packages=(
  # test and benchmark frameworks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # reference tools the tests compare against, and the display they run on
  xvfb xdotool x11-utils imagemagick sox libxml2-utils giflib-tools
  # the private network namespace the tests run in
  iproute2 util-linux coreutils python3 mawk
  # the pattern tests compare against numpy models and OpenCV's Python binding
  python3-numpy python3-opencv
  # the video tests encode their clips with ffmpeg; the text and picture tests use PIL
  ffmpeg python3-pil
  # the show-control tests compare against mido's MIDI messages and astral's sun times
  python3-mido python3-astral
  # the simulated controllers check an uploaded firmware image with OpenSSL's SHA-1
  libssl-dev openssl
  # the network tests read captured packets back with Wireshark's dissectors
  tshark wireshark-common
  # OSC, plain UDP and the touch panel are checked with liblo's tools, netcat and socat
  liblo-tools python3-liblo socat netcat-openbsd
  # the fuzz targets: clang with libFuzzer
  clang libclang-rt-14-dev
  # the test and benchmark programs link with lld, several times faster
  lld
)

if [ "${1:-}" = "--tests" ]; then
  packages+=("${test_packages[@]}")
fi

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
# tshark's package asks whether ordinary users may capture; answer no beforehand.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
