#!/usr/bin/env python3
"""Measures the built desk with a big show: the time to read it, the peak
resident size, the resident size once the desk has settled (no growth of
more than a megabyte for `--settle` seconds) and the end after SIGTERM, with
the options saved.

    desk-show-memory.py <path of the Stagorin program> <show file> [--settle 20] [--trim] [--read-line TEXT]

The show is read once the log holds the line given with --read-line (by
default the line of a palette without an index, which the shows of
tests/app/make_big_show.py end with; "The show was read without" suits its
full show, whose last group has no index).

With --trim, gdb then asks the settled desk's allocator to give back every
free page (malloc_trim) and the resident size after it is printed too: what
the heap holds free but resident is the difference.

Run it inside a network namespace of its own with loopback only:
    unshare -n sh -c "ip link set lo up && python3 benchmarks/desk-show-memory.py build/programs/Stagorin show.xml"
The show is copied into a home of its own as the show the desk opens; the
desk runs with SDL's dummy video and audio drivers.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

READ_LINE = 'A palette without "index" was skipped'


def status(pid, key):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith(key + ':'):
                    return int(line.split()[1]) // 1024
    except OSError:
        pass
    return 0


def logged(data, text):
    logs = os.path.join(data, 'Logs')
    if not os.path.isdir(logs):
        return False
    for name in os.listdir(logs):
        try:
            with open(os.path.join(logs, name), 'rb') as f:
                if text.encode() in f.read():
                    return True
        except OSError:
            pass
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('program')
    parser.add_argument('show')
    parser.add_argument('--settle', type=float, default=20.0)
    parser.add_argument('--give-up', type=float, default=600.0)
    parser.add_argument('--trim', action='store_true')
    parser.add_argument('--read-line', default=READ_LINE)
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix='desk-show-memory-')
    try:
        os.makedirs(os.path.join(home, 'bin'))
        shutil.copy(args.program, os.path.join(home, 'bin', 'Stagorin'))
        source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        shutil.copytree(os.path.join(source, 'resources'), os.path.join(home, 'bin', 'resources'))
        data = os.path.join(home, 'data', 'Quorvix', 'Stagorin')
        os.makedirs(data)
        os.makedirs(os.path.join(home, 'data', 'Quorvix', 'Common'))
        shutil.copy(args.show, os.path.join(data, 'show01.xml'))
        size = os.path.getsize(args.show) // (1024 * 1024)
        env = {'HOME': home, 'XDG_DATA_HOME': os.path.join(home, 'data'),
               'XDG_CACHE_HOME': os.path.join(home, 'cache'), 'SDL_AUDIODRIVER': 'dummy',
               'SDL_VIDEODRIVER': 'dummy', 'PATH': '/usr/bin:/bin'}
        started = time.monotonic()
        desk = subprocess.Popen([os.path.join(home, 'bin', 'Stagorin')], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        read_at = None
        rss = status(desk.pid, 'VmRSS')
        grown_at = time.monotonic()
        while desk.poll() is None and time.monotonic() - started < args.give_up:
            time.sleep(0.5)
            now = status(desk.pid, 'VmRSS')
            if now > rss + 1:
                rss = now
                grown_at = time.monotonic()
            if read_at is None and logged(data, args.read_line):
                read_at = time.monotonic() - started
            if read_at is not None and time.monotonic() - grown_at >= args.settle:
                break
        peak = status(desk.pid, 'VmHWM')
        settled = status(desk.pid, 'VmRSS')
        settled_at = grown_at - started
        trimmed = ''
        if args.trim:
            subprocess.run(['gdb', '-p', str(desk.pid), '-batch', '-ex', 'call (int) malloc_trim(0)'],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            trimmed = ', %d MB once trimmed' % status(desk.pid, 'VmRSS')
        signalled = time.monotonic()
        desk.send_signal(signal.SIGTERM)
        try:
            desk.wait(timeout=60)
        except subprocess.TimeoutExpired:
            desk.kill()
            desk.wait()
        ended = time.monotonic() - signalled
        saved = os.path.exists(os.path.join(data, 'options.xml'))
        with open('/proc/loadavg') as f:
            load = f.read().split()[0]
        print('show %d MB: read in %s s, peak %d MB, settled %d MB%s (grew until %.1f s), ended %.2f s after '
              'SIGTERM, options %s, load %s' % (size, '%.1f' % read_at if read_at is not None else 'never', peak,
                                                 settled, trimmed, settled_at, ended,
                                                 'saved' if saved else 'NOT saved', load))
        return 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
