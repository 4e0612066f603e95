#!/usr/bin/env bash
# Draws the frame pieces and icons of the glyph page "display"
# (resources/glyphs/display), the arranging methods of the glyph page
# "mapping" (resources/glyphs/mapping), the fixture class icons of the glyph page
# "class" (resources/glyphs/class, one per class name), the effect shape icons
# of the glyph page "shape" (resources/glyphs/shape), the language badges of
# the glyph page "language" (resources/glyphs/language) and the skin images
# (resources/skin, with one sub-folder per edition) with ImageMagick. -strip
# leaves out the time stamps, so every run writes the same files. Sizes are
# stated beside each image.
#
# Frame pieces are white with the look in their alpha: the widgets tint them
# with their text colour. A corner is the top-left corner of a frame, a side a
# one-pixel-wide piece of its top edge; their inner part has the alpha of the
# panel's interior (0 off, 165 on, 255 on and pressed; fill pieces 153 and 255).
set -euo pipefail
cd "$(dirname "$0")/.."

display=resources/glyphs/display
classes=resources/glyphs/class
skin=resources/skin
mkdir -p "$display" "$classes" "$skin/Stagorin" "$skin/StagorinPro"

# ---- State colours -------------------------------------------------------------
# Every colour a state of the skin shows is written down here and nowhere else.
# The widgets draw their captions in the dim grey (166, 166, 166) over these
# faces, so a face keeps at least 4.5:1 against that grey wherever a caption
# sits: a face is shaded from its top colour to its bottom one (turned over
# when pressed), and the caption's rows lie between a quarter and three
# quarters of the way down, so the top colour there is already a quarter
# darker. A lit face (a push button switched on) reads apart from an unlit
# one by its hue and the glow along its edge, not by a lighter middle.
# Each edition keeps its own colours: greys shared by all, blue for the desk,
# amber for the professional edition.
#   EDITION_face: unlit face, top and bottom
#   EDITION_lit: lit face, top and bottom, then its glow
#   EDITION_cap: the fader cap, top and bottom, then its level line
shared_face=("#444444" "#161616")
shared_lit=("#4c4c4c" "#101010" "#e8e8e8")
shared_cap=("#6c6c6c" "#262626" "#ffffff")
desk_face=("#34465a" "#121a22")
desk_lit=("#1c4482" "#0a1a36" "#a8d4ff")
desk_cap=("#5a7692" "#1c2733" "#d0e8ff")
pro_face=("#5a4630" "#1c140c")
pro_lit=("#603e0e" "#201204" "#ffc060")
pro_cap=("#8a6a48" "#2a1f14" "#ffd890")
# The LED button's lamp: lit, it is white tinted red by the button; dark, a
# lens and its rim.
lamp_dark=("#1c0808" "#3c1c1c")
# Seven-segment digits and the tempo source signs: a lit segment and an unlit one.
digit_lit="#ff2020"
digit_dark="#300000"
# The beat lamps: lit, a core glowing out to an edge inside a rim; dark, a
# lens and its rim.
beat_lit=("#e0ffe4" "#10b030" "#60ff80")
beat_dark=("#0c2412" "#28402e")

draw() {
  local out=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"
}

# ---- Frame pieces: corners 8 x 8, sides 1 x 8 ----------------------------------
# Each look is a profile of eight alphas from the frame's outer edge inwards,
# the last one the panel's interior: a rim in full light, then a bevel that
# reads as depth once the widget tints the piece (a soft glow inside a raised
# frame, a deeper shade inside a pressed one, a dark groove between the rim
# and a lit face). The side is the profile itself; the corner lays the same
# profile round a quarter circle of radius 8 about (8, 8), its outer edge
# smoothed over one pixel. awk writes the alphas as a grey map and the grey
# becomes the alpha of a white piece.
# frame LOOK ALPHA0 .. ALPHA7
frame() {
  local look=$1
  shift
  local profile="$*"
  awk -v p="$profile" -v w=1 'BEGIN { split(p, a, " "); print "P2\n" w " 8\n255"; for (y = 0; y < 8; ++y) print a[y + 1] }' |
    convert pgm:- -background white -alpha shape -strip -define png:exclude-chunks=date,time "PNG32:$display/side_$look.png"
  awk -v p="$profile" 'BEGIN {
      split(p, a, " "); print "P2\n8 8\n255"
      for (y = 0; y < 8; ++y) {
        line = ""
        for (x = 0; x < 8; ++x) {
          dx = 8 - (x + 0.5); dy = 8 - (y + 0.5)
          depth = 8 - sqrt(dx * dx + dy * dy)
          if (depth <= -0.5) v = 0
          else {
            row = int(depth < 0 ? 0 : depth); if (row > 7) row = 7
            v = a[row + 1]
            if (depth < 0.5) v = int(v * (depth + 0.5) + 0.5)
          }
          line = line (x ? " " : "") v
        }
        print line
      }
    }' |
    convert pgm:- -background white -alpha shape -strip -define png:exclude-chunks=date,time "PNG32:$display/corner_$look.png"
}
# A plain frame (interior clear): a 2-pixel rim and a glow fading inwards;
# pressed, a 3-pixel rim and a deeper shade.
frame off_up 255 255 96 40 16 6 0 0
frame off_down 255 255 255 128 72 36 14 0
# Switched on (interior 165, pressed 255): a rim, a dark groove, then a face
# that is brighter at its edge and settles to the interior.
frame on_up 255 255 112 216 196 182 172 165
frame on_down 255 255 255 150 208 232 248 255
# The tracks' fill (153, pressed 255): a thin rim over a shaded inner wall.
frame fill_up 255 88 112 132 146 153 153 153
frame fill_down 255 168 208 232 248 255 255 255
# The caption panel's curved corner, 12 x 12: the panel's alpha (153) inside the arc.
draw "$display/corner_caption.png" -size 12x12 xc:none -fill "#FFFFFF99" -stroke none -draw "circle 12,12 12,0"

# ---- Icons, at widths 32 and 64 ---------------------------------------------------
# icon NAME STROKE FILL PRIMITIVE...: primitives in coordinates of 64 x 64; the
# 32 version is the same drawing at half scale.
# icon_in FOLDER NAME STROKE FILL PRIMITIVE...: the same into another page.
icon_in() {
  local folder=$1 name=$2 stroke=$3 fill=$4
  shift 4
  local style="stroke-linejoin round stroke-linecap round"
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  draw "$folder/$name-64.png" -size 64x64 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${big[@]}"
  draw "$folder/$name-32.png" -size 32x32 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${small[@]}"
}
icon() {
  icon_in "$display" "$@"
}
icon check 8 none "polyline 10,34 26,50 54,14"
icon up 2 white "polygon 32,12 56,48 8,48"
icon down 2 white "polygon 32,52 56,16 8,16"
icon swatch 2 white "roundrectangle 8,8 56,56 8,8"
# run states of a playback: playing, paused and stopped (releasing is "down")
icon right 2 white "polygon 52,32 16,8 16,56"
# the cue window steps back through the cues
icon left 2 white "polygon 12,32 48,8 48,56"
icon pause 2 white "rectangle 14,10 26,54" "rectangle 38,10 50,54"
icon stop 2 white "rectangle 12,12 52,52"
# the timecode page plays and pauses its timecode with one button
icon play_pause 2 white "polygon 34,32 6,10 6,54" "rectangle 40,10 47,54" "rectangle 52,10 59,54"
# the matrix layout zooms its map in and out
icon plus 8 none "line 32,12 32,52" "line 12,32 52,32"
icon minus 8 none "line 12,32 52,32"

# ---- Arranging methods: page "mapping", one icon per order of placement --------
# The path the members are laid along over a grid of three by three: rows
# from the top left to right ("hlvt"), columns from the left top to bottom
# ("vthl"), and rows that turn at each end, starting left ("stlr") or right
# ("strl").
mapping=resources/glyphs/mapping
mkdir -p "$mapping"
icon_in "$mapping" hlvt 4 none "polyline 12,14 52,14" "polyline 12,32 52,32" "polyline 12,50 52,50" \
  "polygon 52,14 44,9 44,19" "polygon 52,32 44,27 44,37" "polygon 52,50 44,45 44,55"
icon_in "$mapping" vthl 4 none "polyline 14,12 14,52" "polyline 32,12 32,52" "polyline 50,12 50,52" \
  "polygon 14,52 9,44 19,44" "polygon 32,52 27,44 37,44" "polygon 50,52 45,44 55,44"
icon_in "$mapping" stlr 4 none "polyline 12,14 52,14 52,32 12,32 12,50 52,50" "polygon 52,50 44,45 44,55"
icon_in "$mapping" strl 4 none "polyline 52,14 12,14 12,32 52,32 52,50 12,50" "polygon 12,50 20,45 20,55"

# ---- Fixture classes: page "class", one icon per class name -----------------------
# The patch view shows the icon of a fixture's class beside its label; the
# names are the class names the personality files use.
klass() {
  icon_in "$classes" "$@"
}
klass "Scanner" 4 none "rectangle 8,24 34,42" "polygon 34,22 56,10 56,56 34,44"
klass "Yoke spot" 4 none "polyline 10,14 10,50 54,50 54,14" "circle 32,30 32,16" "line 32,30 32,58"
klass "Colour changer" 4 none "circle 24,24 24,10" "circle 40,24 40,10" "circle 32,38 32,24"
klass "Strobe" 3 white "polygon 38,4 14,36 30,36 24,60 50,24 34,24"
klass "Fog" 4 none "ellipse 22,36 12,9 0,360" "ellipse 38,30 14,11 0,360" "ellipse 46,42 10,8 0,360"
klass "Dimmer" 4 none "circle 32,32 32,20" "line 32,4 32,10" "line 32,54 32,60" "line 4,32 10,32" \
  "line 54,32 60,32" "line 12,12 16,16" "line 48,48 52,52" "line 12,52 16,48" "line 48,16 52,12"
klass "Dimmer Channel" 4 none "line 32,6 32,58" "rectangle 18,30 46,40"
klass "Conventional" 4 none "polygon 6,22 36,14 36,50 6,42" "rectangle 36,20 56,44" "line 46,44 46,58"
klass "Yoke wash" 4 none "polyline 10,14 10,50 54,50 54,14" "ellipse 32,30 18,14 0,360" "line 20,30 44,30"
klass "Panel" 4 none "rectangle 8,8 30,30" "rectangle 34,8 56,30" "rectangle 8,34 30,56" "rectangle 34,34 56,56"
klass "Pixel" 2 white "circle 14,14 14,8" "circle 32,14 32,8" "circle 50,14 50,8" "circle 14,32 14,26" \
  "circle 32,32 32,26" "circle 50,32 50,26" "circle 14,50 14,44" "circle 32,50 32,44" "circle 50,50 50,44"
klass "Fan" 4 none "circle 32,32 32,28" "ellipse 32,16 7,12 0,360" "ellipse 18,42 12,7 0,360" \
  "ellipse 46,42 12,7 0,360"
klass "Barrel" 4 none "ellipse 14,32 6,20 0,360" "line 14,12 50,12" "line 14,52 50,52" "ellipse 50,32 6,20 0,360"
klass "Flower" 4 none "circle 32,32 32,24" "circle 32,12 32,6" "circle 52,32 58,32" "circle 32,52 32,58" \
  "circle 12,32 6,32"
klass "Led" 4 none "roundrectangle 20,6 44,40 12,12" "line 16,40 48,40" "line 26,40 26,58" "line 38,40 38,54"
klass "Switchpack" 4 none "rectangle 6,14 58,50" "rectangle 14,22 22,42" "rectangle 28,22 36,42" \
  "rectangle 42,22 50,42"
klass "Switch Channel" 4 none "roundrectangle 8,22 56,42 10,10" "circle 44,32 44,26"
klass "Laser" 3 none "rectangle 6,26 22,38" "line 22,32 58,6" "line 22,32 58,32" "line 22,32 58,58"
klass "Unknown" 4 none "circle 32,32 32,6" "point 32,44" "polyline 24,22 28,16 36,16 40,22 32,30 32,36"

# ---- Blocks of the operator view: page "display", 64 x 64 and 32 x 32 ------------
# White with the look in the alpha: the blocks tint them with their state
# colour. A fixture block is a framed, lit panel with a title band in the
# full colour; a sub-fixture tile a plain lit panel with a rim. The block
# lays the panel on the screen as it is, so the screen shows the state
# colour by the panel's alpha over black: the band's label (dark on a
# selected block, light on an unselected one) keeps 4.5:1 on the full
# colour and on the half, and a selected block's panel stands 2:1 from an
# unselected one's.
draw "$display/block_fixture-64.png" -size 64x64 xc:none -fill "#FFFFFFCC" -stroke white -strokewidth 2 \
  -draw "roundrectangle 1,1 62,62 6,6" -stroke none -fill white -draw "rectangle 2,2 61,14"
draw "$display/block_fixture-32.png" -size 32x32 xc:none -fill "#FFFFFFCC" -stroke white -strokewidth 1 \
  -draw "roundrectangle 0.5,0.5 31.5,31.5 3,3" -stroke none -fill white -draw "rectangle 1,1 30,7"
draw "$display/block_fixture_sub-64.png" -size 64x64 xc:none -fill "#FFFFFFCC" -stroke white -strokewidth 2 \
  -draw "roundrectangle 1,1 62,62 4,4"
draw "$display/block_fixture_sub-32.png" -size 32x32 xc:none -fill "#FFFFFFCC" -stroke white -strokewidth 1 \
  -draw "roundrectangle 0.5,0.5 31.5,31.5 2,2"

# ---- Glyph page "attribute": one icon per feature name ----------------------------
# The attribute tiles and the attribute grid's header show them; the names
# are the features' display names. Features of one family share a drawing;
# numbered ones carry their number as dots along the bottom.
attributes=resources/glyphs/attribute
mkdir -p "$attributes"
attr() {
  icon_in "$attributes" "$@"
}
dots() {
  case $1 in
  1) echo "circle 32,58 32,55" ;;
  2) echo "circle 26,58 26,55|circle 38,58 38,55" ;;
  3) echo "circle 20,58 20,55|circle 32,58 32,55|circle 44,58 44,55" ;;
  *) echo "circle 14,58 14,55|circle 26,58 26,55|circle 38,58 38,55|circle 50,58 50,55" ;;
  esac
}
numbered() {
  local name=$1 count=$2 stroke=$3 fill=$4
  shift 4
  local extra=()
  IFS='|' read -r -a extra <<<"$(dots "$count")"
  attr "$name" "$stroke" "$fill" "$@" "${extra[@]}"
}
wheel="circle 32,28 32,6"
spokes="line 32,28 32,6|line 32,28 51,39|line 32,28 13,39"
IFS='|' read -r -a spoke <<<"$spokes"
attr "Position" 4 none "circle 32,32 32,12" "line 32,4 32,60" "line 4,32 60,32"
attr "Shape" 4 none "bezier 4,32 18,4 32,32 32,32" "bezier 32,32 46,60 60,32 60,32"
attr "Speed" 4 none "polyline 8,48 32,16 56,48" "line 8,56 56,56"
attr "Dimmer" 4 none "circle 32,26 32,8" "line 24,48 40,48" "line 26,56 38,56"
attr "Intensity FX" 4 none "circle 32,22 32,8" "polyline 8,50 18,40 28,50 38,40 48,50 56,42"
attr "Shutter" 4 none "rectangle 8,8 56,56" "line 8,32 56,32"
attr "Iris" 4 none "circle 32,32 32,6" "circle 32,32 32,20"
attr "Iris FX" 4 none "circle 32,32 32,8" "circle 32,32 32,22" "polyline 4,58 16,50 28,58 40,50 52,58"
attr "Focus" 4 none "circle 32,32 32,12" "line 32,2 32,12" "line 32,52 32,62" "line 2,32 12,32" "line 52,32 62,32"
attr "Zoom" 4 none "polygon 4,32 28,12 28,52" "polygon 60,32 36,12 36,52"
attr "Frost" 4 none "line 32,6 32,58" "line 9,19 55,45" "line 9,45 55,19"
attr "Strobe linear" 3 white "polygon 38,4 14,36 30,36 24,60 50,24 34,24"
attr "Strobe pulse" 3 none "polygon 38,4 14,36 30,36 24,60 50,24 34,24" "line 52,52 60,52"
attr "Strobe random" 3 none "polygon 38,4 14,36 30,36 24,60 50,24 34,24" "point 52,8" "point 12,52"
attr "Colour RGB" 3 none "circle 24,24 24,10" "circle 40,24 40,10" "circle 32,38 32,24"
attr "Colour Mix FX" 3 none "circle 24,20 24,8" "circle 40,20 40,8" "circle 32,32 32,20" "polyline 6,56 18,48 30,56 42,48 54,56"
attr "Colour CMY" 3 white "circle 24,24 24,12" "circle 40,24 40,12" "circle 32,38 32,26"
for n in 1 2 3; do
  numbered "Colour $n" "$n" 4 none "$wheel" "${spoke[@]}"
  numbered "Colour $n scroll" "$n" 4 none "$wheel" "polyline 20,24 32,14 44,24"
  numbered "Colour $n random" "$n" 4 none "$wheel" "point 24,22" "point 40,30" "point 30,38"
  numbered "Gobo $n" "$n" 4 none "$wheel" "polygon 32,14 36,24 46,24 38,31 41,41 32,35 23,41 26,31 18,24 28,24"
  numbered "Gobo $n rotation" "$n" 4 none "arc 8,4 56,52 200,500" "polyline 50,14 55,20 47,22"
done
attr "Ctc" 4 none "roundrectangle 26,6 38,44 6,6" "circle 32,50 32,42" "line 32,20 32,42"
attr "Gobo scroll" 4 none "$wheel" "polyline 14,44 32,54 50,44"
attr "Gobo index" 4 none "$wheel" "line 32,28 32,10" "line 26,56 38,56"
attr "Gobo shake" 4 none "$wheel" "polyline 8,54 16,48 24,54 32,48 40,54 48,48 56,54"
attr "Prism" 4 none "polygon 32,6 58,52 6,52"
attr "Prism scroll" 4 none "polygon 32,6 54,44 10,44" "polyline 14,54 32,60 50,54"
attr "Prism shake" 4 none "polygon 32,6 54,44 10,44" "polyline 8,56 16,50 24,56 32,50 40,56 48,50 56,56"
attr "Prism rotation" 4 none "polygon 32,14 50,44 14,44" "arc 4,2 60,58 200,500"
attr "Prism index" 4 none "polygon 32,6 54,44 10,44" "line 26,56 38,56"
attr "Lamp on" 4 white "circle 32,26 32,10" "line 24,48 40,48" "line 26,56 38,56"
attr "Lamp off" 4 none "circle 32,26 32,10" "line 24,48 40,48" "line 26,56 38,56" "line 8,8 56,56"
attr "Reset" 4 none "arc 8,8 56,56 40,330" "polyline 52,10 54,22 42,22"
attr "Fog" 4 none "ellipse 22,36 12,9 0,360" "ellipse 38,30 14,11 0,360" "ellipse 46,42 10,8 0,360"
attr "Fan" 4 none "circle 32,32 32,28" "ellipse 32,16 7,12 0,360" "ellipse 18,42 12,7 0,360" "ellipse 46,42 12,7 0,360"
attr "LAD" 4 none "rectangle 8,8 56,56" "line 8,32 56,32" "line 32,8 32,56"
attr "Stand alone" 4 none "roundrectangle 10,6 54,46 6,6" "line 32,46 32,58" "line 20,58 44,58"
attr "Display" 4 none "rectangle 6,12 58,46" "line 14,22 40,22" "line 14,34 32,34"
attr "Barrel" 4 none "ellipse 14,32 6,20 0,360" "line 14,12 50,12" "line 14,52 50,52" "ellipse 50,32 6,20 0,360"
attr "Macro" 4 none "polyline 8,48 20,16 32,40 44,16 56,48"
attr "Frame" 4 none "rectangle 8,8 56,56" "rectangle 18,18 46,46"
for n in 1 2 3 4 5 6 7 8; do
  k=$(( (n - 1) % 4 + 1 ))
  numbered "Custom $n" "$k" 4 none "roundrectangle 8,6 56,46 8,8" "line 20,$((14 + 4 * ((n - 1) / 4))) 44,$((14 + 4 * ((n - 1) / 4)))"
done
attr "Parked" 4 none "rectangle 12,6 52,50" "line 26,40 26,16" "bezier 26,16 44,16 44,30 26,30"

# ---- Glyph page "shape": one icon per effect shape, 64 x 64 and 32 x 32 -------
# Named as the shapes are named, so the effect dialog finds each by its name.
shape=resources/glyphs/shape
mkdir -p "$shape"
shape_icon() {
  local name=$1
  shift
  local style="stroke-linejoin round stroke-linecap round"
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  draw "$shape/$name-64.png" -size 64x64 xc:none -fill none -stroke white -strokewidth 4 "${big[@]}"
  draw "$shape/$name-32.png" -size 32x32 xc:none -fill none -stroke white -strokewidth 4 "${small[@]}"
}
shape_icon "None" "line 18,32 46,32"
shape_icon "Circle" "circle 32,32 32,10"
shape_icon "Eight" "circle 32,20 32,9" "circle 32,44 32,33"
shape_icon "Infinity" "circle 20,32 20,21" "circle 44,32 44,21"
shape_icon "Square" "rectangle 12,12 52,52"
shape_icon "Pan" "line 8,32 56,32" "polyline 17,23 8,32 17,41" "polyline 47,23 56,32 47,41"
shape_icon "Tilt" "line 32,8 32,56" "polyline 23,17 32,8 41,17" "polyline 23,47 32,56 41,47"
shape_icon "Random" "polyline 6,40 16,14 26,50 36,10 46,38 58,18"
shape_icon "Sinus" "path 'M 6,32 C 14,2 24,2 32,32 C 40,62 50,62 58,32'"
shape_icon "Step" "polyline 6,46 6,18 22,18 22,46 38,46 38,18 54,18 54,46"
shape_icon "Ramp" "polyline 6,52 30,12 30,52 54,12 54,52"
shape_icon "Inverse Ramp" "polyline 6,12 30,52 30,12 54,52 54,12"
shape_icon "Rainbow" "path 'M 8,50 A 24,24 0 0 1 56,50'" "path 'M 18,50 A 14,14 0 0 1 46,50'" "path 'M 28,50 A 4,4 0 0 1 36,50'"

# ---- Glyph page "language": one badge per language file, 64 x 64 and 32 x 32 ------
# The general options page shows a language's badge beside its name; each file
# in resources/languages gives one, named like the file (and the language). A
# badge is a rounded frame round the language's two-letter code, in the
# shipped font; a language without a code of its own here shows the first two
# letters of its name.
language=resources/glyphs/language
mkdir -p "$language"
language_code() {
  case $1 in
  English) echo EN ;;
  Deutsch) echo DE ;;
  Nederlands) echo NL ;;
  *) echo "${1:0:2}" | tr '[:lower:]' '[:upper:]' ;;
  esac
}
for file in resources/languages/*.xml; do
  name=$(basename "$file" .xml)
  code=$(language_code "$name")
  for size in 64 32; do
    draw "$language/$name-$size.png" -size 64x64 xc:none -fill none -stroke white -strokewidth 4 \
      -draw "roundrectangle 4,10 59,53 10,10" -stroke none -fill white -font resources/fonts/arial.ttf \
      -pointsize 26 -gravity center -annotate +0+0 "$code" -resize "${size}x${size}"
  done
done

# ---- Pieces drawn by their alpha ----------------------------------------------------
# alpha_piece FILE WIDTH HEIGHT BACKGROUND_GREY DRAW...: the drawing is made in
# greys and the grey becomes the alpha of a white piece (black transparent,
# white opaque), so a piece can hold shades lower than its ground.
alpha_piece() {
  local out=$1 width=$2 height=$3 ground=$4
  shift 4
  draw "$out" -size "${width}x${height}" "xc:$ground" "$@" -background white -alpha shape
}

# "graph": one segment of the soft fader's level meter, 64 x 4 (the fader
# scales it to its thickness less 10 and stacks it with a pitch of 5): a bar
# with soft ends, fully opaque along its two middle rows.
alpha_piece "$display/graph-64.png" 64 4 black \
  -fill "gray(80%)" -draw "roundrectangle 0,0 63,3 2,2" \
  -fill white -draw "line 2,1 61,1" -draw "line 2,2 61,2"

# "grip_up": the grip stamped, pixels and alpha, into the middle of a
# scrollbar thumb, 20 x 12: three ridges, each a lit edge over a shadow, on
# the alpha of the thumb's fill panel (0x99, the interior of "fill_up").
alpha_piece "$display/grip_up-20.png" 20 12 "gray(60%)" \
  -fill white -draw "line 3,2 16,2" -draw "line 3,5 16,5" -draw "line 3,8 16,8" \
  -fill "gray(15%)" -draw "line 3,3 16,3" -draw "line 3,6 16,6" -draw "line 3,9 16,9" \
  -fill "gray(60%)" -draw "point 3,2" -draw "point 16,2" -draw "point 3,5" -draw "point 16,5" \
  -draw "point 3,8" -draw "point 16,8"

# ---- Skin images shared by every edition ---------------------------------------------
# Buttons and caps are lit from above: a dark rim, a face shaded from light to
# dark, a bright line under the top edge and a shadow over the bottom one; a
# pressed face is shaded the other way with the shadow at its top. A lit face
# (a push button switched on) also glows along its edge.
# face FILE WIDTH HEIGHT TOP BOTTOM PRESSED GLOW: GLOW "-" for none.
face() {
  local out=$1 w=$2 h=$3 top=$4 bottom=$5 pressed=$6 glow=$7
  local args=(-size "${w}x${h}" xc:none -fill "#0a0a0a" -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 6,6"
    \( -size "$((w - 2))x$((h - 2))" "gradient:$top-$bottom"
    \( -size "$((w - 2))x$((h - 2))" xc:black -fill white -draw "roundrectangle 0,0 $((w - 3)),$((h - 3)) 5,5" \)
    -alpha off -compose CopyOpacity -composite \) -compose Over -geometry +1+1 -composite)
  if [[ $glow != - ]]; then
    args+=(-fill none -stroke "$glow" -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 5,5"
      -stroke "${glow}70" -draw "roundrectangle 2,2 $((w - 3)),$((h - 3)) 4,4" -stroke none)
  fi
  if [[ $pressed == 0 ]]; then
    args+=(-fill "#FFFFFF70" -draw "line 5,1 $((w - 6)),1" -fill "#FFFFFF24" -draw "line 3,2 $((w - 4)),2"
      -fill "#00000080" -draw "line 5,$((h - 2)) $((w - 6)),$((h - 2))")
  else
    args+=(-fill "#000000A0" -draw "line 5,1 $((w - 6)),1" -fill "#00000058" -draw "line 3,2 $((w - 4)),2"
      -fill "#FFFFFF30" -draw "line 5,$((h - 2)) $((w - 6)),$((h - 2))")
  fi
  draw "$out" "${args[@]}"
}
# The looks of one edition in a folder: push buttons 64 x 40 (off and on, up
# and down), LED buttons 39 x 40, wide 78 x 40 and menu 80 x 43 (up and
# down) and the fader cap 47 x 22. The LED buttons fit the main screen's
# blocks: two wide ones side by side in the programmer buttons' 158 pixels
# and five rows in their 204, a wide key as wide as two keys of the keypad,
# one key in the 60-pixel strips beside the display, one row of keys every
# 43 pixels in the edit strip; a menu button is as high as the tab row.
# looks FOLDER BODY_LIGHT BODY_DARK LIT_LIGHT LIT_DARK GLOW CAP_LIGHT CAP_DARK LINE
looks() {
  local folder=$1 light=$2 dark=$3 litLight=$4 litDark=$5 glow=$6 capLight=$7 capDark=$8 line=$9
  face "$folder/button_off_up.png" 64 40 "$light" "$dark" 0 -
  face "$folder/button_off_down.png" 64 40 "$dark" "$light" 1 -
  face "$folder/button_on_up.png" 64 40 "$litLight" "$litDark" 0 "$glow"
  face "$folder/button_on_down.png" 64 40 "$litDark" "$litLight" 1 "$glow"
  face "$folder/button_up.png" 39 40 "$light" "$dark" 0 -
  face "$folder/button_down.png" 39 40 "$dark" "$light" 1 -
  face "$folder/button_wide_up.png" 78 40 "$light" "$dark" 0 -
  face "$folder/button_wide_down.png" 78 40 "$dark" "$light" 1 -
  face "$folder/button_menu_up.png" 80 43 "$light" "$dark" 0 -
  face "$folder/button_menu_down.png" 80 43 "$dark" "$light" 1 -
  # The cap: a bevelled handle with grooves and a bright centre line across
  # its middle (rows 10 to 12), the line the operator reads the level at.
  draw "$folder/cap.png" -size 47x22 xc:none -fill "#0a0a0a" -draw "roundrectangle 0,0 46,21 3,3" \
    \( -size 45x20 "gradient:$capLight-$capDark" \( -size 45x20 xc:black -fill white -draw "roundrectangle 0,0 44,19 2,2" \) \
    -alpha off -compose CopyOpacity -composite \) -compose Over -geometry +1+1 -composite \
    -fill "#FFFFFF70" -draw "line 3,1 43,1" -fill "#00000080" -draw "line 3,20 43,20" \
    -fill "#00000060" -draw "line 4,5 42,5" -draw "line 4,8 42,8" -draw "line 4,14 42,14" -draw "line 4,17 42,17" \
    -fill "#FFFFFF40" -draw "line 4,6 42,6" -draw "line 4,9 42,9" -draw "line 4,15 42,15" -draw "line 4,18 42,18" \
    -fill black -draw "line 2,10 44,10" -fill "$line" -draw "line 2,11 44,11" -fill "#00000080" -draw "line 2,12 44,12"
}
looks "$skin" "${shared_face[@]}" "${shared_lit[@]}" "${shared_cap[@]}"
looks "$skin/Stagorin" "${desk_face[@]}" "${desk_lit[@]}" "${desk_cap[@]}"
looks "$skin/StagorinPro" "${pro_face[@]}" "${pro_lit[@]}" "${pro_cap[@]}"

# Lamps 12 x 6, drawn on the LED button's face. "led_on" is tinted red by the
# button, so it is drawn in white with its light in its alpha: a full core
# in a half-transparent rim that glows over the face. "led_off" is a dark lens
# with a faint reflection.
draw "$skin/led_on.png" -size 12x6 xc:none -fill "#FFFFFF80" -draw "roundrectangle 0,0 11,5 2,2" \
  -fill white -draw "roundrectangle 1,1 10,4 1,1"
draw "$skin/led_off.png" -size 12x6 xc:none -fill "${lamp_dark[0]}" -stroke "${lamp_dark[1]}" -draw "roundrectangle 0,0 11,5 2,2" \
  -stroke none -fill "#FFFFFF30" -draw "line 3,1 8,1"
# Fader track 8 x 200: a black slot, its inner walls in shadow on the left
# and lit on the right, a light centre line down its middle.
draw "$skin/fader_track.png" -size 8x200 xc:none -fill black -draw "roundrectangle 0,0 7,199 3,3" \
  -fill "#101010" -draw "rectangle 2,2 5,197" -fill "#2c2c2c" -draw "line 6,3 6,196" \
  -fill "#5c5c5c" -draw "line 3,3 3,196" -fill "#3c3c3c" -draw "line 4,3 4,196"
# Bezel, a frame 4 pixels deep round a black screen, bevelled: its outer
# edge catches the light (brighter above and on the left), its inner edge is
# a shadow line into the screen. Corners 12 x 12 (a quarter ring of radius 12
# to 8 round the black), the top border 16 x 4 and the left one 4 x 16; the
# bottom and right borders start where their corners start, so they are as
# deep as a corner (16 x 12 and 12 x 16) with their edge on the outside.
# corner FILE CX CY OUTER RING: the quarter ring about (CX, CY), black inside.
bezel_corner() {
  draw "$skin/$1.png" -size 12x12 xc:none -fill "$4" -draw "circle $2,$3 $2,$(($3 > 0 ? $3 - 12 : 11))" \
    -fill "$5" -draw "circle $2,$3 $2,$(($3 > 0 ? $3 - 11 : 10))" \
    -fill "#141414" -draw "circle $2,$3 $2,$(($3 > 0 ? $3 - 9 : 8))" \
    -fill black -draw "circle $2,$3 $2,$(($3 > 0 ? $3 - 8 : 7))"
}
bezel_corner bezel_corner_top_left 12 12 "#6c6c6c" "#4a4a4a"
bezel_corner bezel_corner_top_right -1 12 "#5c5c5c" "#464646"
bezel_corner bezel_corner_bottom_right -1 -1 "#303030" "#3c3c3c"
bezel_corner bezel_corner_bottom_left 12 -1 "#4c4c4c" "#424242"
draw "$skin/bezel_border_top.png" -size 16x4 "xc:#4a4a4a" -fill "#6c6c6c" -draw "line 0,0 15,0" \
  -fill "#141414" -draw "line 0,3 15,3"
draw "$skin/bezel_border_left.png" -size 4x16 "xc:#4a4a4a" -fill "#6c6c6c" -draw "line 0,0 0,15" \
  -fill "#141414" -draw "line 3,0 3,15"
draw "$skin/bezel_border_bottom.png" -size 16x12 xc:black -fill "#3c3c3c" -draw "rectangle 0,8 15,11" \
  -fill "#242424" -draw "line 0,8 15,8" -fill "#303030" -draw "line 0,11 15,11"
draw "$skin/bezel_border_right.png" -size 12x16 xc:black -fill "#3c3c3c" -draw "rectangle 8,0 11,15" \
  -fill "#242424" -draw "line 8,0 8,15" -fill "#303030" -draw "line 11,0 11,15"

# seven-segment digits 20 x 32; the glyph name is the file name before "-32",
# so "segment--32.png" is the glyph "segment-".
segments=(abcdef bc abdeg abcdg bcfg acdfg acdefg abc abcdefg abcdfg)
segment() {
  local out=$1 lit=$2 extra=${3:-}
  local args=(-size 20x32 xc:black -fill "$digit_dark" -stroke none)
  local seg
  for seg in a b c d e f g; do
    local colour="$digit_dark"
    [[ $lit == *$seg* ]] && colour="$digit_lit"
    case $seg in
      a) args+=(-fill "$colour" -draw "rectangle 4,1 15,3") ;;
      b) args+=(-fill "$colour" -draw "rectangle 16,4 18,14") ;;
      c) args+=(-fill "$colour" -draw "rectangle 16,17 18,27") ;;
      d) args+=(-fill "$colour" -draw "rectangle 4,28 15,30") ;;
      e) args+=(-fill "$colour" -draw "rectangle 1,17 3,27") ;;
      f) args+=(-fill "$colour" -draw "rectangle 1,4 3,14") ;;
      g) args+=(-fill "$colour" -draw "rectangle 4,15 15,16") ;;
    esac
  done
  [[ -n $extra ]] && args+=(-fill "$digit_lit" -draw "$extra")
  draw "$out" "${args[@]}"
}
for digit in 0 1 2 3 4 5 6 7 8 9; do
  segment "$skin/segment$digit-32.png" "${segments[$digit]}"
done
segment "$skin/segment--32.png" g
segment "$skin/segment_off-32.png" ""
draw "$skin/segment_colon-32.png" -size 20x32 xc:black -fill "$digit_lit" -draw "rectangle 8,8 11,11" \
  -draw "rectangle 8,20 11,23"
segment "$skin/segment_am-32.png" abcefg "rectangle 8,29 11,31"
segment "$skin/segment_pm-32.png" abefg "rectangle 8,29 11,31"
# beat lamps 16 x 16, round: lit, a light core that glows out to a green rim;
# dark, a deep green lens with a faint reflection
draw "$skin/beat_led_on.png" -size 16x16 xc:none \( -size 16x16 "radial-gradient:${beat_lit[0]}-${beat_lit[1]}" \
  \( -size 16x16 xc:black -fill white -draw "circle 7.5,7.5 7.5,0.5" \) -alpha off -compose CopyOpacity -composite \) \
  -compose Over -composite -fill none -stroke "${beat_lit[2]}" -draw "circle 7.5,7.5 7.5,1"
draw "$skin/beat_led_off.png" -size 16x16 xc:none -fill "${beat_dark[0]}" -stroke "${beat_dark[1]}" -draw "circle 7.5,7.5 7.5,1" \
  -stroke none -fill "#FFFFFF28" -draw "ellipse 6,5 3,1.5 0,360"
# the beat display 110 x 30: a black window sunk into a dark bevel, with the
# tempo digits, the beat lamps and the tempo source on it; the source
# indicators 12 x 22 in the digits' red: a tapping finger for a tempo set by
# hand, the five pins of a MIDI socket for MIDI clock
draw "$skin/area_beat_xga.png" -size 110x30 xc:"#1c1c1c" -fill black -stroke "#0a0a0a" \
  -draw "roundrectangle 1,1 108,28 3,3" -stroke none -fill "#FFFFFF18" -draw "line 2,29 107,29"
draw "$skin/segment_bpm_manual_xga.png" -size 12x22 xc:none -fill "$digit_lit" -stroke none \
  -draw "roundrectangle 4,1 7,12 1,1" -draw "roundrectangle 2,9 10,20 3,3" -fill "$digit_dark" -draw "line 2,14 10,14"
draw "$skin/segment_bpm_midi_xga.png" -size 12x22 xc:none -fill none -stroke "$digit_lit" -strokewidth 1 \
  -draw "circle 5.5,10.5 5.5,5" -fill "$digit_lit" -stroke none -draw "rectangle 5,5 6,6" \
  -draw "point 3,8" -draw "point 8,8" -draw "point 2,11" -draw "point 9,11" -draw "rectangle 5,15 6,16"
# button icons 32 x 32: bank paging and the go button of a playback fader
button_icon() {
  draw "$skin/$1-32.png" -size 32x32 xc:none -fill "#e8e8e8" -stroke none -draw "$2"
}
button_icon up "polygon 16,7 27,23 5,23"
button_icon down "polygon 16,25 27,9 5,9"
button_icon right "polygon 25,16 9,5 9,27"

# cursors 32 x 32
cursor() {
  draw "$skin/$1.png" -size 32x32 xc:none -stroke black -strokewidth 1 -fill white "${@:2}"
}
cursor drag_drop -draw "polygon 2,2 2,22 8,17 12,26 15,25 11,16 18,16" -draw "rectangle 18,20 30,30"
cursor no_drag -draw "polygon 2,2 2,22 8,17 12,26 15,25 11,16 18,16" -fill none -stroke red -strokewidth 3 \
  -draw "circle 24,24 24,18" -draw "line 20,28 28,20"
cursor trash -draw "rectangle 8,8 24,30" -draw "rectangle 6,4 26,7" -draw "rectangle 13,1 19,4" \
  -draw "line 12,12 12,26" -draw "line 16,12 16,26" -draw "line 20,12 20,26"
cursor cursor_left_diagonal -draw "polygon 2,2 12,2 9,5 27,23 30,20 30,30 20,30 23,27 5,9 2,12"
cursor cursor_right_diagonal -draw "polygon 30,2 30,12 27,9 9,27 12,30 2,30 2,20 5,23 23,5 20,2"
cursor cursor_left_right -draw "polygon 1,16 9,8 9,13 23,13 23,8 31,16 23,24 23,19 9,19 9,24"
cursor cursor_top_bottom -draw "polygon 16,1 24,9 19,9 19,23 24,23 16,31 8,23 13,23 13,9 8,9"

# logo 160 x 40, shown at the right end of the display area's tab row: a bank
# of seven fader caps at rising levels in the text grey over a thin red rule
draw "$skin/logo.png" -size 160x40 xc:none -fill "#d0d0d0" \
  -draw "roundrectangle 24,22 38,27 2,2" -draw "roundrectangle 40,18 54,23 2,2" \
  -draw "roundrectangle 56,14 70,19 2,2" -draw "roundrectangle 72,10 86,15 2,2" \
  -draw "roundrectangle 88,6 102,11 2,2" -draw "roundrectangle 104,3 118,8 2,2" \
  -draw "roundrectangle 120,1 134,6 2,2" -fill "#c02020" -draw "rectangle 24,33 135,34"

# ---- The programmer's glyphs: "display" additions and the pages "prism" and "pattern"
scripts/make-programmer-glyphs.sh resources/glyphs
