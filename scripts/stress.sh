#!/usr/bin/env bash
# Runs the tests that load the built plug-ins or open editors in real windows -- the host tests (TesselHostTests and
# the host scripts), the CLAP tests (TesselClapTests) and the editor window tests of TesselUiTests -- N times each,
# eight at a time, all under one virtual X server with a window manager (scripts/with-display.sh), and prints for
# each test how many runs passed, failed and hung (ran past the test's time limit). It runs what build-tests holds
# (scripts/run-tests.sh builds it). The log of every run that did not pass is kept in build-tests/stress.
# The tests that the test command runs alone (scripts/alone-tests.sh) run alone here too, N times each, once the
# others are done. Exit code 0 only when every run passed. A regular expression in TESSEL_STRESS_ONLY keeps only the tests whose
# names it matches.
#   scripts/stress.sh N [parallel runs, default 8]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
    echo "usage: $0 N [parallel runs]" >&2
    exit 2
fi
build="$root/build-tests"
logs="$build/stress"
rm -rf "$logs"
mkdir -p "$logs"
source "$root/scripts/alone-tests.sh"
exec bash "$root/scripts/with-display.sh" python3 - "$build" "$1" "${2:-8}" "$logs" "$aloneTests" <<'PY'
import concurrent.futures, json, os, re, signal, subprocess, sys, time

build, rounds, parallel, logs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
alone = re.compile(sys.argv[5])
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
    return name, outcome, time.monotonic() - started

counts = {name: {"pass": 0, "fail": 0, "hang": 0} for name, _ in tests}
together = [(name, seconds) for name, seconds in tests if not alone.search(name)]
apart = [(name, seconds) for name, seconds in tests if alone.search(name)]
batches = [([(name, seconds, i) for i in range(rounds) for name, seconds in together], parallel),
           ([(name, seconds, i) for name, seconds in apart for i in range(rounds)], 1)]
done = 0
for jobs, workers in batches:
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for name, outcome, _ in pool.map(lambda job: run(*job), jobs):
            counts[name][outcome] += 1
            done += 1
            if outcome != "pass":
                runs = counts[name]["pass"] + counts[name]["fail"] + counts[name]["hang"]
                print(f"stress: {name} run {runs}: {outcome}", flush=True)
            if done % max(1, len(tests)) == 0:
                print(f"stress: {done // len(tests)} of {rounds} rounds", flush=True)

width = max(len(name) for name in counts)
print(f"{'test'.ljust(width)}  passed  failed  hung")
for name, c in counts.items():
    print(f"{name.ljust(width)}  {c['pass']:6d}  {c['fail']:6d}  {c['hang']:4d}")
failed = sum(c["fail"] for c in counts.values())
hung = sum(c["hang"] for c in counts.values())
print(f"total: {sum(c['pass'] for c in counts.values())} passed, {failed} failed, {hung} hung")
sys.exit(0 if failed == 0 and hung == 0 else 1)
PY
