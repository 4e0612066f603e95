#!/usr/bin/env bash
# Times the CI command (.ci/run) on a clean clone of this checkout, and lists
# where the time goes: the slowest translation units from Ninja's log, the
# slowest test programs and the slowest single tests from CTest's output.
#
#   scripts/time-ci.sh [--cores LIST] [--warm] [--keep] [--into DIR]
#
#   --cores LIST  pin the whole run to these CPUs (taskset list, default 0,1:
#                 a two-core CI machine); "all" runs on every core
#   --warm        use the compiler cache as it is (default: the cache is off,
#                 as on a fresh machine)
#   --keep        keep the clone afterwards
#   --into DIR    where the clone goes (default: a new folder beside this
#                 checkout, so a warm cache that keys on paths under the same
#                 base folder still hits)
#
# The clone is of HEAD: commit first what you want measured.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

cores=0,1
warm=0
keep=0
into=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --warm) warm=1; shift ;;
    --keep) keep=1; shift ;;
    --into) into=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "time-ci.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done

if [ -z "$into" ]; then
  into=$(mktemp -d "$(dirname "$here")/time-ci.XXXXXX")
else
  mkdir -p "$into"
fi
clone="$into/stagorin"
report="$into/report.txt"
log="$into/ci.log"

git clone --quiet --no-hardlinks "$here" "$clone"
echo "time-ci.sh: clone of $(git -C "$here" rev-parse --short HEAD) in $clone"

pin=()
if [ "$cores" != "all" ]; then
  pin=(taskset -c "$cores")
fi
if [ "$warm" -eq 0 ]; then
  export CCACHE_DISABLE=1
fi

start=$(date +%s)
status=0
# The shell's own timer counts the CPU time of everything the run started.
TIMEFORMAT='user %U s, system %S s, wall %R s'
{ time "${pin[@]}" bash "$clone/.ci/run" >"$log" 2>&1 || status=$?; } 2>"$into/time.txt"
end=$(date +%s)

python3 - "$clone/build" "$log" "$into/time.txt" "$cores" "$warm" "$status" \
  "$((end - start))" >"$report" <<'EOF'
import collections, json, os, re, subprocess, sys

build, log, timefile, cores, warm, status, wall = sys.argv[1:8]
print(f"cores: {cores}   compiler cache: {'warm' if warm == '1' else 'off'}   "
      f"exit status: {status}   wall: {int(wall) // 60} min {int(wall) % 60} s")
try:
    print("time:", open(timefile).read().strip())
except OSError:
    pass

# Ninja's log: start, end (ms), mtime, output, command hash. A rebuilt output
# appears again; the last line for an output counts.
units = {}
try:
    with open(os.path.join(build, ".ninja_log")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            units[parts[3]] = (int(parts[1]) - int(parts[0]), parts[4])
except OSError:
    print("no .ninja_log: the build did not start")
# One step with several outputs is logged once for each: keep the first.
seen = set()
steps = {}
for name, (ms, step) in units.items():
    if step not in seen:
        seen.add(step)
        steps[name] = ms
units = steps
compiled = {k: v for k, v in units.items() if k.endswith(".o")}
print(f"\ncompiled units: {len(compiled)}, "
      f"{sum(compiled.values()) / 1000:.0f} s of compiler time in all")
print("twenty slowest translation units (s):")
for name, ms in sorted(compiled.items(), key=lambda kv: -kv[1])[:20]:
    print(f"  {ms / 1000:7.1f}  {name}")
links = {k: v for k, v in units.items() if not k.endswith(".o")}
print("ten slowest links and other steps (s):")
for name, ms in sorted(links.items(), key=lambda kv: -kv[1])[:10]:
    print(f"  {ms / 1000:7.1f}  {name}")

# CTest's lines: "  12/345 Test  #12: Suite.Case ......   Passed    1.23 sec"
tests = {}
pattern = re.compile(r"Test\s+#\d+: (\S+) \.+.*?([\d.]+) sec")
for line in open(log, errors="replace"):
    m = pattern.search(line)
    if m:
        tests[m.group(1)] = float(m.group(2))
summary = [l.strip() for l in open(log, errors="replace")
           if "tests passed" in l or "Total Test time" in l]
print()
for l in summary:
    print(l)

# Which program runs each test, from CTest's own listing.
program_of = {}
try:
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True).stdout
    for t in json.loads(listing).get("tests", []):
        cmd = t.get("command") or ["?"]
        program_of[t["name"]] = os.path.basename(cmd[0])
except (OSError, subprocess.CalledProcessError, ValueError):
    pass
per_program = collections.defaultdict(lambda: [0.0, 0])
for name, sec in tests.items():
    p = per_program[program_of.get(name, name.split(".")[0])]
    p[0] += sec
    p[1] += 1
print("fifteen slowest test programs (s summed over their tests, tests):")
for prog, (sec, n) in sorted(per_program.items(), key=lambda kv: -kv[1][0])[:15]:
    print(f"  {sec:8.1f}  {n:5d}  {prog}")
print("twenty slowest tests (s):")
for name, sec in sorted(tests.items(), key=lambda kv: -kv[1])[:20]:
    print(f"  {sec:8.2f}  {name}")
EOF

cat "$report"
echo "time-ci.sh: report in $report, the run's output in $log"
if [ "$keep" -eq 0 ]; then
  rm -rf "$clone"
fi
exit "$status"
