#!/usr/bin/env bash
# Draws the window icon, resources/icon/icon_transparent_032.png, with
# ImageMagick: a lamp head on a transparent ground throwing a beam of light.
# -strip leaves out the time stamps, so the file is the same from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p resources/icon
convert -size 32x32 xc:none \
  -fill '#ffd34d' -stroke none -draw 'polygon 12,9 20,9 30,31 2,31' \
  -fill '#2b2f3a' -stroke '#9aa3b5' -strokewidth 1 -draw 'roundrectangle 9,1 22,10 2,2' \
  -fill '#fff6c2' -stroke none -draw 'ellipse 16,10 5,2 0,360' \
  -strip PNG32:resources/icon/icon_transparent_032.png
