#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run in a private network namespace with only loopback up, so
# nothing they send can leave the machine, and with a home and cache folder of
# their own, so nothing they or the libraries they load keep reaches yours.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh --tests
bash scripts/build.sh -DSTAGORIN_BUILD_TESTS=ON -DSTAGORIN_BUILD_BENCHMARKS=ON
build_dir=${STAGORIN_BUILD_DIR:-build}
jobs=$(nproc)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"

ctest_cmd="ctest --test-dir $build_dir --output-on-failure -j $jobs"
if unshare -n true 2>/dev/null; then
  unshare -n sh -c "ip link set lo up && $ctest_cmd"
elif unshare -rn true 2>/dev/null; then
  # Not root: a user namespace brings the private network namespace.
  unshare -rn sh -c "ip link set lo up && $ctest_cmd"
else
  echo "test.sh: WARNING: no private network namespace can be made here (unshare -n and"
  echo "test.sh: unshare -rn both failed); the tests run on the HOST network."
  $ctest_cmd
fi
