#!/bin/sh
# Prints the address-book figures of a build: bench/book.sh BUILD_DIR. A book of 100,000 people (an
# import's work file) is opened, timed against iconv merely decoding the same file in the same run;
# one search keystroke is timed against a plain substring scan in the same program; peak memory of the
# open is compared with the file's size.
set -eu
build=${1:?usage: bench/book.sh BUILD_DIR}
bin="$build/roviva"
bench="$build/bench/book_bench"
[ -x "$bin" ] && [ -x "$bench" ] || { echo "bench/book.sh: build the program and bench/book_bench first" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/addressfiles_gen.py" book 100000 "$tmp/source.csv"
"$bin" import "$tmp/source.csv" --out "$tmp/roviva.csv" 2>/dev/null
python3 - "$bench" "$tmp/roviva.csv" "${BENCH_REPETITIONS:-9}" <<'PY'
import os, subprocess, sys, time
bench, book, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])

def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

base, took = [], []
for _ in range(reps):
    base.append(timed(["iconv", "-f", "CP932", "-t", "UTF-8", book]))
    took.append(timed([bench, "open", book]))
base, took = min(base), min(took)
mb = os.path.getsize(book) / 1e6
print(f"opening a book of 100,000 people ({mb:.1f} MB):")
print(f"  roviva                     {took * 1000:10.1f} ms")
print(f"  iconv -f CP932 -t UTF-8    {base * 1000:10.1f} ms  (baseline)")
print(f"  ratio roviva / iconv       {took / base:10.2f}   goal at most 2 ({'met' if took / base <= 2 else 'NOT met'})")
p = subprocess.run(["/usr/bin/time", "-f", "%M", bench, "open", book], stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, check=True)
peak = int(p.stderr.decode().split()[-1]) * 1024
ratio = peak / os.path.getsize(book)
print(f"  peak memory {peak / 1e6:.1f} MB, {ratio:.2f} times the file   goal at most 3 ({'met' if ratio <= 3 else 'NOT met'})")
for query in ("やまだ", "ﾀﾛｳ", "新宿", "1600023"):
    ms, base_ms, hits, base_hits = subprocess.run([bench, "search", book, query], capture_output=True, check=True
                                                  ).stdout.decode().split()
    ms, base_ms = float(ms), float(base_ms)
    print(f"one search keystroke '{query}' over 100,000 people: {ms:.2f} ms ({hits} found), plain substring scan"
          f" over names and addresses {base_ms:.2f} ms ({base_hits} found): ratio {ms / base_ms:.2f}"
          f"   goal at most 2 ({'met' if ms / base_ms <= 2 else 'NOT met'})")
PY
