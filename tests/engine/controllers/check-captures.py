#!/usr/bin/env python3
"""Captures the controllers' traffic of the driver and simulator tests and
decodes it with tshark and our own Lua dissector: no datagram may be
malformed, and chosen fields must read as the protocol says.

    check-captures.py <test_engine> <controllers.lua> [<test_proxy>]

It runs in a network namespace of its own (unshare -n, as root), captures
loopback with dumpcap while the test program runs the controller suites
(and the test program of the mirrors its firmware upgrade over the engine),
and sends a few datagrams of its own built here with struct. The restores
the desk refuses are captured alone: not one setting may reach the
controller. Exit 77 when
the tools or the rights are missing."""
import hashlib
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77


def lcg_image(seed, size):
    """The images the C++ tests make: bytes of a linear congruential generator."""
    image = bytearray()
    for _ in range(size):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        image.append((seed >> 16) & 0xFF)
    return bytes(image)


def start_capture(capture):
    dumper = subprocess.Popen(["dumpcap", "-q", "-i", "lo", "-w", capture],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # dumpcap says so on its error output once it captures.
    deadline = time.time() + 20
    line = b""
    while time.time() < deadline and b"Capturing on" not in line:
        line += dumper.stderr.readline()
    time.sleep(0.5)
    return dumper


def stop_capture(dumper):
    time.sleep(1.0)
    dumper.terminate()
    dumper.wait()


def refused_restores(proxy_program, lua, folder):
    """The restores of a missing, a garbage and a non-"vessa" file, in a
    capture of their own: the Tessor at 127.0.0.16 is read (the backups the
    test makes between them) but never sent a setting."""
    capture = os.path.join(folder, "refusals.pcap")
    dumper = start_capture(capture)
    home = os.path.join(folder, "refusals-home")
    os.makedirs(home, exist_ok=True)
    run = subprocess.run([proxy_program, "--gtest_filter=VessaBackupOverTheEngine.RestoresOfFilesWithoutAConfigurationSendNothing"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         env=dict(os.environ, STAGORIN_TEST_KEEP_NETWORK="1", HOME=home))
    stop_capture(dumper)
    failures = []
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        failures.append("the refused restores did not run through:\n" + run.stdout[-2000:])

    def decode(*args):
        result = subprocess.run(["tshark", "-X", "lua_script:" + lua, "-r", capture] + list(args),
                                capture_output=True, text=True, check=True)
        return [line for line in result.stdout.splitlines() if line.strip()]

    to_tessor = 'ip.dst == 127.0.0.16 && vessa.request == 1'
    bad = [line for line in decode() if "Malformed" in line]
    if bad:
        failures.append("malformed datagrams of the refusals:\n  " + "\n  ".join(bad[:10]))
    reads = decode("-Y", to_tessor + ' && vessa.access == "get"', "-T", "fields", "-e", "vessa.command")
    # Three backups of a Tessor, one between refusals, each read its settings.
    if len(reads) < 3 * 50:
        failures.append("only %d settings read from the Tessor" % len(reads))
    changes = ' && (vessa.access == "set" || vessa.command == 2 || vessa.command == 4 || vessa.command == 6)'
    sets = decode("-Y", to_tessor + changes, "-T", "fields", "-e", "vessa.command", "-e", "vessa.index1")
    if sets:
        failures.append("a refused restore sent %d settings to the controller: %r" % (len(sets), sets[:8]))
    return failures


def inner(test_program, lua, folder, proxy_program=None):
    capture = os.path.join(folder, "controllers.pcap")
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    subprocess.run(["ip", "route", "add", "broadcast", "255.255.255.255", "dev", "lo", "table", "local"], check=True)
    dumper = start_capture(capture)
    subprocess.run([test_program, "--gtest_filter=VessaWorkerTest.*:ControllerSimulatorTest.*:VessaEngineTest.*:"
                    "VessaInputTriggersFromTheSimulator.*:VessaDmx.*:VessaDmxEngine.*:VessaStorageWire.*:BrendixDmx.*"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, STAGORIN_TEST_KEEP_NETWORK="1"))
    if proxy_program:
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        # The whole upgrade and the refused files; the tests of a spoiled
        # image and of a cancel would add chunks of their own.
        upgrades = ":".join("FirmwareUpgradeOverTheEngine." + name for name in
                            ("BothChunkFormsTheCheckAndTheReturnWithTheNewVersion",
                             "EveryRefusedFileLeavesTheControllerUntouched"))
        # And a Tessor's and a Brendix2's every section backed up, reset
        # and restored: the recorder, its tracks' blocks and the playbacks.
        upgrades += ":VessaTracksOverTheEngine.*"
        subprocess.run([proxy_program, "--gtest_filter=" + upgrades],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, STAGORIN_TEST_KEEP_NETWORK="1", HOME=home))
    # Datagrams of the protocol built here, independently of the desk's code.
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sink.bind(("127.0.0.3", 16946))
    long_form = struct.pack(">HHHHB", 24, 0, 1074, 190, 239) + bytes(range(256)) * 4 + bytes(50)
    out.sendto(long_form, ("127.0.0.3", 16946))
    out.sendto(b"blinkABC", ("127.0.0.3", 16946))
    out.sendto(b"quorvix_identify", ("127.0.0.3", 16945))
    # Settings of each kind: a calibration set (halves little-endian), a
    # calibration reply (big-endian), a date, a time, a float and a text.
    out.sendto(struct.pack(">HHHHB", 330, 2, 0, 0, 4) + struct.pack("<HH", 0x123, 0xFFF), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 329, 2, 0, 0, 4) + struct.pack(">HH", 0x123, 0xFFF), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 353, 1, 0, 0, 4) + struct.pack(">HBB", 2019, 5, 31), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 349, 1, 0, 0, 3) + bytes([23, 59, 58]), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 43, 0, 0, 0, 4) + struct.pack("<f", 52.5), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 183, 0, 0, 0, 8) + b"Disabled", ("127.0.0.3", 16946))
    # The fixed records of a controller's own patch and cuelists, little-endian.
    fixture = struct.pack("<H32s32s", 301, b"RGBW Par", b"Stage left")
    out.sendto(struct.pack(">HHHHB", 210, 4, 0, 0, 66) + fixture, ("127.0.0.3", 16946))
    cuelist = struct.pack("<32s32sBBBHHI", b"Chase", b"Released", 1, 0, 200, 12, 3, 0x80000005)
    out.sendto(struct.pack(">HHHHB", 213, 1, 0, 0, 75) + cuelist, ("127.0.0.3", 16946))
    cue = struct.pack("<32sffBB32s4B", b"A" * 32, 1.5, 0.1, 2, 16, b"Wave", 1, 2, 3, 255)
    out.sendto(struct.pack(">HHHHB", 215, 1, 2, 0, 78) + cue, ("127.0.0.3", 16946))
    block = struct.pack("<32sffiiH", b"Walk in", 2.5, 0.5, 3, -1, 1024) + bytes(range(256)) * 4
    out.sendto(struct.pack(">HHHHB", 233, 7, 1074, 190, 239) + block, ("127.0.0.3", 16946))
    # A recording stored into memory 3: the fast form's begin, rate, a
    # block of 1,024 bytes (two DMX blocks) and end; a slow block; a label.
    stream = bytes([0x10, 0x05, 0xFF, 0xD0, 0xE0])
    out.sendto(struct.pack(">HHHHB", 160, 3, 0, 1, 2) + bytes([1, 25]), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 153, 3, 0, 1, 4) + struct.pack("<I", 40), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 177, 3, 0, 1, 2) + stream + b"\xff" * (1024 - len(stream)),
               ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 162, 3, 0, 1, 4) + struct.pack("<I", 375), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 161, 2, 11, 0, 92) + bytes(92), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 148, 3, 0, 0, 5) + b"Cue 6", ("127.0.0.3", 16946))
    # A Brendix1's console cue section, recorder settings, a memory's
    # frames and its identity record with the date (year least significant
    # byte first) and time in bytes 118 to 124.
    section = bytearray(128)
    section[0], section[127] = 9, 200
    out.sendto(struct.pack(">HHHHB", 124, 3, 5, 0, 128) + bytes(section), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 139, 0, 0, 0, 3) + b"HTP", ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 141, 0, 0, 0, 4) + struct.pack("<I", 3), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 195, 4, 0, 0, 11) + b"00:01:02.03", ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 150, 4, 0, 0, 4) + struct.pack("<I", 12), ("127.0.0.3", 16946))
    identity = bytearray(125)
    identity[0:8] = b"MyBrendi"
    identity[118:125] = struct.pack("<HBBBBB", 2027, 2, 28, 23, 5, 9)
    out.sendto(struct.pack(">HHHHB", 205, 0, 0, 0, 125) + bytes(identity), ("127.0.0.3", 16946))
    # Outputs, an LED, the serial port and MIDI.
    out.sendto(struct.pack(">HHHHB", 168, 3, 0, 0, 4) + struct.pack("<I", 1), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 168, 1, 0, 0, 4) + struct.pack("<f", 0.25), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 169, 0, 0, 0, 8) + bytes([1, 2, 2, 2, 2, 2, 0, 1]), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 170, 5, 0, 0, 0), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 224, 0, 0, 0, 6) + b"text\r\n", ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 223, 0, 0, 0, 5) + b"AB\r\nC", ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 222, 0, 0, 0, 3) + bytes([0x90, 0x3C, 0x7F]), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 221, 0, 0, 0, 3) + bytes([0xB0, 0x07, 0x40]), ("127.0.0.3", 16946))
    # DMX output of universes 2 and 3 (block 2 in the header's third byte);
    # a storage model's clocks; timecode input 2 at 01:02:03, frame 12.
    out.sendto(struct.pack(">BBBBBBBBB", 0, 182, 2, 0, 0, 0, 0, 0, 2) + bytes([0, 7] + [0] * 510) + bytes(511) + b"\x09",
               ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 15, 0, 0, 0, 3) + bytes([12, 34, 56]), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 13, 0, 0, 0, 4) + struct.pack(">HBB", 2026, 12, 15), ("127.0.0.3", 16946))
    out.sendto(struct.pack(">HHHHB", 228, 0, 0, 0, 7) + struct.pack("<BBBBBH", 2, 1, 1, 2, 3, 120), ("127.0.0.3", 16946))
    # A Tessor's track recorder, a track and its playbacks, at 127.0.0.4:
    # the map asked without a payload and set as two blocks, a trigger, a
    # mode, a track's version and frames, a cue count, a cue's number and
    # duration, a switch and the master fade.
    tracks = ("127.0.0.4", 16946)
    # Received there, so that no port-unreachable answer repeats them.
    tracks_sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tracks_sink.bind(tracks)
    intensity = bytearray(1024)
    intensity[0], intensity[1023] = 255, 7
    out.sendto(struct.pack(">HHHHB", 288, 0, 0, 0, 0), tracks)
    out.sendto(struct.pack(">HHHHB", 289, 0, 0, 0, 2) + bytes(intensity), tracks)
    out.sendto(struct.pack(">HHHHB", 141, 0, 0, 0, 4) + struct.pack("<I", 512), tracks)
    out.sendto(struct.pack(">HHHHB", 345, 0, 0, 0, 6) + b"Manual", tracks)
    out.sendto(struct.pack(">HHHHB", 149, 7, 0, 0, 2) + bytes([1, 24]), tracks)
    out.sendto(struct.pack(">HHHHB", 150, 7, 0, 0, 4) + struct.pack("<I", 300), tracks)
    out.sendto(struct.pack(">HHHHB", 262, 3, 0, 0, 4) + struct.pack("<i", 2), tracks)
    out.sendto(struct.pack(">HHHHB", 268, 3, 1, 0, 4) + struct.pack("<i", -1), tracks)
    out.sendto(struct.pack(">HHHHB", 264, 3, 1, 0, 7) + b"forever", tracks)
    out.sendto(struct.pack(">HHHHB", 299, 5, 0, 0, 4) + struct.pack("<I", 1), tracks)
    out.sendto(struct.pack(">HHHHB", 328, 0, 0, 0, 2) + b"3s", tracks)
    stop_capture(dumper)

    def decode(*args):
        result = subprocess.run(["tshark", "-X", "lua_script:" + lua, "-r", capture] + list(args),
                                capture_output=True, text=True, check=True)
        return [line for line in result.stdout.splitlines() if line.strip()]

    failures = []
    summary = decode()
    if len(summary) < 50:
        failures.append("only %d datagrams captured" % len(summary))
    bad = [line for line in summary if "Malformed" in line]
    if bad:
        failures.append("malformed datagrams:\n  " + "\n  ".join(bad[:10]))
    probes = decode("-Y", "quorvix.probe == 1", "-T", "fields", "-e", "udp.payload")
    if not probes or any(p != "71756f727669785f6964656e74696679" for p in probes):
        failures.append("probe payload: %r" % probes[:3])
    replies = decode("-Y", "quorvix.label", "-T", "fields", "-e", "quorvix.label", "-e", "quorvix.ip")
    if "Tessor\t127.0.0.5" not in replies:
        failures.append("discovery reply: %r" % replies[:3])
    # The long-form FirmwareUpload sent here (the simulator's test sends short ones).
    uploads = decode("-Y", 'vessa.command == 24 && vessa.form == "long"', "-T", "fields", "-e", "udp.length", "-e", "vessa.form",
                     "-e", "vessa.size")
    if uploads != ["1091\tlong\t1074"]:
        failures.append("long-form upload: %r" % uploads)
    header = decode("-Y", 'vessa.command == 24 && vessa.form == "long"', "-T", "fields", "-e", "udp.payload")
    if not header or not header[0].startswith("0018000004320" + "0beef"):
        failures.append("long-form header: %r" % [h[:18] for h in header])
    texts = decode("-Y", 'vessa.form == "text"', "-T", "fields", "-e", "vessa.command", "-e", "vessa.payload")
    if "22\t41:42:43" not in texts and "22\t414243" not in texts:
        failures.append("text form: %r" % texts[:5])
    by_mac = decode("-Y", "vessa.command == 236", "-T", "fields", "-e", "udp.length", "-e", "vessa.newaddress")
    if "27\t10.77.1.9" not in by_mac:
        failures.append("SetIpByMac: %r" % by_mac)
    # The simulator's firmware test: its 3,000-byte image, made here again.
    image = lcg_image(3, 3000)
    progress = decode("-Y", "vessa.progress", "-T", "fields", "-e", "vessa.progress")
    if "0.5" not in progress or "1" not in progress:
        failures.append("FirmwarePrepare progress: %r" % progress)
    chunks = decode("-Y", 'vessa.command == 174 && vessa.request == 1', "-T", "fields", "-e", "vessa.form",
                    "-e", "vessa.chunk", "-e", "vessa.size")
    if chunks[:3] != ["long\t0\t1074", "long\t1\t1074", "long\t2\t852"]:
        failures.append("FirmwareUpload2 chunks: %r" % chunks[:4])
    short = decode("-Y", 'vessa.command == 24 && vessa.request == 1 && vessa.form == "short"', "-T", "fields",
                   "-e", "vessa.chunk", "-e", "vessa.size")
    if short[:2] != ["0\t249", "2\t249"]:
        failures.append("FirmwareUpload chunks: %r" % short[:3])
    sums = decode("-Y", "vessa.sum", "-T", "fields", "-e", "vessa.sum")
    if str(sum(image) & 0xFFFFFFFF) not in sums:
        failures.append("FirmwareVerify byte sum: %r" % sums)
    digests = decode("-Y", "vessa.digest", "-T", "fields", "-e", "vessa.digest")
    wanted = hashlib.sha1(bytes(image)).hexdigest()
    if not any(d.replace(":", "") == wanted for d in digests):
        failures.append("FirmwareVerify digest: %r, not %s" % (digests, wanted))
    verdicts = decode("-Y", "vessa.verified", "-T", "fields", "-e", "vessa.verified")
    if "0" not in verdicts or "1" not in verdicts:
        failures.append("FirmwareVerify answers: %r" % verdicts)
    inputs = decode("-Y", "vessa.command == 179 && vessa.request == 0", "-T", "fields", "-e", "vessa.inputs")
    if not any(i.startswith("0 0 1 0") for i in inputs):
        failures.append("GpiGetAll inputs: %r" % inputs[:3])
    frames = decode("-Y", "vessa.command == 220", "-T", "fields", "-e", "vessa.universe", "-e", "vessa.levels")
    if "0\t1=255" not in frames or "0\t1=255 3=51" not in frames:
        failures.append("DmxInput frames: %r" % frames[:3])
    if proxy_program:
        # The upgrade over the engine: a Brendix1 of the old protocol (2,000
        # bytes in short chunks of 24, the byte sum) and a Tessor (2,000 bytes
        # in long chunks of 174, the SHA-1 digest of its "chksum").
        old, fresh = lcg_image(7, 2000), lcg_image(11, 2000)
        short = decode("-Y", 'ip.dst == 127.0.0.5 && vessa.command == 24 && vessa.request == 1', "-T", "fields",
                       "-e", "vessa.form", "-e", "vessa.chunk", "-e", "vessa.size")
        # A request resent after a lost answer shows twice: compared as sets.
        if set(short) != set(["short\t%d\t249" % n for n in range(8)] + ["short\t8\t8"]):
            failures.append("upgrade of the Brendix1: %r" % short)
        long_chunks = decode("-Y", 'ip.dst == 127.0.0.20 && vessa.command == 174 && vessa.request == 1', "-T",
                             "fields", "-e", "vessa.form", "-e", "vessa.chunk", "-e", "vessa.size")
        if set(long_chunks) != {"long\t0\t1074", "long\t1\t926"}:
            failures.append("upgrade of the Tessor: %r" % long_chunks)
        sums = decode("-Y", "ip.dst == 127.0.0.5 && vessa.sum", "-T", "fields", "-e", "vessa.sum")
        if set(sums) != {str(sum(old) & 0xFFFFFFFF)}:
            failures.append("Brendix1 verify: %r, not %d" % (sums, sum(old)))
        digests = decode("-Y", "ip.dst == 127.0.0.20 && vessa.digest", "-T", "fields", "-e", "vessa.digest")
        if {d.replace(":", "") for d in digests} != {hashlib.sha1(fresh).hexdigest()}:
            failures.append("Tessor verify: %r" % digests)
        restarts = decode("-Y", "vessa.command == 27 && vessa.request == 1 && "
                          "(ip.dst == 127.0.0.5 || ip.dst == 127.0.0.20)", "-T", "fields", "-e", "ip.dst")
        if set(restarts) != {"127.0.0.20", "127.0.0.5"}:
            failures.append("FirmwareUpgrade: %r" % restarts)
    kinds = decode("-Y", "vessa.kind", "-T", "fields", "-e", "vessa.command", "-e", "vessa.kind", "-e", "vessa.low",
                   "-e", "vessa.high", "-e", "vessa.date", "-e", "vessa.time", "-e", "vessa.float", "-e", "vessa.text")
    for expected in ["330\tcalibration\t291\t4095\t\t\t\t", "329\tcalibration\t291\t4095\t\t\t\t",
                     "353\tdate\t\t\t2019-05-31\t\t\t", "349\ttime\t\t\t\t23:59:58\t\t",
                     "43\tfloat\t\t\t\t\t52.5\t", "183\ttext\t\t\t\t\t\tDisabled"]:
        if expected not in kinds:
            failures.append("setting %r not in %r" % (expected, kinds[-8:]))
    records = decode("-Y", "vessa.record", "-T", "fields", "-e", "vessa.record", "-e", "vessa.dmxaddress",
                     "-e", "vessa.personality", "-e", "vessa.label", "-e", "vessa.state", "-e", "vessa.loop",
                     "-e", "vessa.intensity", "-e", "vessa.cues", "-e", "vessa.pos", "-e", "vessa.targets",
                     "-e", "vessa.fade", "-e", "vessa.hold", "-e", "vessa.persection", "-e", "vessa.effect",
                     "-e", "vessa.params", "-e", "vessa.linkforward", "-e", "vessa.linkback", "-e", "vessa.channels")
    hold = "%g" % struct.unpack("<f", struct.pack("<f", 0.1))[0]
    for expected in ["patch fixture\t301\tRGBW Par\tStage left" + "\t" * 14,
                     "cuelist\t\t\tChase\tReleased\t1\t200\t12\t3\t0x80000005" + "\t" * 8,
                     "cue\t\t\t" + "A" * 32 + "\t\t\t\t\t\t\t1.5\t" + hold + "\t16\tWave\t1 2 3 255\t\t\t",
                     "console cue\t\t\tWalk in\t\t\t\t\t\t\t2.5\t0.5\t\t\t\t3\t-1\t1024"]:
        if expected not in records:
            failures.append("record %r not in %r" % (expected, records))
    # A setting read and a setting changed, as sent here.
    access = decode("-Y", "(vessa.command == 329 || vessa.command == 330) && ip.dst == 127.0.0.3", "-T", "fields", "-e", "vessa.command",
                    "-e", "vessa.access")
    if "329\tget" not in access or "330\tset" not in access:
        failures.append("setting access: %r" % access)
    recording = decode("-Y", "vessa.memory && ip.dst == 127.0.0.3", "-T", "fields", "-e", "vessa.name",
                       "-e", "vessa.memory", "-e", "vessa.block", "-e", "vessa.size", "-e", "vessa.version",
                       "-e", "vessa.samplerate", "-e", "vessa.frames", "-e", "vessa.text")
    if recording != ["RecordingUploadBegin\t3\t\t2\t1.25\t\t\t", "RecordingSetSampleRate\t3\t\t4\t\t40\t\t",
                     "RecordingUploadBlock\t3\t0\t1024\t\t\t\t", "RecordingUploadEnd\t3\t\t4\t\t\t375\t",
                     "RecordingUploadData\t2\t11\t92\t\t\t\t", "RecordingSetLabel\t3\t\t5\t\t\t\tCue 6",
                     "RecordingSetTimecodeOffset\t4\t\t11\t\t\t\t00:01:02.03", "RecordingGetFrames\t4\t\t4\t\t\t12\t"]:
        failures.append("recording transfers: %r" % recording)
    recorder = decode("-Y", "ip.dst == 127.0.0.4 && vessa", "-T", "fields", "-e", "vessa.name", "-e", "vessa.size",
                      "-e", "vessa.memory", "-e", "vessa.playback", "-e", "vessa.cue", "-e", "vessa.number",
                      "-e", "vessa.text", "-e", "vessa.version", "-e", "vessa.frames", "-e", "vessa.cuecount",
                      "-e", "vessa.cuenumber", "-e", "vessa.switch", "-e", "vessa.map")
    if recorder != ["RecorderGetIntensityMap\t0\t\t\t\t\t\t\t\t\t\t\t",
                    "RecorderSetIntensityMap\t1024\t\t\t\t\t\t\t\t\t\t\t0=255 1023=7",
                    "RecorderSetTrigger\t4\t\t\t\t512\t\t\t\t\t\t\t",
                    "RecorderSetMode\t6\t\t\t\t\tManual\t\t\t\t\t\t",
                    "RecordingGetVersion\t2\t7\t\t\t\t\t1.24\t\t\t\t\t",
                    "RecordingGetFrames\t4\t7\t\t\t\t\t\t300\t\t\t\t",
                    "PlaybackSetCueCount\t4\t\t3\t\t\t\t\t\t2\t\t\t",
                    "CueSetNumber\t4\t\t3\t1\t\t\t\t\t\t-1\t\t",
                    "CueSetDuration\t7\t\t3\t1\t\tforever\t\t\t\t\t\t",
                    "PlaybackSetMasterFadeEnabled\t4\t\t5\t\t\t\t\t\t\t\t1\t",
                    "PlaybacksSetMasterFade\t2\t\t\t\t\t3s\t\t\t\t\t\t"]:
        failures.append("track recorder and playbacks: %r" % recorder)
    if proxy_program:
        # Both controllers of the whole-configuration test: maps asked and
        # set, blocks asked without a payload and uploaded in the fast form.
        for address in ("127.0.0.16", "127.0.0.17"):
            seen = decode("-Y", "ip.dst == %s && vessa.request == 1 && (vessa.command == 288 || "
                          "vessa.command == 289 || vessa.command == 178 || vessa.command == 177 || "
                          "vessa.command == 262)" % address, "-T", "fields", "-e", "vessa.name", "-e", "vessa.size")
            names = set(line.split("\t")[0] + "/" + line.split("\t")[1] for line in seen)
            wanted = {"RecorderGetIntensityMap/0", "RecorderSetIntensityMap/1024", "RecordingGetBlock/0",
                      "RecordingUploadBlock/1024", "PlaybackSetCueCount/4"}
            if not wanted <= names:
                failures.append("the whole configuration of %s: %r" % (address, sorted(names)))
    outputs = decode("-Y", "vessa.command >= 168 && vessa.command <= 170 && ip.dst == 127.0.0.3", "-T", "fields",
                     "-e", "vessa.name", "-e", "vessa.output", "-e", "vessa.number", "-e", "vessa.float",
                     "-e", "vessa.pattern")
    rows = [line.split("\t") for line in outputs]
    if (len(rows) != 4 or rows[0][:3] != ["GpoSet", "3", "1"] or rows[1][:2] != ["GpoSet", "1"]
            or rows[1][3] != "0.25" or rows[2][0] != "GpoSetAll" or rows[2][4] != "10xxxxx1"
            or rows[3][:2] != ["GpoToggle", "5"]):
        failures.append("outputs: %r" % outputs)
    # VessaEngineTest.PindleLevelsArriveByteForByte: universe 0's levels to the Pindle2 at .7.
    levels = bytearray(512)
    for channel in (0, 2, 300, 511):
        levels[channel] = channel % 250 + 5
    pindle = decode("-Y", "vessa.command == 182 && ip.dst == 127.0.0.7", "-T", "fields", "-e", "vessa.form",
                    "-e", "vessa.size", "-e", "udp.payload")
    wanted = "dmx\t512\t" + (struct.pack(">HHHHB", 182, 0, 0, 0, 1) + bytes(levels)).hex()
    if not pindle or pindle[-1].replace(":", "") != wanted:
        failures.append("Pindle2 DMX output: %r" % [p[:40] for p in pindle[-2:]])
    if decode("-Y", "vessa.command == 182 && ip.dst == 127.0.0.8"):
        failures.append("DMX output sent to the Pindle1")
    ports = decode("-Y", "vessa.command >= 221 && vessa.command <= 224 && ip.dst == 127.0.0.3", "-T", "fields",
                   "-e", "vessa.name", "-e", "vessa.line", "-e", "vessa.midi")
    if ports != ["SerialOutput\ttext<CR><LF>\t", "SerialInput\tAB<CR><LF>C\t", "MidiOutput\t\t90 3C 7F",
                 "MidiInput\t\tB0 07 40"]:
        failures.append("serial and MIDI: %r" % ports)
    built = decode("-Y", "ip.dst == 127.0.0.3 && (vessa.command == 13 || vessa.command == 15 || vessa.command == 182 || vessa.command == 228)",
                   "-T", "fields", "-e", "vessa.name", "-e", "vessa.firstuniverse", "-e", "vessa.levels",
                   "-e", "vessa.time", "-e", "vessa.date", "-e", "vessa.timecode")
    if built != ["DmxOutput\t2\t2=7,512=9\t\t\t", "GetTime\t\t\t12:34:56\t\t", "GetDate\t\t\t\t2026-12-15\t",
                 "TimecodeInput\t\t\t\t\tinput 2 rate 1 01:02:03:12"]:
        failures.append("DMX output, clocks and timecode: %r" % built)
    # The desk's DMX output: two universes in 1,033 bytes, from block 0 or 2;
    # the universes' levels of the engine test as the Tessor received them.
    dmx = decode("-Y", "vessa.command == 182", "-T", "fields", "-e", "ip.dst", "-e", "udp.length",
                 "-e", "vessa.firstuniverse", "-e", "vessa.levels")
    # (the Pindles of VessaEngineTest at .7 and .8 take one universe in 521.)
    desk = [line.split("\t") for line in dmx if line.split("\t")[0] not in ("127.0.0.3", "127.0.0.7", "127.0.0.8")]
    if not desk or any(f[1] != "1041" or f[2] not in ("0", "2") for f in desk):
        failures.append("DMX output datagrams: %r" % dmx[:4])

    def channels_set(factor, offset):
        levels = [(i * factor + offset) & 0xFF for i in range(512)]
        return " ".join("%d=%d" % (i + 1, v) for i, v in enumerate(levels) if v)

    # BrendixDmx: both universes of the Brendix1 at .31 in one datagram from block 0.
    brendix = [f for f in desk if f[0] == "127.0.0.31"]
    if not brendix or any(f[2] != "0" or f[3] != channels_set(7, 1) + "," + channels_set(13, 5) for f in brendix[:1]):
        failures.append("the Brendix1's two universes as tshark reads them: %r" % [f[:3] for f in brendix[:2]])
    brendix_built = decode("-Y", "ip.dst == 127.0.0.3 && (vessa.command == 124 || vessa.command == 139 || "
                           "vessa.command == 141 || vessa.command == 195 || vessa.command == 150 || vessa.command == 205)",
                           "-T", "fields", "-e", "vessa.name", "-e", "vessa.memory", "-e", "vessa.section",
                           "-e", "vessa.levels", "-e", "vessa.text", "-e", "vessa.number", "-e", "vessa.frames",
                           "-e", "vessa.date", "-e", "vessa.time")
    if brendix_built != ["CueSetSection\t\t5\t641=9 768=200\t\t\t\t\t", "RecorderSetPrecedence\t\t\t\tHTP\t\t\t\t",
                         "RecorderSetTrigger\t\t\t\t\t3\t\t\t", "RecordingSetTimecodeOffset\t4\t\t\t00:01:02.03\t\t\t\t",
                         "RecordingGetFrames\t4\t\t\t\t\t12\t\t", "Orbisk\t\t\t\t\t\t\t2027-02-28\t23:05:09"]:
        failures.append("a Brendix1's console section, recorder and identity: %r" % brendix_built)
    tessor = [f[3].split(",") for f in desk if f[0] == "127.0.0.20"]
    if not any(channels_set(7, 1) in universes for universes in tessor):
        failures.append("the Tessor's universe 1 as tshark reads it")
    if proxy_program:
        failures += refused_restores(proxy_program, lua, folder)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def main():
    if len(sys.argv) in (5, 6) and sys.argv[1] == "--inner":
        return inner(*sys.argv[2:])
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    if os.geteuid() != 0 or not shutil.which("dumpcap") or not shutil.which("tshark"):
        print("needs root, dumpcap and tshark")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o777)
        proxy = [os.path.abspath(sys.argv[3])] if len(sys.argv) == 4 else []
        return subprocess.run(["unshare", "-n", sys.executable, os.path.abspath(__file__), "--inner",
                               os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), folder]
                              + proxy).returncode


if __name__ == "__main__":
    sys.exit(main())
