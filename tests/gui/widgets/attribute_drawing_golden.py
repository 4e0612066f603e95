#!/usr/bin/env python3
"""Golden pictures of the attribute value drawing, written from the rules
themselves rather than from the program: pies and splits, level bars, signed
bars and position crosses. Writes one RGBA PNG per case into the folder given,
and with --measure prints the width of "100" and the line height of the value
font at sizes 10 and 12 as FreeType measures them.

Usage: attribute_drawing_golden.py FOLDER | --measure FONT_FILE
"""
import math
import os
import sys

from PIL import Image, ImageFont

PALETTE = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255),
           (0, 255, 255, 255), (255, 0, 255, 255), (128, 128, 128, 255)]
TEXT_COLOUR = (200, 150, 100)
BAR_SIZE = (16, 40)
LEVELS = {"0": 0.0, "0_5": 0.5, "1": 1.0, "minus_0_2": -0.2, "1_5": 1.5, "nan": float("nan")}
SIGNED_LEVELS = {"minus_1": -1.0, "0": 0.0, "0_5": 0.5}
CROSSES = {"minus_1": (-1.0, -1.0), "0": (0.0, 0.0), "1": (1.0, 1.0)}


def colours(n, size):
    w = h = size
    pixels = []
    for y in range(h):
        for x in range(w):
            if n == 2:
                pixels.append(PALETTE[0] if x < w - y else PALETTE[1])
                continue
            segment = 360 // n
            angle = math.atan2(x - w * 0.5, y - h * 0.5) * 180.0 / math.pi + 180.0
            pixels.append(PALETTE[min(math.floor(angle / segment), n - 1)])
    return pixels


def display_colour():
    return tuple(int(c * 0.75) for c in TEXT_COLOUR)


def held(level, lowest):
    if math.isnan(level):
        return 0.0
    return max(lowest, min(1.0, level))


def scanlines(w, h):
    """Even rows opaque, odd rows transparent, in the display colour."""
    r, g, b = display_colour()
    return [[(r, g, b, 255 if y % 2 == 0 else 0) for _ in range(w)] for y in range(h)]


def dim(rows, first, last):
    for y in range(max(first, 0), min(last, len(rows))):
        rows[y] = [(r, g, b, int(a * 0.3)) for (r, g, b, a) in rows[y]]


def level_bar(level):
    w, h = BAR_SIZE
    level = held(level, 0.0)
    rows = scanlines(w, h)
    dim(rows, 0, int(h * (1 - level)))
    return [p for row in rows for p in row]


def signed_bar(level):
    w, h = BAR_SIZE
    level = held(level, -1.0)
    rows = scanlines(w, h)
    top = int(h * (0.5 if level < 0 else (1 - level) * 0.5))
    bottom = int(h * (0.5 if level > 0 else (1 + level) * 0.5))
    dim(rows, 0, top)
    dim(rows, h - bottom, h)
    return [p for row in rows for p in row]


def cross(x, y):
    side = 32
    pixels = [[(0, 0, 0, 255)] * side for _ in range(side)]
    for i in range(side):
        pixels[16][i] = (0, 144, 0, 255)
        pixels[i][16] = (0, 144, 0, 255)
    left = int((x + 1) * 0.5 * side) - 2
    top = int((1 - (y + 1) * 0.5) * side) - 2
    for j in range(5):
        for i in range(5):
            if i == 2 or j == 2:
                px, py = left + i, top + j
                if 0 <= px < side and 0 <= py < side:
                    pixels[py][px] = (208, 208, 208, 255)
    return [p for row in pixels for p in row]


def save(folder, name, size, pixels):
    image = Image.new("RGBA", size)
    image.putdata(pixels)
    image.save(os.path.join(folder, name + ".png"))


def main():
    if sys.argv[1] == "--measure":
        for size in (10, 12):
            # Plain FreeType layout: hinted advances, as the desk's renderer lays out.
            font = ImageFont.truetype(sys.argv[2], size, layout_engine=ImageFont.Layout.BASIC)
            # The advance width of the text and the face's line spacing.
            print(size, int(font.getlength("100")), font.font.height)
        return
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for n in (2, 3, 4, 7):
        for size in (31, 32):
            save(folder, "colours_%d_%d" % (n, size), (size, size), colours(n, size))
    for tag, level in LEVELS.items():
        save(folder, "bar_" + tag, BAR_SIZE, level_bar(level))
    for tag, level in SIGNED_LEVELS.items():
        save(folder, "signed_" + tag, BAR_SIZE, signed_bar(level))
    for tag, (x, y) in CROSSES.items():
        save(folder, "cross_" + tag, (32, 32), cross(x, y))


main()
