#!/usr/bin/env bash
# Shows the desk's look before and after a change, side by side, for a person
# to judge: pages of ImageMagick pictures and an index page in OUT.
#
#   scripts/compare-look.sh REVISION OUT [BEFORE_GALLERY AFTER_GALLERY]
#
# - OUT/pieces.png: every skin image and frame piece of the glyph page
#   "display" that differs between REVISION and the work tree, one row each:
#   its name, then the old picture and the new one, each at its own size and
#   enlarged pixel by pixel, on the desk's grey (the pieces the
#   widgets tint are shown in the text colour, as the widgets draw them).
# - OUT/<page>.png for every gallery page (a .png in both gallery folders,
#   e.g. build/gallery of a build of REVISION and of the work tree): the old
#   page above the new one, each under its caption.
# - OUT/index.html naming them all.
# The captions are set in the desk's own font; nothing else is needed but git
# and ImageMagick.
set -euo pipefail
if (($# != 2 && $# != 4)); then
  echo "usage: $0 REVISION OUT [BEFORE_GALLERY AFTER_GALLERY]" >&2
  exit 2
fi
revision=$1
out=$2
cd "$(dirname "$0")/.."
git rev-parse --verify --quiet "$revision^{commit}" >/dev/null || {
  echo "$0: no revision $revision" >&2
  exit 2
}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

font=resources/fonts/arial.ttf
ground="#303030"
text="#d0d0d0"

caption() {
  convert -background "$ground" -fill "$text" -font "$font" -pointsize "$2" "label:$1" "$3"
}

# One picture of a piece: at its own size and enlarged pixel by pixel (four
# times up to 24 pixels, twice above), tinted when it is a frame piece.
piece_picture() {
  local file=$1 tint=$2 result=$3
  local shown=$work/shown.png
  if [[ $tint == 1 ]]; then
    convert "$file" -fill "$text" -colorize 100 "PNG32:$shown"
  else
    cp "$file" "$shown"
  fi
  local scale=200%
  (($(identify -format '%w' "$shown") <= 24 && $(identify -format '%h' "$shown") <= 24)) && scale=400%
  convert -background "$ground" \( "$shown" -flatten \) \( -size 12x1 "xc:$ground" \) \
    \( "$shown" -filter point -resize "$scale" -flatten \) +append +repage "$result"
}

# Whether two pictures show the same pixels: the bytes of two pictures alike
# may still differ in what a writer notes beside them (a time, a comment).
same_look() {
  cmp -s "$1" "$2" && return 0
  [[ $(identify -format '%wx%h' "$1") == "$(identify -format '%wx%h' "$2")" ]] || return 1
  [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]
}

# ---- The pieces --------------------------------------------------------------
rows=()
index=0
while IFS= read -r path; do
  old=$work/old.png
  if ! git show "$revision:$path" >"$old" 2>/dev/null; then
    continue
  fi
  if cmp -s "$old" "$path"; then
    continue
  fi
  tint=0
  [[ $path == resources/glyphs/display/* ]] && tint=1
  index=$((index + 1))
  piece_picture "$old" "$tint" "$work/before-$index.png"
  piece_picture "$path" "$tint" "$work/after-$index.png"
  caption "${path#resources/}" 13 "$work/name-$index.png"
  convert -background "$ground" \( "$work/name-$index.png" -extent 320x \) "$work/before-$index.png" \
    \( -size 32x1 "xc:$ground" \) "$work/after-$index.png" +append -gravity south -splice 0x10 \
    "$work/row-$index.png"
  rows+=("$work/row-$index.png")
done < <(git ls-files resources/glyphs/display resources/skin | grep '\.png$' | sort)

pages=()
if ((${#rows[@]} > 0)); then
  caption "Pieces changed since $revision: name, before, after" 16 "$work/title.png"
  convert -background "$ground" "$work/title.png" "${rows[@]}" -append +repage "$out/pieces.png"
  pages+=("pieces.png")
fi

# ---- The gallery pages ---------------------------------------------------------
if (($# == 4)); then
  before=$3
  after=$4
  caption "before ($revision)" 16 "$work/before.png"
  caption "after" 16 "$work/after.png"
  for page in "$before"/*.png; do
    name=$(basename "$page")
    [[ -f $after/$name ]] || continue
    same_look "$page" "$after/$name" && continue
    convert -background "$ground" "$work/before.png" "$page" "$work/after.png" "$after/$name" \
      -append +repage "$out/$name"
    pages+=("$name")
  done
fi

{
  echo '<!DOCTYPE html>'
  echo '<html><head><meta charset="utf-8"><title>The look before and after</title></head>'
  echo "<body style=\"background:$ground;color:$text;font-family:sans-serif\">"
  echo "<h1>The look before ($revision) and after</h1>"
  for page in "${pages[@]}"; do
    echo "<h2>$page</h2><p><img src=\"$page\" alt=\"$page before and after\"></p>"
  done
  echo '</body></html>'
} >"$out/index.html"
echo "${#pages[@]} pages in $out"
