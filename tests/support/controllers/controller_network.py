"""The controllers' side of a network of two namespaces, for the scripts that
run the real desk against simulated controllers: the caller's namespace is
the desk's (10.77.0.1/16), the controller simulator runs in a second one
holding the controllers' addresses, and a veth pair joins them, so the
probes' broadcasts cross as on a real network and the desk's own UDP 16945
stays clear. Call from inside a network namespace of the caller's own, as
root."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def prepare_controllers(simulator, arguments, addresses, go):
    """Joins a namespace of the controllers' own, holding the addresses, to
    this one; the simulator with its arguments starts there once the file go
    exists (start_controllers). Returns its process (stdout a pipe)."""
    script = ('ip link set lo up; while [ ! -e "%s" ]; do sleep 0.05; done; exec "%s" %s' %
              (go, simulator, " ".join("'%s'" % a for a in arguments)))
    controllers = subprocess.Popen(["unshare", "-n", "sh", "-c", script], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
    # unshare runs the shell in its own process: that process holds the namespace.
    holder = str(controllers.pid)
    time.sleep(0.3)
    for command in (["ip", "link", "add", "vdesk", "type", "veth", "peer", "name", "vctl", "netns", holder],
                    ["ip", "addr", "add", "10.77.0.1/16", "dev", "vdesk"],
                    ["ip", "link", "set", "vdesk", "up"],
                    # The limited broadcast leaves through the veth, the only way out there is.
                    ["ip", "route", "add", "default", "dev", "vdesk"]):
        subprocess.run(command, check=True)
    batch = "".join("addr add %s/16 dev vctl\n" % address for address in addresses) + "link set vctl up\n"
    subprocess.run(["nsenter", "-t", holder, "-n", "ip", "-batch", "-"], input=batch.encode(), check=True)
    return controllers


def start_controllers(controllers, go):
    """Lets the prepared simulator start and waits for its "ready"; False
    (its first line printed) when it did not start."""
    open(go, "w").close()
    line = controllers.stdout.readline()
    if b"ready" not in line:
        print("simulator did not start:", line)
        return False
    return True


def stop_controllers(controllers):
    controllers.send_signal(15)
    try:
        controllers.wait(timeout=10)
    except subprocess.TimeoutExpired:
        controllers.kill()
        controllers.wait()


def stop_program(process):
    """Terminates a program of the caller's, killing it when it takes too long."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main_in_namespace(script, usage, inner, tools):
    """The main of a check run as "script <desk> <controller-simulator>":
    runs inner(desk, simulator, folder) in a network namespace of its own
    with a temporary folder; SKIP when root or one of the tools is missing."""
    if len(sys.argv) == 5 and sys.argv[1] == "--inner":
        return inner(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) != 3:
        print(usage)
        return 2
    if os.geteuid() != 0 or not all(shutil.which(t) for t in tools):
        print("needs root, %s and %s" % (", ".join(tools[:-1]), tools[-1]))
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run(["unshare", "-n", sys.executable, os.path.abspath(script), "--inner",
                               os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), folder]).returncode
