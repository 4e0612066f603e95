#!/usr/bin/env bash
# Draws the frame pieces and icons of the glyph page "display"
# (resources/glyphs/display) and the skin images (resources/skin, with one
# sub-folder per edition) with ImageMagick. -strip leaves out the time stamps,
# so every run writes the same files. Sizes are stated beside each image.
#
# Frame pieces are white with the look in their alpha: the widgets tint them
# with their text colour. A corner is the top-left corner of a frame, a side a
# one-pixel-wide piece of its top edge; their inner part has the alpha of the
# panel's interior (0 off, 165 on, 255 on and pressed; fill pieces 153 and 255).
set -euo pipefail
cd "$(dirname "$0")/.."

display=resources/glyphs/display
skin=resources/skin
mkdir -p "$display" "$skin/Stagorin" "$skin/StagorinPro"

draw() {
  local out=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"
}

# ---- Frame pieces: corners 8 x 8, sides 1 x 8 ----------------------------------
# corner LOOK INTERIOR_HEX BORDER_WIDTH
corner() {
  draw "$display/corner_$1.png" -size 8x8 xc:none -fill "#FFFFFF$2" -stroke white -strokewidth "$3" \
    -draw "circle 8,8 8,1"
}
side() {
  local last=$(($3 - 1))
  draw "$display/side_$1.png" -size 1x8 "xc:#FFFFFF$2" -fill white -draw "rectangle 0,0 0,$last"
}
for look in "off_up 00 2" "off_down 00 3" "on_up A5 2" "on_down FF 3" "fill_up 99 1" "fill_down FF 1"; do
  set -- $look
  corner "$1" "$2" "$3"
  side "$1" "$2" "$3"
done
# The caption panel's curved corner, 12 x 12: the panel's alpha (153) inside the arc.
draw "$display/corner_caption.png" -size 12x12 xc:none -fill "#FFFFFF99" -stroke none -draw "circle 12,12 12,0"

# ---- Icons, at widths 32 and 64 ---------------------------------------------------
# icon NAME STROKE FILL PRIMITIVE...: primitives in coordinates of 64 x 64; the
# 32 version is the same drawing at half scale.
icon() {
  local name=$1 stroke=$2 fill=$3
  shift 3
  local style="stroke-linejoin round stroke-linecap round"
  local big=() small=() primitive
  for primitive in "$@"; do
    big+=(-draw "$style $primitive")
    small+=(-draw "affine 0.5,0,0,0.5,0,0 $style $primitive")
  done
  draw "$display/$name-64.png" -size 64x64 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${big[@]}"
  draw "$display/$name-32.png" -size 32x32 xc:none -fill "$fill" -stroke white -strokewidth "$stroke" "${small[@]}"
}
icon check 8 none "polyline 10,34 26,50 54,14"
icon up 2 white "polygon 32,12 56,48 8,48"
icon down 2 white "polygon 32,52 56,16 8,16"
icon swatch 2 white "roundrectangle 8,8 56,56 8,8"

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
# button FILE WIDTH HEIGHT TOP BOTTOM BORDER: a rounded face with a vertical gradient.
button() {
  draw "$1" -size "${2}x${3}" xc:none \( -size "${2}x${3}" "gradient:$4-$5" \) \
    \( -size "${2}x${3}" xc:black -fill white -draw "roundrectangle 1,1 $(($2 - 2)),$(($3 - 2)) 6,6" \) \
    -delete 0 -alpha off -compose CopyOpacity -composite \
    -fill none -stroke "$6" -strokewidth 1 -draw "roundrectangle 1,1 $(($2 - 2)),$(($3 - 2)) 6,6"
}
# push-button looks (64 x 40) and LED-button looks in a folder, with the colours of its edition
buttons() {
  local folder=$1 up=$2 down=$3 on=$4 edge=$5
  button "$folder/button_off_up.png" 64 40 "$up" "#202020" "$edge"
  button "$folder/button_off_down.png" 64 40 "#202020" "$up" "$edge"
  button "$folder/button_on_up.png" 64 40 "$on" "#303030" "$edge"
  button "$folder/button_on_down.png" 64 40 "#303030" "$on" "$edge"
  button "$folder/button_up.png" 64 48 "$up" "#181818" "$edge"        # LED button 64 x 48
  button "$folder/button_down.png" 64 48 "$down" "#181818" "$edge"
  button "$folder/button_wide_up.png" 96 48 "$up" "#181818" "$edge"   # wide LED button 96 x 48
  button "$folder/button_wide_down.png" 96 48 "$down" "#181818" "$edge"
  button "$folder/button_menu_up.png" 80 28 "$up" "#181818" "$edge"   # menu LED button 80 x 28
  button "$folder/button_menu_down.png" 80 28 "$down" "#181818" "$edge"
  # fader cap 47 x 22: a ridged handle
  draw "$folder/cap.png" -size 47x22 xc:none -fill "$up" -stroke "$edge" -draw "roundrectangle 0,0 46,21 3,3" \
    -stroke "$on" -strokewidth 2 -draw "line 3,11 43,11"
}
buttons "$skin" "#6a6a6a" "#4a4a4a" "#9a9a9a" "#b0b0b0"
buttons "$skin/Stagorin" "#4d6680" "#33475c" "#7fa8d0" "#a0c0e0"
buttons "$skin/StagorinPro" "#806040" "#5c452e" "#d0a060" "#e0c090"

# lamps 12 x 6: "led_on" is tinted red by the LED button, so it is drawn in greys
draw "$skin/led_on.png" -size 12x6 xc:none -fill white -stroke "#c0c0c0" -draw "roundrectangle 0,0 11,5 2,2"
draw "$skin/led_off.png" -size 12x6 xc:none -fill "#202020" -stroke "#505050" -draw "roundrectangle 0,0 11,5 2,2"
# fader track 8 x 200
draw "$skin/fader_track.png" -size 8x200 xc:none -fill "#101010" -stroke "#606060" -draw "roundrectangle 0,0 7,199 3,3"
# bezel: corners 12 x 12, the top border 16 x 4 and the left one 4 x 16; the
# bottom and right borders start where their corners start, so they are as
# deep as a corner (16 x 12 and 12 x 16) with their edge on the outside
draw "$skin/bezel_corner_top_left.png" -size 12x12 xc:none -fill "#505050" -draw "circle 12,12 12,0" \
  -fill black -draw "rectangle 4,4 11,11"
draw "$skin/bezel_corner_top_right.png" -size 12x12 xc:none -fill "#505050" -draw "circle -1,12 -1,0" \
  -fill black -draw "rectangle 0,4 7,11"
draw "$skin/bezel_corner_bottom_right.png" -size 12x12 xc:none -fill "#505050" -draw "circle -1,-1 -1,11" \
  -fill black -draw "rectangle 0,0 7,7"
draw "$skin/bezel_corner_bottom_left.png" -size 12x12 xc:none -fill "#505050" -draw "circle 12,-1 12,11" \
  -fill black -draw "rectangle 4,0 11,7"
draw "$skin/bezel_border_top.png" -size 16x4 "xc:#505050"
draw "$skin/bezel_border_bottom.png" -size 16x12 xc:black -fill "#404040" -draw "rectangle 0,8 15,11"
draw "$skin/bezel_border_left.png" -size 4x16 "xc:#505050"
draw "$skin/bezel_border_right.png" -size 12x16 xc:black -fill "#404040" -draw "rectangle 8,0 11,15"

# seven-segment digits 20 x 32; the glyph name is the file name before "-32",
# so "segment--32.png" is the glyph "segment-".
segments=(abcdef bc abdeg abcdg bcfg acdfg acdefg abc abcdefg abcdfg)
segment() {
  local out=$1 lit=$2 extra=${3:-}
  local args=(-size 20x32 xc:black -fill "#300000" -stroke none)
  local seg
  for seg in a b c d e f g; do
    local colour="#300000"
    [[ $lit == *$seg* ]] && colour="#ff2020"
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
  [[ -n $extra ]] && args+=(-fill "#ff2020" -draw "$extra")
  draw "$out" "${args[@]}"
}
for digit in 0 1 2 3 4 5 6 7 8 9; do
  segment "$skin/segment$digit-32.png" "${segments[$digit]}"
done
segment "$skin/segment--32.png" g
segment "$skin/segment_off-32.png" ""
draw "$skin/segment_colon-32.png" -size 20x32 xc:black -fill "#ff2020" -draw "rectangle 8,8 11,11" \
  -draw "rectangle 8,20 11,23"
segment "$skin/segment_am-32.png" abcefg "rectangle 8,29 11,31"
segment "$skin/segment_pm-32.png" abefg "rectangle 8,29 11,31"
# beat lamps 16 x 16
draw "$skin/beat_led_on.png" -size 16x16 xc:none -fill "#20ff40" -stroke "#a0ffb0" -draw "circle 7.5,7.5 7.5,1"
draw "$skin/beat_led_off.png" -size 16x16 xc:none -fill "#103018" -stroke "#305038" -draw "circle 7.5,7.5 7.5,1"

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
