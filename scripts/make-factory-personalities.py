#!/usr/bin/env python3
"""Writes the factory personality library the desk ships, one file per
manufacturer, in the form the program itself writes:

    make-factory-personalities.py [OUTPUT_FOLDER]

The folder defaults to resources/personalities beside this script. The
content is written out below; running the script again gives the same bytes.

Every wheel that rotates a gobo or a prism has a stop: the channel's values
that no range covers are its rest (the lowest of them is written when the
rotation is 0), so a rotation once started can be stopped again.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

CHANGE = '<change username="Stagorin" notes="Initial version" date="2026-12-01" time="12-00-00-00" />'
GROWN = '<change username="Stagorin" notes="Rotation stops and extended modes" date="2026-12-14" time="00-00-00-00" />'
NEW = '<change username="Stagorin" notes="Initial version" date="2026-12-14" time="00-00-00-00" />'


# ---- building blocks -------------------------------------------------------

def rng(function, offset, low=0, high=255):
    return ("range", function, offset, low, high)


def part(attribute, *items, time=None, label=None):
    return {"attribute": attribute, "items": list(items), "time": time, "label": label}


def slot(kind, value, *ranges):
    return ("slot", kind, value, list(ranges))


def mode(label, *parts, width=None, mapping=None, subs=None):
    return {"label": label, "parts": list(parts), "width": width, "mapping": mapping, "subs": subs or []}


def model(label, *parts, cls=None, alias=None, angles=False, changes=(CHANGE,), modes=()):
    return {"label": label, "parts": list(parts), "cls": cls, "alias": alias, "angles": angles,
            "changes": list(changes), "modes": list(modes)}


def position(offset, speed=False, fine=True):
    ranges = [rng("Pan", offset)]
    o = offset + 1
    if fine:
        ranges.append(rng("Pan LSB", o))
        o += 1
    ranges.append(rng("Tilt", o))
    o += 1
    if fine:
        ranges.append(rng("Tilt LSB", o))
        o += 1
    if speed:
        ranges.append(rng("Speed", o))
    return part("Position", *ranges)


def dimmer(offset, fine=False):
    if fine:
        return part("Dimmer", rng("Control", offset), rng("Control LSB", offset + 1))
    return part("Dimmer", rng("Control", offset))


def emitters(offset, names):
    return part("Colour RGB", *[rng(name, offset + i) for i, name in enumerate(names)])


SPOT_COLOURS = ["White", "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Magenta"]
SPOT_GOBOS = ["GB_OPEN", "PA_STAR", "PA_DOTS", "PA_RINGS", "BR_CLOUD", "BR_FIRE", "BR_LEAVES"]


def colour_wheel(offset, colours=SPOT_COLOURS):
    slots = [slot("colour", c, rng("On", offset, 10 * i, 10 * i + 9)) for i, c in enumerate(colours)]
    return part("Colour", rng("Scroll", offset, 128, 255), *slots)


def rotation_ranges(offset):
    """0..9 stop, 10..127 clockwise slow to fast, 128..131 stop, 132..255
    counter-clockwise slow to fast."""
    return [rng("Rotate CW", offset, 10, 127), rng("Rotate CCW", offset, 132, 255)]


def gobo_wheel(slot_offset, rotation_offset, gobos, step=10):
    slots = [slot("gobo", g, rng("On", slot_offset, step * i, step * i + step - 1)) for i, g in enumerate(gobos)]
    return part("Gobo", *rotation_ranges(rotation_offset), *slots)


# ---- Generic ---------------------------------------------------------------

GENERIC = [
    model("Dimmer", dimmer(0), modes=[
        mode("1 channel"),
        mode("2 channel", part("Shutter", rng("Closed", 1, 0, 9), rng("Linear", 1, 20, 255))),
    ]),
    model("Dimmer 16 bit", dimmer(0, fine=True), changes=[NEW], modes=[
        mode("2 channel"),
        mode("3 channel", part("Shutter", rng("Closed", 2, 0, 9), rng("Linear", 2, 20, 255))),
    ]),
    model("RGB", modes=[
        mode("3 channel", emitters(0, ["Red", "Green", "Blue"])),
        mode("4 channel", dimmer(0), emitters(1, ["Red", "Green", "Blue"])),
    ]),
    model("RGBA", changes=[NEW], modes=[
        mode("4 channel", emitters(0, ["Red", "Green", "Blue", "Amber"])),
        mode("5 channel", dimmer(0), emitters(1, ["Red", "Green", "Blue", "Amber"])),
        mode("6 channel", dimmer(0), emitters(1, ["Red", "Green", "Blue", "Amber"]),
             part("Shutter", rng("Closed", 5, 0, 9), rng("Linear", 5, 20, 255))),
    ]),
    model("RGBAW+UV", modes=[
        mode("6 channel", emitters(0, ["Red", "Green", "Blue", "Amber", "White", "UV"])),
        mode("7 channel", dimmer(0), emitters(1, ["Red", "Green", "Blue", "Amber", "White", "UV"])),
    ]),
    model("RGBW", modes=[
        mode("4 channel", emitters(0, ["Red", "Green", "Blue", "White"])),
        mode("5 channel", dimmer(0), emitters(1, ["Red", "Green", "Blue", "White"])),
    ]),
]


# ---- Quillon Lumen ---------------------------------------------------------

def pixel_subs(count):
    return [[emitters(3 * i, ["Red", "Green", "Blue"])] for i in range(count)]


def spot_standard():
    return mode("Standard",
                position(0),
                dimmer(4),
                part("Shutter", rng("Closed", 5, 0, 9), rng("Linear", 5, 20, 255)),
                emitters(6, ["Cyan", "Magenta", "Yellow"]),
                colour_wheel(9),
                gobo_wheel(10, 11, SPOT_GOBOS),
                part("Focus", rng("Control", 12)),
                part("Zoom", rng("Control", 13)))


def spot_basic():
    return mode("Basic",
                position(0),
                dimmer(4),
                emitters(5, ["Cyan", "Magenta", "Yellow"]),
                colour_wheel(8),
                gobo_wheel(9, 10, SPOT_GOBOS))


def spot_extended():
    # 0 pan, 1 pan fine, 2 tilt, 3 tilt fine, 4 speed, 5 dimmer, 6 dimmer
    # fine, 7 shutter (closed, open 10..19, strobes), 8..10 CMY, 11 colour wheel, 12 gobo, 13 gobo rotation,
    # 14 prism, 15 prism rotation, 16 frost, 17 iris, 18 focus, 19 zoom,
    # 20 control (lamp on, lamp off, reset).
    prism = part("Prism",
                 rng("Rotate CW", 15, 10, 127), rng("Rotate CCW", 15, 132, 255),
                 slot("prism", "1", rng("On", 14, 0, 9)),
                 slot("prism", "3", rng("On", 14, 10, 255)))
    return mode("Extended",
                position(0, speed=True),
                dimmer(5, fine=True),
                part("Shutter", rng("Closed", 7, 0, 9), rng("Linear", 7, 20, 119), rng("Pulse", 7, 120, 189),
                     rng("Random", 7, 190, 255)),
                emitters(8, ["Cyan", "Magenta", "Yellow"]),
                colour_wheel(11),
                gobo_wheel(12, 13, SPOT_GOBOS),
                prism,
                part("Frost", rng("Control", 16)),
                part("Iris", rng("Control", 17)),
                part("Focus", rng("Control", 18)),
                part("Zoom", rng("Control", 19)),
                part("Lamp", rng("On", 20, 100, 109), rng("Off", 20, 110, 119), time="3.0"),
                part("Reset", rng("On", 20, 200, 209), time="10.0"))


def wash_extended():
    # 0 pan, 1 pan fine, 2 tilt, 3 tilt fine, 4 speed, 5 dimmer, 6 dimmer
    # fine, 7 shutter, 8..11 red green blue white, 12 colour temperature,
    # 13 zoom, 14 control (lamp on, lamp off, reset).
    return mode("Extended",
                position(0, speed=True),
                dimmer(5, fine=True),
                part("Shutter", rng("Closed", 7, 0, 9), rng("Linear", 7, 20, 119), rng("Pulse", 7, 120, 189),
                     rng("Random", 7, 190, 255)),
                emitters(8, ["Red", "Green", "Blue", "White"]),
                part("Ctc", rng("Control", 12)),
                part("Zoom", rng("Control", 13)),
                part("Lamp", rng("On", 14, 100, 109), rng("Off", 14, 110, 119), time="3.0"),
                part("Reset", rng("On", 14, 200, 209), time="10.0"))


QUILLON = [
    model("Hazer 900", part("Fog", rng("Control", 0)), changes=[NEW], modes=[
        mode("1 channel"),
        mode("2 channel", part("Fan", rng("Control", 1))),
    ]),
    model("Pixel Bar 8", modes=[
        mode("Single", dimmer(0), emitters(1, ["Red", "Green", "Blue"])),
        mode("Pixel", width=8, mapping="hlvt", subs=pixel_subs(8)),
    ]),
    model("Spot 300", angles=True, changes=[CHANGE, GROWN],
          modes=[spot_standard(), spot_basic(), spot_extended()]),
    model("Strobe 1500", part("Shutter", rng("Closed", 0, 0, 9), rng("Linear", 0, 10, 255)), modes=[
        mode("1 channel"),
        mode("2 channel", part("Lamp", rng("On", 1, 200, 255))),
    ]),
    model("Wash 600 Zoom", angles=True, changes=[CHANGE, GROWN], modes=[
        mode("Standard", position(0), dimmer(4), emitters(5, ["Red", "Green", "Blue", "White"]),
             part("Zoom", rng("Control", 9))),
        mode("Compact", position(0), emitters(4, ["Red", "Green", "Blue"]), part("Zoom", rng("Control", 7))),
        wash_extended(),
    ]),
]


# ---- Quorvix ---------------------------------------------------------------

NUMBERED = [f"NO_{n:02d}" for n in range(1, 33)]
LAYER_MASKS = ["GB_OPEN", "PA_STAR", "PA_DOTS", "PA_RINGS", "PA_BARS", "PA_CROSS", "PA_STARS",
               "BR_CLOUD", "BR_FIRE", "BR_LEAVES", "BR_WATER"]

QUORVIX = [
    # A matrix layer reads its wheels by slot position: "Gobo 1" picks the
    # pattern page, "Gobo 2" the pattern on it (a page holds 32), "Gobo 3"
    # the mask drawn over the layer, the first slot leaving it unmasked.
    model("Internal Matrix",
          dimmer(0),
          position(1),
          emitters(5, ["Red", "Green", "Blue"]),
          gobo_wheel(8, 9, NUMBERED, step=8),
          gobo_wheel(10, 11, NUMBERED, step=8),
          gobo_wheel(12, 13, LAYER_MASKS),
          angles=True, changes=[CHANGE, GROWN]),
]

MANUFACTURERS = [("Generic", GENERIC), ("Quillon Lumen", QUILLON), ("Quorvix", QUORVIX)]


# ---- writing ---------------------------------------------------------------

def write_part(out, indent, p):
    attributes = f"attribute={quoteattr(p['attribute'])}"
    if p["label"]:
        attributes += f" label={quoteattr(p['label'])}"
    if p["time"] is not None:
        attributes += f' time="{p["time"]}"'
    out.append(f"{indent}<part {attributes}>\n")
    for item in p["items"]:
        if item[0] == "range":
            _, function, offset, low, high = item
            out.append(f'{indent}    <range function="{function}" offset="{offset}">{low},{high}</range>\n')
        else:
            _, kind, value, ranges = item
            out.append(f"{indent}    <slot>\n")
            out.append(f"{indent}        <{kind}>{value}</{kind}>\n")
            for _, function, offset, low, high in ranges:
                out.append(f'{indent}        <range function="{function}" offset="{offset}">{low},{high}</range>\n')
            out.append(f"{indent}    </slot>\n")
    out.append(f"{indent}</part>\n")


def write_model(out, m):
    attributes = f"label={quoteattr(m['label'])}"
    if m["cls"]:
        attributes += f" class={quoteattr(m['cls'])}"
    if m["alias"]:
        attributes += f" alias={quoteattr(m['alias'])}"
    if m["angles"]:
        attributes += ' angle_pan="540" angle_tilt="270"'
    out.append(f"        <model {attributes}>\n")
    out.append("            <changelogs>\n")
    for change in m["changes"]:
        out.append(f"                {change}\n")
    out.append("            </changelogs>\n")
    for p in m["parts"]:
        write_part(out, "            ", p)
    for md in m["modes"]:
        attributes = f"label={quoteattr(md['label'])}"
        if md["width"]:
            attributes += f' matrix_width="{md["width"]}" matrix_mapping="{md["mapping"]}"'
        if not md["parts"] and not md["subs"]:
            out.append(f"            <mode {attributes} />\n")
            continue
        out.append(f"            <mode {attributes}>\n")
        for p in md["parts"]:
            write_part(out, "                ", p)
        for sub in md["subs"]:
            out.append("                <sub>\n")
            for p in sub:
                write_part(out, "                    ", p)
            out.append("                </sub>\n")
        out.append("            </mode>\n")
    out.append("        </model>\n")


def write_manufacturer(folder, label, models):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n', "<personalities>\n",
           f'    <manufacturer label={quoteattr(label)} revision="1">\n']
    for m in sorted(models, key=lambda m: m["label"].lower()):
        write_model(out, m)
    out.append("    </manufacturer>\n")
    out.append("</personalities>\n")
    with open(os.path.join(folder, label + ".xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "personalities")
    os.makedirs(folder, exist_ok=True)
    for label, models in MANUFACTURERS:
        write_manufacturer(folder, label, models)
    return 0


if __name__ == "__main__":
    sys.exit(main())
