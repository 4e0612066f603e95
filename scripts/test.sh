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

# Many tests run the real engine, desk and network in real time on a machine
# that may be busy with every other test: a test that fails is run once more,
# and each one that needed it is named at the end, so it stays seen.
ctest_cmd="ctest --test-dir $build_dir --output-on-failure -j $jobs --repeat until-pass:2"
log="$scratch/ctest.log"
status=0
if unshare -n true 2>/dev/null; then
  unshare -n sh -c "ip link set lo up && $ctest_cmd" 2>&1 | tee "$log" || status=$?
elif unshare -rn true 2>/dev/null; then
  # Not root: a user namespace brings the private network namespace.
  unshare -rn sh -c "ip link set lo up && $ctest_cmd" 2>&1 | tee "$log" || status=$?
else
  echo "test.sh: WARNING: no private network namespace can be made here (unshare -n and"
  echo "test.sh: unshare -rn both failed); the tests run on the HOST network."
  $ctest_cmd 2>&1 | tee "$log" || status=$?
fi
retried=$(grep -E '^[0-9/ ]*Test +#[0-9]+: .*\*\*\*' "$log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .*$/\1/' | sort -u || true)
if [ -n "$retried" ]; then
  echo "test.sh: these tests failed once and were run again (see their output above):"
  echo "$retried" | sed 's/^/test.sh:   /'
fi
exit "$status"
