#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run in a private network namespace with only loopback up, so
# nothing they send can leave the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh
build_dir=${STAGORIN_BUILD_DIR:-build}
jobs=$(nproc)
ctest_cmd="ctest --test-dir $build_dir --output-on-failure -j $jobs"
if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c "ip link set lo up && $ctest_cmd"
else
  echo "test.sh: no private network namespace here; running on the host network"
  exec $ctest_cmd
fi
