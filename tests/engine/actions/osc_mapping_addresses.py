#!/usr/bin/env python3
"""The incoming OSC addresses of the desk's built-in remote mapping, from its
address tables, one line each in build order:

    address <TAB> task kind <TAB> feature <TAB> function <TAB> number

The number is what the task receives (identifier or first argument), -1
when the row sets none."""

CONTROL, SET = 2, 0

def rows():
    fader = [("button-primair", 15), ("button-secundair", 16), ("button-tertiair", 17),
             ("level-primair", 10), ("level-secundair", 11), ("level-tertiair", 12),
             ("level-quadruple", 13)]
    for n in range(1, 9):
        for word, feature in fader:
            yield f"/playback-fader/{word}{n}", 21, feature, CONTROL, n - 1
    button = [("button-secundair", 16), ("button-tertiair", 17), ("level-secundair", 11),
              ("level-tertiair", 12)]
    for n in range(1, 9):
        for word, feature in button:
            yield f"/playback-button/{word}{n}", 23, feature, CONTROL, n - 1
    yield "/playback-fader/bank-down", 26, 21, CONTROL, -1
    yield "/playback-fader/bank-up", 26, 20, CONTROL, -1
    yield "/playback-button/bank-down", 27, 21, CONTROL, -1
    yield "/playback-button/bank-up", 27, 20, CONTROL, -1
    for word, feature in [("previous", 15), ("next", 16), ("all", 17), ("none", 18)]:
        yield f"/playback-fader/{word}", 30, feature, CONTROL, -1
    yield "/playback-fader/tap", 29, 15, CONTROL, -1
    yield "/playback-fader/break", 29, 16, CONTROL, -1
    yield "/dashboard/master/intensity", 28, 10, CONTROL, -1
    yield "/dashboard/master/blackout", 28, 15, CONTROL, -1
    programmer = [("/playback-fader/release", 24), ("/playback-fader/record", 33),
                  ("/programmer/release", 24), ("/programmer/record", 33),
                  ("/programmer/highlight", 42), ("/programmer/dump", 39),
                  ("/programmer/rename", 40), ("/programmer/load", 34),
                  ("/programmer/shift", 43), ("/programmer/blind", 44),
                  ("/programmer/knockout", 35), ("/programmer/clear", 2)]
    for address, feature in programmer:
        yield address, 31, feature, CONTROL, -1
    pages = ["Beam", "Position", "Colourmix", "Colourfix", "Gobo", "Custom", "Misc", "Frame"]
    for page, name in enumerate(pages):
        yield f"/programmer/{name.lower()}", 31, 19, SET, page
    for n in range(1, 15):
        yield f"/programmer/wheel{n}", 31, 36, CONTROL, n - 1
    for digit in range(10):
        yield f"/playback-button/{digit}", 32, 73 + digit, CONTROL, -1
    keys = ["back", "all", "minus", "plus", "thru", "full", "at", "enter", "period"]
    for offset, key in enumerate(keys):
        yield f"/playback-button/{key}", 32, 83 + offset, CONTROL, -1
    for grid, kind in [("groups", 34), ("fixtures", 35), ("palettes", 36)]:
        for n in range(1, 73):
            yield f"/{grid}/button{n}", kind, 15, CONTROL, n - 1

if __name__ == "__main__":
    for row in rows():
        print("\t".join(str(field) for field in row))
