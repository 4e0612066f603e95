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
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "controllers"))
import controller_network  # noqa: E402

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
    arguments = ["--broadcast", "10.77.255.255", "--broadcast", "255.255.255.255"]
    for label, model, name, address, broadcast in CONTROLLERS:
        arguments += ["--controller", "label=%s,model=%d,name=%s,address=%s,broadcast=%d" %
                      (label, model, name, address, broadcast)]
    go = os.path.join(folder, "go")
    controllers = controller_network.prepare_controllers(
        simulator, arguments, [address for _, _, _, address, _ in CONTROLLERS], go)
    if not controller_network.start_controllers(controllers, go):
        controller_network.stop_controllers(controllers)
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
    desk_output = open(os.path.join(folder, "desk-output.txt"), "w+")
    deskrun = subprocess.Popen([desk], env=environment, cwd=home, stdout=desk_output, stderr=subprocess.STDOUT)
    added = []
    deadline = time.time() + 60
    while time.time() < deadline and len(added) < 4 and deskrun.poll() is None:
        time.sleep(0.5)
        added = []
        for log in glob.glob(os.path.join(desk_data, "**", "*.txt"), recursive=True):
            with open(log, errors="replace") as f:
                added += [line.strip() for line in f if "Adding " in line]
    ended_early = deskrun.poll()
    deskrun.send_signal(signal.SIGTERM)
    try:
        deskrun.wait(timeout=20)
    except subprocess.TimeoutExpired:
        deskrun.kill()
    xvfb.terminate()
    controller_network.stop_controllers(controllers)
    expected = ["Adding %s at %s with firmware 1.25" % (label, address) for label, _, _, address, _ in CONTROLLERS]
    missing = [e for e in expected if not any(line.endswith(e) for line in added)]
    if missing:
        print("not added:", missing)
        print("log lines:", added)
        if ended_early is not None:
            print("the desk ended on its own with", ended_early)
        desk_output.seek(0)
        print("the desk's last output:", desk_output.read()[-3000:])
        logs = glob.glob(os.path.join(desk_data, "**", "*.txt"), recursive=True)
        print("its log files:", [os.path.relpath(log, desk_data) for log in logs])
        return 1
    return 0


def main():
    return controller_network.main_in_namespace(__file__, __doc__, inner, ("Xvfb", "nsenter", "ip"))


if __name__ == "__main__":
    sys.exit(main())
