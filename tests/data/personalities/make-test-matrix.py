#!/usr/bin/python3
"""Writes "Test Matrix.xml": the test manufacturer of the matrix tests.

Panels and bars whose cells are RGB sub-fixtures, one bar mode per mapping
code, a dimmer-only bar, a model whose matrix width exceeds its cells and a
plain dimmer. Run from anywhere; the output is the same every time.
"""
import os

MAPPINGS = ["hlvt", "hrvt", "vbhr", "vbhl", "vthl", "cwtl", "cctl", "cwbr", "cwbl"]
CHANGE = '<change username="Stagorin" notes="Test content" date="2026-12-14" time="00-00-00-00" />'


def rgb_subs(out, indent, count, first):
    for cell in range(count):
        offset = first + 3 * cell
        out.append(f"{indent}<sub>\n")
        out.append(f'{indent}    <part attribute="Colour RGB">\n')
        for n, function in enumerate(["Red", "Green", "Blue"]):
            out.append(f'{indent}        <range function="{function}" offset="{offset + n}">0,255</range>\n')
        out.append(f"{indent}    </part>\n")
        out.append(f"{indent}</sub>\n")


def dimmer_subs(out, indent, count):
    for cell in range(count):
        out.append(f"{indent}<sub>\n")
        out.append(f'{indent}    <part attribute="Dimmer">\n')
        out.append(f'{indent}        <range function="Control" offset="{cell}">0,255</range>\n')
        out.append(f"{indent}    </part>\n")
        out.append(f"{indent}</sub>\n")


def model(out, label, modes, klass="Panel"):
    out.append(f'        <model label="{label}" class="{klass}">\n')
    out.append(f"            <changelogs>\n                {CHANGE}\n            </changelogs>\n")
    for mode_label, width, mapping, body in modes:
        out.append(f'            <mode label="{mode_label}" matrix_width="{width}" matrix_mapping="{mapping}">\n')
        body(out, "                ")
        out.append("            </mode>\n")
    out.append("        </model>\n")


def main():
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n', "<personalities>\n",
           '    <manufacturer label="Test Matrix" revision="1">\n']
    model(out, "Panel 8x8", [("RGB", 8, "hlvt", lambda o, i: rgb_subs(o, i, 64, 0))])
    model(out, "Panel 16x8", [("RGB", 16, "hlvt", lambda o, i: rgb_subs(o, i, 128, 0))])
    model(out, "Panel 4x4", [("RGB", 4, "hlvt", lambda o, i: rgb_subs(o, i, 16, 0))])
    model(out, "Bar 4x2", [(code, 4, code, lambda o, i: rgb_subs(o, i, 8, 0)) for code in MAPPINGS])
    model(out, "Panel 3x3", [("cwtl", 3, "cwtl", lambda o, i: rgb_subs(o, i, 9, 0))])
    model(out, "Quad 5", [(code, 2, code, lambda o, i: rgb_subs(o, i, 5, 0)) for code in ["cwbr", "cwbl"]])
    model(out, "Dimmer Bar 4", [("Dimmers", 4, "hlvt", lambda o, i: dimmer_subs(o, i, 4))])
    model(out, "Wide Bar", [("Wide", 8, "hlvt", lambda o, i: rgb_subs(o, i, 4, 0))])
    out.append('        <model label="Dimmer" class="Conventional">\n')
    out.append(f"            <changelogs>\n                {CHANGE}\n            </changelogs>\n")
    out.append('            <part attribute="Dimmer">\n')
    out.append('                <range function="Control" offset="0">0,255</range>\n')
    out.append("            </part>\n")
    out.append("        </model>\n")
    out.append("    </manufacturer>\n</personalities>\n")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Test Matrix.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
