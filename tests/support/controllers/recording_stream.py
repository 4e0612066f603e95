#!/usr/bin/env python3
"""Rebuilds the DMX frames of a controller's recording stream.

    recording_stream.py <stream file> <channels>

A stream is, frame by frame, change records closed by the frame marker
0xD0 (any byte 0xD0..0xDF), and ends with 0xE0 (any byte 0xE0..0xEF). A
record's first byte carries its kind in the high nibble and the high four
bits of a 12-bit channel number in the low one; the channel's low byte
follows:

    0x1n low value        one channel set to a value (not 0)
    0x2n low              one channel set to 0
    0x3n low count v...   count consecutive channels (1..32) set to the values
    0x4n low count        count consecutive channels set to 0

Inside a record any byte may be preceded by the escape byte 0xC0 (the
producer escapes 0xC0, 0xD0 and 0xE0). Every channel starts at 0. Prints
each frame's values of all channels as one line of hex; exits 1 on a
stream it cannot read."""
import sys


class StreamError(Exception):
    pass


def decode(stream, channels):
    values = bytearray(channels)
    frames = []
    position = 0

    def byte():
        nonlocal position
        if position < len(stream) and stream[position] == 0xC0:
            position += 1
        if position >= len(stream):
            raise StreamError("record cut short at byte %d" % position)
        value = stream[position]
        position += 1
        return value

    def put(channel, value):
        if channel >= channels:
            raise StreamError("channel %d beyond %d" % (channel, channels))
        values[channel] = value

    while True:
        if position >= len(stream):
            raise StreamError("no end byte")
        first = stream[position]
        position += 1
        kind, high = first >> 4, first & 0x0F
        if kind == 0xD:
            frames.append(bytes(values))
            continue
        if kind == 0xE:
            return frames
        if kind not in (1, 2, 3, 4):
            raise StreamError("byte 0x%02X at %d starts no record" % (first, position - 1))
        channel = high << 8 | byte()
        if kind == 1:
            put(channel, byte())
        elif kind == 2:
            put(channel, 0)
        else:
            count = byte()
            if not 1 <= count <= 32:
                raise StreamError("run of %d at byte %d" % (count, position - 1))
            for i in range(count):
                put(channel + i, byte() if kind == 3 else 0)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[1], "rb") as source:
        stream = source.read()
    try:
        frames = decode(stream, int(sys.argv[2]))
    except StreamError as error:
        print("invalid stream:", error, file=sys.stderr)
        return 1
    for frame in frames:
        print(frame.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main())
