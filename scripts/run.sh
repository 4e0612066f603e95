#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desk.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh
build_dir=${STAGORIN_BUILD_DIR:-build}
exe="$build_dir/programs/${STAGORIN_EDITION:-Stagorin}"
if [ ! -x "$exe" ]; then
  echo "run.sh: everything is built; the desk program itself is not part of the tree yet"
  exit 0
fi
exec "$exe" "$@"
