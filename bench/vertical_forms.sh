#!/bin/sh
# Prints the vertical-form figures of a build made with -DROVIVA_BENCH=ON: bench/vertical_forms.sh BUILD_DIR
set -eu
build=${1:?usage: bench/vertical_forms.sh BUILD_DIR}
bin="$build/bench/vertical_forms_bench"
[ -x "$bin" ] || { echo "bench/vertical_forms.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bin" --benchmark_format=json --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true >"$out" 2>/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        runs[b["run_name"]] = b["items_per_second"]
cached, shaped, plain = runs["BM_CachedLookup"], runs["BM_ShapedPastTheCache"], runs["BM_PlainHarfBuzz"]
print("a 40-character column, its vertical forms:")
print(f"  cached lookup (the column writer)    {cached:14,.0f} columns/s")
print(f"  shaped with vert/vrt2, no cache      {shaped:14,.0f} columns/s")
print(f"  plain HarfBuzz shaping (baseline)    {plain:14,.0f} columns/s")
print(f"  ratio cached / baseline              {cached / plain:14.2f}")
print(f"  ratio shaped / baseline              {shaped / plain:14.2f}")
print(f"goal: 10,000 columns/s; {'met' if min(cached, shaped) >= 10000 else 'NOT met'}")
PY
