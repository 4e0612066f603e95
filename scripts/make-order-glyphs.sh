#!/usr/bin/env bash
# Draws the glyph page "order" with ImageMagick into resources/glyphs (or
# into the folder given as the first argument): one icon per generator order
# name ("Forward", "Reversed", "Zigzag", "Synchronous", "Random"), each at
# 64 x 64 and 32 x 32, white on transparent so that the grids can tint them.
# Four dots stand for the fixtures, the arrows for the order the steps take.
# -strip and the excluded time chunks make every run write the same bytes.
set -euo pipefail
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "$0")/.."
out="${1:-resources/glyphs}"
order="$out/order"
mkdir -p "$order"

args=()
style="stroke-linejoin round stroke-linecap round"
icon() { # name strokewidth fill primitive... (coordinates of 64 x 64)
  local name=$1 stroke=$2 fill=$3
  shift 3
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  args+=(\( -size 64x64 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${big[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$order/$name-64.png" +delete \))
  args+=(\( -size 32x32 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${small[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$order/$name-32.png" +delete \))
}

# The four fixtures, in a row along the bottom.
dots=("circle 10,50 10,45" "circle 25,50 25,45" "circle 40,50 40,45" "circle 55,50 55,45")
right="polyline 44,12 54,20 44,28"
left="polyline 20,12 10,20 20,28"

icon Forward 4 white "${dots[@]}" "line 10,20 54,20" "$right"
icon Reversed 4 white "${dots[@]}" "line 10,20 54,20" "$left"
icon Zigzag 4 white "${dots[@]}" "line 10,12 52,12" "polyline 44,6 52,12 44,18" "line 12,28 54,28" \
  "polyline 20,22 12,28 20,34"
icon Synchronous 4 white "${dots[@]}" "line 32,20 10,20" "line 32,20 54,20" "$left" "$right" "line 32,12 32,28"
icon Random 4 white "${dots[@]}" "path 'M 8,30 C 20,0 30,40 40,12 C 44,4 52,8 56,14'" "polyline 48,12 56,14 56,6"

convert "${args[@]}" -size 1x1 xc:none null:
