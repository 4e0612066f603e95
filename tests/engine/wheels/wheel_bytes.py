#!/usr/bin/env python3
"""The DMX byte a level writes into a channel-function span, modelled from
the rule for a range value, independently of the C++ code:

    1. v = trunc(|level| * 65535.0)
    2. byte = bits 8..15 of v for a coarse channel, bits 0..7 for a fine one
    3. value = trunc(minimum + (maximum - minimum) * (byte / 255.0)) in single
       precision, low 8 bits; a downward span runs through the same formula

Every single-precision step is one IEEE binary32 operation rounded to
nearest even: byte / 255 from the exact quotient, then the product with the
span, then the sum with the minimum. A level that is no number counts as 0
and one whose magnitude passes 1 as 1 (the desk plays levels of 0..1; a
larger one must not wrap to a low byte).

    wheel_bytes.py                 the named cases of the wheel tests
    wheel_bytes.py --grid          every span of SPANS at every level of LEVELS
    wheel_bytes.py --table FILE    every minimum, maximum and coarse byte:
                                   65536 x 256 bytes, minimum-major, then
                                   maximum, then the byte
"""
import array
import math
import struct
import sys
from fractions import Fraction


def f32_exact(q):
    """The binary32 value nearest the rational q (ties to even), as a Fraction."""
    if q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    q = abs(q)
    # Exponent e with 2**e <= q < 2**(e+1).
    e = q.numerator.bit_length() - q.denominator.bit_length()
    if Fraction(2) ** e > q:
        e -= 1
    # 24 significant bits: the unit in the last place is 2**(e-23).
    ulp = Fraction(2) ** (e - 23)
    scaled = q / ulp
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * whole * ulp


def level_bits(level):
    return struct.unpack("<I", struct.pack("<f", level))[0]


def level_of_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def sixteen(level):
    """Step 1: the level is a binary32 value; its product with 65535 is exact."""
    x = level_of_bits(level_bits(level))
    if math.isnan(x):
        return 0
    magnitude = min(abs(Fraction(x)), Fraction(1))
    product = magnitude * 65535
    return product.numerator // product.denominator


# byte / 255.0 in single precision, for each byte.
FRACTIONS = [f32_exact(Fraction(b, 255)) for b in range(256)]


def value_of_byte(minimum, maximum, byte):
    product = f32_exact((maximum - minimum) * FRACTIONS[byte])
    total = f32_exact(minimum + product)
    whole = math.trunc(total)
    return whole & 0xFF


def value(minimum, maximum, level, coarse=True):
    v = sixteen(level)
    byte = (v >> 8) & 0xFF if coarse else v & 0xFF
    return value_of_byte(minimum, maximum, byte)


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
          0.9, 0.99, 0.999, 0.9999, 0.99999994, 1.0, 1.5, -0.4, -1.0, float("nan")]


def grid():
    """Every span against every level: "min max level coarse fine" per line,
    the level as the hex digits of its 32-bit float."""
    for lo, hi in SPANS:
        for level in LEVELS:
            print(f"{lo} {hi} {level_bits(level):08X} {value(lo, hi, level, True)} {value(lo, hi, level, False)}")


def table(path):
    """The coarse byte b of every span, for the level whose 16-bit value is
    b * 256 + 128 (the middle of the byte's steps)."""
    levels = []
    for b in range(256):
        level = float(f32_exact(Fraction(b * 256 + 128, 65535)))
        assert sixteen(level) >> 8 == b
        levels.append(level)
    # The products depend on the span alone and the sums on the minimum:
    # both are rounded to binary32 once each, as above. Sums of a binary32
    # product and an integer below 256 are exact in double precision, so
    # rounding the double to binary32 is the single rounding of the rule.
    products = {}
    for span in range(-255, 256):
        products[span] = [float(f32_exact(span * FRACTIONS[b])) for b in range(256)]
    with open(path, "wb") as out:
        for lo in range(256):
            row = bytearray()
            for hi in range(256):
                sums = array.array("f", [lo + p for p in products[hi - lo]])
                row.extend(math.trunc(s) & 0xFF for s in sums)
            out.write(row)
    with open(path + ".levels", "w") as out:
        out.write("\n".join(f"{level_bits(level):08X}" for level in levels) + "\n")


if __name__ == "__main__":
    if sys.argv[1:] == ["--grid"]:
        grid()
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "--table":
        table(sys.argv[2])
        sys.exit(0)
    for name, lo, hi, level, coarse in CASES:
        print(f"{name}: {value(lo, hi, level, coarse)}")
    sys.exit(0)
