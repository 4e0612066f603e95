#!/usr/bin/python3
"""Reference frames of the pattern generators, computed from the pattern
descriptions with numpy's float32 for the steps kept in single precision and
Python floats (the C library's double functions) for the rest.

  PatternModel.py frames   one line per render state:
      type W H phase custom2 custom3 turn x y intensity colour background
      bounce renders frameSeconds | RRGGBBAA... of every pixel, row by row
  PatternModel.py frame type W H time period custom2 custom3 turn x y
                           intensity RRGGBBAA   one render from a fresh state
                           on an opaque black image, background black:
                           RRGGBBAA... of every pixel
  PatternModel.py rotate   one line per case: W H turn | pixels after the turn
  PatternModel.py blur W H k IN OUT   OpenCV's Gaussian blur of the BGR bytes
                                      in IN with a (2k+1) square kernel into OUT
  PatternModel.py hues     one line per hue t: t r g b of colorsys's
                           HLS (t * 0.999, 0.5, 1.0), each channel times 255
"""
import math
import sys

import numpy as np

f32 = np.float32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def trunc32(value):
    return int(np.trunc(f32(value)))


def unit(value):
    value = f32(value)
    return min(value, f32(1)) if value > 0 else f32(0)


# ------------------------------------------------------------------ colours

def byte_to_level(b):
    return 65535 if b == 255 else b * 256


def mix_value(first, second, fraction):
    """16-bit mix of two 8-bit colours, back to 8 bits."""
    a = [byte_to_level(c) for c in first]
    b = [byte_to_level(c) for c in second]
    if not (fraction > 0) or a == b:
        out = a
    elif fraction >= 1:
        out = b
    else:
        out = [x + int(float(y - x) * float(fraction)) for x, y in zip(a, b)]
    return tuple(c >> 8 for c in out)


def scaled(colour, level):
    level = f32(level)
    if not (level > 0):
        return (0, 0, 0, colour[3])
    if level >= 1:
        return colour
    return tuple(int(f32(f32(c) * level)) for c in colour[:3]) + (colour[3],)


def unit_to_byte(value):
    value = 0.0 if not (value > 0.0) else min(value, 1.0)
    return int(min(value * 255.0, 255.0))


def set_hsl(colour, hue, saturation, lightness):
    q = lightness * (1.0 + saturation) if lightness <= 0.5 else lightness + saturation - lightness * saturation
    if not (q > 0.0):
        return (0, 0, 0, colour[3])
    h = abs(hue) if math.isfinite(hue) else 0.0
    if h >= 1.0:
        h -= math.floor(h)
    h6 = h * 6.0
    sector = min(int(h6), 5)
    f = h6 - sector
    p = 2.0 * lightness - q
    rising = p + (q - p) * f
    falling = q - (q - p) * f
    r, g, b = [(q, rising, p), (falling, q, p), (p, q, rising), (p, falling, q), (rising, p, q), (q, p, falling)][sector]
    return (unit_to_byte(r), unit_to_byte(g), unit_to_byte(b), colour[3])


def rainbow_colour(t, limit):
    c = set_hsl(BLACK, t * 0.999, 1.0, 0.5)
    return tuple(min(a, b) for a, b in zip(c, limit))


# ----------------------------------------------------------------- geometry

def wrap(v):
    if not math.isfinite(v):
        return v
    if v < 0:
        v -= math.floor(v)
    if v > 1:
        v -= math.ceil(v - 1)
    return v


def divide(a, b):
    if b == 0:
        return math.nan if a == 0 or math.isnan(a) else math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def turn_fraction(vx, vy):
    a = math.atan(vx / vy)
    if vx < 0.0 and vy >= 0.0:
        a += 2.0 * math.pi
    if vy < 0.0:
        a += math.pi
    return a / (2.0 * math.pi)


def turn_vector(x, y, turn):
    angle = float(turn) * 2.0 * math.pi
    c, s = math.cos(angle), math.sin(angle)
    return x * c - y * s, y * c + x * s


def centre(w, h, px, py):
    hw, hh = f32(w // 2), f32(h // 2)
    return int(np.trunc(f32(hw + f32(f32(px) * hw)))), int(np.trunc(f32(hh - f32(f32(py) * hh))))


class Image:
    def __init__(self, w, h, colour=BLACK):
        self.w, self.h = w, h
        self.px = [colour] * (w * h)

    def set_xy(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def set_at(self, i, c):
        if 0 <= i < self.w * self.h:
            self.px[i] = c

    def get_xy(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return (0, 0, 0, 0)

    def fill(self, c):
        self.px = [c] * (self.w * self.h)

    def hex(self):
        return "".join("%02X%02X%02X%02X" % c for c in self.px)


def pixels(img):
    for x in range(img.w):
        for y in range(img.h):
            yield x, y


def walk_streak(w, h, head, length, visit):
    row, r = head // w, head % w
    step, index = 0, head
    if row % 2 == 1:
        for i in range(w * (row + 1) - r, w * (row + 1)):
            visit(i, step)
            step += 1
        index = w * row - 1
    left = length - step
    while left > 0:
        if index < 0:
            index = w * h - 1
        visit(index, step)
        step += 1
        index -= 1
        left -= 1


# --------------------------------------------------------------- generators

class State:
    def __init__(self, **kw):
        self.__dict__.update(kw)
        self.last_type = 31
        self.last_step = f32(0)
        self.scratch = 0
        self.direction = 0
        self.point = (0, 0)


def phase_of(s):
    return f32(s.time / s.period)


def level_colour(s, level):
    return mix_value(s.background, s.colour, f32(f32(level) * f32(s.intensity)))


def static_fill(s, img):
    img.fill(scaled(s.colour, s.intensity))


def streak_head_length(s, img, at_least_one):
    phase = min(max(phase_of(s), f32(0)), f32(1))
    w, h = f32(img.w), f32(img.h)
    head = trunc32(f32(h * f32(w * phase)))
    length = trunc32(f32(h * f32(w * f32(f32(f32(1) - unit(s.c2)) * f32(0.5)))))
    return head, max(1, length) if at_least_one else length


def static_streak(s, img):
    img.fill(BLACK)
    head, length = streak_head_length(s, img, False)
    colour = scaled(s.colour, s.intensity)
    walk_streak(img.w, img.h, head, length, lambda i, j: img.set_at(i, colour))


def swirl_step(s, img):
    black_seen = any(c == BLACK for c in img.px)
    other_seen = any(c != BLACK for c in img.px)
    cx, cy = img.w // 2, img.h // 2
    if not other_seen or not black_seen:
        s.point, s.direction = (cx, cy), 0
        s.scratch = 0 if other_seen else 1
        img.set_xy(cx, cy, BLACK if other_seen else s.colour)
        return
    drawing = s.colour if s.scratch >= 1 else BLACK
    x, y = s.point
    differs = lambda px, py: img.get_xy(px, py) != drawing
    moves = 0
    while img.get_xy(x, y) == drawing and moves < 4 * img.w * img.h:
        d = s.direction
        if d == 0:
            if y < 1:
                s.direction = 1
            else:
                y -= 1
                if x < img.w - 1 and differs(x + 1, y):
                    s.direction = 1
        elif d == 1:
            if x < img.w - 1:
                x += 1
                if y < img.h - 1 and differs(x, y + 1):
                    s.direction = 2
            else:
                s.direction = 2
        elif d == 2:
            if y < img.h - 1:
                y += 1
                if x > 0 and differs(x - 1, y):
                    s.direction = 3
            else:
                s.direction = 3
        else:
            if x < 1:
                s.direction = 0
            else:
                x -= 1
                if y > 0 and differs(x, y - 1):
                    s.direction = 0
        moves += 1
    s.point = (x, y)
    img.set_xy(x, y, drawing)


def static_swirl(s, img):
    count = img.w * img.h
    step = f32(f32(5.0) / f32(count))
    if s.last_type != 2:
        img.fill(BLACK)
        s.last_step = f32(0)
    if s.frame_seconds > 0:
        s.last_step = f32(s.last_step + f32(s.frame_seconds))
    s.last_step = min(s.last_step, f32(f32(step * f32(2)) * f32(count)))
    steps = 0
    while s.last_step >= step and steps < 2 * count:
        s.last_step = f32(s.last_step - step)
        swirl_step(s, img)
        steps += 1


def gradient_count(s, scale=9):
    return trunc32(f32(f32(unit(s.c3) * f32(scale)) + f32(1)))


def pixel_vector(x, y, c):
    return float(x - c[0]) + 0.5, float(y - c[1]) + 0.5


def gradient_radial(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    n = gradient_count(s)
    hw = f32((1.0 - float(unit(s.c2))) * 0.29 + 0.01)
    for x, y in pixels(img):
        vx, vy = pixel_vector(x, y, c)
        t = abs(turn_fraction(vx, vy) + float(s.turn))
        d = t
        for k in range(n):
            e = 1.0 - k / n
            d = min(d, abs(t - e), abs(t + e), abs(t - 1.0 - e), abs(t - 1.0 + e))
        img.set_xy(x, y, level_colour(s, f32((float(hw) - d) / float(hw))))


def gradient_spiral(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    n = gradient_count(s, 10)
    diagonal = math.sqrt(float(img.w * img.w + img.h * img.h)) or 1.0
    sharp = f32(f32(unit(s.c2) * f32(9)) + f32(1))
    turn = float(s.turn)
    for x, y in pixels(img):
        vx, vy = pixel_vector(x, y, c)
        g = wrap(turn_fraction(vx, vy) + math.sqrt(vx * vx + vy * vy) / diagonal)
        step = 1.0 / n
        h = 1.0
        for _ in range(n):
            g = wrap(g + step)
            h = min(h, abs(g - turn), abs(g + 1.0 - turn), abs(g - 1.0 - turn))
        img.set_xy(x, y, level_colour(s, f32(1.0 - h / (step / float(sharp)))))


def gradient_circular(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    p = float(phase_of(s))
    n = trunc32(f32(unit(s.c3) * f32(9))) + 1
    hw = float(f32((1.0 - float(unit(s.c2))) * 0.39 + 0.01))
    for x, y in pixels(img):
        fx = (float(x) + 0.5 - c[0]) / img.w
        fy = (float(y) + 0.5 - c[1]) / img.h
        r = math.sqrt(fx * fx + fy * fy)
        e = hw
        for i in range(n):
            l = i / n + p
            if l > 1.0:
                l -= math.ceil(l - 1.0)
            e = min(e, abs(l * 2.2 - 0.5 - r))
        img.set_xy(x, y, level_colour(s, f32((hw - min(hw, e)) / hw)))


def gradient_square(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    p = float(phase_of(s))
    diagonal = math.sqrt(float(img.w * img.w + img.h * img.h))
    hw = float(f32((1.0 - float(unit(s.c2))) * 0.29 + 0.01))
    for x, y in pixels(img):
        vx, vy = turn_vector(*pixel_vector(x, y, c), s.turn)
        m = abs(vy) if abs(vy) > abs(vx) else abs(vx)
        q = 1.0 - m / (diagonal * 0.5)
        d = min(abs(q + p), abs(q - 1.0 + p), abs(q - 2.0 + p))
        img.set_xy(x, y, level_colour(s, f32((hw - d) / hw)))


def gradient_scan(s, img):
    n = gradient_count(s)
    spacing = max(img.w, img.h) // n
    if spacing == 0:
        img.fill(s.background)
        return
    c = centre(img.w, img.h, s.x, s.y)
    phase = phase_of(s)
    if s.bounce:
        phase = f32(f32(1) - abs(f32(f32(f32(2) * phase) - f32(1))))
    sharp = float(f32(f32(unit(s.c2) * f32(9)) + f32(1)))
    ux, uy = turn_vector(1.0, 0.0, s.turn)
    lx, ly = turn_vector(0.0, 1.0, s.turn)
    cx, cy = c[0] + 0.5, c[1] + 0.5
    sp = float(spacing)
    for x, y in pixels(img):
        px, py = float(x) + 0.5, float(y) + 0.5
        level = 0.0
        for i in range(-3, n + 1):
            along = (i + float(phase)) * 2.0 * sp
            vx = px - (cx - sp * ux + along * ux)
            vy = py - (cy - sp * uy + along * uy)
            length = math.sqrt(vx * vx + vy * vy)
            cosine = divide(lx * vx + ly * vy, math.sqrt(lx * lx + ly * ly) * length)
            angle = math.acos(cosine) if -1.0 <= cosine <= 1.0 else 0.0
            d = length * math.sin(angle)
            level = max(level, 1.0 - abs(d * sharp) / sp)
        img.set_xy(x, y, level_colour(s, f32(level)))


def gradient_streak(s, img):
    img.fill(s.background)
    head, length = streak_head_length(s, img, True)
    colour = scaled(s.colour, s.intensity)

    def visit(i, j):
        img.set_at(i, mix_value(s.background, colour, f32(f32(length - j) / f32(length))))

    walk_streak(img.w, img.h, head, length, visit)


def gradient_blinds(s, img):
    n = gradient_count(s)
    band = float(f32((2 * max(img.w, img.h)) // n))
    if band == 0:
        img.fill(s.background)
        return
    c = centre(img.w, img.h, s.x, s.y)
    p = float(phase_of(s))
    slope = float(f32(1.0 - 0.95 * float(unit(s.c2))))
    for x, y in pixels(img):
        px, _ = turn_vector(float(x) + 0.5, float(y) + 0.5, s.turn)
        e = wrap((px - (c[0] + 0.5)) / band - p)
        img.set_xy(x, y, level_colour(s, f32(e / slope)))


def hue_pixel(s, img, x, y, t):
    colour = scaled(rainbow_colour(t, s.colour), s.intensity) if math.isfinite(t) else BLACK
    img.set_xy(x, y, colour)


def rainbow_common(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    n = f32(f32(unit(s.c3) * f32(9)) + f32(1))
    return c, float(phase_of(s)), n, trunc32(n), math.sqrt(float(img.w * img.w + img.h * img.h))


def rainbow_fill(s, img):
    img.fill(scaled(rainbow_colour(float(phase_of(s)), s.colour), s.intensity))


def rainbow_linear(s, img):
    c, p, n, _, _ = rainbow_common(s, img)
    length = float(f32(f32(2 * max(img.w, img.h)) / n))
    for x, y in pixels(img):
        tx, _ = turn_vector(float(x) + 0.5, float(y) + 0.5, s.turn)
        hue_pixel(s, img, x, y, wrap((tx - (c[0] + 0.5)) / length - p))


def rainbow_radial(s, img):
    c, _, _, whole, _ = rainbow_common(s, img)
    for x, y in pixels(img):
        vx, vy = pixel_vector(x, y, c)
        hue_pixel(s, img, x, y, wrap(whole * (turn_fraction(vx, vy) + float(s.turn))))


def rainbow_spiral(s, img):
    c, _, _, whole, diagonal = rainbow_common(s, img)
    for x, y in pixels(img):
        vx, vy = pixel_vector(x, y, c)
        t = wrap(whole * (turn_fraction(vx, vy) + float(s.turn) - math.sqrt(vx * vx + vy * vy) / diagonal))
        hue_pixel(s, img, x, y, t)


def rainbow_circular(s, img):
    c, p, n, _, diagonal = rainbow_common(s, img)
    for x, y in pixels(img):
        vx, vy = pixel_vector(x, y, c)
        hue_pixel(s, img, x, y, wrap((math.sqrt(vx * vx + vy * vy) / diagonal - p) * float(n)))


def rainbow_square(s, img):
    c, p, _, _, diagonal = rainbow_common(s, img)
    narrowing = float(f32((1.0 - float(unit(s.c2))) * 3.99 + 0.01))
    for x, y in pixels(img):
        vx, vy = turn_vector(*pixel_vector(x, y, c), s.turn)
        m = abs(vy) if abs(vy) > abs(vx) else abs(vx)
        hue_pixel(s, img, x, y, wrap(m / (diagonal * 0.5) / narrowing - p))


def rainbow_scan(s, img):
    b = phase_of(s)
    if s.bounce:
        b = f32(f32(1) - abs(f32(f32(f32(2) * b) - f32(1))))
    colour = set_hsl(BLACK, float(b) * 0.999, 0.5, float(f32(s.intensity)))
    for x, y in pixels(img):
        row = f32(f32(y) / f32(img.h))
        level = f32(f32(f32(1) - f32(min(abs(f32(row - b)), f32(0.1)) / f32(0.1))) * f32(s.intensity))
        img.set_xy(x, y, scaled(colour, level))


def rainbow_streak(s, img):
    img.fill(BLACK)
    phase = min(max(phase_of(s), f32(0)), f32(1))
    head = trunc32(f32(f32(f32(img.w) * phase) * f32(img.h)))
    tail = max(1, int(math.trunc(float(img.w) * (1.0 - float(unit(s.c2))) * 0.5 * float(img.h))))
    st = {"counter": tail, "first": True}

    def paint(index):
        colour = WHITE
        if not st["first"]:
            fraction = st["counter"] / tail
            colour = scaled(scaled(rainbow_colour(1.0 - fraction, s.colour), f32(f32(st["counter"]) / f32(tail))),
                            s.intensity)
        st["first"] = False
        st["counter"] -= 1
        img.set_at(index, colour)

    w, h = img.w, img.h
    row, column = head // w, head % w
    index = head
    if row % 2 == 1:
        for i in range(w * (row + 1) - column, w * (row + 1)):
            paint(i)
        index = w * row - 1
    while st["counter"] > 0:
        if index < 0:
            index = w * h - 1
        paint(index)
        index -= 1


def rainbow_blinds(s, img):
    c = centre(img.w, img.h, s.x, s.y)
    p = phase_of(s)
    n = f32(f32(unit(s.c3) * f32(9)) + f32(1))
    band = float(f32(f32(f32(2) * f32(max(img.w, img.h))) / n))
    share = f32(f32(1) / n)
    base = float(f32(np.trunc(f32(p / share)) * share))
    slope = float(f32(1.0 - 0.95 * float(unit(s.c2))))
    for x, y in pixels(img):
        tx, _ = turn_vector(float(x) + 0.5, float(y) + 0.5, s.turn)
        m = (tx - (c[0] + 0.5)) / band - float(p)
        q = base
        if m < 0.0:
            bands = math.ceil(-m)
            m += bands
            q -= float(n) * bands
        if m > 1.0:
            bands = math.ceil(m - 1.0)
            m -= bands
            q += float(n) * bands
        q = wrap(q)
        colour = scaled(scaled(rainbow_colour(q, s.colour), f32(m / slope)), s.intensity)
        img.set_xy(x, y, colour)


GENERATORS = [static_fill, static_streak, static_swirl, gradient_radial, gradient_spiral, gradient_circular,
              gradient_square, gradient_scan, gradient_streak, gradient_blinds, rainbow_fill, rainbow_linear,
              rainbow_radial, rainbow_spiral, rainbow_circular, rainbow_square, rainbow_scan, rainbow_streak,
              rainbow_blinds]

SIZES = [(1, 1), (1, 7), (7, 1), (16, 9), (33, 20)]
PHASES = [0.0, 0.25, 0.5, 1.0]
CUSTOMS = [0.0, 0.5, 1.0]
TURNS = [0.0, 0.3]
POSITIONS = [(0.0, 0.0), (1.0, -1.0)]
INTENSITIES = [0.0, 0.5, 1.0]
COLOURS = [WHITE, (255, 0, 0, 255), BLACK]
BACKGROUNDS = [BLACK, (20, 40, 200, 255)]


def rows():
    """Twelve render states per type and size, chosen so that every value of
    every input meets the others in varied company."""
    for kind in range(len(GENERATORS)):
        for w, h in SIZES:
            for i in range(12):
                yield dict(kind=kind, w=w, h=h, phase=PHASES[i % 4], c2=CUSTOMS[i % 3], c3=CUSTOMS[(i // 3) % 3],
                           turn=TURNS[(i // 2) % 2], pos=POSITIONS[(i // 4) % 2], intensity=INTENSITIES[(i + kind) % 3],
                           colour=COLOURS[(i // 2 + kind) % 3] if i != 11 else BLACK,
                           background=BACKGROUNDS[(i // 3) % 2], bounce=i % 5 == 1,
                           renders=1 if kind != 2 else 1 + i, frame_seconds=0.0 if kind != 2 else 0.25 * (1 + i % 3))


def colour_text(c):
    return "%02X%02X%02X%02X" % c


def frames():
    out = []
    for r in rows():
        s = State(time=r["phase"], period=1.0, c2=f32(r["c2"]), c3=f32(r["c3"]), turn=f32(r["turn"]),
                  x=r["pos"][0], y=r["pos"][1], intensity=f32(r["intensity"]), colour=r["colour"],
                  background=r["background"], bounce=r["bounce"], frame_seconds=f32(r["frame_seconds"]))
        img = Image(r["w"], r["h"])
        for _ in range(r["renders"]):
            GENERATORS[r["kind"]](s, img)
            s.last_type = r["kind"]
        out.append("%d %d %d %r %r %r %r %r %r %r %s %s %d %d %r | %s" % (
            r["kind"], r["w"], r["h"], r["phase"], r["c2"], r["c3"], r["turn"], r["pos"][0], r["pos"][1],
            r["intensity"], colour_text(r["colour"]), colour_text(r["background"]), r["bounce"], r["renders"],
            r["frame_seconds"], img.hex()))
    print("\n".join(out))


def frame():
    kind, w, h = (int(v) for v in sys.argv[2:5])
    time, period, c2, c3, turn, x, y, intensity = (float(v) for v in sys.argv[5:13])
    colour = tuple(bytes.fromhex(sys.argv[13]))
    s = State(time=time, period=period, c2=f32(c2), c3=f32(c3), turn=f32(turn), x=x, y=y, intensity=f32(intensity),
              colour=colour, background=BLACK, bounce=False, frame_seconds=f32(0))
    img = Image(w, h)
    GENERATORS[kind](s, img)
    print(img.hex())


def rotate():
    """The image turned about its centre into a square of the larger side,
    nearest pixel, by (1 - turn) of a full turn, transparent black outside;
    computed on numpy arrays in float32 as the image does."""
    out = []
    for w, h in [(1, 1), (5, 3), (3, 5), (8, 8), (16, 9), (33, 20)]:
        for turn in [0.1, 0.25, 0.3, 0.5, 0.8, 1.0, -0.25]:
            rng = np.arange(w * h * 4, dtype=np.uint32)
            src = ((rng * 37 + 11) % 256).astype(np.uint8).reshape(h, w, 4)
            t = turn + 1.0 if turn < 0 else turn
            t = t - 1.0 if t > 1.0 else t
            theta = (1.0 - t) * 2.0 * math.pi
            s, c = f32(math.sin(theta)), f32(math.cos(theta))
            side = max(w, h)
            cx, cy = f32(w // 2), f32(h // 2)
            ys, xs = np.mgrid[0:side, 0:side].astype(np.float32)
            dx, dy = xs - cx, ys - cy
            rx = np.trunc(dx * c - dy * s)
            ry = np.trunc(dy * c + dx * s)
            sx, sy = np.trunc(rx + cx), np.trunc(ry + cy)
            inside = (sx >= 0) & (sy >= 0) & (sx < w) & (sy < h)
            dst = np.zeros((side, side, 4), dtype=np.uint8)
            dst[inside] = src[sy[inside].astype(int), sx[inside].astype(int)]
            out.append("%d %d %r | %s" % (w, h, turn, dst.tobytes().hex().upper()))
    print("\n".join(out))


def blur():
    import cv2

    w, h, k = (int(v) for v in sys.argv[2:5])
    img = np.fromfile(sys.argv[5], dtype=np.uint8).reshape(h, w, 3)
    out = cv2.GaussianBlur(img, (2 * k + 1, 2 * k + 1), 0, 0, borderType=cv2.BORDER_REFLECT_101)
    out.tofile(sys.argv[6])


def hues():
    import colorsys

    for i in range(0, 1001):
        t = i / 1000.0
        r, g, b = colorsys.hls_to_rgb(t * 0.999, 0.5, 1.0)
        print("%r %r %r %r" % (t, r * 255.0, g * 255.0, b * 255.0))


if __name__ == "__main__":
    {"frames": frames, "frame": frame, "rotate": rotate, "blur": blur, "hues": hues}[sys.argv[1]]()
