#!/usr/bin/env bash
# Draws the show-control glyph pages with ImageMagick into resources/glyphs
# (or into the folder given as the first argument), each icon at 64 x 64 and
# 32 x 32, white on transparent so that the grids can tint them:
#   page "source":          one icon per actionlist source name, and
#                           "art net" (the Art-Net lists' icon)
#   page "touchscreentype": one icon per touch-panel element type name
# -strip and the excluded time chunks make every run write the same bytes.
set -euo pipefail
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "$0")/.."
out="${1:-resources/glyphs}"
source="$out/source"
touch="$out/touchscreentype"
mkdir -p "$source" "$touch"

# One convert call draws both pages: each icon() adds its 64 and 32 versions.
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

# Shapes the icons share.
frame="roundrectangle 6,10 58,54 5,5"
fader() { # x: a vertical fader track with its cap, inside the frame (two primitives, one a line)
  printf '%s\n' "line $1,18 $1,46" "rectangle $(($1 - 4)),26 $(($1 + 4)),32"
}
button() { # x y: a round push button
  echo "circle $1,$2 $(($1 + 5)),$2"
}
network="circle 32,14 32,9 circle 14,48 14,43 circle 50,48 50,43 line 32,19 16,43 line 32,19 48,43 line 19,48 45,48"
clock="circle 32,32 32,8 line 32,32 32,16 line 32,32 44,38"
unknown="circle 32,32 32,8 line 32,40 32,42 path 'M 24,22 C 24,12 40,12 40,22 C 40,28 32,28 32,34'"

# The unquoted $(fader ...) below split into their primitives at line ends only.
IFS=$'\n'

# Sources of actionlists.
icon "$source" Plinthe 4 none "roundrectangle 12,6 52,58 5,5" "rectangle 18,14 30,24" "rectangle 34,14 46,24" \
  "rectangle 18,30 30,40" "line 40,30 40,50" "line 36,44 44,44"
icon "$source" "Dmx Input" 4 none "circle 32,32 32,8" "line 20,28 20,29" "line 32,22 32,23" "line 44,28 44,29" \
  "line 25,42 25,43" "line 39,42 39,43" "polyline 4,32 12,32"
icon "$source" Art-Net 3 none "$network"
icon "$source" "art net" 3 none "$network"
icon "$source" MIDI 4 none "arc 8,8 56,56 0,360" "line 18,32 18,33" "line 46,32 46,33" "line 23,21 23,22" \
  "line 41,21 41,22" "line 32,17 32,18" "rectangle 28,50 36,56"
icon "$source" Scheduler 4 none "$clock"
icon "$source" System 4 none "circle 32,32 32,20" "line 32,4 32,12" "line 32,52 32,60" "line 4,32 12,32" \
  "line 52,32 60,32" "line 12,12 18,18" "line 46,46 52,52" "line 12,52 18,46" "line 46,18 52,12"
icon "$source" GPI 4 none "line 6,40 22,40" "line 22,40 40,26" "line 42,40 58,40" "circle 22,40 22,37" \
  "circle 42,40 42,37"
icon "$source" UDP 4 none "rectangle 8,16 56,48" "polyline 8,16 32,34 56,16"
icon "$source" OSC 4 none "line 14,54 30,10" "path 'M 36,24 C 44,28 44,36 36,40'" \
  "path 'M 44,16 C 58,24 58,40 44,48'"
icon "$source" Serial 4 none "polyline 4,40 12,40 12,24 20,24 20,40 28,40 28,24 44,24 44,40 52,40 52,24 60,24"
icon "$source" Timecode 4 none "rectangle 6,14 58,50" "line 6,22 58,22" "line 6,42 58,42" "line 24,22 24,42" \
  "line 40,22 40,42"
icon "$source" "Dashboard Master" 4 none "$frame" $(fader 32)
icon "$source" "Dashboard Tempo" 4 none "$frame" "polygon 24,48 40,48 34,18 30,18" "line 32,40 42,24"
icon "$source" "Dashboard Selection" 4 none "$frame" "rectangle 18,22 46,42" "line 14,18 18,22"
icon "$source" "Dashboard Programmer" 4 none "$frame" $(fader 20) $(fader 32) $(fader 44)
icon "$source" "Dashboard Command Line" 4 none "$frame" "polyline 16,24 24,32 16,40" "line 30,42 46,42"
icon "$source" "Dashboard Bank Fader" 4 none "$frame" $(fader 24) $(fader 40)
icon "$source" "Dashboard Bank Button" 4 none "$frame" "$(button 24 32)" "$(button 40 32)"
icon "$source" "Dashboard Playback Fader" 4 none "$frame" $(fader 32) "line 20,46 44,46"
icon "$source" "Dashboard Playback Fader Grid" 3 none "$frame" $(fader 16) $(fader 26) $(fader 38) $(fader 48)
icon "$source" "Dashboard Playback Button" 4 none "$frame" "$(button 32 32)" "line 20,46 44,46"
icon "$source" "Dashboard Playback ButtonGrid" 3 none "$frame" "$(button 22 24)" "$(button 42 24)" \
  "$(button 22 42)" "$(button 42 42)"
icon "$source" "Dashboard Playback Global" 4 none "$frame" "circle 32,32 32,20" "line 20,32 44,32" \
  "path 'M 32,20 C 24,26 24,38 32,44'" "path 'M 32,20 C 40,26 40,38 32,44'"
icon "$source" "Dashboard Group" 4 none "$frame" "circle 22,26 22,21" "circle 42,26 42,21" "circle 32,40 32,35"
icon "$source" "Dashboard Fixture" 4 none "$frame" "polygon 24,20 40,20 36,32 28,32" "line 26,38 22,46" \
  "line 32,38 32,46" "line 38,38 42,46"
icon "$source" "Dashboard Palette" 4 none "$frame" "circle 32,32 32,18" "line 24,28 24,29" "line 32,24 32,25" \
  "line 40,28 40,29"
icon "$source" "Playback Fader" 4 none "line 32,6 32,58" "rectangle 22,26 42,38" "line 24,32 40,32"
icon "$source" "Playback Button" 4 none "circle 32,32 32,12" "circle 32,32 32,22"
icon "$source" Unknown 4 none "$unknown"

# Element types of the touch panel.
icon "$touch" Button 4 none "roundrectangle 22,22 42,42 4,4"
icon "$touch" "Button M" 4 none "roundrectangle 14,18 50,46 4,4"
icon "$touch" "Button L" 4 none "roundrectangle 6,12 58,52 5,5"
icon "$touch" "Fader Horizontal" 4 none "line 6,32 58,32" "rectangle 26,22 36,42"
icon "$touch" Fader 4 none "line 32,4 32,60" "rectangle 22,26 42,36"
icon "$touch" "Fader Vertical Medium" 4 none "line 32,14 32,50" "rectangle 22,28 42,36"
icon "$touch" Axis 4 none "rectangle 8,8 56,56" "line 32,8 32,56" "line 8,32 56,32" "circle 40,24 40,20"
icon "$touch" "Page Break" 4 none "line 4,32 12,32" "line 20,32 28,32" "line 36,32 44,32" "line 52,32 60,32" \
  "polyline 26,16 32,22 38,16" "polyline 26,48 32,42 38,48"
icon "$touch" "Colour Picker 8" 4 none "circle 32,32 32,6" "line 32,6 32,58" "line 6,32 58,32" \
  "line 14,14 50,50" "line 14,50 50,14"
icon "$touch" "Colour Picker 16" 3 none "rectangle 6,6 58,58" "line 19,6 19,58" "line 32,6 32,58" \
  "line 45,6 45,58" "line 6,19 58,19" "line 6,32 58,32" "line 6,45 58,45"
icon "$touch" "Header 2" 5 none "line 8,24 56,24" "line 8,40 40,40"
icon "$touch" "Header 3" 5 none "line 8,18 56,18" "line 8,32 48,32" "line 8,46 40,46"
icon "$touch" Clock 4 none "$clock"
icon "$touch" Dummy 3 none "line 22,22 28,22" "line 36,22 42,22" "line 22,42 28,42" "line 36,42 42,42" \
  "line 22,22 22,28" "line 22,36 22,42" "line 42,22 42,28" "line 42,36 42,42"
icon "$touch" "Dummy 5" 3 none "line 14,18 22,18" "line 30,18 34,18" "line 42,18 50,18" "line 14,46 22,46" \
  "line 30,46 34,46" "line 42,46 50,46" "line 14,18 14,46" "line 50,18 50,46"
icon "$touch" "Dummy 10" 3 none "line 6,12 16,12" "line 26,12 38,12" "line 48,12 58,12" "line 6,52 16,52" \
  "line 26,52 38,52" "line 48,52 58,52" "line 6,12 6,52" "line 58,12 58,52"
icon "$touch" Unknown 4 none "$unknown"

convert "${args[@]}" -size 1x1 xc:none null:
