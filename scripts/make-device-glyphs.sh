#!/usr/bin/env bash
# Draws the glyph page "device" with ImageMagick into resources/glyphs (or
# into the folder given as the first argument): one icon per controller
# model id, each at 64 x 64 and 32 x 32, white on transparent so that the
# grids can tint them. Every icon is a plain box; the marks along its lower
# edge stand for the model's ports (round for DMX, square for inputs and
# outputs), and a bar on top tells the families apart.
# -strip and the excluded time chunks make every run write the same bytes.
set -euo pipefail
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "$0")/.."
out="${1:-resources/glyphs}"
page="$out/device"
mkdir -p "$page"

args=()
style="stroke-linejoin round stroke-linecap round"
icon() { # name primitive... (coordinates of 64 x 64)
  local name=$1
  shift
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  args+=(\( -size 64x64 xc:none -fill none -stroke white -strokewidth 3 "${big[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$page/$name-64.png" +delete \))
  args+=(\( -size 32x32 xc:none -fill none -stroke white -strokewidth 3 "${small[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$page/$name-32.png" +delete \))
}

box="rectangle 6,18 58,50"
# n round port marks along the lower part of the box.
rounds() {
  local n=$1 i x
  for ((i = 0; i < n; i++)); do
    x=$((12 + i * 40 / (n > 1 ? n - 1 : 1)))
    ((n == 1)) && x=32
    printf '%s\n' "circle $x,42 $x,39"
  done
}
squares() {
  local n=$1 i x
  for ((i = 0; i < n; i++)); do
    x=$((10 + i * 44 / (n > 1 ? n - 1 : 1)))
    ((n == 1)) && x=32
    printf '%s\n' "rectangle $((x - 2)),26 $((x + 2)),30"
  done
}
model() { # name dmx-ports io-marks top-bar-length
  local name=$1 dmx=$2 io=$3 bar=$4 marks=()
  mapfile -t marks < <(rounds "$dmx"; squares "$io")
  icon "$name" "$box" "line 6,12 $((6 + bar)),12" "${marks[@]}"
}

model brendix1 1 4 10
model sollen1 1 4 14
model sollen1_brulvet 1 4 18
model pindle1 0 8 22
model jarvik 0 8 26
model jarvik_brulvet 0 8 30
model vandro 1 2 34
model keltor 1 2 38
model wexo 1 0 42
model glimra1 1 0 46
model glimra2 2 0 50
model tessor 4 0 52
model brendix2 2 4 12
model sollen2 2 4 16
model horvane 2 2 20
model pindle2 0 8 24
model pindle2tester 0 8 28
model tessortester 4 0 32
model brendix2tester 2 4 36
model plintheapp 0 0 52

convert "${args[@]}" -size 1x1 xc:none null:
