#!/usr/bin/env bash
# Installs what the desk needs, builds it (without the tests), and starts it.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh -DSTAGORIN_BUILD_TESTS=OFF -DSTAGORIN_BUILD_BENCHMARKS=OFF
build_dir=${STAGORIN_BUILD_DIR:-build}
exec "$build_dir/programs/${STAGORIN_EDITION:-Stagorin}" "$@"
