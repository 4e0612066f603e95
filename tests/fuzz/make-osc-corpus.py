#!/usr/bin/env python3
"""Writes the seeds of the OSC fuzz target into corpus/osc/ (deterministic)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "osc")


def text(t):
    b = t.encode() + b"\0"
    return b + b"\0" * (-len(b) % 4)


def message(address, tags, args=b""):
    return text(address) + text(tags) + args


def bundle(*elements):
    b = b"#bundle\0" + struct.pack(">Q", 1)
    for e in elements:
        b += struct.pack(">I", len(e)) + e
    return b


SEEDS = {
    "float.bin": message("/fader", ",f", struct.pack(">f", 0.5)),
    "point.bin": message("/xy", ",ff", struct.pack(">ff", 0.25, 0.75)),
    "string-int.bin": message("/m", ",si", text("abc") + struct.pack(">i", 5)),
    "bools.bin": message("/b", ",TFNI"),
    "char-colour.bin": message("/c", ",cr", struct.pack(">I", 65) + bytes([255, 48, 32, 16])),
    "skipped.bin": message("/h", ",htdbS[i]mf",
                           struct.pack(">qQd", 1, 2, 2.5) + struct.pack(">I", 3) + b"abc\0" + text("sym")
                           + struct.pack(">iI", 7, 0x00903C7F) + struct.pack(">f", 1.0)),
    "bundle.bin": bundle(message("/a", ",i", struct.pack(">i", 1)), message("/b", ",s", text("x"))),
    "nested.bin": bundle(bundle(message("/a", ",i", struct.pack(">i", 1)))),
    "huge-element.bin": b"#bundle\0" + struct.pack(">QI", 1, 0xFFFFFFF0) + message("/a", ",T"),
    "nan.bin": message("/f", ",f", struct.pack(">I", 0x7FC00000)),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
