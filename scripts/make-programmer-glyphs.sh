#!/usr/bin/env bash
# Draws the glyphs of the on-screen programmer with ImageMagick into
# resources/glyphs (or into the folder given as the first argument), each at
# 64 x 64 and 32 x 32, white on transparent so that the views can tint them:
#   page "display": "missing", "shutter_on", "lamp_on", "lamp_off", "reset",
#                   "attribute_off"
#   page "prism":   "facet_1" .. "facet_24", as many facets on a ring
#   page "pattern": one icon per pixel-pattern type name
# -strip and the excluded time chunks make every run write the same bytes.
set -euo pipefail
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "$0")/.."
out="${1:-resources/glyphs}"
display="$out/display"
prism="$out/prism"
pattern="$out/pattern"
mkdir -p "$display" "$prism" "$pattern"

# One convert call draws a whole page: each icon() adds its 64 and 32 versions.
args=()
style="stroke-linejoin round stroke-linecap round"
icon() { # folder name strokewidth fill primitive... (coordinates of 64 x 64)
  local folder=$1 name=$2 stroke=$3 fill=$4
  shift 4
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  args+=(\( -size 64x64 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${big[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$folder/$name-64.png" +delete \))
  args+=(\( -size 32x32 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${small[@]}"
    -strip -define png:exclude-chunks=date,time -write "PNG32:$folder/$name-32.png" +delete \))
}
finish() {
  convert "${args[@]}" -size 1x1 xc:none null:
  args=()
}

# ---- Page "display" additions ----------------------------------------------------
# missing: a dashed frame with a question mark, for pictures that cannot be found
icon "$display" missing 4 none "roundrectangle 8,8 56,56 6,6" \
  "polyline 24,24 27,18 37,18 40,24 32,32 32,38" "point 32,47"
# shutter_on: an open iris, blades drawn back round a bright opening
icon "$display" shutter_on 4 none "circle 32,32 32,6" "circle 32,32 32,20" \
  "line 32,6 44,20" "line 58,32 44,44" "line 32,58 20,44" "line 6,32 20,20"
# lamp_on: a bulb with rays
icon "$display" lamp_on 4 none "circle 32,28 32,14" "line 26,42 38,42" "line 27,50 37,50" \
  "line 32,4 32,8" "line 12,12 15,15" "line 52,12 49,15" "line 6,28 10,28" "line 58,28 54,28"
# lamp_off: the bulb struck through
icon "$display" lamp_off 4 none "circle 32,28 32,14" "line 26,42 38,42" "line 27,50 37,50" "line 10,54 54,10"
# reset: a circular arrow
icon "$display" reset 4 none "path 'M 48,20 A 20,20 0 1 0 52,34'" "polyline 48,8 48,20 36,20"
# attribute_off: a circle struck through
icon "$display" attribute_off 4 none "circle 32,32 32,10" "line 16,48 48,16"
finish

# ---- Page "prism": facet_n, n facets on a ring, the first at the top ---------------
for n in $(seq 1 24); do
  facets=()
  while read -r x y r; do
    facets+=("circle $x,$y $x,$((y - r))")
  done < <(awk -v n="$n" 'BEGIN { r = (n == 1) ? 14 : (n <= 8 ? 7 : (n <= 12 ? 5 : (n <= 16 ? 3 : 2))); ring = (n == 1) ? 0 : 22;
    for (i = 0; i < n; i++) { a = 6.283185307179586 * i / n;
      printf "%d %d %d\n", int(32 + ring * sin(a) + 0.5), int(32 - ring * cos(a) + 0.5), r } }')
  icon "$prism" "facet_$n" 3 white "${facets[@]}"
done
finish

# ---- Page "pattern": one icon per pattern type, named as the type --------------------
rainbow="path 'M 40,20 A 12,12 0 0 1 58,20'"
radial=("circle 32,32 32,8" "circle 32,32 32,18" "circle 32,32 32,28")
spiral=("path 'M 32,32 A 4,4 0 0 1 40,32 A 8,8 0 0 1 24,32 A 12,12 0 0 1 48,32 A 16,16 0 0 1 16,32 A 20,20 0 0 1 56,32'")
circular=("circle 32,32 32,8" "line 32,32 32,8" "line 32,32 52,44")
square=("rectangle 8,8 56,56" "rectangle 18,18 46,46" "rectangle 28,28 36,36")
scan=("line 10,8 10,56" "line 22,8 22,56" "line 34,12 34,52" "line 46,18 46,46" "line 56,26 56,38")
streak=("line 8,40 40,8" "line 8,56 56,8" "line 24,56 56,24")
blinds=("line 8,12 56,12" "line 8,24 56,24" "line 8,36 56,36" "line 8,48 56,48")
icon "$pattern" "Static Fill" 2 white "rectangle 10,10 54,54"
icon "$pattern" "Static Streak" 4 none "${streak[@]}"
icon "$pattern" "Static Swirl" 4 none "${spiral[@]}"
icon "$pattern" "Gradient Radial" 4 none "${radial[@]}"
icon "$pattern" "Gradient Spiral" 4 none "${spiral[@]}" "circle 32,32 32,30"
icon "$pattern" "Gradient Circular" 4 none "${circular[@]}"
icon "$pattern" "Gradient Square" 4 none "${square[@]}"
icon "$pattern" "Gradient Scan" 4 none "${scan[@]}"
icon "$pattern" "Gradient Streak" 4 none "${streak[@]}" "line 8,24 24,8"
icon "$pattern" "Gradient Blinds" 4 none "${blinds[@]}"
icon "$pattern" "Rainbow Fill" 4 none "path 'M 6,52 A 26,26 0 0 1 58,52'" "path 'M 16,52 A 16,16 0 0 1 48,52'" \
  "path 'M 26,52 A 6,6 0 0 1 38,52'"
icon "$pattern" "Rainbow Linear" 4 none "line 8,16 56,16" "line 8,32 56,32" "line 8,48 56,48" "$rainbow"
icon "$pattern" "Rainbow Radial" 4 none "${radial[@]}" "$rainbow"
icon "$pattern" "Rainbow Spiral" 4 none "${spiral[@]}" "$rainbow"
icon "$pattern" "Rainbow Circular" 4 none "${circular[@]}" "$rainbow"
icon "$pattern" "Rainbow Square" 4 none "${square[@]}" "$rainbow"
icon "$pattern" "Rainbow Scan" 4 none "${scan[@]}" "$rainbow"
icon "$pattern" "Rainbow Streak" 4 none "${streak[@]}" "$rainbow"
icon "$pattern" "Rainbow Blinds" 4 none "${blinds[@]}" "$rainbow"
icon "$pattern" "Matrix" 2 white "circle 14,14 14,9" "circle 32,14 32,9" "circle 50,14 50,9" "circle 14,32 14,27" \
  "circle 32,32 32,27" "circle 50,32 50,27" "circle 14,50 14,45" "circle 32,50 32,45" "circle 50,50 50,45"
icon "$pattern" "Twinkle" 2 white "polygon 32,6 37,27 58,32 37,37 32,58 27,37 6,32 27,27" "point 52,12" "point 12,52"
icon "$pattern" "Sinus" 4 none "path 'M 6,32 C 14,2 24,2 32,32 C 40,62 50,62 58,32'"
icon "$pattern" "Text Static" 4 none "polyline 14,54 32,10 50,54" "line 21,38 43,38"
icon "$pattern" "Text Scrolling" 4 none "polyline 10,46 24,12 38,46" "line 15,34 33,34" "line 40,54 58,54" \
  "polyline 52,48 58,54 52,60"
icon "$pattern" "Checkerboard" 2 white "rectangle 8,8 24,24" "rectangle 40,8 56,24" "rectangle 24,24 40,40" \
  "rectangle 8,40 24,56" "rectangle 40,40 56,56"
icon "$pattern" "Fire" 4 none "path 'M 32,58 C 12,58 10,38 22,26 C 22,36 28,38 30,34 C 26,22 34,12 40,6 C 40,20 56,28 52,44 C 50,54 42,58 32,58'"
icon "$pattern" "Confetti" 2 white "rectangle 10,12 16,18" "rectangle 40,8 46,14" "rectangle 26,26 32,32" \
  "rectangle 50,30 56,36" "rectangle 14,44 20,50" "rectangle 36,48 42,54"
icon "$pattern" "Equalizer" 2 white "rectangle 8,36 16,56" "rectangle 20,20 28,56" "rectangle 32,30 40,56" \
  "rectangle 44,12 52,56"
icon "$pattern" "Image" 4 none "rectangle 8,12 56,52" "polyline 12,48 26,28 36,40 42,32 52,48" "circle 44,22 44,18"
icon "$pattern" "Movie" 4 none "rectangle 14,6 50,58" "line 22,6 22,58" "line 42,6 42,58" "line 22,32 42,32"
icon "$pattern" "Video Capture" 4 none "roundrectangle 6,20 42,48 4,4" "polygon 42,30 58,20 58,48 42,38"
icon "$pattern" "Unknown" 4 none "circle 32,32 32,6" "point 32,44" "polyline 24,22 28,16 36,16 40,22 32,30 32,36"
finish
