#!/usr/bin/env python3
"""Reference models for the playback tests, written from the rules alone.

  motion LEVEL RATE PERIOD MODE TICKS
      one line per tick: the level after an automatic fader motion step
      ("%.9g"), where each step adds (up, MODE 1) or takes away (down,
      MODE 2) RATE x PERIOD in double precision from the float level, the
      result is rounded to float and clamped to 0..1, and the motion stops
      once it reaches its end; after that the level stays
  road PERIOD TICKS LEVEL STAGE...
      the DMX bytes of one cuelist's fade on a fader at LEVEL, one line per
      tick k = 1..TICKS of each stage: "dimmer_hi dimmer_lo red green blue
      red_lsb pan_hi pan_lo tilt_hi tilt_lo". A stage is
      "D0:D1/R0,G0,B0:R1,G1,B1/X0,Y0:X1,Y1/IN/OUT": the 16-bit dimmer of a
      spot fades from D0 to D1 (scaled by LEVEL, the cuelist's dominant
      feature), an LED's 8-bit colour mix from one colour to the other
      (its virtual dimmer 1.0, scaled by LEVEL), a moving head's position
      from one point to the other; fade-in IN and fade-out OUT in seconds
  merge HTP LTP
      the dimmer bytes "hi lo" of a spot with an HTP and an LTP contribution
  release UNDER VALUE TIME PERIOD TICKS
      a feature that an older LTP cuelist holds at UNDER and a newer one at
      VALUE, as the newer one is released over TIME seconds: one line per
      tick ("%.9g") of what the fixture shows. The release fades from what
      the fixture shows to what it will show once the cuelist is gone (the
      older one's value), over TIME going up or down alike; when it is over
      the cuelist stops and the older value stays, with no jump
  release_level UNDER VALUE LEVEL TIME PERIOD TICKS
      as release, with the newer cuelist played at LEVEL (above 0, below
      1) and the feature its dominant one, which the level scales: as the
      release begins the fixture shows LEVEL x VALUE, and the release fades
      what the fixture shows from there to UNDER over TIME, so that it ends
      on UNDER; when it is over the cuelist stops and UNDER stays, with no
      jump. One line per tick ("%.9g")
  takeback VALUE HOME FADE RELEASE RAISE PERIOD TICKS
      a feature (not the one the level scales) that the one cue of a
      fader-start cuelist sets to VALUE with fades of FADE seconds: the
      fader goes to 0 before tick 1, so the cuelist releases over RELEASE
      seconds towards HOME (nothing else holds the feature); before tick
      RAISE the fader comes up again, which takes the cuelist back: its cue
      runs again, from what the fixture shows to VALUE. One line per tick
"""
import math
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


def time_of(seconds):
    """A time in whole milliseconds, rounded half up."""
    whole = math.floor(seconds)
    millis = int((seconds - whole) * 1000 + 0.5)
    return whole + millis / 1000.0


def blend(start, target, fraction):
    """start + (target - start) x fraction, each step rounded to float."""
    return f32(f32(f32(target - start) * fraction) + start)


def sixteen_float(fraction):
    """A fraction as 16 bits: float product with 65535, truncated."""
    if fraction != fraction or fraction <= 0.0:
        return 0
    if fraction >= 1.0:
        return 65535
    return int(f32(fraction * 65535.0))


def sixteen_double(level):
    """A level (held to 0..1 by magnitude) as 16 bits in double precision."""
    magnitude = 0.0 if level != level else min(abs(level), 1.0)
    return int(magnitude * 65535.0)


def byte_in_range(byte, low=0, high=255):
    """A byte placed in a channel range, in float, truncated."""
    t = min(1.0, f32(byte / 255.0))
    return int(f32(float(low) + f32(float(high - low) * t))) & 0xFF


def byte_level(byte):
    """An 8-bit colour byte as a 16-bit level: 256 per step, 255 as full."""
    return 65535 if byte == 255 else byte * 256


def colour_mix(first, second, fraction):
    """16-bit components, the difference times the fraction truncated toward zero."""
    if not fraction > 0.0 or first == second:
        return first
    if fraction >= 1.0:
        return second
    return tuple(a + int((b - a) * fraction) for a, b in zip(first, second))


def road_line(dimmer, colour, position, level):
    shown = f32(dimmer * level)
    d = sixteen_float(shown)
    scaled = tuple(int(c * level) if level < 1.0 else c for c in colour)
    rgb = []
    for c in scaled:
        fraction = f32(c / 65535.0)
        rgb.append(sixteen_double(fraction))
    pan = sixteen_float(f32(f32(position[0] + 1.0) * 0.5))
    tilt = sixteen_float(f32(f32(position[1] + 1.0) * 0.5))
    fields = [byte_in_range(d >> 8), byte_in_range(d & 255)]
    fields += [byte_in_range(v >> 8) for v in rgb]
    fields.append(byte_in_range(rgb[0] & 255))
    fields += [byte_in_range(pan >> 8), byte_in_range(pan & 255), byte_in_range(tilt >> 8), byte_in_range(tilt & 255)]
    return ' '.join(str(v) for v in fields)


def road(args):
    period = float(args[0])
    ticks = int(args[1])
    level = f32(float(args[2]))
    for stage in args[3:]:
        dimmers, colours, points, fade_in, fade_out = stage.split('/')
        d0, d1 = (f32(float(v)) for v in dimmers.split(':'))
        c0, c1 = (tuple(byte_level(int(v)) for v in c.split(',')) for c in colours.split(':'))
        p0, p1 = (tuple(f32(float(v)) for v in p.split(',')) for p in points.split(':'))
        fade_in, fade_out = float(fade_in), float(fade_out)
        for k in range(1, ticks + 1):
            elapsed = time_of(k * period)
            # The dimmer fades in going up and out going down; colour and
            # position always take the fade-in.
            dimmer_time = fade_in if d0 < d1 else fade_out
            if elapsed < dimmer_time:
                dimmer = blend(d0, d1, f32(elapsed / dimmer_time))
            else:
                dimmer = d1
            if elapsed < fade_in:
                fraction = f32(elapsed / fade_in)
                colour = colour_mix(c0, c1, fraction)
                position = (blend(p0[0], p1[0], fraction), blend(p0[1], p1[1], fraction))
            else:
                colour, position = c1, p1
            print(road_line(dimmer, colour, position, level))


def merge(args):
    htp, ltp = (f32(float(v)) for v in args)
    d = sixteen_float(max(htp, ltp))
    print(byte_in_range(d >> 8), byte_in_range(d & 255))


def millis(seconds):
    """Seconds as whole milliseconds, rounded half up."""
    whole = math.floor(seconds)
    return int(whole * 1000) + int((seconds - whole) * 1000 + 0.5)


def faded(start, target, elapsed, fade_in, fade_out):
    """A fade at ELAPSED ms: fade-in going up, fade-out going down."""
    fade_time = fade_in if start < target else fade_out
    if elapsed < fade_time and fade_time > 0:
        return blend(start, target, f32(elapsed / fade_time))
    return target


def released(start, under, time, period, ticks):
    """One line a tick of a release from START to UNDER over TIME ms."""
    shown = start
    position = 0
    remaining = time / 1000.0
    over = False
    for _ in range(ticks):
        if not over:
            remaining -= period
            position += millis(period)
            shown = faded(start, under, position, time, time)
            if remaining <= 0:
                over = True
                shown = under
        print('%.9g' % shown)


def release(args):
    under, value = f32(float(args[0])), f32(float(args[1]))
    released(value, under, millis(float(args[2])), float(args[3]), int(args[4]))


def release_level(args):
    under, value, level = (f32(float(v)) for v in args[:3])
    # What the fixture shows as the release begins: the level scales the value.
    released(f32(level * value), under, millis(float(args[3])), float(args[4]), int(args[5]))


def takeback(args):
    value, home = f32(float(args[0])), f32(float(args[1]))
    fade = millis(float(args[2]))
    time = millis(float(args[3]))
    raise_at = int(args[4])
    period = float(args[5])
    ticks = int(args[6])
    shown = value
    start = value
    target, fade_time = home, time
    position = 0
    for k in range(1, ticks + 1):
        if k == raise_at:
            start, target, fade_time, position = shown, value, fade, 0
        position += millis(period)
        shown = faded(start, target, position, fade_time, fade_time)
        print('%.9g' % shown)


if __name__ == '__main__':
    {'motion': motion, 'road': road, 'merge': merge, 'release': release, 'release_level': release_level,
     'takeback': takeback}[sys.argv[1]](sys.argv[2:])
