#!/usr/bin/env python3
"""The DMX byte a level writes into a channel-function span, modelled in
32-bit float arithmetic independently of the C++ code: the wheel tests carry
the values this prints.

    v = trunc(|x| * 65535) (0 for x <= 0 or NaN, 65535 for x >= 1)
    coarse byte = v >> 8, fine byte = v & 255
    value = trunc(min + (max - min) * byte / 255)
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def sixteen(level):
    x = f32(abs(level))
    if math.isnan(x) or x <= 0.0:
        return 0
    if x >= 1.0:
        return 65535
    return int(f32(x * f32(65535.0)))


def value(minimum, maximum, level, coarse=True):
    v = sixteen(level)
    byte = (v >> 8) & 255 if coarse else v & 255
    span = f32(float(maximum - minimum))
    result = f32(f32(float(minimum)) + f32(f32(span * f32(float(byte))) / f32(255.0)))
    return int(result)


CASES = [
    # (name, minimum, maximum, level, coarse)
    ("spot scroll 0.5", 128, 255, 0.5, True),
    ("spot rotate cw 0.4", 0, 255, 0.4, True),
    ("test rotate cw 0.4", 0, 127, 0.4, True),
    ("test rotate ccw 0.4", 128, 191, 0.4, True),
    ("test shake 0.2", 192, 255, 0.2, True),
    ("test slot shake 0.2", 100, 120, 0.2, True),
    ("test random 0.3", 200, 255, 0.3, True),
    ("test index 0.7 coarse", 0, 255, 0.7, True),
    ("test index 0.7 fine", 0, 255, 0.7, False),
    ("test scroll 0.25 downward", 255, 128, 0.25, True),
]

SPANS = [(0, 255), (255, 0), (10, 19), (128, 255), (255, 128), (1, 255), (100, 120), (7, 7)]
LEVELS = [0.0, 1e-6, 0.0039, 0.004, 0.1, 0.2, 0.25, 0.3, 0.33333334, 0.4, 0.5, 0.6, 0.7, 0.75,
          0.9, 0.99, 0.999, 0.9999, 1.0, 1.5, -0.4, -1.0]


def grid():
    """Every span against every level: "min max level coarse fine" per line,
    the level as the hex digits of its 32-bit float."""
    for lo, hi in SPANS:
        for level in LEVELS:
            bits = struct.unpack("<I", struct.pack("<f", level))[0]
            print(f"{lo} {hi} {bits:08X} {value(lo, hi, level, True)} {value(lo, hi, level, False)}")


if __name__ == "__main__":
    if sys.argv[1:] == ["--grid"]:
        grid()
        sys.exit(0)
    for name, lo, hi, level, coarse in CASES:
        print(f"{name}: {value(lo, hi, level, coarse)}")
    sys.exit(0)
