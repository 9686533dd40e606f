#!/usr/bin/env bash
# Runs the tests that load the built plug-ins or open editors in real windows -- the host tests (TesselHostTests and
# the host scripts), the CLAP tests (TesselClapTests) and the editor window tests of TesselUiTests -- N times each,
# eight at a time, all under one virtual X server with a window manager (scripts/with-display.sh), and prints for
# each test how many runs passed, failed and hung (ran past the test's time limit). It runs what build-tests holds
# (scripts/run-tests.sh builds it). The log of every run that did not pass is kept in build-tests/stress.
# It goes round by round: in each, the others first, eight at a time (the longest first), then the tests that the
# test command runs alone (scripts/alone-tests.sh), alone here too. Exit code 0 only when every run passed. A regular expression in TESSEL_STRESS_ONLY keeps only the
# tests whose names it matches.
# Every finished run is recorded in build-tests/stress/runs.tsv, with a fingerprint of what it ran (the test
# programs, the plug-in modules and the test scripts). With --continue, a run that was stopped goes on where it
# stopped, as long as the fingerprint is the same: the runs recorded count, and only the missing ones run.
#   scripts/stress.sh [--continue] N [parallel runs, default 8]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
resume=0
if [ "${1:-}" = --continue ]; then
    resume=1
    shift
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
    echo "usage: $0 [--continue] N [parallel runs]" >&2
    exit 2
fi
build="$root/build-tests"
logs="$build/stress"
[ "$resume" = 1 ] || rm -rf "$logs"
mkdir -p "$logs"
source "$root/scripts/alone-tests.sh"
exec bash "$root/scripts/with-display.sh" python3 - "$build" "$1" "${2:-8}" "$logs" "$aloneTests" "$resume" "$root" \
    <<'PY'
import concurrent.futures, hashlib, json, os, re, signal, subprocess, sys, threading, time

build, rounds, parallel, logs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
alone = re.compile(sys.argv[5])
resume, root = sys.argv[6] == "1", sys.argv[7]
listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                                    capture_output=True, text=True).stdout)
editorSuites = re.compile(r"^(EditorWindow|TopLevel|MultipleEditors)\.")

def chosen(test):
    program = os.path.basename(test.get("command", [""])[0])
    name = test["name"]
    if program in ("TesselHostTests", "TesselClapTests") or name.startswith("host."):
        return True
    return program == "TesselUiTests" and editorSuites.match(name) is not None

def limit(test):
    for p in test.get("properties", []):
        if p["name"] == "TIMEOUT":
            return float(p["value"])
    return 1500.0

only = re.compile(os.environ.get("TESSEL_STRESS_ONLY", ""))
tests = [(t["name"], limit(t)) for t in listing["tests"] if chosen(t) and only.search(t["name"])]
if not tests:
    sys.exit("stress: no tests found in " + build)
print(f"stress: {len(tests)} tests, {rounds} runs each, {parallel} at a time", flush=True)

def run(name, seconds, index):
    command = ["ctest", "--test-dir", build, "--output-on-failure", "-R", "^" + re.escape(name) + "$"]
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
    try:
        output, _ = process.communicate(timeout=seconds + 120)
        hung = "***Timeout" in output
        outcome = "pass" if process.returncode == 0 else ("hang" if hung else "fail")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        outcome = "hang"
    if outcome != "pass":
        safe = re.sub(r"[^A-Za-z0-9_.-]", "_", name)
        with open(os.path.join(logs, f"{safe}.{index}.log"), "w") as f:
            f.write(output)
    seconds = time.monotonic() - started
    with recordLock:
        recordFile.write(f"{name}\t{index}\t{outcome}\t{seconds:.1f}\n")
        recordFile.flush()
        durations[name] = seconds
    return name, outcome, seconds

# What the runs ran: the test programs, every file of the plug-ins' build output, and the scripts that run tests.
def fingerprint():
    digest = hashlib.sha256()
    programs = sorted({t["command"][0] for t in listing["tests"] if chosen(t) and t.get("command")})
    folders = [os.path.join(build, "plugin", "Tessel_artefacts")]
    files = [p for p in programs if os.path.isfile(p)]
    for folder in folders:
        for parent, _, names in os.walk(folder):
            files += [os.path.join(parent, n) for n in names]
    hosts = os.path.join(root, "tests", "hosts")
    files += [os.path.join(hosts, n) for n in os.listdir(hosts) if n.endswith(".sh")]
    files += [os.path.join(root, "scripts", n) for n in ("alone-tests.sh", "with-display.sh")]
    for path in sorted(files):
        digest.update(path.encode())
        with open(path, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 20), b""):
                digest.update(chunk)
    return digest.hexdigest()

record = os.path.join(logs, "runs.tsv")
stamp = os.path.join(logs, "fingerprint")
current = fingerprint()
recorded = {}
durations = {}
if resume and os.path.exists(stamp) and open(stamp).read().strip() == current and os.path.exists(record):
    for line in open(record):
        fields = line.rstrip("\n").split("\t")
        if len(fields) == 4:
            recorded[(fields[0], int(fields[1]))] = fields[2]
            durations[fields[0]] = float(fields[3])
elif resume:
    print("stress: nothing recorded for this build; starting afresh", flush=True)
    for name in os.listdir(logs):
        os.remove(os.path.join(logs, name))
with open(stamp, "w") as f:
    f.write(current + "\n")
recordFile = open(record, "a")
recordLock = threading.Lock()

counts = {name: {"pass": 0, "fail": 0, "hang": 0} for name, _ in tests}
for (name, index), outcome in recorded.items():
    if name in counts and index < rounds:
        counts[name][outcome] += 1
if recorded:
    print(f"stress: continuing, {sum(sum(c.values()) for c in counts.values())} runs recorded on this build",
          flush=True)
together = [(name, seconds) for name, seconds in tests if not alone.search(name)]
apart = [(name, seconds) for name, seconds in tests if alone.search(name)]
done = sum(sum(c.values()) for c in counts.values())
for index in range(rounds):
    # The longest first (as the earlier rounds took), so that a round's last runs are short ones.
    together.sort(key=lambda test: -durations.get(test[0], 0.0))
    for group, workers in ((together, parallel), (apart, 1)):
        jobs = [(name, seconds, index) for name, seconds in group if (name, index) not in recorded]
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for name, outcome, _ in pool.map(lambda job: run(*job), jobs):
                counts[name][outcome] += 1
                done += 1
                if outcome != "pass":
                    runs = counts[name]["pass"] + counts[name]["fail"] + counts[name]["hang"]
                    print(f"stress: {name} run {runs}: {outcome}", flush=True)
    print(f"stress: {index + 1} of {rounds} rounds", flush=True)

width = max(len(name) for name in counts)
print(f"{'test'.ljust(width)}  passed  failed  hung")
for name, c in counts.items():
    print(f"{name.ljust(width)}  {c['pass']:6d}  {c['fail']:6d}  {c['hang']:4d}")
failed = sum(c["fail"] for c in counts.values())
hung = sum(c["hang"] for c in counts.values())
print(f"total: {sum(c['pass'] for c in counts.values())} passed, {failed} failed, {hung} hung")
sys.exit(0 if failed == 0 and hung == 0 else 1)
PY
