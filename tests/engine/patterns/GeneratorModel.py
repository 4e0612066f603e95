#!/usr/bin/python3
"""Reference frames of the sinus, checkerboard, matrix-rain, twinkle, fire,
confetti and equalizer generators, written from their descriptions: numpy's
float32 for the steps kept in single precision, Python floats (the C
library's double functions) for the rest, and glibc's own rand() through
ctypes for the random generators.

  GeneratorModel.py frames FILE
      one line per line of FILE, "KIND W H PHASE C2 C3 INTENSITY RRGGBBAA":
      one render of "sinus" or "checkerboard" on opaque black, RRGGBBAA...
      of every pixel, row by row
  GeneratorModel.py run KIND W H SEED RENDERS C2 C3 INTENSITY RRGGBBAA FLAG
      RENDERS renders of "matrix", "twinkle", "fire", "confetti" or
      "equalizer" (random bars) from srand(SEED), render i at time
      (i % 40) / 40 of a one-second period and 0.025 s after the previous;
      FLAG is Overlap, Random colour or Grayscale (0 or 1) where the
      generator has one. One line of pixels per render.
  GeneratorModel.py spectrum W H PREVIOUS RRGGBBAA BIN...
      the audio-spectrum equalizer over 33 bins on a picture filled with
      PREVIOUS: first line the bar height of each drawn column, second the
      pixels.
"""
import ctypes
import math
import sys

import numpy as np

f32 = np.float32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
TWO_PI = f32(2.0) * f32(math.pi)
libc = ctypes.CDLL("libc.so.6")


def rand():
    return libc.rand()


def colour_of(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4, 6))


def text_of(img):
    return "".join("%02X%02X%02X%02X" % p for row in img for p in row)


def unit(v):
    v = f32(v)
    if not v > 0:
        return f32(0)
    return v if v < 1 else f32(1)


def phase(time, period):
    p = f32(time / period)
    return f32(0) if not (p >= 0) or p > 1 else p


def scaled(c, level):
    level = f32(level)
    if not level > 0:
        return (0, 0, 0, c[3])
    if level >= 1:
        return c
    return tuple(int(f32(ch) * level) for ch in c[:3]) + (c[3],)


def mix(a, b, fraction):
    fraction = f32(fraction)
    if not fraction > 0:
        return a
    if a == b or fraction >= 1:
        return b
    return tuple(x + int(f32(y - x) * fraction) for x, y in zip(a, b))


def dim(img, level):
    level = f32(level)
    if level <= 0:
        for row in img:
            row[:] = [BLACK] * len(row)
    elif level < 1:
        for row in img:
            row[:] = [scaled(p, level) for p in row]


def blank(w, h, colour=BLACK):
    return [[colour] * w for _ in range(h)]


def put(img, x, y, c):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = c


def draw_line(img, x0, y0, x1, y1, c):
    """One pixel per step along the longer axis, the other rounded."""
    w, h = (len(img[0]) if img else 0), len(img)
    put(img, x0, y0, c)
    dx, dy = x1 - x0, y1 - y0
    if abs(dx) > abs(dy):
        step = 1 if dx > 0 else -1
        first = max(min(x0 + step, x1), 0)
        last = min(max(x0 + step, x1), w - 1)
        slope = f32(dx and f32(dy) / f32(dx))
        offset = f32(f32(y0) - f32(f32(x0) * slope))
        for x in range(first, last + 1):
            put(img, x, int(math.floor(float(f32(f32(f32(x) * slope) + offset)) + 0.5)), c)
    elif dy != 0:
        step = 1 if dy > 0 else -1
        first = max(min(y0 + step, y1), 0)
        last = min(max(y0 + step, y1), h - 1)
        slope = f32(f32(dx) / f32(dy))
        offset = f32(f32(x0) - f32(f32(y0) * slope))
        for y in range(first, last + 1):
            put(img, int(math.floor(float(f32(f32(f32(y) * slope) + offset)) + 0.5)), y, c)


def random_colour():
    total = rand() % 510 + 255
    r, g, b = rand() % 100, rand() % 100, rand() % 100
    s = r + g + b
    if s == 0:
        return BLACK
    return tuple(min(255, int(part / s * total)) for part in (r, g, b)) + (255,)


class State:
    def __init__(self, w, h, c2, c3, intensity, colour):
        self.w, self.h = w, h
        self.c2, self.c3 = f32(c2), f32(c3)
        self.intensity = f32(intensity)
        self.colour = colour
        self.time, self.period, self.frame_seconds = 0.0, 1.0, f32(0)
        self.last_step = f32(-1)
        self.previous = BLACK
        self.source = None
        self.levels = []
        self.heat = None
        self.palette = None

    def p(self):
        return phase(self.time, self.period)


def keep_share(c2):
    f = f32(f32(f32(1) - unit(c2)) * f32(0.5)) + f32(0.5)
    return f32(0.99) if float(f) > 0.99 else f


# ------------------------------------------------------------ stateless

def sinus(s, img):
    if s.w == 0:
        return
    phi = f32(s.p() * TWO_PI)
    for x in range(s.w):
        angle = f32(f32(f32(x) / f32(s.w)) * TWO_PI) - phi
        v = f32(math.sin(float(f32(angle))))
        draw_line(img, x, 0, x, s.h, scaled(s.colour, f32(f32(v * f32(0.5)) + f32(0.5)) * s.intensity))


def checkerboard(s, img):
    q = f32(2) * s.p()
    share = f32(1) - unit(s.c2)
    if q < 1:
        t = f32(q / share) if share > 0 and q < share else f32(1)
        a, b = mix(s.colour, BLACK, t), mix(s.colour, BLACK, f32(1) - t)
    else:
        u = f32(q - f32(1))
        t = f32(u / share) if share > 0 and u < share else f32(1)
        a, b = mix(s.colour, BLACK, f32(1) - t), mix(s.colour, BLACK, t)
    a, b = scaled(a, s.intensity), scaled(b, s.intensity)
    half = ((s.w - 2) % 2 ** 32) // 2
    cell = int(np.trunc(f32(f32(1) - unit(s.c3)) * f32(half))) + 1
    for y in range(s.h):
        for x in range(s.w):
            img[y][x] = b if ((x // cell) ^ (y // cell)) & 1 else a


# ------------------------------------------------------------ with memory

def prepare_source(s):
    if s.source is None or len(s.source) != s.h or (s.h and len(s.source[0]) != s.w):
        s.source = blank(s.w, s.h)
        s.previous = s.colour
    return s.source


def matrix(s, img, overlap, thickness=0.0):
    keep = keep_share(s.c2)
    src = prepare_source(s)
    w, h = s.w, s.h
    step = f32(math.floor(f32(s.p() * f32(h))))
    if step != s.last_step:
        s.last_step = step
        if w > 0:
            trail = mix(s.colour, BLACK, f32(1) - keep)
            length = int(np.trunc(f32(f32(unit(thickness)) * f32(max(h - 1, 0))) + f32(1)))
            k = int(np.trunc(f32(f32(f32(1) - unit(s.c3)) * f32(w // 2)) + f32(2)))
            for x in range(w):
                seen, counter = False, length
                for y in range(h - 1, -1, -1):
                    px = src[y][x]
                    if px == s.previous:
                        counter = max(counter - 1, 0)
                        if counter == 0 or y + length > h:
                            src[y][x] = trail
                        put(src, x, y + 1, s.colour)
                        seen = True
                    elif px != BLACK:
                        src[y][x] = mix(BLACK, px, keep)
                if rand() % k == 0 and (not seen or overlap):
                    src[0][x] = s.colour
    else:
        for y in range(h - 1, -1, -1):
            for x in range(w):
                px = src[y][x]
                if px != BLACK and px != s.previous:
                    src[y][x] = mix(BLACK, px, keep)
    img[:] = [row[:] for row in src]
    dim(img, s.intensity)
    s.previous = s.colour


def twinkle(s, img, _flag):
    src = prepare_source(s)
    w, h = s.w, s.h
    k = int(np.trunc(f32(unit(s.c3) * f32(98)) + f32(2)))
    count = (w * h * (rand() % k)) % 2 ** 32
    dim(src, f32(f32(f32(1) - unit(s.c2)) * f32(0.5)) + f32(0.5))
    for _ in range(count // 2000):
        x = rand() % w
        y = rand() % h
        src[y][x] = s.colour
    img[:] = [row[:] for row in src]
    dim(img, s.intensity)


def fire_palette():
    keys = [BLACK, (255, 0, 0, 255), (255, 255, 0, 255), WHITE]
    pal = [BLACK] * 256

    def segment(a, b, base, span):
        diff = [b[i] - a[i] for i in range(3)]
        steps = max(abs(d) for d in diff)
        for j in range(steps):
            index = base + int(np.trunc(f32(f32(j) * f32(f32(span) / f32(steps)))))
            if index > 254:
                continue
            pal[index] = tuple(int(np.trunc(f32(a[i]) + f32(f32(j) * f32(f32(diff[i]) / f32(steps)))))
                               for i in range(3)) + (255,)

    for i in (1, 2, 3):
        segment(keys[i - 1], keys[i], (i - 1) * 85, 85)
    for i in range(50):
        pal[i] = BLACK
    segment(keys[0], keys[1], 58, 35)
    return pal


def fire(s, img, _flag):
    w, h = s.w, s.h
    rows = h + 3
    if s.heat is None:
        s.heat = [0] * (rows * w + 2)
        s.palette = fire_palette()
    heat = s.heat
    for x in range(w):
        heat[2 * w + x] = 0
    x = 0
    while x < w:
        if rand() % 101 > 9:
            x += 1
            continue
        run = rand() % 35 + 1
        n = 0
        while n < run and x < w:
            heat[2 * w + x] = 254
            n += 1
            x += 1
        x += 1
    if rows >= 4:
        for x in range(w):
            for j in range(2, rows - 1):
                at = j * w + x
                total = (heat[at - w] + heat[at + w] + heat[at + 1] + heat[at - 1] + heat[at + 2] +
                         heat[at - 2] + heat[min(j + 7, rows - 1) * w + x])
                heat[at + w] = total // 7
    if h == 0:
        return
    l = int(np.trunc(f32(unit(s.c2) * f32(99)) + f32(1)))
    for c in range(h):
        for x in range(w):
            old = img[h - 1 - c][x]
            new = s.palette[heat[(c + 3) * w + x]]
            px = tuple((old[i] * (256 - l) + new[i] * l) // 256 for i in range(3)) + (255,)
            img[h - 1 - c][x] = scaled(px, s.intensity)


def confetti(s, img, random_on):
    dim(img, keep_share(s.c2))
    w, h = s.w, s.h
    if s.last_step < 0:
        k = int(np.trunc(f32(unit(s.c3) * f32(10)) + f32(1)))
        s.last_step = f32(f32(rand() % 100) / f32(100))
        e = rand() % k
        count = (w * h // 100 * e + 1) % 2 ** 32
        if w > 0 and h > 0:
            for _ in range(count):
                x = rand() % w
                y = rand() % h
                colour = random_colour() if random_on else WHITE
                length = max(f32(1), f32(f32(min(w, h)) * f32(0.2)))
                angle = f32(f32(f32(rand() % 100) / f32(100)) * TWO_PI)
                colour = tuple(min(a, b) for a, b in zip(colour, s.colour))
                colour = scaled(colour, s.intensity)
                dx = f32(f32(math.sin(float(angle))) * length)
                dy = f32(f32(math.cos(float(angle))) * length)
                draw_line(img, x, y, x + int(np.trunc(dx)), y + int(np.trunc(dy)), colour)
    s.last_step = f32(s.last_step - s.frame_seconds)


def equalizer(s, img, grey):
    w, h = s.w, s.h
    if len(s.levels) != w:
        s.levels = [f32(0)] * w
    r = f32(s.time / float(f32(0.3)))
    if s.last_step > r:
        if h > 0:
            s.levels = [f32(rand() % h) for _ in range(w)]
    else:
        lowest = f32(f32(f32(h) - f32(1)) - f32(0.5))
        s.levels = [f32(v + f32(0.5)) if v < lowest else v for v in s.levels]
    top = s.colour if grey else (255, 0, 0, 255)
    middle = scaled(s.colour, 0.4) if grey else (255, 128, 0, 255)
    body = scaled(s.colour, 0.7) if grey else (0, 255, 0, 255)
    for y in range(h):
        colour = top if y <= 2 else middle if y <= 4 else body
        for x in range(w):
            img[y][x] = colour if f32(y) >= s.levels[x] else BLACK
    s.last_step = r


def spectrum(w, h, previous, colour, bins):
    img = blank(w, h, previous)
    per = 33 // w if w <= 32 else 1
    heights = []
    column = 0
    while column < w and column * per + per - 1 <= 32:
        part = bins[column * per:column * per + per]
        level = f32(f32(sum(abs(f32(b)) for b in part) / f32(per)) * f32(20))
        bar = int(np.trunc(f32(f32(h) * level)))
        bar = max(0, min(h, bar))
        heights.append(bar)
        for y in range(h):
            img[y][column] = WHITE if y >= h - bar else BLACK
        column += 1
    shares = [1.0, 0.2, 0.3, 0.4]
    for x in range(w):
        seen = 0
        for y in range(h):
            if img[y][x] != WHITE:
                continue
            img[y][x] = colour if seen == 0 else scaled(colour, shares[seen] if seen < 4 else 0.7)
            seen += 1
    return heights, img


def main(argv):
    kind = argv[1]
    if kind == "frames":
        with open(argv[2]) as cases:
            for line in cases:
                gen, w, h, time, c2, c3, intensity, colour = line.split()
                w, h = int(w), int(h)
                s = State(w, h, float(c2), float(c3), float(intensity), colour_of(colour))
                s.time = float(time)
                img = blank(w, h)
                {"sinus": sinus, "checkerboard": checkerboard}[gen](s, img)
                print(text_of(img))
    elif kind == "run":
        gen, w, h, seed, renders = argv[2], int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6])
        s = State(w, h, float(argv[7]), float(argv[8]), float(argv[9]), colour_of(argv[10]))
        flag = argv[11] == "1"
        libc.srand(seed)
        img = blank(w, h)
        draw = {"matrix": matrix, "twinkle": twinkle, "fire": fire, "confetti": confetti,
                "equalizer": equalizer}[gen]
        for i in range(renders):
            s.time = (i % 40) / 40.0
            s.frame_seconds = f32(0.025)
            draw(s, img, flag)
            print(text_of(img))
    elif kind == "spectrum":
        w, h = int(argv[2]), int(argv[3])
        heights, img = spectrum(w, h, colour_of(argv[4]), colour_of(argv[5]), [float(b) for b in argv[6:]])
        print(" ".join(str(v) for v in heights))
        print(text_of(img))


if __name__ == "__main__":
    main(sys.argv)
