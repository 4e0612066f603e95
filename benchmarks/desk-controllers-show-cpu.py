#!/usr/bin/env python3
"""The whole professional desk playing a show of 70 universes out through 17
simulated Tessors and a Brendix2: its CPU share of one core against the same
desk with the controllers absent.

Runs the built desk program under the professional edition's name and the
controller simulator on the network of two namespaces the test
controller_show uses, with the same show (tests/support/controllers/
controller_show.py) minus its Art-Net, SDL's dummy video and audio drivers
and a home of its own.

Two measurements of --seconds each (30 by default), after --settle seconds:
  baseline     the desk playing the show, the simulator not started yet;
  controllers  the simulator started and every universe's levels arrived.
For each it prints the desk's CPU share of one core from /proc/PID/stat, the
UDP datagrams it received and sent a second and the busiest threads.

Goal: the controllers at most 3 % of one core more than the baseline.

Run by hand as root after building the desk and the simulator:
  ninja -C build Stagorin controller-simulator
  python3 benchmarks/desk-controllers-show-cpu.py [--program build/programs/Stagorin]
      [--simulator build/tests/controller-simulator]
Needs unshare and nsenter (util-linux) and ip (iproute2).
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
GOAL = 3.0

sys.path.insert(0, str(SOURCE / "tests" / "support" / "controllers"))
import controller_network  # noqa: E402
import controller_show  # noqa: E402

# The measurement and report of the benchmark with 256 controllers.
_spec = importlib.util.spec_from_file_location("desk_controllers_cpu",
                                               Path(__file__).resolve().parent / "desk-controllers-cpu.py")
desk_controllers_cpu = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(desk_controllers_cpu)


def arrived(dmx_file):
    """Whether every universe holds the show's levels at its controller."""
    frames = controller_show.read_dmx(dmx_file)
    for universe in range(1, controller_show.UNIVERSES + 1):
        controller, port = controller_show.placement(universe)
        levels = frames.get((controller, controller_show.PORTS.index(port)))
        dimmer = controller_show.head_start(universe) - 1 + controller_show.DIMMER_OFFSET
        if levels is None or levels[dimmer] != 255:
            return False
    return True


def inner(args, folder):
    folder = Path(folder)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    go = folder / "go"
    dmx_file = str(folder / "dmx.txt")
    arguments, addresses = controller_show.simulator_arguments(dmx_file)
    # The network is there before the desk starts, which reads its addresses once.
    controllers = controller_network.prepare_controllers(args.simulator, arguments, addresses, go)

    home = folder / "home"
    data = home / "data" / "Quorvix" / "StagorinPro"
    user = home / "data" / "Quorvix" / "Common" / "Personalities" / "User"
    for made in (data, user, home / "cache"):
        made.mkdir(parents=True)
    shutil.copy(SOURCE / "tests" / "data" / "personalities" / "Test Played Show.xml", user)
    (data / "show01.xml").write_text(controller_show.show(artnet=False))
    environment = {
        "HOME": str(home), "XDG_DATA_HOME": str(home / "data"), "XDG_CACHE_HOME": str(home / "cache"),
        "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin",
    }
    with open(folder / "desk.out", "w") as out:
        # The edition follows the program's name: the professional one claims its controllers.
        desk = subprocess.Popen(["StagorinPro"], executable=args.program, env=environment, cwd=str(home),
                                stdout=out, stderr=subprocess.STDOUT)
    status = 1
    try:
        time.sleep(args.settle)
        baseline, baseline_threads = desk_controllers_cpu.measure(desk.pid, args.seconds)
        load_baseline = os.getloadavg()

        if not controller_network.start_controllers(controllers, go):
            return 1
        start = time.monotonic()
        while not arrived(dmx_file) and time.monotonic() - start < 60:
            time.sleep(0.2)
        complete = arrived(dmx_file)
        print("show's levels %s at every port after %.1f s" %
              ("arrived" if complete else "NOT arrived", time.monotonic() - start))
        time.sleep(args.settle)
        share, threads = desk_controllers_cpu.measure(desk.pid, args.seconds)
        load_controllers = os.getloadavg()
        print("Over %.0f s each after %.0f s of settling:" % (args.seconds, args.settle))
        desk_controllers_cpu.report("baseline", baseline, baseline_threads)
        print("             load average %.2f %.2f %.2f" % load_baseline)
        desk_controllers_cpu.report("controllers", share, threads)
        print("             load average %.2f %.2f %.2f" % load_controllers)
        more = share - baseline
        print("controllers  %+.2f %% of one core (goal at most %.0f %% more: %s)" %
              (more, GOAL, "met" if more <= GOAL else "MISSED"))
        status = 0 if complete else 1
    finally:
        desk_controllers_cpu.desk_cpu.stop_desk(desk)
        controller_network.stop_controllers(controllers)
    return status


if __name__ == "__main__":
    sys.exit(desk_controllers_cpu.main(__file__, __doc__, inner))
