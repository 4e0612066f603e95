#!/usr/bin/env python3
"""Reference values for EffectPhaseTest.cpp, computed from the formulas
with the standard library alone (math, colorsys). Run it to regenerate the
tables: python3 effect_tables.py"""
import colorsys
import math

DT = 0.025
print("// phase increment at 40 Hz: speed, radians per tick")
for s in (0.1, 0.25, 0.5, 0.75, 1.0, -0.1, -0.5, -1.0):
    inc = (1 + DT) ** (7 * abs(s)) - 1
    print("{%g, %.12g}," % (s, -inc if s < 0 else inc))

print("// cycle time in seconds at 40 Hz")
for s in (0.1, 0.5, 1.0, -0.5):
    inc = (1 + DT) ** (7 * abs(s)) - 1
    inc = -inc if s < 0 else inc
    print("{%g, %.12g}," % (s, 2 * math.pi / (inc * 40)))


def shape(index, a):
    q = math.pi / 2
    if index == 1: return math.sin(a), math.cos(a)
    if index == 2: return math.sin(2 * a), math.cos(a)
    if index == 3: return math.sin(a), math.cos(2 * a)
    if index == 4:
        if a < q: return 2 * a / q - 1, 1
        if a < math.pi: return 1, 1 - 2 * (a - q) / q
        if a < 3 * q: return 1 - 2 * (a - math.pi) / q, -1
        return -1, 2 * (a - 3 * q) / q - 1
    if index in (5, 8): return math.sin(a), 0
    if index == 6: return 0, math.cos(a)
    if index == 9: return (1 if a < math.pi else -1), 0
    if index == 10: return a / math.pi - 1, 0
    if index == 11: return 1 - a / math.pi, 0
    return 0, 0


# The sampled angles: the eighths of a turn, then 1 and 4 radians.
ANGLES = [k * math.pi / 4 for k in range(8)] + [1.0, 4.0]
print("// shapes: shape, index into the sampled angles, x, y")
for index in (1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 0, 13):
    for n, a in enumerate(ANGLES):
        x, y = shape(index, a)
        print("{%d, %d, %.9g, %.9g}," % (index, n, x, y))


def byte(v):
    return min(int(max(0.0, min(1.0, v)) * 255.0), 255)


print("// rainbow: hue in 1/48 turns, red, green, blue")
for step in [0] + list(range(1, 48, 4)):
    h = step / 48
    r, g, b = colorsys.hls_to_rgb(h, 0.5, 1.0)
    print("{%d, %d, %d, %d}," % (step, byte(r), byte(g), byte(b)))
