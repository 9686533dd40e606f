#!/usr/bin/env bash
# Counts the instructions that one processed block costs, for benchmark rows of TesselBenchmarks, with valgrind's
# callgrind: collection is on only inside AudioPluginAudioProcessor::processBlock, and the total is divided by the
# number of blocks the row processed (its "blocks" counter, settling blocks included). Deterministic for one build.
#
#   scripts/count-instructions.sh [-b BENCHMARK_BINARY] [-n TIMED_BLOCKS] [ROW_REGEX...]
#
# Without rows it counts the whole processor at 1x and 8x and the disperser and frequency-shift rows at 8x.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$root/build-tests/benchmarks/TesselBenchmarks"
blocks=100
while getopts "b:n:" option; do
    case "$option" in
        b) binary="$OPTARG" ;;
        n) blocks="$OPTARG" ;;
        *) echo "usage: $0 [-b BENCHMARK_BINARY] [-n TIMED_BLOCKS] [ROW_REGEX...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

rows=("$@")
if [ ${#rows[@]} -eq 0 ]; then
    rows=('^wholeProcessor/0/' '^wholeProcessor/3/' '^Engine/Disperser3Modes/.*/8x' '^Engine/FrequencyShift3Modes/.*/8x')
fi

command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$binary" ] || { echo "no benchmark program at $binary" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-60s %12s %8s %14s\n' "row" "instructions" "blocks" "per block"
for row in "${rows[@]}"; do
    TESSEL_BENCHMARK_ITERATIONS="$blocks" valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect='AudioPluginAudioProcessor::processBlock(*' \
        --separate-threads=yes --callgrind-out-file="$work/callgrind.out" \
        "$binary" --benchmark_filter="$row" --benchmark_out="$work/row.json" --benchmark_out_format=json \
        >"$work/stdout.txt" 2>"$work/valgrind.txt" || { cat "$work/valgrind.txt" >&2; exit 1; }
    python3 - "$work" "$work/row.json" "$row" <<'PYTHON'
import glob, json, sys
# One file per thread: only the thread that processes counts (the storage builder's thread may run while a block is
# processed, and collection is not limited to one thread).
total = 0
for path in glob.glob(sys.argv[1] + "/callgrind.out-*"):
    text = open(path).read()
    if "AudioPluginAudioProcessor::processBlock" in text:
        total += next(int(line.split()[1]) for line in text.splitlines() if line.startswith("totals:"))
rows = json.load(open(sys.argv[2]))["benchmarks"]
if len(rows) != 1:
    sys.exit("the pattern %s matches %d rows" % (sys.argv[3], len(rows)))
blocks = int(rows[0]["blocks"])
print("%-60s %12d %8d %14.0f" % (rows[0]["name"][:60], total, blocks, total / blocks))
PYTHON
done
