#!/usr/bin/env python3
"""Reference models for the cue tests, written from the rules alone.

  fade START TARGET FADE_IN FADE_OUT DELAY FEATURE PERIOD TICKS
      one line per tick k = 1..TICKS at position k * PERIOD: "-" while the
      change waits, else the stored value ("%.9g") and the answer (2 or 3)
  divider SPEED...     the tempo divider each speed selects
  scale PERIOD SPEED... the period scaled by each speed ("%.17g")
  rand SEED COUNT      glibc's rand() after srand(SEED), read through ctypes
  sha1 HEX             SHA-1 of the bytes, upper-case hex
"""
import ctypes
import hashlib
import math
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def time_of(seconds):
    """A time from seconds: whole seconds and milliseconds rounded half up."""
    negative = seconds < 0
    magnitude = abs(seconds)
    whole = math.floor(magnitude)
    millis = int((magnitude - whole) * 1000 + 0.5)
    total = whole + millis / 1000.0
    return -total if negative else total


def fade(args):
    start, target, fade_in, fade_out, delay = (float(a) for a in args[:5])
    feature = int(args[5])
    period = float(args[6])
    ticks = int(args[7])
    start, target = f32(start), f32(target)
    for k in range(1, ticks + 1):
        elapsed = time_of(k * period)
        if elapsed < delay:
            print('-')
            continue
        elapsed = time_of(elapsed - delay)
        rising = start < target
        fade_time = fade_in if rising or feature in (0, 14, 16) else fade_out
        if elapsed < fade_time and fade_time > 0:
            fraction = f32(elapsed / fade_time)
            value = f32(f32(f32(target - start) * fraction) + start)
            answer = 2
        else:
            value = target
            answer = 3 if elapsed >= fade_in else 2
        print('%.9g %d' % (value, answer))


def divider(args):
    for text in args:
        s = f32(float(text))
        if s > f32(0.5):
            if s > 0.9:
                d = 0
            elif s > f32(0.75):
                d = 1
            elif s > 0.6:
                d = 2
            else:
                d = 3
        elif s < 0.1:
            d = 6
        elif s < f32(0.25):
            d = 5
        elif s < 0.4:
            d = 4
        else:
            d = 3
        print(d)


def scale(args):
    period = float(args[0])
    for text in args[1:]:
        s = f32(float(text))
        if s > 0.5:
            result = period * ((s - 0.5) * 2 * 9 + 1)
        elif s < 0.5:
            result = period * 2 * s
        else:
            result = period
        print('%.17g' % max(result, 0.001))


def rand(args):
    libc = ctypes.CDLL('libc.so.6')
    libc.srand(int(args[0]))
    for _ in range(int(args[1])):
        print(libc.rand())


def sha1(args):
    print(hashlib.sha1(bytes.fromhex(args[0])).hexdigest().upper())


if __name__ == '__main__':
    {'fade': fade, 'divider': divider, 'scale': scale, 'rand': rand, 'sha1': sha1}[sys.argv[1]](sys.argv[2:])
