#!/usr/bin/env python3
"""Writes a big show file for the memory rows of the program tests and for
measuring by hand: the same bytes for the same arguments.

    make_big_show.py cues <megabytes> <path>
        eight RGB fixtures of the factory library and cuelists of 1000 cues,
        each cue with a dimmer and a colour change per fixture, until the
        file has about that size, then a palette without an index: the line
        that says it was skipped says the show is read;
    make_big_show.py notes <megabytes> <path>
        a section the desk does not read, of small elements, then a group;
    make_big_show.py actions <count> <path>
        that many actions, one task each, in 64 OSC actionlists;
    make_big_show.py plaincues <count> <path>
        one cuelist of that many cues without changes;
    make_big_show.py modes <count> <path>
        a personality file of one manufacturer whose dimmer models have
        that many modes in all, a hundred to a model.
The shows are read-only, so that a closing desk does not write them back.
"""
import sys

HEAD = '<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n'
READ_ONLY_HEAD = '<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39" readonly="True">\n'
# The last section of the shows of a count: the line it logs says the show is read.
TAIL = '<palettes><palette label="Last" /></palettes>\n</show>\n'


def patch(out):
    out.write('<universes />\n<fixtures>\n')
    for i in range(8):
        out.write('<fixture user="false" manufacturer="Generic" model="RGB" mode="3 channel" label="Par %02d" address="1:%d" '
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
    out.write('</cuelists>\n<palettes><palette label="Last" /></palettes>\n')


def notes(out, size):
    out.write('<notes>\n')
    line = '<note label="abcdefghijklmnopqrstuvwxyz0123456789" value="12345678901234567890" other="x" />\n'
    for _ in range(size // len(line)):
        out.write(line)
    out.write('</notes>\n<groups><group index="3" label="Kept" /></groups>\n')


def actions(out, count):
    out.write(READ_ONLY_HEAD + '<actions>\n')
    per_list = (count + 63) // 64
    made = 0
    for number in range(64):
        if made >= count:
            break
        out.write('<actionlist enabled="true" label="L%d" source="OSC">' % number)
        for action in range(min(per_list, count - made)):
            out.write('<action label="A%d"><tasks><task type="Programmer" feature="Clear" function="Set" />'
                      '</tasks></action>' % action)
        made += min(per_list, count - made)
        out.write('</actionlist>\n')
    out.write('</actions>\n' + TAIL)


def plaincues(out, count):
    out.write(READ_ONLY_HEAD + '<cuelists>\n<cuelist label="Big"><cues>\n')
    # Ten cues to a whole number: 1.0 to 1.9, 2.0 ...
    for cue in range(count):
        out.write('<cue number="%d.%d" />\n' % (cue // 10 + 1, cue % 10))
    out.write('</cues></cuelist>\n</cuelists>\n' + TAIL)


def modes(out, count):
    out.write('<?xml version="1.0" ?>\n<personalities>\n<manufacturer label="Many Modes">\n')
    for model in range((count + 99) // 100):
        out.write('<model label="Dimmer %d" class="Dimmer"><part attribute="Dimmer"><range function="Dimmer" '
                  'offset="0">0,255</range></part>\n' % (model + 1))
        for mode in range(min(100, count - 100 * model)):
            out.write('<mode label="Mode %d" />\n' % (mode + 1))
        out.write('</model>\n')
    out.write('</manufacturer>\n</personalities>\n')


COUNTED = {'actions': actions, 'plaincues': plaincues, 'modes': modes}


def main():
    shape, megabytes, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    if shape in COUNTED:
        with open(path, 'w', encoding='ascii', newline='\n') as out:
            COUNTED[shape](out, int(megabytes))
        return
    size = int(megabytes * 1024 * 1024)
    with open(path, 'w', encoding='ascii', newline='\n') as out:
        out.write(HEAD)
        {'cues': cues, 'notes': notes}[shape](out, size)
        out.write('</show>\n')


if __name__ == '__main__':
    main()
