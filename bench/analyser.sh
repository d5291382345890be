#!/bin/sh
# Prints the analyser figures of a build made with -DROVIVA_BENCH=ON: bench/analyser.sh BUILD_DIR
set -eu
build=${1:?usage: bench/analyser.sh BUILD_DIR}
bin="$build/bench/analyser_bench"
[ -x "$bin" ] || { echo "bench/analyser.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
taskset -c "${BENCH_CPU:-0}" "$bin" --benchmark_format=json --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true >"$out" 2>/dev/null || "$bin" --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    runs[b["run_name"]] = b["items_per_second"]
def show(what, fast, base, unit):
    f, s = runs[fast], runs[base]
    print(f"{what}:")
    print(f"  one pass, every tag        {f:14,.1f} {unit}/s")
    print(f"  one analysis per tag       {s:14,.1f} {unit}/s  (baseline)")
    print(f"  ratio one pass / baseline  {f / s:14.2f}")
    return f
blocks = show("8-line signature block, all 21 fields", "BM_SignatureAllAtOnce", "BM_SignatureOneCallPerTag", "blocks")
show("10,000-line text, the 11 fields of the clipboard button", "BM_LongTextAllAtOnce", "BM_LongTextOneCallPerTag", "texts")
goal = 100000
print(f"goal: {goal:,} blocks/s on one core; reached {blocks / goal:.2f} of it ({'met' if blocks >= goal else 'NOT met'})")
PY
