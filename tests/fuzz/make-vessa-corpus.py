#!/usr/bin/env python3
"""Writes the seeds of the controller fuzz targets into corpus/vessa_*/ and
corpus/recording_stream/ (deterministic)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def message(command, i1=0, i2=0, i3=0, length=None, payload=b""):
    if length is None:
        length = len(payload) & 0xFF
    return struct.pack(">HHHHB", command, i1, i2, i3, length) + payload


def identity(label=b"MyTessor", minor=25):
    record = bytearray(100)
    record[0:len(label)] = label
    record[20:24] = bytes([0, 0, 0, 255])
    record[40:46] = bytes([0, 0x50, 0xC2, 0x12, 0x34, 0x56])
    record[46:52] = bytes([minor, 1, 1, 2, 6, 0])
    return bytes(record)


MESSAGES = {
    "label.bin": message(17, payload=b"MyTessor\0"),
    "blink-text.bin": b"blinkABC",
    "setip-text.bin": b"SetIp",
    "dmx-two.bin": message(220, length=2, payload=bytes(range(256)) * 4),
    "dmx-long-short.bin": message(178, length=3, payload=b"\1" * 40),
    "console-long.bin": message(232, 0, 1074, 190, 239, b"\2" * 1074),
    "console-overlong.bin": message(232, 0, 60000, 190, 239, b"\3" * 200),
    "firmware-upload.bin": message(24, 0, 1074, 190, 239, b"\4" * 1074),
    "short-300.bin": message(18, payload=b"x" * 291, length=0),
}

REPLIES = {
    "identity.bin": b"\x06" + message(205, payload=identity()),
    "identity-short.bin": b"\x06" + message(205, payload=identity()[:99]),
    "version.bin": b"\x07" + message(9, payload=b"\x01\x05"),
    "protocol.bin": b"\x07" + message(204, payload=b"\x00\x06"),
    "mode.bin": b"\x01" + message(165, 3, payload=b"analog\0"),
    "master.bin": b"\x00" + message(219, payload=b"\x0a\x4d\x00\x01\x00\x00"),
    "timecode.bin": b"\x08" + message(322, payload=b"01:02:03:04\0"),
    "lock.bin": b"\x09" + message(342, payload=b"\x01\0\0\0"),
}

DISCOVERY = {
    "tessor.xml": b'<quorvix_identify label="Tessor"><ip>10.77.1.5</ip><port>16946</port>'
                  b"<version>1.25</version></quorvix_identify>",
    "ip-port.xml": b'<quorvix_identify label="Brendix"><ip>10.77.1.5:3000</ip></quorvix_identify>',
    "port-word.xml": b'<quorvix_identify label="Horvane"><ip>10.77.1.5</ip><port>x</port></quorvix_identify>',
    "foreign.xml": b'<quorvix_identify label="Pindle2"><ip>10.77.1.6</ip><port>1</port></quorvix_identify>',
}


SETTINGS_XML = (
    b'<settings><ip>10.0.0.2</ip><label>Stage</label><udp_port>7000</udp_port>'
    b'<osc_out0>1.2.3.4:9000</osc_out0><artnet_subnet_out_a>off</artnet_subnet_out_a><latitude>52.39</latitude>'
    b'<dhcp>false</dhcp><location latitude="52.39" longitude="4.64" utc="1" sunrise_offset="00:00" '
    b'sunset_offset="00:00" /><osc port="8000" forward="true"><ip>1.1.1.1:1</ip><ip>2.2.2.2</ip></osc>'
    b'<slaves allow_master="true"><ip>3.3.3.3</ip></slaves><artnet destination="2.255.255.255" enabled="TRUE">'
    b'<in_a>1</in_a><out_b>off</out_b></artnet><sacn><in_a>1</in_a><out_a>off</out_a></sacn>'
    b'<kinet><out_a>off</out_a></kinet><timecode><source>SMPTE</source><autonoom_pause>true</autonoom_pause>'
    b'</timecode><rtp-midi><service>x</service><mode>Server</mode><throughput>true</throughput></rtp-midi>'
    b'<gpi index="1" calibration="[0x010,0xFFF]" label="A">analog</gpi><gpo index="2" label="B" />'
    b'<uart index="0"><baudrate>9600</baudrate><databits>8</databits><parity>None</parity></uart>'
    b'<timespans><timespan index="1" start_time="10-00-00-00" start_date="2026-01-02" finish_date="" />'
    b'</timespans></settings>'
)

# The fifth byte of a document seed picks its controller: bit 7 none, else
# the model in the low four bits, the protocol (0.3.0, 0.4.0, 0.6.0) in bits
# 4 and 5 and firmware 1.26 in bit 6.
NO_CONTROLLER = 0x80


def controller(model, protocol_minor=6, firmware_minor=25):
    return model | {3: 0x00, 4: 0x10, 6: 0x20}[protocol_minor] | (0x40 if firmware_minor >= 26 else 0)


OWN_SHOW = (b"<vessa><show_control route_to_dmx=\"true\" dmx_address=\"17\">"
            b'<actionlist enabled="true" source="Touch Screen"><action label="Go" type="B" colour="0x10FF20">'
            b'<trigger flank="Up"/><tasks><task type="T" feature="F" function="S">'
            b'<parameter index="1" type="Int">3</parameter><parameter>x</parameter></task></tasks>'
            b'</action></actionlist></show_control>'
            b'<console route_to_dmx="false"><cues><cue index="2" label="A" fade="1.5" link_forward="3">'
            b"AAECAwQF</cue><cue hold=\"2\"/></cues><groups><group index=\"12\">AQID</group></groups></console>"
            b'<patch><fixture label="L" personality="P" address="70000"/></patch>'
            b'<cuelists><cuelist index="3" label="C" loop="true" intensity="300" targets="80000005">'
            b'<cue label="c" fade="1" hold="2"><fx algo="Wave" param1="300" param2="2"/>'
            b'<stream index="1" enabled="true" intensity="300" cold="6"/></cue></cuelist></cuelists></vessa>')


def document(mask, pick, text):
    return struct.pack("<IB", mask, pick) + text


DOCUMENTS = {
    "settings.bin": document(1, controller(6), b"<?xml version=\"1.0\" ?><vessa device=\"Tessor\">" + SETTINGS_XML
                             + b"</vessa>"),
    "all.bin": document(0xFFFFFFFF, NO_CONTROLLER, b"<vessa>" + SETTINGS_XML
                        + b'<show_control a="1"><x>y</x></show_control><recorder /><tracks>t</tracks></vessa>'),
    "other-root.bin": document(0xFFFFFFFF, NO_CONTROLLER, b"<show><settings /></show>"),
    "own-show.bin": document(0xFFFFFFFF, NO_CONTROLLER, OWN_SHOW),
    "own-show-brendix1-030.bin": document(0xFFFFFFFF, controller(0, 3), OWN_SHOW),
    "own-show-brendix1-040.bin": document(0xFFFFFFFF, controller(0, 4), OWN_SHOW),
    "own-show-brendix1-060.bin": document(0xFFFFFFFF, controller(0, 6), OWN_SHOW),
    "own-show-vandro-126.bin": document(0xFFFFFFFF, controller(2, 6, 26), OWN_SHOW),
    "own-show-vandro-125.bin": document(0xFFFFFFFF, controller(2, 3), OWN_SHOW),
    "own-show-keltor.bin": document(0xFFFFFFFF, controller(3), OWN_SHOW),
    "own-show-horvane.bin": document(0xFFFFFFFF, controller(8), OWN_SHOW),
    # Texts longer than their fields, cut across a character: UTF-8, and
    # stray bytes the XML reader takes as Latin-1.
    "cut-texts.bin": document(0xFFFFFFFF, controller(2, 6, 26), b'<vessa><cuelists><cuelist index="1" targets="1">'
                              b'<cue label="' + b"a" * 30 + "\u00e9b".encode() + b'"><fx algo="Wav' + b"\xb9" * 20
                              + b'"/></cue></cuelist></cuelists></vessa>'),
    # A panel's action with a trigger type and value, which its file keeps.
    "panel-trigger.bin": document(0xFFFFFFFF, controller(6), b'<vessa><show_control>'
                                  b'<actionlist enabled="true" source="Plinthe"><action label="Go" type="Button">'
                                  b'<trigger type="Key" value="7" flank="Down"/><tasks/></action></actionlist>'
                                  b'</show_control></vessa>'),
}

SETTINGS = {
    "replies.bin": b"\x07" + bytes([0, 17, 0, 5]) + b"Stage" + bytes([1, 73, 2, 4, 1, 35, 15, 255])
                   + bytes([1, 96, 1, 4, 7, 227, 5, 31]) + bytes([1, 73, 9, 1, 1]),
    "address.bin": b"\x06" + bytes([0, 34, 0, 6, 192, 168, 1, 40, 64, 31]) + bytes([0, 240, 9, 1]) + b"7",
}

STREAMS = {
    "end.bin": bytes([0xE0]),
    "one-frame.bin": bytes([0xD0, 0xE0]),
    "single.bin": bytes([0x10, 0x05, 0xFF, 0xD0, 0x20, 0x05, 0xD0, 0xE0]),
    "escaped.bin": bytes([0x30, 0xC0, 0xC0, 0x02, 0xC0, 0xD0, 0x01, 0xD0, 0x10, 0xC0, 0xC0, 0x05, 0xD0, 0xE0]),
    "runs.bin": bytes([0x30, 0x00, 0x20]) + bytes(range(1, 33)) + bytes([0x30, 0x20, 0x08]) + bytes(range(33, 41))
                + bytes([0xD0, 0x41, 0xFE, 0x02, 0xD0, 0xE0]),
    "run-takes-marker.bin": bytes([0x30, 0x00, 0x03, 0x01, 0x02, 0xD0, 0xE0]),
    "no-end.bin": bytes([0x10, 0x05, 0x7F, 0xD0]),
    "long.bin": bytes([0x13, 0xFF, 0x07, 0xD0]) * 400 + bytes([0xE0]),
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("vessa_message", MESSAGES)
write("vessa_reply", REPLIES)
write("vessa_discovery", DISCOVERY)
write("vessa_document", DOCUMENTS)
write("vessa_settings", SETTINGS)
write("recording_stream", STREAMS)
