#!/usr/bin/python3
"""Reference time code for the timecode tests, written from the SMPTE rule
and MIDI time code's published quarter-frame layout, not from the desk's
code. Labels are counted one frame at a time; quarter frames are made with
mido.

  labels RATE TICKS        the internal clock's label after each engine tick
                           of 25 ms, one a line
  mtc RATE START COUNT LOST
                           COUNT sequences of eight quarter frames from the
                           label START on (each sequence two frames on),
                           the piece numbered LOST (-1: none) left out;
                           first line the bytes in hex, then the code each
                           complete sequence gives: its start plus two frames
"""
import sys
from fractions import Fraction

import mido

FPS = {0: 24, 1: 25, 2: 30, 3: 30}
RATE = {0: Fraction(24), 1: Fraction(25), 2: Fraction(30000, 1001), 3: Fraction(30)}


def step(label, rate):
    h, m, s, f = label
    f += 1
    if f == FPS[rate]:
        f = 0
        s += 1
        if s == 60:
            s = 0
            m += 1
            if m == 60:
                m = 0
                h = (h + 1) % 24
        # Drop-frame: frames 0 and 1 do not exist at the start of a minute
        # that is not a multiple of ten.
        if rate == 2 and s == 0 and m % 10 != 0:
            f = 2
    return (h, m, s, f)


def text(label):
    return "%02d:%02d:%02d:%02d" % label


def labels(rate, ticks):
    per_tick = Fraction(1, 40) * RATE[rate]
    label = (0, 0, 0, 0)
    counted = 0
    out = []
    for tick in range(1, ticks + 1):
        frames = int(per_tick * tick)
        while counted < frames:
            label = step(label, rate)
            counted += 1
        out.append(text(label))
    print("\n".join(out))


def pieces(label, rate):
    h, m, s, f = label
    values = [f & 15, f >> 4, s & 15, s >> 4, m & 15, m >> 4, h & 15, (rate << 1) | (h >> 4)]
    return [mido.Message("quarter_frame", frame_type=i, frame_value=v).bytes() for i, v in enumerate(values)]


def mtc(rate, start, count, lost):
    label = tuple(int(x) for x in start.split(":"))
    data = []
    codes = []
    index = 0
    for _ in range(count):
        complete = True
        for message in pieces(label, rate):
            if index == lost:
                complete = False
            else:
                data.extend(message)
            index += 1
        if complete:
            codes.append(text(step(step(label, rate), rate)))
        label = step(step(label, rate), rate)
    print("".join("%02X" % b for b in data))
    print("\n".join(codes))


if __name__ == "__main__":
    if sys.argv[1] == "labels":
        labels(int(sys.argv[2]), int(sys.argv[3]))
    else:
        mtc(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
