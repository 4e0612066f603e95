"""A show of 70 universes (the most a show holds) for 17 simulated Tessors,
four universes each on ports A to D, and a Brendix2 with the last two on
ports A and B, at 10.77.1.1 .. 10.77.1.18 of the network controller_network
builds. A show head on each universe, at a start address of its own, is lit
full by a background fader; every universe can also go out as Art-Net to
the desk's own loopback. Used by the test controller_show and the benchmark
desk-controllers-show-cpu.py."""
import socket
import struct

UNIVERSES = 70
TESSORS = 17
PORTS = "ABCD"
HEAD_CHANNELS = 18
DIMMER_OFFSET = 5  # the show head's dimmer channel, from its first
ARTNET_PORT = 6454


def controller_address(index):
    return "10.77.1.%d" % (index + 1)


def placement(universe):
    """Universe 1..70: (controller index, port letter)."""
    k = universe - 1
    if k < 4 * TESSORS:
        return k // 4, PORTS[k % 4]
    return TESSORS, PORTS[k - 4 * TESSORS]


def head_start(universe):
    """A start address of each universe's own, 1-based."""
    return 1 + (universe * 7) % (512 - HEAD_CHANNELS)


def show(artnet=True):
    patch, fixtures, targets, streams = "", "", "", ""
    for universe in range(1, UNIVERSES + 1):
        controller, port = placement(universe)
        patch += ('<universe label="Universe %d" vessa="%s:%s" artnet="%s" sacn="false" '
                  'ip="127.0.0.1" sub="%d" />\n' % (universe, controller_address(controller), port, "true" if artnet else "false", universe - 1))
        label = "Head %d" % universe
        fixtures += ('<fixture user="true" manufacturer="Test Played Show" model="Show Head" label="%s" '
                     'address="%d:%d" virtual_dimmer="false" />\n' % (label, universe, head_start(universe)))
        targets += "<target>%s</target>" % label
        streams += ('<stream><change attribute="Dimmer"><argument type="Float">1.0</argument></change>'
                    '</stream>')
    return ('<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n<universes>\n' + patch +
            "</universes>\n<fixtures>\n" + fixtures + "</fixtures>\n<groups />\n<palettes />\n<cuelists>\n"
            '<cuelist label="Show" repeat="Loop" precedence="LTP" chase="false" release_time="00-00-00-00">'
            "<targets>" + targets + '</targets><cues><cue number="1.0" condition="Halt" wait="00-00-00-00" '
            'delay="00-00-00-00" fade_in="00-00-00-00" fade_out="00-00-00-00">' + streams +
            "</cue></cues></cuelist>\n</cuelists>\n"
            '<playbacks><faders><bank label="F1"><playback index="0" level="1.000000" background="true">'
            'Show</playback></bank></faders><buttons><bank label="B1" /></buttons></playbacks>\n'
            "<actions /><patterns /><matrix />\n</show>\n")


def read_dmx(path):
    """The simulator's file: {(controller, universe): levels}."""
    frames = {}
    try:
        with open(path) as f:
            for line in f:
                controller, universe, _count, levels = line.split()
                frames[(int(controller), int(universe))] = bytes.fromhex(levels)
    except FileNotFoundError:
        pass
    return frames


class ArtNetWire:
    """Art-Net output packets to UDP 6454 on the desk's loopback, off the
    wire (the desk's own sockets stay as they are): the last frame of each
    universe."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_PACKET, socket.SOCK_DGRAM, socket.htons(0x0800))
        self.socket.bind(("lo", 0x0800))
        self.socket.setblocking(False)
        self.frames = {}

    def read(self):
        while True:
            try:
                packet = self.socket.recv(2048)
            except BlockingIOError:
                return
            header = (packet[0] & 15) * 4
            if packet[9] != 17 or len(packet) < header + 8:
                continue
            destination = struct.unpack("!H", packet[header + 2:header + 4])[0]
            payload = packet[header + 8:]
            if destination != ARTNET_PORT or payload[:8] != b"Art-Net\0" or payload[8:10] != b"\x00\x50":
                continue
            universe = payload[14] | (payload[15] << 8)
            length = struct.unpack("!H", payload[16:18])[0]
            self.frames[universe] = payload[18:18 + length].ljust(512, b"\0")


def compare(frames, wire):
    """The universes whose frames do not hold the show's levels, described."""
    faults = []
    for universe in range(1, UNIVERSES + 1):
        controller, port = placement(universe)
        levels = frames.get((controller, PORTS.index(port)))
        if levels is None:
            faults.append("universe %d: nothing at %s:%s" % (universe, controller_address(controller), port))
            continue
        dimmer = head_start(universe) - 1 + DIMMER_OFFSET
        if levels[dimmer] != 255:
            faults.append("universe %d: channel %d is %d at %s:%s" %
                          (universe, dimmer + 1, levels[dimmer], controller_address(controller), port))
        artnet = wire.get(universe - 1)
        if artnet is None:
            faults.append("universe %d: no Art-Net" % universe)
        elif artnet != levels:
            differ = [i + 1 for i in range(512) if artnet[i] != levels[i]]
            faults.append("universe %d: %s:%s differs from Art-Net at channels %s" %
                          (universe, controller_address(controller), port, differ[:8]))
    return faults




def simulator_arguments(dmx_file):
    """The controller simulator's arguments for the show's controllers, and
    their addresses."""
    arguments = ["--broadcast", "10.77.255.255", "--broadcast", "255.255.255.255", "--dmx", dmx_file]
    addresses = []
    for index in range(TESSORS + 1):
        label, model = ("Tessor", 6) if index < TESSORS else ("Brendix2", 7)
        addresses.append(controller_address(index))
        arguments += ["--controller", "label=%s,model=%d,name=C%d,address=%s" %
                      (label, model, index + 1, addresses[-1])]
    return arguments, addresses
