#!/usr/bin/env bash
# Draws the shipped gobo libraries with ImageMagick into
# resources/glyphs/gobo/<library>/ (or into the folder given as the first
# argument): each library a "library.txt" with its key prefix and label and
# small two-colour GIF images, white light on black, cut to a disc. -strip and
# fixed seeds make every file the same from run to run.
#   Standard  (GB_)  OPEN, CLOSED, UNKNOWN: the built-in gobos
#   Numbered  (NO_)  01 .. 32: a ring of as many dots as the number; "--" a bar
#   Patterns  (PA_)  dots, rings, bars, a cross and stars
#   Breakups  (BR_)  break-up textures
set -euo pipefail
# One thread: the noise of the break-ups then follows its seed alone.
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "$0")/.."
out="${1:-resources/glyphs/gobo}"

library() { # folder prefix label
  mkdir -p "$out/$1"
  rm -f "$out/$1"/*.gif
  printf 'Prefix = "%s"\nLabel = "%s"\n' "$2" "$3" > "$out/$1/library.txt"
}

# One convert call draws a whole library: each gobo() adds the drawing of its
# options, cut to the disc, written to its file. The threshold leaves two
# grey levels, which the GIF writer maps to a two-colour palette by itself:
# every colour reduction costs ImageMagick a 128 MB table, so the drawing adds
# none to the writer's (the files are byte for byte the same).
args=()
begin() {
  args=(-size 64x64 xc:black -fill white -draw "circle 32,32 32,2" -write mpr:disc +delete)
}
gobo() { # file, then the drawing options
  local file="$1"
  shift
  args+=(\( -size 64x64 xc:black -fill white -stroke none -strokewidth 1 "$@"
    mpr:disc -compose multiply -composite -colorspace gray -threshold 50% -strip
    -write "$file" +delete \))
}
finish() {
  convert "${args[@]}" -size 1x1 xc:black null:
}

library Standard GB_ Standard
begin
gobo "$out/Standard/OPEN.gif" -draw "rectangle 0,0 63,63"
gobo "$out/Standard/CLOSED.gif"
gobo "$out/Standard/UNKNOWN.gif" -stroke white -strokewidth 6 -draw "line 14,14 50,50" -draw "line 50,14 14,50"
finish

library Numbered NO_ Numbered
begin
# For each number n, n dots on a ring, the first at the top, clockwise.
# All dots of a gobo in one drawing: one -draw per dot is many times slower.
# Past 24 the dots get smaller, so that they stay apart on the ring.
while read -r n dots; do
  draw=""
  r=3
  [ "$((10#$n))" -gt 24 ] && r=2
  for dot in $dots; do
    x=${dot%,*}
    y=${dot#*,}
    draw+="circle $x,$y $x,$((y - r)) "
  done
  gobo "$out/Numbered/$n.gif" -draw "$draw"
done < <(awk 'BEGIN { for (n = 1; n <= 32; n++) { printf "%02d", n;
  for (i = 0; i < n; i++) { a = 6.283185307179586 * i / n;
    printf " %d,%d", int(32 + 20 * sin(a) + 0.5), int(32 - 20 * cos(a) + 0.5) } printf "\n" } }')
# "--": a bar, the entry of the macro belt that stands for no macro.
gobo "$out/Numbered/--.gif" -draw "rectangle 14,28 50,36"
finish

library Patterns PA_ Patterns
begin
dots=""
for y in 8 20 32 44 56; do
  for x in 8 20 32 44 56; do
    dots+="circle $x,$y $x,$((y - 4)) "
  done
done
gobo "$out/Patterns/Dots.gif" -draw "$dots"
gobo "$out/Patterns/Rings.gif" -fill none -stroke white -strokewidth 4 \
  -draw "circle 32,32 32,26" -draw "circle 32,32 32,16" -draw "circle 32,32 32,6"
gobo "$out/Patterns/Bars.gif" \
  -draw "rectangle 4,0 11,63" -draw "rectangle 20,0 27,63" -draw "rectangle 36,0 43,63" -draw "rectangle 52,0 59,63"
gobo "$out/Patterns/Cross.gif" -draw "rectangle 28,0 35,63" -draw "rectangle 0,28 63,35"
gobo "$out/Patterns/Star.gif" -draw "polygon 32,4 38,24 59,24 42,36 48,57 32,45 16,57 22,36 5,24 26,24"
gobo "$out/Patterns/Stars.gif" \
  -draw "polygon 18,6 21,15 30,15 23,20 26,29 18,24 10,29 13,20 6,15 15,15" \
  -draw "polygon 46,20 49,29 58,29 51,34 54,43 46,38 38,43 41,34 34,29 43,29" \
  -draw "polygon 26,34 29,43 38,43 31,48 34,57 26,52 18,57 21,48 14,43 23,43"
finish

library Breakups BR_ Breakups
begin
seed=11
for name in Leaves Cloud Water Fire; do
  gobo "$out/Breakups/$name.gif" -seed "$seed" +noise Random -blur "0x$((seed % 4 + 2))"
  seed=$((seed + 7))
done
finish
