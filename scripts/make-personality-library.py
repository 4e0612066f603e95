#!/usr/bin/env python3
"""Writes a synthetic personality library for tests and benchmarks.

Every file is named after its manufacturer's label with ".xml", in the
form the program itself writes. The content follows from the seed alone.

    make-personality-library.py OUTPUT_FOLDER [--files N] [--models N]
        [--modes N] [--wheels N] [--slots N] [--ranges N] [--seed N]
"""
import argparse
import os
import random
from xml.sax.saxutils import quoteattr

PARTS = [
    ("Position", ["Pan", "Pan LSB", "Tilt", "Tilt LSB"]),
    ("Dimmer", ["Control", "Control LSB"]),
    ("Shutter", ["Closed", "Linear"]),
    ("Focus", ["Control"]),
    ("Zoom", ["Control"]),
    ("Colour RGB", ["Red", "Green", "Blue", "White", "Amber", "UV"]),
    ("Colour", ["Scroll"]),
    ("Gobo", ["Rotate CW", "Rotate CCW"]),
    ("Prism", ["Control"]),
    ("Custom", ["Control"]),
]
COLOURS = ["White", "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Magenta", "Amber", "Rose"]
GOBOS = ["GB_OPEN", "PA_STAR", "PA_DOTS", "PA_RINGS", "PA_BARS", "BR_CLOUD", "BR_FIRE", "BR_LEAVES", "NO_01"]
SYLLABLES = ["vel", "mor", "quin", "tas", "lor", "dan", "rix", "sel", "bra", "ton", "ka", "fen"]


def name(rng, words=2):
    return " ".join("".join(rng.choice(SYLLABLES) for _ in range(2)).capitalize() for _ in range(words))


def write_range(out, indent, function, offset, low, high):
    out.append(f'{indent}<range function="{function}" offset="{offset}">{low},{high}</range>\n')


def write_wheel(out, indent, rng, args, offset):
    part, functions = rng.choice(PARTS)
    out.append(f'{indent}<part attribute="{part}">\n')
    for r in range(args.ranges):
        write_range(out, indent + "    ", functions[r % len(functions)], offset + r % 4, 0, 255)
    if part in ("Colour", "Gobo", "Prism"):
        for s in range(args.slots):
            out.append(f"{indent}    <slot>\n")
            if part == "Colour":
                out.append(f"{indent}        <colour>{rng.choice(COLOURS)}</colour>\n")
            elif part == "Gobo":
                out.append(f"{indent}        <gobo>{rng.choice(GOBOS)}</gobo>\n")
            else:
                out.append(f"{indent}        <prism>{1 + s % 3}</prism>\n")
            low = (s * 8) % 250
            write_range(out, indent + "        ", "On", offset, low, low + 5)
            out.append(f"{indent}    </slot>\n")
    out.append(f"{indent}</part>\n")
    return offset + 4


def write_model(out, rng, args, label):
    out.append(f'        <model label={quoteattr(label)} angle_pan="540" angle_tilt="270">\n')
    out.append("            <changelogs>\n")
    out.append('                <change username="synthetic" notes="Initial version" date="2026-01-01" time="12-00-00-00" />\n')
    out.append("            </changelogs>\n")
    offset = 0
    for _ in range(max(1, args.wheels // 2)):
        offset = write_wheel(out, "            ", rng, args, offset)
    for m in range(args.modes):
        out.append(f'            <mode label="Mode {m + 1:02d}">\n')
        mode_offset = offset
        for _ in range(max(1, args.wheels - args.wheels // 2)):
            mode_offset = write_wheel(out, "                ", rng, args, mode_offset)
        out.append("            </mode>\n")
    out.append("        </model>\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--files", type=int, default=10)
    parser.add_argument("--models", type=int, default=30)
    parser.add_argument("--modes", type=int, default=2)
    parser.add_argument("--wheels", type=int, default=6)
    parser.add_argument("--slots", type=int, default=8)
    parser.add_argument("--ranges", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.output, exist_ok=True)
    used = set()
    for f in range(args.files):
        label = name(rng)
        while label.upper() in used:
            label = name(rng) + f" {f}"
        used.add(label.upper())
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n', "<personalities>\n",
               f'    <manufacturer label={quoteattr(label)} revision="{1 + f % 5}">\n']
        # The first file holds the most models: the largest manufacturer.
        count = args.models * 4 if f == 0 else args.models
        labels = sorted({f"{name(rng, 1)} {n + 1:03d}" for n in range(count)}, key=str.upper)
        for model in labels:
            write_model(out, rng, args, model)
        out += ["    </manufacturer>\n", "</personalities>\n"]
        with open(os.path.join(args.output, label + ".xml"), "w", encoding="utf-8") as handle:
            handle.write("".join(out))


if __name__ == "__main__":
    main()
