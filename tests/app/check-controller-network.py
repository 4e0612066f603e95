#!/usr/bin/env python3
"""The desk finds controllers on a network of two namespaces: the desk's
(10.77.0.1/16) and the controllers' (10.77.1.x), joined by a veth pair, so
the probes' broadcasts cross as on a real network and the desk's own UDP
16945 stays clear. Three simulated controllers answer the broadcast probe,
a fourth only the probe sent to it as a suspect; the desk's log must name
all four as added.

    check-controller-network.py <Stagorin> <controller-simulator>

Runs as root in namespaces of its own (unshare -n); exit 77 when the rights
or the tools are missing."""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CONTROLLERS = [
    ("Tessor", 6, "MyTessor", "10.77.1.2", 1),
    ("Brendix2", 7, "Left", "10.77.1.3", 1),
    ("Pindle2", 9, "Right", "10.77.1.4", 1),
    ("Horvane", 8, "Hidden", "10.77.1.9", 0),
]


def run(*command):
    subprocess.run(list(command), check=True)


def inner(desk, simulator, folder):
    run("ip", "link", "set", "lo", "up")
    go = os.path.join(folder, "go")
    arguments = ["--broadcast", "10.77.255.255", "--broadcast", "255.255.255.255"]
    for label, model, name, address, broadcast in CONTROLLERS:
        arguments += ["--controller", "label=%s,model=%d,name=%s,address=%s,broadcast=%d" %
                      (label, model, name, address, broadcast)]
    script = ('ip link set lo up; while [ ! -e "%s" ]; do sleep 0.05; done; exec "%s" %s' %
              (go, simulator, " ".join("'%s'" % a for a in arguments)))
    controllers = subprocess.Popen(["unshare", "-n", "sh", "-c", script], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
    # unshare runs the shell in its own process: that process holds the namespace.
    holder = str(controllers.pid)
    time.sleep(0.3)
    run("ip", "link", "add", "vdesk", "type", "veth", "peer", "name", "vctl", "netns", holder)
    run("ip", "addr", "add", "10.77.0.1/16", "dev", "vdesk")
    run("ip", "link", "set", "vdesk", "up")
    # The limited broadcast leaves through the veth, the only way out there is.
    run("ip", "route", "add", "default", "dev", "vdesk")
    for _, _, _, address, _ in CONTROLLERS:
        run("nsenter", "-t", holder, "-n", "ip", "addr", "add", address + "/16", "dev", "vctl")
    run("nsenter", "-t", holder, "-n", "ip", "link", "set", "vctl", "up")
    open(go, "w").close()
    line = controllers.stdout.readline()
    if b"ready" not in line:
        print("simulator did not start:", line)
        return 1

    home = os.path.join(folder, "home")
    data = os.path.join(home, "data")
    cache = os.path.join(home, "cache")
    desk_data = os.path.join(data, "Quorvix", "Stagorin")
    os.makedirs(desk_data)
    os.makedirs(cache)
    with open(os.path.join(desk_data, "suspects.txt"), "w") as f:
        f.write("10.77.1.9\n")
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    environment = dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_CACHE_HOME=cache, DISPLAY=":" + display,
                       SDL_AUDIODRIVER="dummy")
    deskrun = subprocess.Popen([desk], env=environment, cwd=home, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    added = []
    deadline = time.time() + 40
    while time.time() < deadline and len(added) < 4:
        time.sleep(0.5)
        added = []
        for log in glob.glob(os.path.join(desk_data, "**", "*.txt"), recursive=True):
            with open(log, errors="replace") as f:
                added += [line.strip() for line in f if "Adding " in line]
    deskrun.send_signal(signal.SIGTERM)
    try:
        deskrun.wait(timeout=20)
    except subprocess.TimeoutExpired:
        deskrun.kill()
    xvfb.terminate()
    controllers.send_signal(signal.SIGTERM)
    controllers.wait(timeout=10)
    expected = ["Adding %s at %s with firmware 1.25" % (label, address) for label, _, _, address, _ in CONTROLLERS]
    missing = [e for e in expected if not any(line.endswith(e) for line in added)]
    if missing:
        print("not added:", missing)
        print("log lines:", added)
        return 1
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inner":
        return inner(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if os.geteuid() != 0 or not all(shutil.which(t) for t in ("Xvfb", "nsenter", "ip")):
        print("needs root, Xvfb, nsenter and ip")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run(["unshare", "-n", sys.executable, os.path.abspath(__file__), "--inner",
                               os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), folder]).returncode


if __name__ == "__main__":
    sys.exit(main())
