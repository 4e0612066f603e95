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
        that many modes in all, a hundred to a model;
    make_big_show.py partmodes <count> <path>
        the same, each mode with a dimmer part of its own;
    make_big_show.py show <megabytes> <path>
        a show of what makes a real show big, until the file has about that
        size: 512 fixtures (moving spots and RGB pars) on 16 universes, 256
        groups, 256 palettes of 256 streams, 64 actionlists of actions with a
        few tasks each, and cuelists of 64 targets whose cues hold a stream
        for each with levels, colours, positions and palette references;
    make_big_show.py palettes <megabytes> <path>
        the patch of the full show and its 256 palettes of 256 streams,
        each stream with as many changes as make the size;
    make_big_show.py tasks <megabytes> <path>
        64 actionlists of actions of 256 DMX tasks each, until the file
        has about that size;
    make_big_show.py streamcues <count> <path>
        one cuelist of 4 targets and that many cues, each with a stream of
        a dimmer and a colour change for every target and an action of a
        task.
The shows are read-only, so that a closing desk does not write them back.
"""
import sys

HEAD = '<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n'
READ_ONLY_HEAD = '<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39" readonly="True">\n'
# The last section of the shows of a count: the line it logs says the show is read.
TAIL = '<palettes><palette label="Last" /></palettes>\n</show>\n'


def write_blocks(out, size, block, written=0, most=None):
    """Writes block(1), block(2), ... until `written` and their sizes reach
    the size, or `most` blocks are written."""
    number = 0
    while written < size and (most is None or number < most):
        number += 1
        text = block(number)
        out.write(text)
        written += len(text)


def patch(out):
    out.write('<universes />\n<fixtures>\n')
    for i in range(8):
        out.write('<fixture user="false" manufacturer="Generic" model="RGB" mode="3 channel" label="Par %02d" address="1:%d" '
                  'virtual_dimmer="true" />\n' % (i + 1, 1 + 3 * i))
    out.write('</fixtures>\n')


def cues(out, size):
    patch(out)
    out.write('<cuelists>\n')

    def cuelist(number):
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
        return ''.join(lines)

    write_blocks(out, size, cuelist)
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


def partmodes(out, count):
    out.write('<?xml version="1.0" ?>\n<personalities>\n<manufacturer label="Many Modes">\n')
    for model in range((count + 99) // 100):
        out.write('<model label="Dimmer %d" class="Dimmer">\n' % (model + 1))
        for mode in range(min(100, count - 100 * model)):
            out.write('<mode label="Mode %d"><part attribute="Dimmer"><range function="Dimmer" offset="%d">0,255'
                      '</range></part></mode>\n' % (mode + 1, mode % 4))
        out.write('</model>\n')
    out.write('</manufacturer>\n</personalities>\n')


SPOTS = 256


def fixture_label(i):
    return ('Spot %03d' % (i + 1)) if i < SPOTS else ('Par %03d' % (i - SPOTS + 1))


def full_patch(out):
    # 256 spots of 14 channels, 32 to a universe, then 256 RGB pars of 3,
    # 128 to a universe: 12 universes in all.
    out.write('<universes />\n<fixtures>\n')
    for i in range(SPOTS):
        out.write('<fixture user="false" manufacturer="Quillon Lumen" model="Spot 300" mode="Standard" '
                  'label="%s" address="%d:%d" />\n' % (fixture_label(i), 1 + i // 32, 1 + 16 * (i % 32)))
    for i in range(256):
        out.write('<fixture user="false" manufacturer="Generic" model="RGB" mode="3 channel" label="%s" '
                  'address="%d:%d" virtual_dimmer="true" />\n'
                  % (fixture_label(SPOTS + i), 9 + i // 128, 1 + 3 * (i % 128)))
    out.write('</fixtures>\n')


def spot_changes(seed):
    return ('<change attribute="Dimmer"><argument type="Float">0.%02d</argument></change>'
            '<change attribute="Position"><argument type="Coordinate">0.%04d 0.%04d</argument></change>'
            '<change attribute="Colour RGB"><argument type="Colour">0x%02X%02X%02X</argument></change>'
            % (seed % 100, (seed * 37) % 10000, (seed * 91) % 10000, seed % 256, (seed * 3) % 256, (seed * 7) % 256))


def par_changes(seed):
    return ('<change attribute="Dimmer"><argument type="Float">0.%02d</argument></change>'
            '<change attribute="Colour RGB"><argument type="Colour">0x%02X%02X%02X</argument></change>'
            % (seed % 100, seed % 256, (seed * 5) % 256, (seed * 11) % 256))


def full_show(out, size):
    # The sections in the order the desk writes them.
    full_patch(out)
    lines = ['<palettes>\n']
    for p in range(256):
        lines.append('<palette label="Palette %d" index="%d">' % (p + 1, p))
        for f in range(256):
            fixture = (p + f) % 512
            lines.append('<stream fixture="%s">%s</stream>' % (fixture_label(fixture), spot_changes(p * 256 + f)
                                                               if fixture < SPOTS else par_changes(p * 256 + f)))
        lines.append('</palette>\n')
    lines.append('</palettes>\n')
    actions = ['<actions>\n']
    for a in range(64):
        actions.append('<actionlist enabled="true" label="Actions %d" source="OSC">' % (a + 1))
        for n in range(200):
            actions.append('<action label="Action %d"><tasks>'
                           '<task type="Programmer" feature="Clear" function="Set" />'
                           '<task type="DMX" feature="Set Value" function="Set"><argument type="DmxAddress">%d:%d'
                           '</argument><argument type="Unsigned">%d</argument></task>'
                           '</tasks></action>' % (n + 1, 1 + n % 12, 1 + n, n % 256))
        actions.append('</actionlist>\n')
    actions.append('</actions>\n')
    # The last group has no index: the line that says it was skipped, at
    # the end of the load, says the show is read.
    groups = ['<groups>\n']
    for g in range(256):
        groups.append('<group label="Group %d" index="%d">' % (g + 1, g))
        groups += ['<member>%s</member>' % fixture_label((g * 17 + m) % 512) for m in range(32)]
        groups.append('</group>\n')
    groups.append('<group label="Last" />\n</groups>\n')
    text = ''.join(lines)
    out.write(text)
    written = len(text) + sum(len(t) for t in actions) + sum(len(t) for t in groups)
    out.write('<cuelists>\n')

    def cuelist(number):
        first = ((number - 1) * 64) % 512
        lines = ['<cuelist label="List %d" repeat="Loop" precedence="LTP"><targets>' % number]
        lines += ['<target>%s</target>' % fixture_label((first + t) % 512) for t in range(64)]
        lines.append('</targets><cues>\n')
        for cue in range(100):
            lines.append('<cue number="%d.0" label="Cue %d" condition="Go" wait="00-00-00-00" '
                         'delay="00-00-00-00" fade_in="00-00-03-00" fade_out="00-00-03-00">' % (cue + 1, cue + 1))
            for t in range(64):
                fixture = (first + t) % 512
                seed = number * 10007 + cue * 64 + t
                if t % 4 == 3:
                    lines.append('<stream><change attribute="Dimmer"><argument type="Float">0.%02d</argument>'
                                 '</change><change attribute="Colour RGB" palette="%d" /></stream>'
                                 % (seed % 100, seed % 256))
                else:
                    lines.append('<stream>%s</stream>' % (spot_changes(seed) if fixture < SPOTS else
                                                          par_changes(seed)))
            lines.append('</cue>\n')
        lines.append('</cues></cuelist>\n')
        return ''.join(lines)

    write_blocks(out, size, cuelist, written)
    out.write('</cuelists>\n' + ''.join(actions) + ''.join(groups))


def palettes(out, size):
    full_patch(out)
    # A change of either kind is about 100 bytes.
    per_stream = max(1, min(256, size // (256 * 256 * 100)))
    out.write('<palettes>\n')
    for p in range(256):
        lines = ['<palette label="Palette %d" index="%d">' % (p + 1, p)]
        for f in range(256):
            lines.append('<stream fixture="%s">' % fixture_label((p + f) % 512))
            for c in range(per_stream):
                seed = (p * 256 + f) * 256 + c
                lines.append('<change attribute="Dimmer"><argument type="Float">0.%02d</argument></change>'
                             if c % 2 == 0 else
                             '<change attribute="Colour RGB"><argument type="Colour">0x%02X%02X%02X</argument>'
                             '</change>' % (seed % 256, (seed * 5) % 256, (seed * 11) % 256))
            lines.append('</stream>')
        lines.append('</palette>\n')
        out.write(''.join(lines))
    out.write('<palette label="Last" />\n</palettes>\n')


def tasks(out, size):
    out.write('<actions>\n')

    def actionlist(number):
        lines = ['<actionlist enabled="true" label="Actions %d" source="OSC">' % number]
        for n in range(size // (64 * 256 * 110) + 1):
            lines.append('<action label="Action %d"><tasks>' % (n + 1))
            lines += ['<task type="DMX" feature="Set Value" function="Set"><argument type="DmxAddress">%d:%d'
                      '</argument><argument type="Unsigned">%d</argument></task>' % (1 + t % 12, 1 + t, t)
                      for t in range(256)]
            lines.append('</tasks></action>')
        lines.append('</actionlist>\n')
        return ''.join(lines)

    write_blocks(out, size, actionlist, most=64)
    out.write('</actions>\n<palettes><palette label="Last" /></palettes>\n')


def streamcues(out, count):
    out.write(READ_ONLY_HEAD + '<universes />\n<fixtures>\n')
    for i in range(4):
        out.write('<fixture user="false" manufacturer="Generic" model="RGB" mode="3 channel" label="Par %02d" '
                  'address="1:%d" virtual_dimmer="true" />\n' % (i + 1, 1 + 3 * i))
    out.write('</fixtures>\n<cuelists>\n<cuelist label="Big"><targets>')
    out.write(''.join('<target>Par %02d</target>' % (i + 1) for i in range(4)))
    out.write('</targets><cues>\n')
    for cue in range(count):
        out.write('<cue number="%d.%d" label="Cue %d">' % (cue // 10 + 1, cue % 10, cue + 1))
        out.write(''.join('<stream>%s</stream>' % par_changes(cue * 4 + i) for i in range(4)))
        out.write('<action label="Cue %d"><tasks><task type="Programmer" feature="Clear" function="Set" />'
                  '</tasks></action></cue>\n' % (cue + 1))
    out.write('</cues></cuelist>\n</cuelists>\n' + TAIL)


COUNTED = {'actions': actions, 'plaincues': plaincues, 'modes': modes, 'partmodes': partmodes, 'streamcues': streamcues}


def main():
    shape, megabytes, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    if shape in COUNTED:
        with open(path, 'w', encoding='ascii', newline='\n') as out:
            COUNTED[shape](out, int(megabytes))
        return
    size = int(megabytes * 1024 * 1024)
    with open(path, 'w', encoding='ascii', newline='\n') as out:
        out.write(HEAD)
        {'cues': cues, 'notes': notes, 'show': full_show, 'palettes': palettes, 'tasks': tasks}[shape](out, size)
        out.write('</show>\n')


if __name__ == '__main__':
    main()
