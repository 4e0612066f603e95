#!/usr/bin/env python3
"""The professional desk plays a show of 70 universes (the most a show
holds) out through simulated controllers on a network of two namespaces, as
check-controller-network.py builds it: 17 Tessors take four universes each on
ports A to D, a Brendix2 the last two on ports A and B. Every universe also
goes out as Art-Net to the desk's own loopback, read off the wire.

A show head on each universe, at a start address of its own, is lit full by
a background fader. Every universe's last frame at the controllers must hold
the head's dimmer at 255 at that universe's own address and equal, byte for
byte, the universe's Art-Net frame.

    check-controller-show.py <Stagorin> <controller-simulator>

Runs as root in namespaces of its own (unshare -n); exit 77 when the rights
or the tools are missing."""
import glob
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "controllers"))
import controller_network  # noqa: E402
import controller_show  # noqa: E402


def inner(desk, simulator, folder):
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    arguments, addresses = controller_show.simulator_arguments(os.path.join(folder, "dmx.txt"))
    go = os.path.join(folder, "go")
    controllers = controller_network.prepare_controllers(simulator, arguments, addresses, go)
    if not controller_network.start_controllers(controllers, go):
        controller_network.stop_controllers(controllers)
        return 1

    home = os.path.join(folder, "home")
    data = os.path.join(home, "data")
    cache = os.path.join(home, "cache")
    desk_data = os.path.join(data, "Quorvix", "StagorinPro")
    user = os.path.join(data, "Quorvix", "Common", "Personalities", "User")
    for made in (desk_data, user, cache):
        os.makedirs(made)
    shutil.copy(os.path.join(HERE, "..", "data", "personalities", "Test Played Show.xml"), user)
    with open(os.path.join(desk_data, "show01.xml"), "w") as f:
        f.write(controller_show.show())
    wire = controller_show.ArtNetWire()
    environment = dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_CACHE_HOME=cache, SDL_VIDEODRIVER="dummy",
                       SDL_AUDIODRIVER="dummy")
    # The edition follows the program's name: the professional one claims
    # the controllers it sends to.
    deskrun = subprocess.Popen(["StagorinPro"], executable=desk, env=environment, cwd=home,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    faults = ["nothing read"]
    deadline = time.time() + 60
    while time.time() < deadline and faults and deskrun.poll() is None:
        time.sleep(0.5)
        wire.read()
        faults = controller_show.compare(controller_show.read_dmx(os.path.join(folder, "dmx.txt")), wire.frames)
    running = deskrun.poll() is None
    controller_network.stop_program(deskrun)
    controller_network.stop_controllers(controllers)
    if not running:
        print("the desk ended early")
    if faults:
        print("%d universes wrong, first: %s" % (len(faults), faults[:10]))
        for log in glob.glob(os.path.join(desk_data, "**", "*.txt"), recursive=True):
            with open(log, errors="replace") as f:
                print("".join(f.readlines()[-40:]))
        return 1
    return 0


def main():
    return controller_network.main_in_namespace(__file__, __doc__, inner, ("unshare", "nsenter", "ip"))


if __name__ == "__main__":
    sys.exit(main())
