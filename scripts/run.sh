#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desk.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh
build_dir=${STAGORIN_BUILD_DIR:-build}
exec "$build_dir/programs/${STAGORIN_EDITION:-Stagorin}" "$@"
