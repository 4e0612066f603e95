#!/usr/bin/env bash
# Draws the gobo libraries again into a temporary folder and compares them
# byte for byte with the shipped ones: the script must give the same files
# on every run.
set -uo pipefail
source_dir="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$source_dir/scripts/make-gobos.sh" "$out" > /dev/null || exit 1
diff -r "$out" "$source_dir/resources/glyphs/gobo"
