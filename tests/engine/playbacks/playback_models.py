#!/usr/bin/env python3
"""Reference models for the playback tests, written from the rules alone.

  motion LEVEL RATE PERIOD MODE TICKS
      one line per tick: the level after an automatic fader motion step
      ("%.9g"), where each step adds (up, MODE 1) or takes away (down,
      MODE 2) RATE x PERIOD in double precision from the float level, the
      result is rounded to float and clamped to 0..1, and the motion stops
      once it reaches its end; after that the level stays
"""
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def motion(args):
    level = f32(float(args[0]))
    rate = f32(float(args[1]))
    period = float(args[2])
    mode = int(args[3])
    ticks = int(args[4])
    running = True
    for _ in range(ticks):
        if running:
            step = rate * period
            level = f32(level + step if mode == 1 else level - step)
            level = min(max(level, 0.0), 1.0)
            if (mode == 1 and level >= 1.0) or (mode == 2 and level <= 0.0):
                running = False
        print('%.9g' % level)


if __name__ == '__main__':
    {'motion': motion}[sys.argv[1]](sys.argv[2:])
