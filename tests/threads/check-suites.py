#!/usr/bin/env python3
"""Fails when the ThreadSanitizer program holds a test suite that has no
"threads.<suite>" test of its own, or a listed suite is gone (its test would
pass on no cases), so that no suite is left out unseen.

    check-suites.py PROGRAM SUITE...
"""
import subprocess
import sys


def suites_of(program):
    listing = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True,
                             check=True).stdout
    found = set()
    for line in listing.splitlines():
        if line and not line.startswith(" ") and line.endswith("."):
            # "Suite." or, for parameterised suites, "Prefix/Suite."
            found.add(line[:-1].split("/")[-1] if "/" in line else line[:-1])
    return found


def main():
    program, listed = sys.argv[1], set(sys.argv[2:])
    held = suites_of(program)
    missing = sorted(held - listed)
    gone = sorted(listed - held)
    for suite in missing:
        print(f"check-suites: suite {suite} has no threads.{suite} test: add it to thread_suites")
    for suite in gone:
        print(f"check-suites: threads.{suite} names no suite of the program: take it off thread_suites")
    return 1 if missing or gone else 0


if __name__ == "__main__":
    sys.exit(main())
