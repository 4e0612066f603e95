#!/usr/bin/env python3
"""Writes the factory MIDI maps the desk ships, one file per map:

    make-midimaps.py [OUTPUT_FOLDER]

The folder defaults to resources/midimaps beside this script. The maps are
generic, for any controller that sends on MIDI channel 1 (channel 0 in the
files):

- "Generic 8 Faders": controller changes 1 to 8 set the intensity of
  playback faders 1 to 8.
- "Generic 8 Buttons": notes 36 to 43 press and release the first button of
  the eight playbacks the button-bank dashboard shows; every press and
  release is echoed as the same note, so a pad with a light shows that it is
  held.

Running the script again gives the same bytes.
"""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

CHANNEL = 0
NOTE_ON = 9
CONTROL_CHANGE = 11


def key(message, index):
    return "Channel %d - Message %d - Index %d" % (CHANNEL, message, index)


def identifier(number):
    return "" if number == 0 else " identifier=\"0x%X\"" % number


def action(label, message, index, tasks):
    lines = ["      <action label=%s>" % quoteattr(label),
             "        <trigger type=\"Message\" flank=\"Change\">%s</trigger>" % escape(key(message, index)),
             "        <tasks>"]
    lines += ["          " + task for task in tasks]
    lines += ["        </tasks>", "      </action>"]
    return lines


def document(label, list_label, actions):
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
             "<show>",
             "  <midimaps>",
             "    <midimap label=%s>" % quoteattr(label),
             "     <actionlist enabled=\"true\" label=%s source=\"MIDI\">" % quoteattr(list_label)]
    for block in actions:
        lines += block
    lines += ["     </actionlist>", "    </midimap>", "  </midimaps>", "</show>", ""]
    return "\n".join(lines)


def faders():
    actions = []
    for n in range(8):
        tasks = ["<task type=\"Playback Fader\"%s feature=\"Intensity\" function=\"Control\" />"
                 % identifier(n)]
        actions.append(action("Fader %d" % (n + 1), CONTROL_CHANGE, n + 1, tasks))
    return document("Generic 8 Faders", "Faders", actions)


def buttons():
    actions = []
    for n in range(8):
        note = 36 + n
        tasks = ["<task type=\"Dashboard Playback Button\"%s feature=\"ButtonPrimair\" function=\"Control\" />"
                 % identifier(n),
                 "<task type=\"MIDI\" feature=\"Send\" function=\"Control\">"
                 "<argument type=\"MIDI Address\">%s</argument></task>" % escape(key(NOTE_ON, note))]
        actions.append(action("Button %d" % (n + 1), NOTE_ON, note, tasks))
    return document("Generic 8 Buttons", "Buttons", actions)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "midimaps")
    os.makedirs(folder, exist_ok=True)
    for name, text in (("generic-faders.xml", faders()), ("generic-buttons.xml", buttons())):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
