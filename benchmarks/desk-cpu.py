#!/usr/bin/env python3
"""The whole desk on the full rig: CPU share, resident memory and packets on the wire.

Starts the built desk program in a private network namespace (only loopback,
multicast routed to it) with SDL's dummy video and audio drivers, on a home
and data folder of its own holding a show this script writes: 64 universes,
each sending Art-Net to 127.0.0.1 and sACN, with 4 moving heads ("Rig Head")
and 4 pixel bars of 6 cells ("Rig Bar") apiece, 512 fixtures in all; group 1
holds the heads and group 2 the cells, palette 1 the heads' dimmer, position,
colour and a circle, palette 2 the cells' dimmer, colour, a dimmer sinus and a
rainbow.

Three measurements of --seconds each (20 by default), after --settle seconds:
  at rest     the show loaded, the programmer empty;
  programmed  both palettes loaded into the programmer the way a remote
              surface does it, through the desk's built-in OSC mapping on
              port 8000: "/groups/button1" selects the heads,
              "/palettes/button1" loads their palette, "/groups/button1"
              again lets them go; then the same for group and palette 2;
  played      a second desk on a second show, the way a saved show holds it:
              64 universes of 4 moving heads ("Show Head", 18 channels with
              16-bit pan and tilt) running a circle and 4 LED bars of 8 RGBW
              cells ("Show Bar") running a rainbow, all from one cue of one
              cuelist on a fader playback that starts in the background.
Each is measured --runs times (3 by default), each run on a desk of its own.
For each it prints the desk's CPU share of one core from /proc/PID/stat (the
median over the runs, and every run), its threads' shares from
/proc/PID/task/*/stat and their wakes a second (the times each waited, from
/proc/PID/task/*/status) and its resident memory from /proc/PID/status, all
over --seconds with nothing watching the wire; then, over --capture-seconds
more, the Art-Net and sACN packets per universe per second that a second
process, tshark, captures on loopback and reads through Wireshark's
dissectors, how many universes changed their bytes meanwhile, and the desk's
CPU share while captured. A capture on loopback makes the kernel copy every
datagram to it on the sending thread: 0.7 to 1.1 points of a core on this
rig's 5,120 datagrams a second, which is why the desk's own share is taken
without it.

Goals: at most 1.5 % of one core at rest, at most 8 % programmed, at most 5 %
and 100 MiB resident played.

Run by hand after building the desk (taskset keeps it off the first cores):
  taskset -c 2-7 ninja -C build -j2 Stagorin
  taskset -c 2-7 python3 benchmarks/desk-cpu.py [--program build/programs/Stagorin]
      [--states rest,programmed,played] [--runs 3]
Needs unshare (util-linux), ip (iproute2) and tshark.
"""

import argparse
import collections
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
PERSONALITY = SOURCE / "tests" / "data" / "personalities" / "Test Units B.xml"
MANUFACTURER = "Test Units B"
PLAYED_PERSONALITY = SOURCE / "tests" / "data" / "personalities" / "Test Played Show.xml"
PLAYED_MANUFACTURER = "Test Played Show"
PLAYED_HEAD_CHANNELS = 18
PLAYED_CELLS = 8
PLAYED_BAR_CHANNELS = 4 * PLAYED_CELLS
UNIVERSES = 64
HEADS_PER_UNIVERSE = 4
BARS_PER_UNIVERSE = 4
HEAD_CHANNELS = 24
BAR_CHANNELS = 24
BAR_CELLS = 6
OSC_PORT = 8000
GOAL_REST = 1.5
GOAL_PROGRAMMED = 8.0
GOAL_PLAYED = 5.0
GOAL_PLAYED_MIB = 100.0
# A measurement ends early when the desk's resident memory passes this.
MEMORY_LIMIT_MIB = 4096
# The head's dimmer is its sixth channel ("Control" at offset 5).
HEAD_DIMMER_OFFSET = 5


# --------------------------------------------------------------------------
# The show


def colour_text(red, green, blue):
    """A colour value as the show stores it: "rgbcwau" and seven bytes."""
    return "rgbcwau" + "".join("%02X" % b for b in (red, green, blue, 0, 0, 0, 0))


def argument(kind, text):
    return '<argument type="%s">%s</argument>' % (kind, text)


def effect(shape, speed, size, offset=0.0):
    return ('<argument type="Shape"><algorithm>%s</algorithm><speed>%.2f</speed><size>%.2f</size>'
            "<offset>%.2f</offset></argument>" % (shape, speed, size, offset))


def change(attribute, value):
    return '<change attribute="%s">%s</change>' % (attribute, value)


def rig_show():
    """The show's text and the count of fixtures."""
    amber = colour_text(0xFF, 0x80, 0x00)
    universes = []
    fixtures = []
    heads = []
    cells = []
    for universe in range(UNIVERSES):
        universes.append(
            '<universe label="Universe %d" master="false" vessa="-" artnet="true" sacn="true" '
            'sacn_universe="%d" ip="127.0.0.1" sub="%d" />' % (universe + 1, universe + 1, universe))
        start = 1
        for head in range(HEADS_PER_UNIVERSE):
            label = "Head %d.%d" % (universe + 1, head + 1)
            fixtures.append(
                '<fixture user="true" manufacturer="%s" model="Rig Head" label="%s" address="%d:%d" '
                'virtual_dimmer="false" />' % (MANUFACTURER, label, universe + 1, start))
            heads.append(label)
            start += HEAD_CHANNELS
        for bar in range(BARS_PER_UNIVERSE):
            label = "Bar %d.%d" % (universe + 1, bar + 1)
            # The cells dim through their colour.
            fixtures.append(
                '<fixture user="true" manufacturer="%s" model="Rig Bar" mode="%d Cells" label="%s" '
                'address="%d:%d" virtual_dimmer="true" />' % (MANUFACTURER, BAR_CELLS, label, universe + 1, start))
            cells.extend("%s - [%02d]" % (label, cell + 1) for cell in range(BAR_CELLS))
            start += BAR_CHANNELS

    def group(index, label, members):
        return '<group label="%s" index="%d">%s</group>' % (
            label, index, "".join('<member label="%s" />' % member for member in members))

    # A palette's first stream serves every selected item it has no stream of.
    head_palette = '<palette label="Heads" index="0"><stream fixture="%s">%s%s%s%s</stream></palette>' % (
        heads[0],
        change("Dimmer", argument("Float", "0.8")),
        change("Position", argument("Coordinate", "0.5 0.5")),
        change("Shape", effect("Circle", 0.6, 0.5)),
        change("Colour RGB", argument("Colour", amber)))
    cell_palette = '<palette label="Cells" index="1"><stream fixture="%s">%s%s%s%s</stream></palette>' % (
        cells[0],
        change("Dimmer", argument("Float", "0.6")),
        change("Intensity FX", effect("Sinus", 0.3, 0.4)),
        change("Colour RGB", argument("Colour", amber)),
        change("Colour Mix FX", effect("Rainbow", 0.2, 1.0)))
    text = ('<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n'
            "<universes>\n%s\n</universes>\n<fixtures>\n%s\n</fixtures>\n"
            "<groups>\n%s\n%s\n</groups>\n<palettes>\n%s\n%s\n</palettes>\n"
            "<cuelists /><playbacks /><actions /><patterns /><matrix />\n</show>\n"
            % ("\n".join(universes), "\n".join(fixtures), group(0, "Heads", heads), group(1, "Cells", cells),
               head_palette, cell_palette))
    return text, len(fixtures), len(heads), len(cells)


def played_show(universes=UNIVERSES):
    """The played show's text: one cue on a background fader playback moves every fixture."""
    amber = colour_text(0xFF, 0x80, 0x00)
    patch = []
    fixtures = []
    targets = []
    streams = []
    for universe in range(universes):
        patch.append(
            '<universe label="Universe %d" master="false" vessa="-" artnet="true" sacn="true" '
            'sacn_universe="%d" ip="127.0.0.1" sub="%d" />' % (universe + 1, universe + 1, universe))
        start = 1
        for head in range(HEADS_PER_UNIVERSE):
            label = "Head %d.%d" % (universe + 1, head + 1)
            fixtures.append(
                '<fixture user="true" manufacturer="%s" model="Show Head" label="%s" address="%d:%d" '
                'virtual_dimmer="false" />' % (PLAYED_MANUFACTURER, label, universe + 1, start))
            targets.append(label)
            # The heads run their circles a quarter apart.
            streams.append(change("Dimmer", argument("Float", "1.0")) +
                           change("Position", argument("Coordinate", "0.5 0.5")) +
                           change("Colour RGB", argument("Colour", amber)) +
                           change("Shape", effect("Circle", 0.6, 0.5, head / 4.0)))
            start += PLAYED_HEAD_CHANNELS
        for bar in range(BARS_PER_UNIVERSE):
            label = "Bar %d.%d" % (universe + 1, bar + 1)
            fixtures.append(
                '<fixture user="true" manufacturer="%s" model="Show Bar" mode="%d Cells" label="%s" '
                'address="%d:%d" virtual_dimmer="true" />'
                % (PLAYED_MANUFACTURER, PLAYED_CELLS, label, universe + 1, start))
            for cell in range(PLAYED_CELLS):
                targets.append("%s - [%02d]" % (label, cell + 1))
                # The rainbow runs along the bar.
                streams.append(change("Dimmer", argument("Float", "1.0")) +
                               change("Colour RGB", argument("Colour", amber)) +
                               change("Colour Mix FX", effect("Rainbow", 0.2, 1.0, cell / float(PLAYED_CELLS))))
            start += PLAYED_BAR_CHANNELS
    cuelist = ('<cuelist label="Show" repeat="Loop" precedence="LTP" chase="false" release_time="00-00-00-00">'
               "<targets>%s</targets><cues><cue number=\"1.0\" condition=\"Halt\" wait=\"00-00-00-00\" "
               'delay="00-00-00-00" fade_in="00-00-00-00" fade_out="00-00-00-00">%s</cue></cues></cuelist>'
               % ("".join("<target>%s</target>" % target for target in targets),
                  "".join("<stream>%s</stream>" % stream for stream in streams)))
    playbacks = ('<playbacks><faders><bank label="F1"><playback index="0" level="1.000000" background="true">'
                 'Show</playback></bank></faders><buttons><bank label="B1" /></buttons></playbacks>')
    return ('<?xml version="1.0" ?>\n<show application="Stagorin" version="1.4.39">\n'
            "<universes>\n%s\n</universes>\n<fixtures>\n%s\n</fixtures>\n<groups />\n<palettes />\n"
            "<cuelists>\n%s\n</cuelists>\n%s\n<actions /><patterns /><matrix />\n</show>\n"
            % ("\n".join(patch), "\n".join(fixtures), cuelist, playbacks))


# --------------------------------------------------------------------------
# The process and the wire


def cpu_seconds(pid):
    """User and system time of the process, its threads included."""
    with open("/proc/%d/stat" % pid) as stat:
        # The fields after the name, which sits in parentheses and may hold blanks.
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime and stime (fields 14 and 15)
    return ticks / os.sysconf("SC_CLK_TCK")


def thread_seconds(pid):
    """CPU seconds by thread name, threads of one name added up."""
    seconds = collections.Counter()
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            text = (task / "stat").read_text()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        seconds[name] += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return seconds


def thread_wakes(pid):
    """Times each thread gave up its core to wait (its wakes), by thread name, threads of one name added up."""
    wakes = collections.Counter()
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            name = (task / "comm").read_text().strip()
            status = (task / "status").read_text()
        except OSError:
            continue
        for line in status.splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                wakes[name] += int(line.split()[1])
    return wakes


def memory_kib(pid, name):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


class Capture:
    """A tshark on loopback writing Art-Net and sACN into a file."""

    def __init__(self, folder, name):
        self.file = folder / (name + ".pcap")
        self.log = folder / (name + ".tshark.log")
        with open(self.log, "w") as log:
            # Only the headers up to the universe numbers are kept.
            self.process = subprocess.Popen(
                ["tshark", "-q", "-i", "lo", "-s", "256", "-F", "pcap", "-f", "udp port 6454 or udp port 5568",
                 "-w", str(self.file)], stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while "Capturing on" not in self.log.read_text():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise SystemExit("tshark did not start: " + self.log.read_text())
            time.sleep(0.05)
        time.sleep(0.2)

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        self.process.wait(timeout=60)

    def universes(self):
        """Packets per (protocol, universe), read through Wireshark's dissectors,
        and the seconds from the first packet captured to the last."""
        out = subprocess.run(
            # Debian's dissectors read E1.31 on port 5568 only with these.
            ["tshark", "-r", str(self.file), "-o", "acn.dmx_enable:TRUE", "--enable-heuristic", "acn",
             "-T", "fields", "-E", "separator=,", "-e", "frame.time_epoch", "-e", "udp.dstport",
             "-e", "artnet.output.universe", "-e", "acn.dmx.universe"],
            check=True, capture_output=True, text=True).stdout
        counts = collections.Counter()
        first = last = None
        for line in out.splitlines():
            stamp, port, artnet, sacn = (line.split(",") + ["", "", "", ""])[:4]
            if stamp:
                first = float(stamp) if first is None else min(first, float(stamp))
                last = float(stamp) if last is None else max(last, float(stamp))
            if port == "6454" and artnet:
                counts[("Art-Net", int(artnet))] += 1
            elif port == "5568" and sacn:
                counts[("sACN", int(sacn))] += 1
        return counts, (last - first if first is not None else 0.0)

    def artdmx(self):
        """Each ArtDmx packet in the file as (universe byte, data bytes kept)."""
        with open(self.file, "rb") as pcap:
            header = pcap.read(24)
            if len(header) < 24:
                return
            endian = "<" if header[:4] == b"\xd4\xc3\xb2\xa1" else ">"
            while True:
                record = pcap.read(16)
                if len(record) < 16:
                    break
                included = struct.unpack(endian + "IIII", record)[2]
                frame = pcap.read(included)
                # Ethernet, IPv4 without options, UDP, then the ArtDmx packet.
                payload = frame[14 + 20 + 8:]
                if payload[:8] == b"Art-Net\x00" and payload[8:10] == b"\x00\x50" and len(payload) > 18 + 100:
                    yield payload[14], payload[18:]

    def changing_universes(self):
        """How many Art-Net universes sent more than one set of bytes."""
        seen = collections.defaultdict(set)
        for universe, data in self.artdmx():
            if len(seen[universe]) < 2:
                seen[universe].add(data)
        return sum(1 for values in seen.values() if len(values) > 1)

    def head_dimmers(self):
        """The dimmer byte of every head in the last Art-Net packet of each universe (read from the file)."""
        last = {}
        for universe, data in self.artdmx():
            last[universe] = data
        dimmers = []
        lit_cells = 0
        for data in last.values():
            for head in range(HEADS_PER_UNIVERSE):
                offset = head * HEAD_CHANNELS + HEAD_DIMMER_OFFSET
                if offset < len(data):
                    dimmers.append(data[offset])
            bars = data[HEADS_PER_UNIVERSE * HEAD_CHANNELS:][:BARS_PER_UNIVERSE * BAR_CHANNELS]
            cell_channels = BAR_CHANNELS // BAR_CELLS
            lit_cells += sum(1 for cell in range(0, len(bars), cell_channels) if any(bars[cell:cell + cell_channels]))
        return dimmers, lit_cells


def osc_message(address, value):
    def padded(data):
        return data + b"\x00" * (4 - len(data) % 4)
    return padded(address.encode()) + padded(b",f") + struct.pack(">f", value)


def press(address):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        sender.sendto(osc_message(address, 1.0), ("127.0.0.1", OSC_PORT))
        time.sleep(0.3)
        sender.sendto(osc_message(address, 0.0), ("127.0.0.1", OSC_PORT))
        time.sleep(0.7)


def wait_for_last_universe(desk, seconds=120):
    """True once an ArtDmx packet of the last universe was seen on loopback."""
    # Art-Net's SubUni byte sits 14 bytes into the payload, after the 8 of the UDP header.
    waiter = subprocess.Popen(
        ["tshark", "-q", "-i", "lo", "-c", "1", "-a", "duration:%d" % seconds,
         "-f", "udp dst port 6454 and udp[22] = %d" % (UNIVERSES - 1)],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    _, errors = waiter.communicate()
    return desk.poll() is None and "1 packet captured" in errors


def measure(pid, seconds, capture_seconds, folder, name):
    """The desk's own figures over `seconds`, then the wire's over `capture_seconds`."""
    rss0 = memory_kib(pid, "VmRSS")
    threads0 = thread_seconds(pid)
    wakes0 = thread_wakes(pid)
    wall0, cpu0 = time.monotonic(), cpu_seconds(pid)
    # Sampled every second so that a desk whose memory runs away is stopped
    # before it takes the machine's.
    stopped = False
    while time.monotonic() - wall0 < seconds:
        time.sleep(min(1.0, max(0.0, seconds - (time.monotonic() - wall0))))
        if memory_kib(pid, "VmRSS") > MEMORY_LIMIT_MIB * 1024:
            stopped = True
            break
    wall1, cpu1 = time.monotonic(), cpu_seconds(pid)
    threads1 = thread_seconds(pid)
    wakes1 = thread_wakes(pid)
    rss = memory_kib(pid, "VmRSS")
    hwm = memory_kib(pid, "VmHWM")
    capture = Capture(folder, name)
    captured0, captured_cpu0 = time.monotonic(), cpu_seconds(pid)
    if not stopped:
        time.sleep(capture_seconds)
    captured1, captured_cpu1 = time.monotonic(), cpu_seconds(pid)
    capture.stop()
    counts, span = capture.universes()
    wall = wall1 - wall0
    return {
        "cpu": 100.0 * (cpu1 - cpu0) / wall,
        "cpu_captured": 100.0 * (captured_cpu1 - captured_cpu0) / (captured1 - captured0),
        "rss": rss,
        "rss0": rss0,
        "stopped": stopped,
        "hwm": hwm,
        "threads": {name: 100.0 * (threads1[name] - threads0.get(name, 0.0)) / wall for name in threads1},
        "wakes": {name: (wakes1[name] - wakes0.get(name, 0)) / wall for name in wakes1},
        "wall": wall,
        "capture_wall": captured1 - captured0,
        "counts": counts,
        "span": span,
        "wire": capture.head_dimmers(),
        "changing": capture.changing_universes(),
        "load": load_text(),
    }


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2.0


def load_text():
    return "load %s" % " ".join(Path("/proc/loadavg").read_text().split()[:3])


def report(name, goal, runs, memory_goal_mib=None):
    """The median run's figures, and the CPU share and load of every run."""
    shares = [figures["cpu"] for figures in runs]
    figures = sorted(runs, key=lambda run: run["cpu"])[len(runs) // 2]
    counts = figures["counts"]
    wall = figures["wall"]
    captured = figures["capture_wall"]
    # The rate over the span the capture itself saw: tshark starts before
    # and stops after the window the desk's share is read over.
    span = figures["span"]
    print("%-10s CPU %5.2f %% of one core, median of %d (goal at most %.1f %%: %s); runs: %s"
          % (name, median(shares), len(runs), goal, "met" if median(shares) <= goal else "MISSED",
             ", ".join("%.2f %% (%s)" % (run["cpu"], run["load"]) for run in runs)))
    resident = median([run["rss"] for run in runs]) / 1024.0
    print("           resident %.1f MiB at the end, median%s (median run: %.1f MiB at the start, peak %.1f MiB)"
          % (resident, "" if memory_goal_mib is None else " (goal at most %.0f MiB: %s)"
             % (memory_goal_mib, "met" if resident <= memory_goal_mib else "MISSED"),
             figures["rss0"] / 1024.0, figures["hwm"] / 1024.0))
    if figures["stopped"]:
        print("           STOPPED after %.1f s: resident memory passed %d MiB" % (wall, MEMORY_LIMIT_MIB))
    print("           resident memory grew %.1f MiB/s over the measurement"
          % ((figures["rss"] - figures["rss0"]) / 1024.0 / wall))
    busy = sorted(((share, thread) for thread, share in figures["threads"].items() if share >= 0.1), reverse=True)
    print("           by thread: " + (", ".join("%s %.1f %%" % (thread, share) for share, thread in busy) or "-"))
    waking = sorted(((rate, thread) for thread, rate in figures["wakes"].items() if rate >= 0.5), reverse=True)
    print("           wakes a second by thread: " +
          (", ".join("%s %.1f" % (thread, rate) for rate, thread in waking) or "-"))
    print("           while tshark captured the wire for %.0f s after it: CPU %.2f %% of one core, median %.2f %%"
          % (captured, figures["cpu_captured"], median([run["cpu_captured"] for run in runs])))
    # Art-Net numbers the show's universes from 0 (their "sub"), sACN from 1.
    for protocol, first in (("Art-Net", 0), ("sACN", 1)):
        rates = [counts.get((protocol, first + u), 0) / span if span > 0 else 0.0 for u in range(UNIVERSES)]
        seen = sum(1 for rate in rates if rate > 0)
        print("           %-7s %2d of %d universes on the wire; packets per universe per second: "
              "min %.1f, mean %.1f, max %.1f" % (protocol, seen, UNIVERSES, min(rates), sum(rates) / len(rates),
                                                 max(rates)))
    print("           Art-Net universes whose bytes changed while captured: %d of %d"
          % (figures["changing"], UNIVERSES))


def desk_log(data):
    text = ""
    for path in sorted((data / "Logs").glob("*")):
        if path.is_file():
            text += path.read_text(errors="replace")
    return text


def start_desk(program, home, show, personalities):
    """The desk on its own home holding the show; returns it once its last universe is on the wire."""
    data = home / "data" / "Quorvix" / "Stagorin"
    user = home / "data" / "Quorvix" / "Common" / "Personalities" / "User"
    data.mkdir(parents=True)
    user.mkdir(parents=True)
    for personality in personalities:
        shutil.copy(personality, user / personality.name)
    (data / "show01.xml").write_text(show)
    environment = {
        "HOME": str(home), "XDG_DATA_HOME": str(home / "data"), "XDG_CACHE_HOME": str(home / "cache"),
        "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin",
    }
    with open(home / "desk.out", "w") as out:
        desk = subprocess.Popen([str(program)], env=environment, stdout=out, stderr=subprocess.STDOUT,
                                cwd=str(home))
    # The engine thread reads the show after start-up: the last universe on
    # the wire says the show is in.
    if not wait_for_last_universe(desk):
        stop_desk(desk)
        raise SystemExit("The show's last universe never reached the wire:\n" +
                         (home / "desk.out").read_text() + desk_log(data))
    # A copy of the program without its resources beside it runs without
    # fonts, skin or glyphs and draws far less than the desk an operator
    # sees: its share would say nothing.
    if re.search(r"Resources Shared path: *$", desk_log(data), re.MULTILINE):
        stop_desk(desk)
        raise SystemExit("The desk found no resources: give a program in its build tree, or a copy "
                         "with its resources folder beside it")
    return desk, data


def stop_desk(desk):
    if desk.poll() is None:
        desk.send_signal(signal.SIGTERM)
        try:
            desk.wait(timeout=60)
        except subprocess.TimeoutExpired:
            desk.kill()
            desk.wait()


def run_rig(program, args, folder):
    """One desk on the rig: at rest, then programmed over OSC."""
    show, _, _, _ = rig_show()
    desk, data = start_desk(program, folder, show, [PERSONALITY])
    figures = {}
    try:
        time.sleep(args.settle)
        if "rest" in args.states:
            figures["rest"] = measure(desk.pid, args.seconds, args.capture_seconds, folder, "rest")
        if "programmed" in args.states:
            # As an operator on a remote surface: the heads' group, their
            # palette, the group off again; then the cells the same way.
            for address in ("/groups/button1", "/palettes/button1", "/groups/button1",
                            "/groups/button2", "/palettes/button2", "/groups/button2"):
                press(address)
            time.sleep(args.settle)
            figures["programmed"] = measure(desk.pid, args.seconds, args.capture_seconds, folder, "programmed")
    finally:
        stop_desk(desk)
        if args.verbose:
            print(desk_log(data))
    return figures


def run_played(program, args, folder):
    desk, data = start_desk(program, folder, played_show(), [PLAYED_PERSONALITY])
    try:
        time.sleep(args.settle)
        return {"played": measure(desk.pid, args.seconds, args.capture_seconds, folder, "played")}
    finally:
        stop_desk(desk)
        if args.verbose:
            print(desk_log(data))


def run_inside(args):
    program = Path(args.program).resolve()
    if not program.is_file():
        raise SystemExit("No desk program at %s (build the Stagorin target first)" % program)
    subprocess.run("ip link set lo up && ip link set lo multicast on && "
                   "ip route add 224.0.0.0/4 dev lo src 127.0.0.1", shell=True, check=True)
    args.states = args.states.split(",")
    home = Path(tempfile.mkdtemp(prefix="stagorin-desk-cpu-"))
    try:
        _, fixture_count, head_count, cell_count = rig_show()
        print("Rig show: %d universes, %d fixtures (%d heads, %d cells); desk %s"
              % (UNIVERSES, fixture_count, head_count, cell_count, program))
        print("Played show: %d universes of %d heads and %d bars of %d cells, from a background fader playback"
              % (UNIVERSES, HEADS_PER_UNIVERSE, BARS_PER_UNIVERSE, PLAYED_CELLS))
        runs = collections.defaultdict(list)
        for run in range(args.runs):
            if "rest" in args.states or "programmed" in args.states:
                for name, figures in run_rig(program, args, home / ("rig%d" % run)).items():
                    runs[name].append(figures)
            if "played" in args.states:
                for name, figures in run_played(program, args, home / ("played%d" % run)).items():
                    runs[name].append(figures)
        print("Over %.0f s each after %.0f s of settling, then %.0f s captured, %d runs:"
              % (args.seconds, args.settle, args.capture_seconds, args.runs))
        status = 0
        if runs["rest"]:
            report("at rest", GOAL_REST, runs["rest"])
        if runs["programmed"]:
            report("programmed", GOAL_PROGRAMMED, runs["programmed"])
            dimmers, lit_cells = runs["programmed"][-1]["wire"]
            print("           in the last Art-Net packet of each universe: %d of %d head dimmers lit (bytes %s), "
                  "%d of %d cells lit" % (sum(1 for d in dimmers if d), len(dimmers), sorted(set(dimmers)),
                                          lit_cells, UNIVERSES * BARS_PER_UNIVERSE * BAR_CELLS))
            if not any(dimmers) or lit_cells == 0:
                print("The programmed rig did not reach the wire.")
                status = 1
        if runs["played"]:
            report("played", GOAL_PLAYED, runs["played"], GOAL_PLAYED_MIB)
            if any(figures["changing"] < UNIVERSES for figures in runs["played"]):
                print("The played show did not move every universe on the wire.")
                status = 1
        if args.keep:
            print("Kept: " + str(home))
        return status
    finally:
        if not args.keep:
            shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(SOURCE / "build" / "programs" / "Stagorin"))
    parser.add_argument("--seconds", type=float, default=20.0,
                        help="how long the desk's own share is measured, nothing watching the wire")
    parser.add_argument("--capture-seconds", type=float, default=10.0,
                        help="how long tshark then counts the packets on the wire")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--states", default="rest,programmed,played",
                        help="which of rest, programmed and played to measure, by commas")
    parser.add_argument("--settle", type=float, default=10.0)
    parser.add_argument("--keep", action="store_true", help="keep the home folder")
    parser.add_argument("--verbose", action="store_true", help="print the desk's log")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inside:
        return run_inside(args)
    if shutil.which("tshark") is None:
        raise SystemExit("tshark is needed")
    # A user and network namespace of its own: nothing leaves loopback.
    command = ["unshare", "-rn", sys.executable, str(Path(__file__).resolve()), "--inside"] + sys.argv[1:]
    return subprocess.call(command)


if __name__ == "__main__":
    sys.exit(main())
