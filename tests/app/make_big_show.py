#!/usr/bin/env python3
"""Writes a big show file for the memory rows of the program tests and for
measuring by hand: the same bytes for the same arguments.

    make_big_show.py cues <megabytes> <path>
        eight RGB fixtures of the factory library and cuelists of 1000 cues,
        each cue with a dimmer and a colour change per fixture, until the
        file has about that size;
    make_big_show.py notes <megabytes> <path>
        a section the desk does not read, of small elements, then a group.
"""
import sys

HEAD = '<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n'


def patch(out):
    out.write('<universes />\n<fixtures>\n')
    for i in range(8):
        out.write('<fixture user="false" manufacturer="Generic" model="RGB" label="Par %02d" address="1:%d" '
                  'virtual_dimmer="true" />\n' % (i + 1, 1 + 3 * i))
    out.write('</fixtures>\n')


def cues(out, size):
    patch(out)
    out.write('<cuelists>\n')
    written = 0
    number = 0
    while written < size:
        number += 1
        lines = ['<cuelist label="List %d" repeat="Loop" precedence="LTP"><targets>' % number]
        lines += ['<target>Par %02d</target>' % (i + 1) for i in range(8)]
        lines.append('</targets><cues>\n')
        for cue in range(1000):
            lines.append('<cue number="%d.0" condition="Go" wait="00-00-00-00" delay="00-00-00-00" '
                         'fade_in="00-00-03-00" fade_out="00-00-03-00">' % (cue + 1))
            level = (cue * 7) % 100
            for i in range(8):
                lines.append('<stream><change attribute="Dimmer"><argument type="Float">0.%02d</argument></change>'
                             '<change attribute="Colour RGB"><argument type="Colour">0x%02X%02X%02X</argument>'
                             '</change></stream>' % (level, (cue * 3 + i) % 256, (cue * 5) % 256, (i * 31) % 256))
            lines.append('</cue>\n')
        lines.append('</cues></cuelist>\n')
        text = ''.join(lines)
        out.write(text)
        written += len(text)
    out.write('</cuelists>\n')


def notes(out, size):
    out.write('<notes>\n')
    line = '<note label="abcdefghijklmnopqrstuvwxyz0123456789" value="12345678901234567890" other="x" />\n'
    for _ in range(size // len(line)):
        out.write(line)
    out.write('</notes>\n<groups><group index="3" label="Kept" /></groups>\n')


def main():
    shape, megabytes, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    size = int(megabytes * 1024 * 1024)
    with open(path, 'w', encoding='ascii', newline='\n') as out:
        out.write(HEAD)
        {'cues': cues, 'notes': notes}[shape](out, size)
        out.write('</show>\n')


if __name__ == '__main__':
    main()
