#!/usr/bin/env python3
"""Hosts simulated controllers in a network namespace of their own beside
the caller's, on the network controller_network builds (the caller becomes
10.77.0.1/16), for a test program that drives the desk itself. They run
until this script's standard input closes.

    controllers_beside.py <controller-simulator> <dmx file> <controller>...

Each controller is the simulator's "key=value,..." text. Run as root from
inside a network namespace of the caller's own; exit 1 when the simulator
did not start."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import controller_network  # noqa: E402


def address_of(text):
    for pair in text.split(","):
        key, _, value = pair.partition("=")
        if key == "address":
            return value
    return None


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    simulator, dmx = sys.argv[1], sys.argv[2]
    arguments = ["--broadcast", "10.77.255.255", "--broadcast", "255.255.255.255", "--dmx", dmx]
    addresses = []
    for controller in sys.argv[3:]:
        arguments += ["--controller", controller]
        addresses.append(address_of(controller))
    with tempfile.TemporaryDirectory() as folder:
        go = os.path.join(folder, "go")
        controllers = controller_network.prepare_controllers(simulator, arguments, addresses, go)
        if not controller_network.start_controllers(controllers, go):
            controller_network.stop_controllers(controllers)
            return 1
        sys.stdin.read()
        controller_network.stop_controllers(controllers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
