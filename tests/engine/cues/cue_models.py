#!/usr/bin/env python3
"""Reference models for the cue tests, written from the rules alone.

  fade START TARGET FADE_IN FADE_OUT DELAY FEATURE PERIOD TICKS
      one line per tick k = 1..TICKS at position k * PERIOD: "-" while the
      change waits, else the stored value ("%.9g") and the answer (2 or 3)
  divider SPEED...     the tempo divider each speed selects
  scale PERIOD SPEED... the period scaled by each speed ("%.17g")
  rand SEED COUNT      glibc's rand() after srand(SEED), read through ctypes
  sha1 HEX             SHA-1 of the bytes, upper-case hex
  run JSON             one cuelist on fixtures that show what it last put
      there, run tick by tick as an operator expects it to run; one line per
      tick with the value ("%.9g") of every watched "fixture.feature". The
      scenario (all times in seconds):
        {"period": 0.025, "ticks": N, "watch": ["A.3", ...],
         "shown": {"A.3": 1.0}   what the fixtures show before (else home),
         "home": {"A.9": 0.5}    home values (0 when not given),
         "cues": [{"condition": "Halt"|"Follow"|"Wait", "wait": 0,
                   "delay": 0, "in": 0, "out": 0, "set": {"A.3": 0.5}}],
         "events": [[K, "go"] | [K, "speed", S] | [K, "jump", P]]}
      An event at K happens before tick K (1-based). The rules:
      - Go runs the cue after the current one (the first from stopped), a
        jump the cue at P; the cue gone to skips its wait, counts its delay,
        then fades; the cues running before are dropped and start afresh
        the next time. Going to a Wait cue also starts the cue after it.
      - Every change of a cue begins once its cue has counted its delay; it
        fades from what its fixture shows at that moment (what the cuelist
        put there on the tick before) to its value, over the fade-in going
        up and the fade-out going down, and it ends once the fade-in has
        passed.
      - The newest of several running cues takes a feature of a fixture
        over as its change of it begins: the older ones no longer touch it.
      - The first cue also returns, on every fixture, each feature a later
        cue sets there and it does not set itself to its home value, with
        its own times, from what the fixture shows, like any other change;
        a newer cue takes those over too.
      - A cue's run lasts its wait, its delay and the longer of its fades
        (the fade-in when strictly longer); counted in seconds as they go
        by, its position in whole milliseconds (rounded half up each tick).
      - As a cue begins its changes, a Wait cue after it starts alongside,
        its own wait counting from then; it never becomes the current cue,
        and it is not started again when the cue it went with ends.
      - When a cue ends, a Follow or Wait cue after it starts (current);
        otherwise, with nothing left running, the cuelist pauses. Loop mode.
      - The speed S scales each tick's time: above 0.5 by
        (S - 0.5) x 18 + 1, below by 2S (at least a thousandth of a second),
        and at 0 the cues stand still; a new speed never moves a cue.
"""
import ctypes
import hashlib
import json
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


def millis(seconds):
    """Seconds as whole milliseconds, rounded half up away from zero."""
    negative = seconds < 0
    magnitude = abs(seconds)
    whole = math.floor(magnitude)
    value = int(whole * 1000) + int((magnitude - whole) * 1000 + 0.5)
    return -value if negative else value


def scaled(period, speed):
    s = f32(speed)
    if not s > 0:
        return 0.0
    if s > 0.5:
        result = period * ((s - 0.5) * 2 * 9 + 1)
    elif s < 0.5:
        result = period * 2 * s
    else:
        result = period
    return max(result, 0.001)


class Change:
    def __init__(self, key, value):
        self.key = key
        self.value = f32(value)
        self.start = None
        self.done = False


class Cue:
    def __init__(self, index, setup):
        self.index = index
        self.condition = setup.get('condition', 'Halt')
        self.wait = millis(setup.get('wait', 0))
        self.delay = millis(setup.get('delay', 0))
        self.fade_in = millis(setup.get('in', 0))
        self.fade_out = millis(setup.get('out', 0))
        self.values = {key: f32(v) for key, v in setup.get('set', {}).items()}
        longer = self.fade_in if self.fade_in > self.fade_out else self.fade_out
        self.duration = (self.delay + longer) / 1000.0
        self.changes = []
        self.reset()

    def reset(self):
        self.position = -self.wait if self.condition != 'Halt' else 0
        self.remaining = self.duration - self.position / 1000.0
        self.begun = False
        self.started = False
        self.finished = False

    def place(self, position):
        self.position = position
        self.remaining = self.duration - position / 1000.0


class Run:
    def __init__(self, scenario):
        self.period = scenario.get('period', 0.025)
        self.home = {k: f32(v) for k, v in scenario.get('home', {}).items()}
        self.shown = {k: f32(v) for k, v in scenario.get('shown', {}).items()}
        self.cues = [Cue(i, setup) for i, setup in enumerate(scenario['cues'])]
        self.running = []
        self.current = -1
        self.stopped = True
        self.speed = 0.5
        self.along = []
        self.held = {}

    def home_of(self, key):
        return self.home.get(key, 0.0)

    def showing(self, key):
        if key in self.held:
            return self.held[key]
        return self.shown.get(key, self.home_of(key))

    def after(self, cue):
        return self.cues[(cue.index + 1) % len(self.cues)]

    def jump(self, position):
        for cue in self.running:
            cue.reset()
        self.running = []
        self.along = []
        self.current = position
        self.stopped = False
        i = position
        for _ in range(len(self.cues)):
            cue = self.cues[i]
            cue.reset()
            cue.place(0)
            self.running.append(cue)
            if cue.condition != 'Wait':
                break
            i = (i + 1) % len(self.cues)

    def go(self):
        if self.stopped:
            self.jump(0)
        else:
            self.jump(self.after(self.cues[self.current]).index)

    def begin(self, cue):
        cue.changes = [Change(k, v) for k, v in cue.values.items()]
        if cue.index == 0:
            later = {}
            for other in self.cues[1:]:
                for key in other.values:
                    later.setdefault(key, True)
            for key in later:
                if key not in cue.values:
                    cue.changes.append(Change(key, self.home_of(key)))

    def take_over(self, cue, key):
        if len(self.running) < 2 or self.running[-1] is not cue:
            return
        for other in self.running:
            if other is not cue:
                for change in other.changes:
                    if change.key == key:
                        change.done = True

    def tick_change(self, cue, change, elapsed, shown):
        if change.done:
            return
        if change.start is None:
            change.start = shown.get(change.key, self.showing(change.key))
            self.take_over(cue, change.key)
        start, target = change.start, change.value
        fade_time = cue.fade_in if start < target else cue.fade_out
        if elapsed < fade_time and fade_time > 0:
            fraction = f32(elapsed / fade_time)
            self.held[change.key] = f32(f32(f32(target - start) * fraction) + start)
        else:
            self.held[change.key] = target
            if elapsed >= cue.fade_in:
                change.done = True

    def tick_cue(self, cue, seconds, shown):
        cue.remaining -= seconds
        if seconds > 0:
            cue.position += millis(seconds)
        if cue.position < cue.delay:
            return
        cue.started = not cue.begun
        if not cue.begun:
            cue.begun = True
            self.begin(cue)
        for change in cue.changes:
            self.tick_change(cue, change, cue.position - cue.delay, shown)
        if cue.remaining <= 0:
            cue.finished = True

    def tick(self):
        if self.stopped:
            return
        seconds = scaled(self.period, self.speed)
        shown = dict(self.held)
        i = len(self.running) - 1
        while 0 <= i < len(self.running):
            cue = self.running[i]
            self.tick_cue(cue, seconds, shown)
            if cue.finished:
                self.running.remove(cue)
                cue.reset()
                nxt = self.after(cue)
                went_along = (cue, nxt) in self.along
                self.along = [pair for pair in self.along if pair[0] is not cue]
                if nxt in self.running:
                    pass
                elif nxt.condition in ('Wait', 'Follow') and not went_along:
                    nxt.reset()
                    self.running.append(nxt)
                    self.current = nxt.index
            elif cue.started:
                nxt = self.after(cue)
                if nxt not in self.running and nxt.condition == 'Wait':
                    nxt.reset()
                    self.running.append(nxt)
                    self.along.append((cue, nxt))
            i -= 1


def run(args):
    scenario = json.loads(args[0])
    model = Run(scenario)
    events = {}
    for event in scenario.get('events', []):
        events.setdefault(int(event[0]), []).append(event[1:])
    for k in range(1, int(scenario['ticks']) + 1):
        for event in events.get(k, []):
            if event[0] == 'go':
                model.go()
            elif event[0] == 'jump':
                model.jump(int(event[1]))
            elif event[0] == 'speed':
                model.speed = float(event[1])
        model.tick()
        print(' '.join('%.9g' % model.showing(key) for key in scenario['watch']))


if __name__ == '__main__':
    {'fade': fade, 'divider': divider, 'scale': scale, 'rand': rand, 'sha1': sha1, 'run': run}[sys.argv[1]](sys.argv[2:])
