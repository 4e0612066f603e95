#!/usr/bin/env python3
"""The whole desk with 256 simulated controllers: its CPU share of one core.

Runs the built desk program and the controller simulator on a network of two
namespaces, as the test controller_network does: the desk's (10.77.0.1/16)
and the controllers' (10.77.1.1 .. 10.77.1.255 and 10.77.2.1), joined by a
veth pair, so the probes' broadcasts cross as on a real network. The desk
runs with SDL's dummy video and audio drivers on a home of its own and an
empty show. The 256 controllers take turns at four models (Tessor, Brendix2,
Horvane, Pindle2), so the driver's polls of each are in the measurement.

Two measurements of --seconds each (30 by default), after --settle seconds:
  baseline     the desk alone: the simulator not started yet;
  controllers  the simulator started and all 256 listed in the desk's log
               ("Adding ...").
For each it prints the desk's CPU share of one core from /proc/PID/stat, the
UDP datagrams it received and sent a second (each answer of a controller is
one received), its threads' switches a second (voluntary and not, from
/proc/PID/task/*/status) and the busiest threads.

Goal: at most 6 % of one core with the 256 controllers.

Run by hand as root after building the desk and the simulator:
  ninja -C build Stagorin controller-simulator
  python3 benchmarks/desk-controllers-cpu.py [--program build/programs/Stagorin]
      [--simulator build/tests/controller-simulator]
Needs unshare and nsenter (util-linux) and ip (iproute2).
"""

import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
CONTROLLERS = 256
MODELS = [("Tessor", 6), ("Brendix2", 7), ("Horvane", 8), ("Pindle2", 9)]
GOAL = 6.0

sys.path.insert(0, str(SOURCE / "tests" / "support" / "controllers"))
import controller_network  # noqa: E402

# The process readings of the full-rig measurement.
_spec = importlib.util.spec_from_file_location("desk_cpu", Path(__file__).resolve().parent / "desk-cpu.py")
desk_cpu = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(desk_cpu)


def run(*command):
    subprocess.run(list(command), check=True)


def addresses():
    """10.77.1.1 .. 10.77.1.255, then 10.77.2.1: 256 controllers."""
    listed = ["10.77.1.%d" % i for i in range(1, 256)]
    listed += ["10.77.2.%d" % i for i in range(1, CONTROLLERS - len(listed) + 1)]
    return listed


def added_count(data):
    count = 0
    for log in data.glob("**/*.txt"):
        with open(log, errors="replace") as f:
            count += sum(1 for line in f if "Adding " in line)
    return count


def udp_counts(pid):
    """The UDP datagrams received and sent in the desk's namespace (the
    controllers are in the other one): (in, out)."""
    with open("/proc/%d/net/snmp" % pid) as f:
        rows = [line.split() for line in f if line.startswith("Udp:")]
    values = dict(zip(rows[0][1:], rows[1][1:]))
    return int(values["InDatagrams"]), int(values["OutDatagrams"])


def switch_counts(pid):
    """Context switches of every thread of the process, by thread id."""
    counts = {}
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            lines = (task / "status").read_text().splitlines()
        except OSError:
            continue
        counts[task.name] = sum(int(line.split()[1]) for line in lines if "ctxt_switches:" in line)
    return counts


def measure(pid, seconds):
    threads0 = desk_cpu.thread_seconds(pid)
    cpu0 = desk_cpu.cpu_seconds(pid)
    udp0 = udp_counts(pid)
    switches0 = switch_counts(pid)
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    cpu = desk_cpu.cpu_seconds(pid) - cpu0
    udp = udp_counts(pid)
    switches = switch_counts(pid)
    threads = desk_cpu.thread_seconds(pid)
    shares = {name: 100.0 * (threads[name] - threads0.get(name, 0.0)) / wall for name in threads}
    # Threads that started meanwhile count from 0; those that ended are left out.
    switched = sum(count - switches0.get(task, 0) for task, count in switches.items())
    shares[None] = ((udp[0] - udp0[0]) / wall, (udp[1] - udp0[1]) / wall, switched / wall)
    return 100.0 * cpu / wall, shares


def report(name, share, threads, goal=None):
    verdict = ""
    if goal is not None:
        verdict = " (goal at most %.0f %%: %s)" % (goal, "met" if share <= goal else "MISSED")
    received, sent, switched = threads.pop(None)
    print("%-12s CPU %5.2f %% of one core%s" % (name, share, verdict))
    print("             UDP datagrams a second: %.0f received, %.0f sent" % (received, sent))
    print("             thread switches a second: %.0f" % switched)
    busy = sorted(((s, t) for t, s in threads.items() if s >= 0.2), reverse=True)
    print("             by thread: " + (", ".join("%s %.1f %%" % (t, s) for s, t in busy) or "-"))


def inner(args, folder):
    folder = Path(folder)
    run("ip", "link", "set", "lo", "up")
    go = folder / "go"
    arguments = ["--broadcast", "10.77.255.255", "--broadcast", "255.255.255.255"]
    for i, address in enumerate(addresses()):
        label, model = MODELS[i % len(MODELS)]
        arguments += ["--controller", "label=%s,model=%d,name=C%d,address=%s" % (label, model, i, address)]
    # The network is there before the desk starts, which reads its addresses once.
    controllers = controller_network.prepare_controllers(args.simulator, arguments, addresses(), go)

    home = folder / "home"
    data = home / "data" / "Quorvix" / "Stagorin"
    data.mkdir(parents=True)
    (home / "cache").mkdir()
    environment = {
        "HOME": str(home), "XDG_DATA_HOME": str(home / "data"), "XDG_CACHE_HOME": str(home / "cache"),
        "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin",
    }
    with open(folder / "desk.out", "w") as out:
        desk = subprocess.Popen([args.program], env=environment, cwd=str(home), stdout=out,
                                stderr=subprocess.STDOUT)
    status = 1
    try:
        time.sleep(args.settle)
        baseline, baseline_threads = measure(desk.pid, args.seconds)

        if not controller_network.start_controllers(controllers, go):
            return 1
        start = time.monotonic()
        while added_count(data) < CONTROLLERS and time.monotonic() - start < 60:
            time.sleep(0.2)
        listed = added_count(data)
        print("%d of %d controllers listed after %.1f s" % (listed, CONTROLLERS, time.monotonic() - start))
        time.sleep(args.settle)
        share, threads = measure(desk.pid, args.seconds)
        print("Over %.0f s each after %.0f s of settling:" % (args.seconds, args.settle))
        report("baseline", baseline, baseline_threads)
        report("controllers", share, threads, GOAL)
        status = 0 if listed == CONTROLLERS else 1
    finally:
        desk_cpu.stop_desk(desk)
        controller_network.stop_controllers(controllers)
    return status


def main(script=__file__, doc=__doc__, measured=None):
    """Runs measured (inner by default) of the script in a network namespace
    of its own, from the command line its doc describes."""
    measured = measured or inner
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--program", default=str(SOURCE / "build" / "programs" / "Stagorin"))
    parser.add_argument("--simulator", default=str(SOURCE / "build" / "tests" / "controller-simulator"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--settle", type=float, default=10.0)
    parser.add_argument("--inside", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.simulator = os.path.abspath(args.simulator)
    if args.inside:
        return measured(args, args.inside)
    if os.geteuid() != 0 or not all(shutil.which(t) for t in ("nsenter", "ip", "unshare")):
        raise SystemExit("needs root, unshare, nsenter and ip")
    for program in (args.program, args.simulator):
        if not os.path.isfile(program):
            raise SystemExit("No program at %s (build it first)" % program)
    with tempfile.TemporaryDirectory() as folder:
        command = ["unshare", "-n", sys.executable, str(Path(script).resolve()), "--inside", folder,
                   "--program", args.program, "--simulator", args.simulator,
                   "--seconds", str(args.seconds), "--settle", str(args.settle)]
        return subprocess.call(command)


if __name__ == "__main__":
    sys.exit(main())
