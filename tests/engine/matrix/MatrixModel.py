#!/usr/bin/python3
"""Reference composition of matrix layers, with numpy.

  MatrixModel.py compose   reads from standard input a line "W H mix", then
                           one line per layer in list order "x y w h HEX"
                           (HEX: RRGGBBAA of every pixel, row by row), and
                           prints the composed W x H image as HEX.

Mix 0 ("Blend") takes every channel's maximum over all layers; mix 1
("Priority") pastes layers in list order (every channel of a covered pixel
replaced) and stops after the first that leaves the image not all zero; any
other mix leaves the image transparent black. Pixels off the image are
dropped.
"""
import sys

import numpy as np


def paste(image, layer, x, y, blend):
    h, w = layer.shape[:2]
    H, W = image.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return
    part = layer[y0 - y:y1 - y, x0 - x:x1 - x]
    if blend:
        image[y0:y1, x0:x1] = np.maximum(image[y0:y1, x0:x1], part)
    else:
        image[y0:y1, x0:x1] = part


def compose():
    lines = [line.split() for line in sys.stdin.read().splitlines() if line.strip()]
    W, H, mix = (int(v) for v in lines[0])
    image = np.zeros((H, W, 4), dtype=np.uint8)
    layers = []
    for x, y, w, h, text in lines[1:]:
        data = np.frombuffer(bytes.fromhex(text), dtype=np.uint8).reshape(int(h), int(w), 4)
        layers.append((int(x), int(y), data))
    if mix == 0:
        for x, y, data in layers:
            paste(image, data, x, y, True)
    elif mix == 1:
        for x, y, data in layers:
            paste(image, data, x, y, False)
            if image.any():
                break
    print(image.tobytes().hex().upper())


if __name__ == "__main__":
    {"compose": compose}[sys.argv[1]]()
