#!/usr/bin/env python3
"""Frames a dump records for one cycle of an effect, from the effect
generator's formula with the standard library alone: the period of speed s
at the engine's tick period t = 1/40 s is 2 pi / (((1 + t)^(7 |s|) - 1) x 40),
negative for a negative speed, and a dump records frame rate x period
frames, truncated. Prints one line per speed.

    python3 effect_frames.py RATE SPEED...
"""
import math
import sys

T = 1.0 / 40.0


def period(speed):
    increment = (1.0 + T) ** (7.0 * abs(speed)) - 1.0
    if increment == 0.0:
        return math.inf
    value = 2.0 * math.pi / (increment * 40.0)
    return -value if speed < 0 else value


rate = int(sys.argv[1])
for text in sys.argv[2:]:
    print(math.floor(rate * period(float(text))))
